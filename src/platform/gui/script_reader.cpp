/*
 * Turns resource script text into tokens and reads numbers, ids, styles and strings from them.
 * Lexer::Next yields one token at a time; Reader keeps the current one in m_current, and Advance
 * handles preprocessor lines itself, so its users never see them. Expressions go through Sum and
 * Term, which call each other for parentheses, with names resolved by NameValue. The first failure
 * is kept with its line, and from then on the current token is End, so loops that read tokens come
 * to a stop.
 */
#include "platform/gui/script_reader.h"

#include "platform/gui/style_flags.h"
#include "platform/trim.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <utility>

namespace platform::gui::script {
namespace {

// The range covers both signed and unsigned 32-bit notation, so -1 and 0xFFFFFFFF are both
// accepted. Values are held in 64 bits until a caller narrows them.
constexpr std::int64_t kMinValue = -(std::int64_t{1} << 31);
constexpr std::int64_t kMaxValue = (std::int64_t{1} << 32) - 1;
// Deeper nesting than any template needs; keeps hostile input off the stack.
constexpr int kMaxNesting = 32;

constexpr std::array<std::pair<std::string_view, std::int64_t>, 10> kPredefinedIds = {{
    {"IDOK", 1},
    {"IDCANCEL", 2},
    {"IDABORT", 3},
    {"IDRETRY", 4},
    {"IDIGNORE", 5},
    {"IDYES", 6},
    {"IDNO", 7},
    {"IDCLOSE", 8},
    {"IDHELP", 9},
    {"IDC_STATIC", -1},
}};

// The character functions are undefined for negative arguments, and bytes of UTF-8 text above 0x7F
// are negative where char is signed; hence the cast here and in the other calls.
bool IsNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Used for keywords, which match in any case; defined symbols are looked up with their exact case.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string Describe(char c)
{
    if (std::isprint(static_cast<unsigned char>(c)))
        return std::string("'") + c + "'";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%02X", static_cast<unsigned char>(c));
    return buffer;
}

} // namespace

// --- Lexer ----------------------------------------------------------------------

void Lexer::SkipBlanksAndComments()
{
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos];
        if (c == '\n') {
            ++m_line;
            ++m_pos;
            // Blanks and comments leave this flag alone, so an indented # still starts a
            // directive.
            m_atLineStart = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++m_pos;
        } else if (m_text.substr(m_pos, 2) == "//") {
            // The newline itself is left for the next turn, which counts it and marks the line
            // start.
            while (m_pos < m_text.size() && m_text[m_pos] != '\n')
                ++m_pos;
        } else if (m_text.substr(m_pos, 2) == "/*") {
            const std::size_t close = m_text.find("*/", m_pos + 2);
            const std::size_t end = close == std::string_view::npos ? m_text.size() : close + 2;
            // Newlines inside the comment are counted, or every later message would name too low a
            // line.
            for (std::size_t i = m_pos; i < end; ++i)
                m_line += m_text[i] == '\n' ? 1 : 0;
            m_pos = end;
            if (close == std::string_view::npos)
                return; // Next() reports the unclosed comment at the end
        } else {
            return;
        }
    }
}

Token Lexer::Next()
{
    const std::size_t before = m_pos;
    SkipBlanksAndComments();
    Token token;
    token.line = m_line;
    if (m_pos >= m_text.size()) {
        if (m_text.substr(before).find("/*") != std::string_view::npos &&
            m_text.substr(before).find("*/") == std::string_view::npos) {
            token.kind = TokenKind::Invalid;
            token.text = "comment not closed";
        }
        return token;
    }
    const char c = m_text[m_pos];
    // The first token on a line clears the flag, so a # further along is an unexpected character.
    const bool lineStart = std::exchange(m_atLineStart, false);
    if (c == '#' && lineStart) {
        // With no newline left, find gives npos and min turns it into the text's end. A comment
        // after a define's value stays in the token and is skipped when HandleDirective reads the
        // value.
        const std::size_t end = std::min(m_text.find('\n', m_pos), m_text.size());
        token.kind = TokenKind::Directive;
        token.text = std::string(m_text.substr(m_pos + 1, end - m_pos - 1));
        m_pos = end;
        return token;
    }
    if (std::isdigit(static_cast<unsigned char>(c)))
        return ReadNumber();
    // Tested before names, or the L would become a name of its own in front of the string.
    if ((c == 'L' || c == 'l') && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"') {
        ++m_pos; // a wide string is a string like any other
        return ReadString();
    }
    if (IsNameStart(c)) {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && IsNameChar(m_text[m_pos]))
            ++m_pos;
        token.kind = TokenKind::Name;
        token.text = std::string(m_text.substr(start, m_pos - start));
        return token;
    }
    if (c == '"')
        return ReadString();
    ++m_pos;
    // A sign is a token of its own: -5 arrives as '-' and 5, and Term joins them.
    if (std::string_view(",|{}()-+~").find(c) != std::string_view::npos) {
        token.kind = TokenKind::Punct;
        token.text = std::string(1, c);
        return token;
    }
    token.kind = TokenKind::Invalid;
    token.text = "unexpected character " + Describe(c);
    return token;
}

