#include "platform/ini_file.h"

#include "platform/file_io.h"
#include "platform/file_write_lock.h"
#include "platform/hex_digit.h"
#include "platform/trim.h"
#include "platform/utf.h"

#include <QString>

#include <chrono>
#include <cstdint>

namespace platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool AsciiEqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// Names compare as the profile functions compare them: ignoring case, also
// beyond ASCII. Names that are not UTF-8 compare byte by byte (apart from ASCII
// case), so two different malformed names never count as one.
bool NamesEqual(std::string_view a, std::string_view b)
{
    if ((IsAscii(a) && IsAscii(b)) || !IsValidUtf8(a) || !IsValidUtf8(b))
        return AsciiEqualIgnoringCase(a, b);
    const auto qa = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    const auto qb = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    return qa.compare(qb, Qt::CaseInsensitive) == 0;
}

enum class LineKind { Other, Section, Key };

struct LineInfo {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value; // keys only, trimmed, quotes still on
};

LineInfo Classify(std::string_view line)
{
    const std::string_view text = TrimWhiteSpace(line);
    if (text.empty() || text.front() == ';')
        return {};
    if (text.front() == '[') {
        // A header without its closing bracket still names the section.
        const std::string_view inner = text.substr(1);
        return {LineKind::Section, TrimWhiteSpace(inner.substr(0, inner.find(']'))), {}};
    }
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return {};
    const std::string_view name = TrimWhiteSpace(text.substr(0, equals));
    if (name.empty())
        return {};
    return {LineKind::Key, name, TrimWhiteSpace(text.substr(equals + 1))};
}

