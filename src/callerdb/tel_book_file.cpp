#include "callerdb/tel_book_file.h"

#include "platform/format.h"
#include "platform/utf.h"
#include "unit/ascii_compare.h"
#include "util/multi_string_units.h"
#include "util/single_int_scan.h"
#include "util/text_convert.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view kCurrentId = "LY";
constexpr std::string_view kOldId = "Phonebook FileVersion:";
constexpr int kCurrentFileVersion = 1;
constexpr int kBlockVersion = 2;
// The byte that starts each entry in the unit's file: no stored byte may be it.
constexpr unsigned char kEntryMark = 0xFF;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// The export names its character set in a fourth field of the first line,
// which every reader of the file (older ones too) passes over; a file read
// back is then never taken for another set because of what its bytes happen
// to look like.
constexpr std::string_view kWindows1252Name = "windows-1252";
constexpr std::string_view kUtf8Name = "utf-8";

// The character set the first line names ("LY;1;2;windows-1252"); empty
// when it names none.
std::string_view NamedCharacterSet(std::string_view bytes)
{
    std::string_view line = bytes.substr(0, bytes.find('\n'));
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    for (int field = 0; field < 3; ++field) {
        const std::size_t separator = line.find(';');
        if (separator == std::string_view::npos)
            return {};
        line.remove_prefix(separator + 1);
    }
    line = line.substr(0, line.find(';'));
    for (const std::string_view name : {kWindows1252Name, kUtf8Name})
        if (EqualsAsciiNoCase(line, name))
            return name;
    return {};
}

// Whether the file is UTF-8: a byte-order mark or the first line says so (a
// file of this program's export says Windows-1252). A file that says nothing
// (the unit's older software, older versions of this program, a text editor)
// is Windows-1252 unless all its bytes beyond ASCII form UTF-8, which text in
// Windows-1252 letters practically never does.
bool IsUtf8File(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8Mark))
        return true;
    const std::string_view named = NamedCharacterSet(bytes);
    if (!named.empty())
        return named == kUtf8Name;
    const bool beyondAscii = std::ranges::any_of(bytes, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return beyondAscii && platform::IsValidUtf8(bytes);
}