Token Lexer::ReadNumber()
{
    Token token;
    token.line = m_line;
    token.kind = TokenKind::Number;
    std::uint64_t value = 0;
    bool tooLarge = false;
    std::size_t digits = 0;
    if (m_text.substr(m_pos, 2) == "0x" || m_text.substr(m_pos, 2) == "0X") {
        m_pos += 2;
        while (m_pos < m_text.size() && std::isxdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            const char d = static_cast<char>(std::tolower(static_cast<unsigned char>(m_text[m_pos++])));
            // Lower case leaves two ranges to tell apart: for 0x1F the value goes from 1 to 1 * 16
            // + 15 = 31.
            value = value * 16 + static_cast<std::uint64_t>(d <= '9' ? d - '0' : d - 'a' + 10);
            // The flag sticks because a long run of digits can wrap the 64-bit value back under
            // the limit.
            tooLarge |= value > 0xFFFFFFFFu;
            ++digits;
        }
    } else {
        while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos]))) {
            value = value * 10 + static_cast<std::uint64_t>(m_text[m_pos++] - '0');
            tooLarge |= value > 0xFFFFFFFFu;
            ++digits;
        }
    }
    // C-style suffixes of the resource headers: 10L, 0x10UL.
    for (int i = 0;
         i < 2 && m_pos < m_text.size() && std::string_view("LlUu").find(m_text[m_pos]) != std::string_view::npos; ++i)
        ++m_pos;
    // A bare 0x, or digits that run into a name as in 12ab, make one malformed token. At most two
    // suffix letters are taken before this test, so 10ULL is malformed too.
    if (digits == 0 || (m_pos < m_text.size() && IsNameChar(m_text[m_pos]))) {
        token.kind = TokenKind::Invalid;
        token.text = "malformed number";
        while (m_pos < m_text.size() && IsNameChar(m_text[m_pos]))
            ++m_pos;
    } else if (tooLarge) {
        token.kind = TokenKind::Invalid;
        token.text = "number too large";
    }
    token.number = tooLarge ? 0 : value;
    return token;
}

Token Lexer::ReadString()
{
    Token token;
    token.line = m_line;
    // Next leaves m_pos on the quote, having stepped over an L if there was one.
    ++m_pos; // opening quote
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos++];
        if (c == '\n') {
            break;
        }
        if (c == '"') {
            if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                token.text += '"'; // "" stands for one quote
                ++m_pos;
                continue;
            }
            token.kind = TokenKind::String;
            return token;
        }
        if (c == '\\' && m_pos < m_text.size()) {
            const char e = m_text[m_pos];
            switch (e) {
            case 'n':
                token.text += '\n';
                break;
            case 't':
                token.text += '\t';
                break;
            case 'r':
                token.text += '\r';
                break;
            case '\\':
                token.text += '\\';
                break;
            case '"':
                token.text += '"';
                break;
            default:
                // Only the backslash is added; the next turn reads the character behind it by the
                // usual rules. "C:\dir" thus keeps its backslash, and a line end there still
                // leaves the string unclosed.
                token.text += '\\';
                continue; // kept as written
            }
            ++m_pos;
            continue;
        }
        token.text += c;
    }
    token.kind = TokenKind::Invalid;
    token.text = "string not closed on its line";
    return token;
}

// --- Reader ---------------------------------------------------------------------

Reader::Reader(std::string_view text, int firstLine) : m_lexer(text, firstLine)
{
    // Set before Advance, which copies it to m_previousLine.
    m_current.line = firstLine;
    Advance();
}

void Reader::Advance()
{
    m_previousLine = m_current.line;
    for (;;) {
        if (m_failed) {
            m_current = Token{TokenKind::End, {}, 0, m_current.line};
            return;
        }
        m_current = m_lexer.Next();
        if (m_current.kind == TokenKind::Invalid) {
            // Fail sets m_failed, so the next turn of the loop puts End in place of the bad token
            // and returns.
            Fail(m_current.text);
            continue;
        }
        if (m_current.kind == TokenKind::Directive) {
            HandleDirective(m_current);
            continue;
        }
        return;
    }
}