bool IsQuoted(std::string_view value)
{
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

std::string_view Unquote(std::string_view value)
{
    return IsQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

// Quotes a value only where reading would otherwise change it.
std::string QuoteForWriting(std::string_view value)
{
    const bool blankAtEnd = !value.empty() && (kWhiteSpaceChars.find(value.front()) != std::string_view::npos ||
                                               kWhiteSpaceChars.find(value.back()) != std::string_view::npos);
    if (blankAtEnd || IsQuoted(value))
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool IsWritableSectionName(std::string_view name)
{
    return !name.empty() && !HasLineBreak(name) && name.find(']') == std::string_view::npos;
}

bool IsWritableKeyName(std::string_view name)
{
    return !name.empty() && !HasLineBreak(name) && name.find('=') == std::string_view::npos && name.front() != ';' &&
           name.front() != '[';
}

// How long an INI write waits for another writer of the folder (see
// FileWriteLock). Without the lock the write still happens, it just might race
// with another process's.
constexpr std::chrono::seconds kWriterLockWait{2};

// Reads, changes and rewrites one file. change returns false when the request
// cannot be stored.
template <class Change>
bool RewriteFile(const std::filesystem::path& file, bool createWhenMissing, Change change)
{
    const FileWriteLock lock(file, kWriterLockWait);
    std::string old;
    // A write is a save the operator waits for: a file another program holds
    // open for writing is refused at once, never waited on.
    const ReadStatus status =
        ReadWholeFile(file, old, kMaxReadFileSize, kWriteSettleTime, std::chrono::milliseconds(0));
    if (status != ReadStatus::Ok && status != ReadStatus::Missing)
        return false; // never replace a file we could not or would not read
    IniDocument document = status == ReadStatus::Ok ? IniDocument::Parse(old) : IniDocument();
    if (!change(document))
        return false;
    if (status == ReadStatus::Missing && !createWhenMissing)
        return true;
    const std::string bytes = document.Serialize();
    if (status == ReadStatus::Ok && bytes == old)
        return true;
    return WriteFileAtomically(file, bytes);
}

} // namespace

IniDocument IniDocument::Parse(std::string_view bytes)
{
    IniDocument document;
    if (bytes.starts_with(kByteOrderMark)) {
        document.m_byteOrderMark = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    bool lineEndKnown = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            document.m_lines.emplace_back(bytes.substr(pos)); // last line without a line end
            break;
        }
        document.m_lines.emplace_back(bytes.substr(pos, end - pos));
        const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        if (!lineEndKnown) {
            document.m_lineEnd = crlf ? "\r\n" : "\n";
            lineEndKnown = true;
        }
        pos = end + (crlf ? 2 : 1);
    }
    return document;
}

std::string IniDocument::Serialize() const
{
    std::string out;
    if (m_byteOrderMark)
        out += kByteOrderMark;
    for (const auto& line : m_lines) {
        out += line;
        out += m_lineEnd;
    }
    return out;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const
{
    section = TrimWhiteSpace(section);
    key = TrimWhiteSpace(key);
    bool inSection = false;
    for (const auto& line : m_lines) {
        const LineInfo info = Classify(line);
        if (info.kind == LineKind::Section)
            inSection = NamesEqual(info.name, section);
        else if (inSection && info.kind == LineKind::Key && NamesEqual(info.name, key))
            return std::string(Unquote(info.value));
    }
    return std::nullopt;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    section = TrimWhiteSpace(section);
    key = TrimWhiteSpace(key);
    if (!IsWritableSectionName(section) || !IsWritableKeyName(key) || HasLineBreak(value))
        return false;
    const std::string written = QuoteForWriting(value);

    enum { Before, InFirst, After } firstSection = Before;
    // A new key goes after the last key of the first matching section, so blank
    // lines and the comments that lead into the next section stay where they are.
    std::optional<std::size_t> insertAfter;
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const LineInfo info = Classify(m_lines[i]);
        if (info.kind == LineKind::Section) {
            inSection = NamesEqual(info.name, section);
            if (firstSection == InFirst)
                firstSection = After;
            if (inSection && firstSection == Before) {
                firstSection = InFirst;
                insertAfter = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (info.kind == LineKind::Key && NamesEqual(info.name, key)) {
            m_lines[i] = std::string(info.name) + "=" + written; // the file's spelling of the name
            return true;
        }
        if (firstSection == InFirst && info.kind == LineKind::Key)
            insertAfter = i;
    }
    const std::string line = std::string(key) + "=" + written;
    if (insertAfter) {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(*insertAfter + 1), line);
        return true;
    }
    if (!m_lines.empty() && !TrimWhiteSpace(m_lines.back()).empty())
        m_lines.emplace_back();
    m_lines.push_back("[" + std::string(section) + "]");
    m_lines.push_back(line);
    return true;
}

bool IniDocument::Remove(std::string_view section, std::string_view key)
{
    section = TrimWhiteSpace(section);
    key = TrimWhiteSpace(key);
    bool inSection = false;
    bool removed = false;
    for (std::size_t i = 0; i < m_lines.size();) {
        const LineInfo info = Classify(m_lines[i]);
        if (info.kind == LineKind::Section)
            inSection = NamesEqual(info.name, section);
        else if (inSection && info.kind == LineKind::Key && NamesEqual(info.name, key)) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            continue;
        }
        ++i;
    }
    return removed;
}

bool IniDocument::RemoveSection(std::string_view section)
{
    section = TrimWhiteSpace(section);
    bool inSection = false;
    bool removed = false;
    std::vector<std::string> kept;
    kept.reserve(m_lines.size());
    for (auto& line : m_lines) {
        const LineInfo info = Classify(line);
        if (info.kind == LineKind::Section) {
            inSection = NamesEqual(info.name, section);
            removed = removed || inSection;
        }
        if (!inSection)
            kept.push_back(std::move(line));
    }
    m_lines = std::move(kept);
    return removed;
}

bool IniDocument::HasSection(std::string_view section) const
{
    section = TrimWhiteSpace(section);
    for (const auto& line : m_lines) {
        const LineInfo info = Classify(line);
        if (info.kind == LineKind::Section && NamesEqual(info.name, section))
            return true;
    }
    return false;
}

std::vector<std::string> IniDocument::SectionNames() const
{
    std::vector<std::string> names;
    for (const auto& line : m_lines) {
        const LineInfo info = Classify(line);
        if (info.kind != LineKind::Section)
            continue;
        bool known = false;
        for (const auto& name : names)
            known = known || NamesEqual(name, info.name);
        if (!known)
            names.emplace_back(info.name);
    }
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const
{
    section = TrimWhiteSpace(section);
    std::vector<std::string> names;
    bool inSection = false;
    for (const auto& line : m_lines) {
        const LineInfo info = Classify(line);
        if (info.kind == LineKind::Section) {
            inSection = NamesEqual(info.name, section);
            continue;
        }
        if (!inSection || info.kind != LineKind::Key)
            continue;
        bool known = false;
        for (const auto& name : names)
            known = known || NamesEqual(name, info.name);
        if (!known)
            names.emplace_back(info.name);
    }
    return names;
}

int ParseProfileInt(std::string_view text)
{
    text = TrimWhiteSpace(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t value = 0; // unsigned: overflow wraps instead of being undefined
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        HexDigitValue(text[i + 2]) >= 0) {
        for (i += 2; i < text.size() && HexDigitValue(text[i]) >= 0; ++i)
            value = value * 16u + static_cast<std::uint32_t>(HexDigitValue(text[i]));
    } else {
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

std::string GetProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                             std::string_view defaultValue, ReadStatus* status)
{
    std::string bytes;
    const ReadStatus read = ReadWholeFile(file, bytes);
    if (status != nullptr)
        *status = read;
    if (read != ReadStatus::Ok)
        return std::string(defaultValue);
    auto value = IniDocument::Parse(bytes).Get(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

int GetProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int defaultValue,
                  ReadStatus* status)
{
    std::string bytes;
    const ReadStatus read = ReadWholeFile(file, bytes);
    if (status != nullptr)
        *status = read;
    if (read != ReadStatus::Ok)
        return defaultValue;
    const auto value = IniDocument::Parse(bytes).Get(section, key);
    return value ? ParseProfileInt(*value) : defaultValue;
}

bool WriteProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::optional<std::string_view> value)
{
    if (value)
        return RewriteFile(file, true, [&](IniDocument& document) { return document.Set(section, key, *value); });
    return RewriteFile(file, false, [&](IniDocument& document) {
        document.Remove(section, key);
        return true;
    });
}

bool DeleteProfileSection(const std::filesystem::path& file, std::string_view section)
{
    return RewriteFile(file, false, [&](IniDocument& document) {
        document.RemoveSection(section);
        return true;
    });
}

} // namespace platform
