#include "callerdb/ly_tel_book_base.h"

#include "callerdb/off_window_work.h"
#include "callerdb/tel_book_file.h"
#include "platform/file_io.h"
#include "platform/format.h"
#include "platform/pc_file.h"
#include "util/field_excerpt.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

namespace {

// A message lists a screenful of lines or entries, then the count of the rest.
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

// Why the file is not imported, in the import's words.
std::string ImportRefusalMessage(const std::string& file, const platform::PcFileRead& read)
{
    const std::string path = QuotableText(file);
    switch (read.status) {
    case platform::ReadStatus::Missing:
        return platform::Format("The file \"%s\" cannot be imported: it does not exist.", path);
    case platform::ReadStatus::NotRegular:
        return platform::Format("The file \"%s\" is not a regular file but a pipe, a device or a socket; it is not "
                                "imported.",
                                path);
    case platform::ReadStatus::TooLarge:
        return platform::Format("The file \"%s\" is larger than %s; it is not imported.", path,
                                platform::SizeText(platform::kPhoneBookFile.maxBytes));
    case platform::ReadStatus::Changed:
        return platform::Format("The file \"%s\" changed while it was read; it is not imported.", path);
    default:
        return read.message + " It is not imported.";
    }
}

} // namespace

std::string CLyTelBookBase::MoreThanFitsMessage(const std::string& path) const
{
    return platform::Format("The file \"%s\" holds more entries than the unit's phone book can hold (its file "
                            "takes at most %d bytes). Nothing was imported.",
                            QuotableText(path), static_cast<int>(m_maxImageBytes));
}

std::string CLyTelBookBase::TooLargeToFit(const std::string& path) const
{
    // A line of the file brings one entry at most, and it takes less than three
    // bytes of the file for each byte it takes in the block (a letter of a UTF-8
    // file up to three, the block's one). A file that cannot fit is refused on
    // its size, before it is read.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size <= kFileBytesPerBlockByte * m_maxImageBytes + kFileHeaderSlack)
        return {};
    return MoreThanFitsMessage(path);
}

