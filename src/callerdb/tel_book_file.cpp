#include "callerdb/tel_book_file.h"

#include "platform/format.h"
#include "platform/utf.h"
#include "unit/ascii_compare.h"
#include "util/multi_string.h"
#include "util/text_convert.h"
#include "util/text_lines.h"

namespace {

constexpr std::string_view kCurrentId = "LY";
constexpr std::string_view kOldId = "Phonebook FileVersion:";
constexpr int kCurrentFileVersion = 1;
constexpr int kBlockVersion = 2;
// The byte that starts each entry in the unit's file: no stored byte may be it.
constexpr unsigned char kEntryMark = 0xFF;

// One line split at ";" within the 127 characters; cut tells whether its end was lost.
CMultiStringW SplitLine(std::string_view line, bool& cut)
{
    const std::string text = AnsiToWide1252(line);
    CMultiStringW fields;
    fields.AssignText(text, text.size(), ';');
    cut = platform::Utf16Length(text) > kTelBookLineCapacity;
    return fields;
}

// The Name and Type of an entry the unit's file can carry: no 0xFF byte.
bool FitsUnitFile(const CTelBookEntryData& entry)
{
    if ((entry.GetType() & 0xFF) == kEntryMark)
        return false;
    return WideToAnsi1252(entry.GetName()).find(static_cast<char>(kEntryMark)) == std::string::npos;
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

TelBookFileContent ParseTelBookFile(std::string_view bytes, std::int32_t deviceType, std::int32_t version)
{
    TelBookFileContent content;
    const std::vector<std::string_view> lines = SplitTextLines(bytes);
    if (lines.empty())
        return content;
    const CMultiStringW header = SplitLine(lines[0], content.headerCut);
    const std::string id = header.GetPart(0);
    if (EqualsAsciiNoCase(id, kOldId)) {
        const int fileVersion = header.ScanPart(1, "%d");
        if (fileVersion != 1 && fileVersion != 2) {
            content.status = TelBookFileStatus::WrongFileVersion;
            return content;
        }
        content.format = fileVersion == 1 ? TelBookFileFormat::OldVersion1 : TelBookFileFormat::OldVersion2;
    } else if (EqualsAsciiNoCase(id, kCurrentId)) {
        if (header.ScanPart(1, "%d") != kCurrentFileVersion) {
            content.status = TelBookFileStatus::WrongImportVersion;
            return content;
        }
        if (header.ScanPart(2, "%d") != kBlockVersion) {
            content.status = TelBookFileStatus::WrongFileVersion;
            return content;
        }
        content.format = TelBookFileFormat::Current;
    } else {
        return content;
    }
    content.status = TelBookFileStatus::Ok;
    // Line 2 is the column header, whatever it says.
    for (std::size_t n = 2; n < lines.size(); ++n) {
        if (lines[n].empty())
            continue;
        TelBookFileLine line;
        line.lineNumber = static_cast<int>(n + 1);
        line.entry = CTelBookEntryData(deviceType, version);
        const CMultiStringW fields = SplitLine(lines[n], line.cut);
        CTelBookEntryData& entry = line.entry;
        entry.SetName(fields.GetPart(0));
        switch (content.format) {
        case TelBookFileFormat::Current:
            entry.SetFlags(static_cast<std::uint8_t>(fields.ScanPart(1, "%d") & 0xFF));
            entry.SetType(fields.ScanPart(2, "%d"));
            entry.SetNumberPart(1, fields.GetPart(3));
            break;
        case TelBookFileFormat::OldVersion2:
            entry.SetFlags(0);
            entry.SetType(1);
            entry.SetNumberPart(1, fields.GetPart(1));
            break;
        case TelBookFileFormat::OldVersion1:
            entry.SetFlags(0);
            entry.SetType(1);
            entry.SetNumberPart(1, fields.GetPart(2));
            line.blackListDropped = (fields.ScanPart(1, "%d") & 2) != 0;
            break;
        }
        line.wrong = entry.GetName().empty() || entry.GetNumberPart(1).empty() || !FitsUnitFile(entry);
        content.lines.push_back(std::move(line));
    }
    return content;
}

std::string FormatTelBookFile(const std::vector<const CTelBookEntryData*>& entries, int blockVersion)
{
    std::string text =
        platform::Format("%s;%d;%d\r\nName;Flags;Type;Number\r\n", kCurrentId, kCurrentFileVersion, blockVersion);
    for (const CTelBookEntryData* entry : entries) {
        if (entry == nullptr || entry->GetName().empty())
            continue;
        text += platform::Format("%s;%d;%d;%s\r\n", entry->GetName(), entry->GetFlags(), entry->GetType(),
                                 entry->GetNumberPart(1));
    }
    return WideToAnsi1252(text);
}