// The directive is m_current itself, and the views below point into its text, so they must not be
// read once Fail has replaced that token.
bool Reader::HandleDirective(const Token& directive)
{
    std::string_view rest = TrimWhiteSpace(directive.text);
    std::size_t nameEnd = 0;
    while (nameEnd < rest.size() && IsNameChar(rest[nameEnd]))
        ++nameEnd;
    const std::string_view word = rest.substr(0, nameEnd);
    rest = TrimWhiteSpace(rest.substr(nameEnd));
    if (word == "pragma")
        return true; // code pages and the like: the text is UTF-8 anyway
    if (word == "undef") {
        m_defines.erase(std::string(rest));
        return true;
    }
    if (word != "define")
        return Fail("#" + std::string(word) + " is not understood (only #define is)");

    std::size_t symbolEnd = 0;
    while (symbolEnd < rest.size() && IsNameChar(rest[symbolEnd]))
        ++symbolEnd;
    const std::string symbol(rest.substr(0, symbolEnd));
    if (symbol.empty() || !IsNameStart(symbol.front()))
        return Fail("#define needs a name");
    const std::string_view valueText = TrimWhiteSpace(rest.substr(symbolEnd));
    if (valueText.empty())
        return true; // a bare flag define: it has no value to use

    Reader value(valueText, directive.line);
    // The value gets its own Reader but the same symbols, so defines can build on earlier ones:
    // with A as 100, "#define B A + 1" gives 101. The table is moved, not copied, and has to come
    // back before any return.
    value.m_defines = std::move(m_defines);
    const auto number = value.Expression("the value of " + symbol);
    if (number && value.Peek().kind != TokenKind::End)
        value.Fail("unexpected text after the value of " + symbol);
    m_defines = std::move(value.m_defines);
    if (value.Failed()) {
        // The message already carries its line, so it is taken over directly; Fail would put a
        // second line prefix in front.
        m_failed = true;
        m_error = value.Error();
        return false;
    }
    // The number is present here, since Expression returns nothing only after a failure. A
    // repeated define replaces the earlier value.
    m_defines[symbol] = *number;
    return true;
}

Token Reader::Take()
{
    Token taken = m_current;
    Advance();
    return taken;
}

bool Reader::IsKeyword(std::string_view keyword) const
{
    return m_current.kind == TokenKind::Name && EqualsNoCase(m_current.text, keyword);
}

// The token is consumed only on a match, so a caller can try one keyword after another.
bool Reader::AcceptKeyword(std::string_view keyword)
{
    if (!IsKeyword(keyword))
        return false;
    Advance();
    return true;
}

bool Reader::IsPunct(char c) const
{
    return m_current.kind == TokenKind::Punct && m_current.text.size() == 1 && m_current.text[0] == c;
}

bool Reader::AcceptPunct(char c)
{
    if (!IsPunct(c))
        return false;
    Advance();
    return true;
}

bool Reader::ExpectPunct(char c, std::string_view what)
{
    if (AcceptPunct(c))
        return true;
    return Fail("expected '" + std::string(1, c) + "' " + std::string(what));
}

std::optional<std::int64_t> Reader::NameValue(const std::string& name) const
{
    // The script's own defines come first and so override a predefined id or style name.
    if (const auto defined = m_defines.find(name); defined != m_defines.end())
        return defined->second;
    for (const auto& [predefined, value] : kPredefinedIds) {
        if (predefined == name)
            return value;
    }
    if (const auto style = StyleFlagValue(name))
        return static_cast<std::int64_t>(*style);
    return std::nullopt;
}