std::string CLyTelBookBase::TooManyLinesToFit(const std::string& path, std::size_t lines) const
{
    const std::size_t room = m_maxImageBytes > kTelBookHeaderBytes ? m_maxImageBytes - kTelBookHeaderBytes : 0;
    const std::size_t mostEntries = room / kTelBookMinEntryBytes;
    if (lines <= mostEntries)
        return {};
    return platform::Format("The file \"%s\" has %zu entry lines, more than the unit's phone book can hold (at most "
                            "%zu entries). Nothing was imported.",
                            QuotableText(path), lines, mostEntries);
}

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
        // A ";" inside a field splits it when the file is read again. A
        // screenful of the names is listed, then the count of the rest.
        std::string split;
        std::size_t splitCount = 0;
        for (const CTelBookEntryData* entry : entries) {
            if (entry->GetName().find(';') == std::string::npos &&
                entry->GetNumberPart(1).find(';') == std::string::npos)
                continue;
            if (++splitCount <= kMaxListedCutLines)
                split += "\n" + QuotableText(entry->GetName());
        }
        if (splitCount > kMaxListedCutLines)
            split += platform::Format("\n%d more entries.", static_cast<int>(splitCount - kMaxListedCutLines));
        if (!split.empty())
            Ask("The name or number of these entries holds \";\", which separates the fields of the file; "
                "they will not import as they are:" +
                    split,
                "", kMessageBoxIconWarning);
        return true;
    }
    const int error = errno;
    Ask(platform::Format("The phone book could not be written to \"%s\"%s%s.", QuotableText(path),
                         error != 0 ? ": " : "", error != 0 ? std::strerror(error) : ""),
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
    if (const std::string refusal = TooLargeToFit(path); !refusal.empty()) {
        Ask(refusal, kImportCaption, kMessageBoxIconStop);
        return false;
    }
    std::string bytes;
    const platform::PcFileRead read = platform::ReadPcFile(path, platform::kPhoneBookFile, bytes);
    if (!read.Ok()) {
        Ask(ImportRefusalMessage(path, read), "", kMessageBoxIconStop);
        return false;
    }
    // The working entries take this phone book's type before any reset.
    const CTelBookEntryData model = MakeEntry();
    TelBookFileStatus header =
        ReadTelBookFile(bytes, model.GetDeviceType(), model.GetVersion(), [](const auto&) { return false; }).status;
    if (header != TelBookFileStatus::Ok) {
        Ask(TelBookFileStatusMessage(header), "", kMessageBoxOk);
        return false;
    }
    const std::size_t lines = CountTelBookEntryLines(bytes);
    if (const std::string refusal = TooManyLinesToFit(path, lines); !refusal.empty()) {
        Ask(refusal, kImportCaption, kMessageBoxIconStop);
        return false;
    }
    bool startEmpty = true;
    if (GetEntryCount() > 0) {
        const int answer = Ask("Do you want to delete the old Phone Book?", kImportCaption, kYesNoCancel);
        if (answer == kAnswerCancel)
            return false;
        startEmpty = answer == kAnswerYes;
    }
    // The import works on a copy; the phone book changes only at the end. The
    // file's lines go into it one by one, and the copy's block is kept within
    // what one unit file can hold.
    EntryMap merged;
    std::size_t imageSize = kTelBookHeaderBytes;
    int wrong = 0;
    bool blackListDropped = false;
    bool cancelled = false;
    bool tooLarge = false;
    bool outOfMemory = false;
    std::vector<int> cutLines;
    TelBookFileContent content;
    // Reads the lines; ask shows a question and waits for its answer. It
    // touches nothing of this phone book: the window's events, run while it
    // reads, may destroy the phone book with its unit.
    const std::size_t maxImageBytes = m_maxImageBytes;
    // Reads the lines; ask shows a question and waits for its answer.
    const auto readLines = [&](const std::stop_token& stop, std::atomic<std::size_t>& done,
                               const std::function<int(const std::string&)>& ask) {
        // Memory that runs out on the way leaves the phone book as it was.
        try {
            for (const auto& [name, entry] : merged)
                imageSize += entry.GetSerializedSize() + 1;
            content =
                ReadTelBookFile(bytes, model.GetDeviceType(), model.GetVersion(), [&](const TelBookFileLine& line) {
                    ++done;
                    if (stop.stop_requested()) {
                        cancelled = true;
                        return false;
                    }
                    if (line.cut)
                        cutLines.push_back(line.lineNumber);
                    blackListDropped = blackListDropped || line.blackListDropped;
                    if (line.wrong) {
                        ++wrong;
                        return true;
                    }
                    const std::string& name = line.entry.GetName();
                    auto at = merged.lower_bound(name);
                    const auto stored = at != merged.end() && at->first == name ? at : merged.end();
                    if (stored != merged.end() && !stored->second.IsEqual(line.entry)) {
                        const int answer = ask(platform::Format("There is already an entry with the name\n\n%s.\n\nDo "
                                                                "you want to replace it with\n\n%s?",
                                                                QuotableText(stored->second.GetName()),
                                                                QuotableText(line.entry.GetName())));
                        cancelled = answer == kAnswerCancel;
                        if (answer != kAnswerYes)
                            return !cancelled;
                    }
                    if (stored != merged.end())
                        imageSize -= stored->second.GetSerializedSize() + 1;
                    imageSize += line.entry.GetSerializedSize() + 1;
                    tooLarge = imageSize > maxImageBytes;
                    if (!tooLarge)
                        merged.insert_or_assign(at, name, line.entry);
                    return !tooLarge;
                });
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    try {
        if (!startEmpty)
            merged = GetEntries();
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    const std::weak_ptr<const bool> alive = m_alive;
    const auto askHere = [this, alive](const std::string& question) {
        return alive.expired() ? kAnswerCancel : Ask(question, kImportCaption, kYesNoCancel);
    };
    if (!outOfMemory) {
        const std::unique_ptr<WorkProgress> progress = m_progress ? m_progress(kImportCaption) : nullptr;
        if (progress) {
            // The window's thread answers meanwhile; the lines are read elsewhere.
            OffWindowWork work(*progress, askHere, kAnswerCancel);
            cancelled = !work.Run(lines, [&](const OffWindowWork::Context& context) {
                readLines(context.stop, context.done, context.ask);
            }) || cancelled;
            if (alive.expired())
                return false;
        } else {
            std::atomic<std::size_t> done{0};
            readLines({}, done, askHere);
        }
    }
    if (outOfMemory) {
        Ask("The phone book ran out of memory during the import.", "", kMessageBoxIconStop);
        return false;
    }
    if (cancelled)
        return false;
    if (tooLarge) {
        Ask(MoreThanFitsMessage(path), kImportCaption, kMessageBoxIconStop);
        return false;
    }
    if (content.headerCut)
        cutLines.insert(cutLines.begin(), 1);
    if (startEmpty)
        ResetAll();
    ReplaceEntries(std::move(merged));
    if (content.format == TelBookFileFormat::OldVersion1 && blackListDropped)
        Ask("The Black List flag of one or more entries was deleted!", kImportCaption, kMessageBoxIconWarning);
    if (!cutLines.empty())
        Ask(CutLinesMessage(cutLines), kImportCaption, kMessageBoxIconWarning);
    if (wrong > 0)
        Ask(platform::Format("%d wrong phone book entries found!", wrong), "", kMessageBoxOk);
    return true;
}

void AddTelBookFactory(UnitServices& services, TelBookAsk ask, MakeWorkProgress progress)
{
    services.makePhoneBook = [ask = std::move(ask),
                              progress = std::move(progress)]() -> std::unique_ptr<UnitPhoneBook> {
        return std::make_unique<CLyTelBookBase>(ask, kTelBookMaxImageBytes, progress);
    };
}
