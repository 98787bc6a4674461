#include "callerdb/ly_tel_book_base.h"

#include "callerdb/tel_book_file.h"
#include "platform/file_io.h"
#include "platform/format.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kMaxListedCutLines = 20;

std::string CutLinesMessage(const std::vector<int>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < kMaxListedCutLines; ++i)
        text += platform::Format("Line %d is longer than %d characters: its end was cut.\n", lines[i],
                                 static_cast<int>(kTelBookLineCapacity));
    if (lines.size() > kMaxListedCutLines)
        text += platform::Format("%d more lines were cut.\n", static_cast<int>(lines.size() - kMaxListedCutLines));
    return text;
}

} // namespace

int CLyTelBookBase::Ask(const std::string& text, const std::string& caption, unsigned boxType) const
{
    UnitMessage message;
    message.text = text;
    message.caption = caption;
    message.boxType = boxType;
    message.parent = m_parent;
    if (m_ask)
        return m_ask(message);
    return UnitMessageHistory::DefaultAnswer(boxType);
}

bool CLyTelBookBase::Export(const std::string& path) const
{
    std::vector<const CTelBookEntryData*> entries;
    for (const auto& [name, entry] : GetEntries())
        entries.push_back(&entry);
    const std::string bytes = FormatTelBookFile(entries, kBlockVersion);
    errno = 0;
    if (platform::WriteFileAtomically(path, bytes)) {
        // A ";" inside a field splits it when the file is read again.
        std::string split;
        for (const CTelBookEntryData* entry : entries) {
            if (entry->GetName().find(';') != std::string::npos ||
                entry->GetNumberPart(1).find(';') != std::string::npos)
                split += "\n" + entry->GetName();
        }
        if (!split.empty())
            Ask("The name or number of these entries holds \";\", which separates the fields of the file; "
                "they will not import as they are:" +
                    split,
                "", kMessageBoxIconWarning);
        return true;
    }
    const int error = errno;
    Ask(platform::Format("The phone book could not be written to \"%s\"%s%s.", path, error != 0 ? ": " : "",
                         error != 0 ? std::strerror(error) : ""),
        "", kMessageBoxIconStop);
    return false;
}

bool CLyTelBookBase::ImportTextFile(const std::string& path, const platform::WindowHandle& parent)
{
    m_parent = parent;
    const bool imported = Import(path);
    m_parent = {};
    return imported;
}

bool CLyTelBookBase::Import(const std::string& path)
{
    std::string bytes;
    const platform::ReadStatus status = platform::ReadWholeFile(path, bytes);
    if (status != platform::ReadStatus::Ok) {
        std::string reason = platform::ReadRefusalMessage(path, status);
        if (reason.empty())
            reason = platform::Format("The file \"%s\" cannot be opened%s%s.", path,
                                      status == platform::ReadStatus::Missing ? ": it does not exist" : "", "");
        Ask(reason, "", kMessageBoxIconStop);
        return false;
    }
    // The working entries take this phone book's type before any reset.
    const CTelBookEntryData model = MakeEntry();
    const TelBookFileContent content = ParseTelBookFile(bytes, model.GetDeviceType(), model.GetVersion());
    if (content.status != TelBookFileStatus::Ok) {
        Ask(TelBookFileStatusMessage(content.status), "", kMessageBoxOk);
        return false;
    }
    bool startEmpty = true;
    if (GetEntryCount() > 0) {
        const int answer = Ask("Do you want to delete the old Phone Book?", kImportCaption, kYesNoCancel);
        if (answer == kAnswerCancel)
            return false;
        startEmpty = answer == kAnswerYes;
    }
    // The import works on a copy; the phone book changes only at the end.
    EntryMap merged = startEmpty ? EntryMap() : GetEntries();
    int wrong = 0;
    bool blackListDropped = false;
    std::vector<int> cutLines;
    if (content.headerCut)
        cutLines.push_back(1);
    for (const TelBookFileLine& line : content.lines) {
        if (line.cut)
            cutLines.push_back(line.lineNumber);
        blackListDropped = blackListDropped || line.blackListDropped;
        if (line.wrong) {
            ++wrong;
            continue;
        }
        const auto stored = merged.find(line.entry.GetName());
        if (stored != merged.end() && !stored->second.IsEqual(line.entry)) {
            const int answer = Ask(platform::Format("There is already an entry with the name\n\n%s.\n\nDo you want "
                                                    "to replace it with\n\n%s?",
                                                    stored->second.GetName(), line.entry.GetName()),
                                   kImportCaption, kYesNoCancel);
            if (answer == kAnswerCancel)
                return false;
            if (answer != kAnswerYes)
                continue;
        }
        merged.insert_or_assign(line.entry.GetName(), line.entry);
    }
    if (startEmpty)
        ResetAll();
    DeleteAll();
    for (const auto& [name, entry] : merged) {
        if (!SetEntry(entry)) {
            Ask("The phone book ran out of memory during the import.", "", kMessageBoxIconStop);
            return false;
        }
    }
    if (content.format == TelBookFileFormat::OldVersion1 && blackListDropped)
        Ask("The Black List flag of one or more entries was deleted!", kImportCaption, kMessageBoxIconWarning);
    if (!cutLines.empty())
        Ask(CutLinesMessage(cutLines), kImportCaption, kMessageBoxIconWarning);
    if (wrong > 0)
        Ask(platform::Format("%d wrong phone book entries found!", wrong), "", kMessageBoxOk);
    return true;
}

void AddTelBookFactory(UnitServices& services, TelBookAsk ask)
{
    services.makePhoneBook = [ask = std::move(ask)]() -> std::unique_ptr<UnitPhoneBook> {
        return std::make_unique<CLyTelBookBase>(ask);
    };
}