// The next line from pos on (split at LF, one CR before it dropped; a last line
// without LF counts too); pos moves past it.
std::string_view NextLine(std::string_view text, std::size_t& pos)
{
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end < text.size() ? end + 1 : end;
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

bool IsAscii(std::string_view text)
{
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A character takes at most four bytes of UTF-8: the line's first 127
// characters lie within these bytes of it, with room for the last one's
// decoding to see all its bytes.
constexpr std::size_t kLineBytesToConvert = 4 * (kTelBookLineCapacity + 2);

// The fields of one line as the unit's line of 127 characters keeps them: the
// line cut to its first 127 characters and split at ";" (a zero byte splits
// too). Only the kept start of a line is converted, so a line as long as the
// file costs no more than a short one; the fields are views that stay valid
// until the next line is split.
class LineFields {
public:
    static constexpr std::size_t kFields = 4;

    explicit LineFields(bool utf8) : m_utf8(utf8) {}

    void Split(std::string_view line)
    {
        std::string_view kept;
        if (IsAscii(line.substr(0, kTelBookLineCapacity + 1))) {
            // A byte a character in both character sets: no conversion.
            cut = line.size() > kTelBookLineCapacity;
            kept = line.substr(0, kTelBookLineCapacity);
        } else if (m_utf8) {
            cut = line.size() > kLineBytesToConvert || platform::Utf16Length(line) > kTelBookLineCapacity;
            m_converted = MultiStringUnits<wchar_t>::Prepare(line.substr(0, kLineBytesToConvert));
            kept = m_converted;
            kept = kept.substr(0, platform::Utf8PrefixForUtf16Units(kept, kTelBookLineCapacity));
        } else {
            // One byte of Windows-1252 is one character.
            cut = line.size() > kTelBookLineCapacity;
            m_converted = AnsiToWide1252(line.substr(0, kTelBookLineCapacity));
            kept = m_converted;
        }
        for (std::string_view& field : m_fields) {
            const std::size_t end = std::min(kept.find_first_of(std::string_view(";\0", 2)), kept.size());
            field = kept.substr(0, end);
            kept.remove_prefix(std::min(end + 1, kept.size()));
        }
    }

    // Field n; empty when the line has fewer.
    std::string_view Text(std::size_t n) const { return m_fields[n]; }
    // Field n read as "%d"; 0 when it holds no number.
    int Number(std::size_t n) const
    {
        int value = 0;
        return ScanSingleInt(std::string(m_fields[n]).c_str(), "%d", value) ? value : 0;
    }

    bool cut = false;

private:
    bool m_utf8;
    std::string m_converted;
    std::array<std::string_view, kFields> m_fields;
};

// The text as Windows-1252 is empty (a lone combining mark that the
// conversion drops); ASCII is its own Windows-1252.
bool EmptyIn1252(std::string_view text)
{
    return IsAscii(text) ? text.empty() : WideToAnsi1252(text).empty();
}

// An entry the unit's file can carry: no 0xFF byte in its Name and Type, and a
// Name and Number that stay non-empty in Windows-1252 (which drops a lone
// combining mark), or the export would write what no import accepts again.
bool FitsUnitFile(const CTelBookEntryData& entry)
{
    if ((entry.GetType() & 0xFF) == kEntryMark)
        return false;
    const std::string& name = entry.GetName();
    if (IsAscii(name))
        return !name.empty() && !EmptyIn1252(entry.GetNumberPart(1));
    const std::string stored = WideToAnsi1252(name);
    return !stored.empty() && stored.find(static_cast<char>(kEntryMark)) == std::string::npos &&
           !EmptyIn1252(entry.GetNumberPart(1));
}

} // namespace

std::string TelBookFileStatusMessage(TelBookFileStatus status)
{
    switch (status) {
    case TelBookFileStatus::Ok:
        return {};
    case TelBookFileStatus::MissingHeader:
        return "Missing file header!";
    case TelBookFileStatus::WrongImportVersion:
        return "Wrong import file version!";
    case TelBookFileStatus::WrongFileVersion:
        return "Wrong file version!";
    }
    return {};
}

TelBookFileContent ReadTelBookFile(std::string_view bytes, std::int32_t deviceType, std::int32_t version,
                                   const TelBookLineSink& onLine)
{
    TelBookFileContent content;
    const bool utf8 = IsUtf8File(bytes);
    if (bytes.starts_with(kUtf8Mark))
        bytes.remove_prefix(kUtf8Mark.size());
    if (bytes.empty())
        return content;
    std::size_t pos = 0;
    LineFields fields(utf8);
    fields.Split(NextLine(bytes, pos));
    content.headerCut = fields.cut;
    const std::string_view id = fields.Text(0);
    if (EqualsAsciiNoCase(id, kOldId)) {
        const int fileVersion = fields.Number(1);
        if (fileVersion != 1 && fileVersion != 2) {
            content.status = TelBookFileStatus::WrongFileVersion;
            return content;
        }
        content.format = fileVersion == 1 ? TelBookFileFormat::OldVersion1 : TelBookFileFormat::OldVersion2;
    } else if (EqualsAsciiNoCase(id, kCurrentId)) {
        if (fields.Number(1) != kCurrentFileVersion) {
            content.status = TelBookFileStatus::WrongImportVersion;
            return content;
        }
        if (fields.Number(2) != kBlockVersion) {
            content.status = TelBookFileStatus::WrongFileVersion;
            return content;
        }
        content.format = TelBookFileFormat::Current;
    } else {
        return content;
    }
    content.status = TelBookFileStatus::Ok;
    // Line 2 is the column header, whatever it says.
    NextLine(bytes, pos);
    // One line and its entry serve every line of the file in turn.
    TelBookFileLine line;
    line.entry = CTelBookEntryData(deviceType, version);
    for (int lineNumber = 3; pos < bytes.size(); ++lineNumber) {
        const std::string_view text = NextLine(bytes, pos);
        if (text.empty())
            continue;
        line.lineNumber = lineNumber;
        line.blackListDropped = false;
        line.entry.Clear();
        fields.Split(text);
        line.cut = fields.cut;
        CTelBookEntryData& entry = line.entry;
        entry.SetName(fields.Text(0));
        std::string_view number;
        switch (content.format) {
        case TelBookFileFormat::Current:
            entry.SetFlags(static_cast<std::uint8_t>(fields.Number(1) & 0xFF));
            entry.SetType(fields.Number(2));
            number = fields.Text(3);
            break;
        case TelBookFileFormat::OldVersion2:
            entry.SetFlags(0);
            entry.SetType(1);
            number = fields.Text(1);
            break;
        case TelBookFileFormat::OldVersion1:
            entry.SetFlags(0);
            entry.SetType(1);
            number = fields.Text(2);
            line.blackListDropped = (fields.Number(1) & 2) != 0;
            break;
        }
        // An empty part leaves the entry's numbers as empty as they start.
        if (!number.empty())
            entry.SetNumberPart(1, number);
        line.wrong = entry.GetName().empty() || number.empty() || !FitsUnitFile(entry);
        if (!onLine(line))
            break;
    }
    return content;
}

TelBookFileContent ParseTelBookFile(std::string_view bytes, std::int32_t deviceType, std::int32_t version)
{
    std::vector<TelBookFileLine> lines;
    TelBookFileContent content = ReadTelBookFile(bytes, deviceType, version, [&lines](const TelBookFileLine& line) {
        lines.push_back(line);
        return true;
    });
    content.lines = std::move(lines);
    return content;
}

std::size_t CountTelBookEntryLines(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8Mark))
        bytes.remove_prefix(kUtf8Mark.size());
    std::size_t pos = 0;
    NextLine(bytes, pos);
    NextLine(bytes, pos);
    std::size_t count = 0;
    while (pos < bytes.size())
        if (!NextLine(bytes, pos).empty())
            ++count;
    return count;
}

std::string FormatTelBookFile(const std::vector<const CTelBookEntryData*>& entries, int blockVersion)
{
    std::string text = platform::Format("%s;%d;%d;%s\r\nName;Flags;Type;Number\r\n", kCurrentId, kCurrentFileVersion,
                                        blockVersion, kWindows1252Name);
    for (const CTelBookEntryData* entry : entries) {
        if (entry == nullptr || entry->GetName().empty())
            continue;
        text += platform::Format("%s;%d;%d;%s\r\n", entry->GetName(), entry->GetFlags(), entry->GetType(),
                                 entry->GetNumberPart(1));
    }
    return WideToAnsi1252(text);
}
