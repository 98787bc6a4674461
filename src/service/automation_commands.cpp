/*
 * Splits an automation text at its slashes, keeps the pieces that start with a known keyword, and
 * takes a stored line apart into code and arguments on request. Parse fills the list; ParseCommand
 * interprets the stored text anew at each call. Searches go through ParseCommand, so looking for a
 * command can also switch exit on error on. A removal moves the later lines down by one, so an
 * index found before it must be looked up again.
 */
#include "service/automation_commands.h"

#include "unit/ascii_compare.h"

namespace {

// A word's position is its Code value, so this order must match the enum; FindKeyword returns the
// position and ParseCommand switches on it.
constexpr std::array<std::string_view, 8> kKeywords{"close", "exitonerror", "msg",    "cmdfile",
                                                    "com",   "download",    "upload", "strcmd"};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view FirstWord(std::string_view line)
{
    return line.substr(0, line.find(' '));
}

// The text after the keyword and one blank.
std::string_view AfterKeyword(std::string_view line, std::string_view keyword)
{
    // A bare "close" has nothing after it; without the size test substr would start past the end
    // and throw.
    return line.size() > keyword.size() ? line.substr(keyword.size() + 1) : std::string_view();
}

// The next argument of `rest`: a word up to a blank, or a text in double quotes
// (without them); `rest` moves past it.
std::string NextArgument(std::string_view& rest)
{
    rest = Trimmed(rest);
    if (rest.empty())
        return {};
    if (rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        const std::string_view quoted =
            rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        // A missing closing quote makes the rest of the line one argument and leaves nothing for
        // the next.
        rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
        return std::string(quoted);
    }
    const std::size_t end = rest.find(' ');
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    return std::string(Trimmed(word));
}

} // namespace

int CAutomationCommands::FindKeyword(std::string_view word)
{
    for (std::size_t code = 0; code < kKeywords.size(); ++code) {
        if (EqualsAsciiNoCase(word, kKeywords[code]))
            return static_cast<int>(code);
    }
    return -1;
}

int CAutomationCommands::ParseLinkTypeWord(std::string_view word)
{
    if (EqualsAsciiNoCase(word, "rs232"))
        return 1;
    if (EqualsAsciiNoCase(word, "isdn"))
        return 2;
    if (EqualsAsciiNoCase(word, "ip") || EqualsAsciiNoCase(word, "tcp"))
        return 3;
    if (EqualsAsciiNoCase(word, "udp"))
        return 4;
    return -1;
}

bool CAutomationCommands::Parse(std::string_view text)
{
    m_commands.clear();
    // Characters taken so far. A line of 100 uses 101, so two fit in 256; a third ends the loop,
    // and all later pieces are dropped with it.
    std::size_t used = 0;
    std::size_t at = text.find('/');
    while (at != std::string_view::npos) {
        const std::size_t next = text.find('/', at + 1);
        const std::string_view piece =
            Trimmed(text.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1));
        // Moves on before the checks, as the continue below would otherwise meet the same piece
        // forever.
        at = next;
        if (FindKeyword(FirstWord(piece)) < 0)
            continue;
        // Each line keeps its terminating zero in the list's room.
        if (used + piece.size() + 1 > kCapacity)
            break;
        used += piece.size() + 1;
        m_commands.emplace_back(piece);
    }
    // The search itself sets the flag, because FindCommand parses the line it finds. Without such
    // a line RemoveCommand gets -1 and changes nothing.
    RemoveCommand(FindCommand(kExitOnError));
    return true;
}

bool CAutomationCommands::ParseCommand(int index, int& code, std::string& first, std::string& second,
                                       std::string& third)
{
    first.clear();
    second.clear();
    third.clear();
    // On this path code keeps the caller's value, while the three texts are already empty.
    if (index < 0 || static_cast<std::size_t>(index) >= m_commands.size())
        return false;
    const std::string_view line = m_commands[static_cast<std::size_t>(index)];
    const std::string_view keyword = FirstWord(line);
    code = FindKeyword(keyword);
    if (code < 0)
        return false;
    const std::string_view rest = AfterKeyword(line, keyword);
    switch (code) {
    case kClose:
        return true;
    case kExitOnError:
        m_exitOnError = 1;
        return true;
    case kCom: {
        const std::string_view link = Trimmed(rest);
        const std::size_t blank = link.find(' ');
        if (blank == std::string_view::npos)
            return false;
        // Only the first blank splits: "isdn a b" gives "isdn" and "a b".
        first = link.substr(0, blank);
        second = Trimmed(link.substr(blank));
        return !second.empty();
    }
    case kStringCommand:
        first = rest;
        return true;
    default: {
        std::string_view remaining = rest;
        first = NextArgument(remaining);
        second = NextArgument(remaining);
        third = NextArgument(remaining);
        return true;
    }
    }
}

int CAutomationCommands::FindCommand(int code)
{
    std::string first;
    std::string second;
    std::string third;
    for (std::size_t n = 0; n < m_commands.size(); ++n) {
        int found = -1;
        // The result is ignored on purpose of the code alone: a "com" line without parameters
        // fails to parse but has its code set, so it is still found.
        ParseCommand(static_cast<int>(n), found, first, second, third);
        if (found == code)
            return static_cast<int>(n);
    }
    return -1;
}

bool CAutomationCommands::HasCommand(int code)
{
    return FindCommand(code) >= 0;
}

bool CAutomationCommands::RemoveCommand(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_commands.size())
        return false;
    m_commands.erase(m_commands.begin() + index);
    return true;
}

bool CAutomationCommands::RemoveCommandByCode(int code)
{
    return RemoveCommand(FindCommand(code));
}