// Reads one operand with the signs in front of it. Each sign and each parenthesis adds one to
// depth, which bounds the recursion for input such as a long row of minus signs.
std::optional<std::int64_t> Reader::Term(std::string_view what, int depth)
{
    if (depth > kMaxNesting) {
        Fail("expression nested too deeply");
        return std::nullopt;
    }
    if (AcceptPunct('-')) {
        const auto value = Term(what, depth + 1);
        if (!value)
            return std::nullopt;
        // Only the lower end needs a check: the smallest value, -2147483648, negates to
        // 2147483648, which fits, while -3000000000 fails.
        if (-*value < kMinValue) {
            Fail(std::string(what) + " out of range", m_previousLine);
            return std::nullopt;
        }
        return -*value;
    }
    if (AcceptPunct('~')) {
        const auto value = Term(what, depth + 1);
        if (!value)
            return std::nullopt;
        // Inverted as 32 bits, so ~0 is 4294967295 and stays within the range.
        return static_cast<std::int64_t>(~static_cast<std::uint32_t>(*value));
    }
    if (AcceptPunct('(')) {
        // Inside parentheses | is an operator again, even for Style, which otherwise keeps it for
        // itself.
        const auto value = Sum(what, depth + 1, true);
        if (!value || !ExpectPunct(')', "to close the parenthesis"))
            return std::nullopt;
        return value;
    }
    if (m_current.kind == TokenKind::Number)
        return static_cast<std::int64_t>(Take().number);
    if (m_current.kind == TokenKind::Name) {
        const Token name = Take();
        if (const auto value = NameValue(name.text))
            return value;
        // Take has already moved on, maybe to another line, so the name's own line is passed.
        Fail("unknown name '" + name.text + "' in " + std::string(what), name.line);
        return std::nullopt;
    }
    Fail("expected " + std::string(what));
    return std::nullopt;
}

// All operators have the same rank and apply from left to right: 1 | 2 + 1 is (1 | 2) + 1 = 4.
std::optional<std::int64_t> Reader::Sum(std::string_view what, int depth, bool allowOr)
{
    auto value = Term(what, depth);
    while (value) {
        char op = 0;
        if (IsPunct('+') || IsPunct('-') || (allowOr && IsPunct('|')))
            op = Take().text[0];
        else
            break;
        const auto rhs = Term(what, depth);
        if (!rhs)
            return std::nullopt;
        std::int64_t result = 0;
        if (op == '+')
            result = *value + *rhs;
        else if (op == '-')
            result = *value - *rhs;
        else
            result = static_cast<std::int64_t>(static_cast<std::uint32_t>(*value) | static_cast<std::uint32_t>(*rhs));
        // Checked after each step, which keeps the 64-bit arithmetic far from overflow. It also
        // means that 0xFFFFFFFF + 1 - 1 fails, although its end result would fit.
        if (result < kMinValue || result > kMaxValue) {
            // The current token is already the one after the expression, so the line of the token
            // before it is reported.
            Fail(std::string(what) + " out of range", m_previousLine);
            return std::nullopt;
        }
        value = result;
    }
    return value;
}

std::optional<std::int64_t> Reader::Expression(std::string_view what)
{
    return Sum(what, 0, true);
}

std::optional<int> Reader::Coordinate(std::string_view what)
{
    const auto value = Expression(what);
    if (!value)
        return std::nullopt;
    // Nothing wraps here: 0xFFFF is refused and does not become -1.
    if (*value < -32768 || *value > 32767) {
        Fail(std::string(what) + " out of range (-32768 to 32767)", m_previousLine);
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<int> Reader::Id(std::string_view what)
{
    const auto value = Expression(what);
    if (!value)
        return std::nullopt;
    // Through 32 unsigned bits, -1 and 0xFFFFFFFF both give the id -1.
    return static_cast<int>(static_cast<std::uint32_t>(*value));
}

std::optional<std::uint32_t> Reader::Style(std::uint32_t start, std::string_view what)
{
    // Terms set or clear bits from left to right on top of the start value, so a later term wins.
    // From 0x50000000, "NOT 0x10000000 | 1" gives 0x40000001.
    std::uint32_t style = start;
    do {
        const bool clear = AcceptKeyword("NOT");
        // Sum must leave the | to this loop; if it took it, a NOT would clear the bits of all the
        // terms behind it.
        const auto term = Sum(what, 0, false);
        if (!term)
            return std::nullopt;
        const auto bits = static_cast<std::uint32_t>(*term);
        style = clear ? style & ~bits : style | bits;
    } while (AcceptPunct('|'));
    return style;
}

std::optional<std::string> Reader::String(std::string_view what)
{
    if (m_current.kind != TokenKind::String) {
        Fail("expected " + std::string(what) + " in double quotes");
        return std::nullopt;
    }
    return Take().text;
}

// Returns false so that callers can fail and return in one statement. The message is taken by
// value because Advance passes the current token's text, and that token is replaced below.
bool Reader::Fail(std::string message, int line)
{
    if (!m_failed) {
        m_failed = true;
        // A line of 0 or less stands for the current token's line.
        m_error = "line " + std::to_string(line > 0 ? line : m_current.line) + ": " + message;
    }
    m_current = Token{TokenKind::End, {}, 0, m_current.line};
    return false;
}

} // namespace platform::gui::script
