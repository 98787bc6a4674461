/*
 * Writes a phone book to a text file and reads one back, reporting through message boxes. Import
 * hands the reading to ReadImport, on a thread of its own when there is a progress window, and
 * replaces the entries only after the result has passed its checks. Questions and boxes run the
 * window's events, which may destroy the phone book, so a weak pointer to m_alive is taken first
 * and tested before members are used again. ImportTextFile wraps Import to set the parent window
 * that Ask puts into its messages.
 */
#include "callerdb/ly_tel_book_base.h"

#include "callerdb/off_window_work.h"
#include "callerdb/tel_book_file.h"
#include "platform/file_io.h"
#include "platform/format.h"
#include "util/field_excerpt.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A message lists a screenful of lines or entries, then the count of the rest.
constexpr std::size_t kMaxListedCutLines = 20;

std::string CutLinesMessage(const std::vector<int>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < kMaxListedCutLines; ++i)
        text += platform::Format("Line %d is longer than %d characters: its end was cut.\n", lines[i],
                                 static_cast<int>(kTelBookLineCapacity));
    // With 23 cut lines, 20 are listed and the last line reads "3 more lines were cut."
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
    // With no one to ask, the box type alone decides the answer, so callers go on without a
    // window.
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
    // Cleared first so that an error left by an earlier call is not given as the reason. If it is
    // still 0 after a failure, the message names none.
    errno = 0;
    if (platform::WriteChosenFile(path, bytes)) {
        // A ";" inside a field splits it when the file is read again. A
        // screenful of the names is listed, then the count of the rest.
        std::string split;
        std::size_t splitCount = 0;
        for (const CTelBookEntryData* entry : entries) {
            if (entry->GetName().find(';') == std::string::npos &&
                entry->GetNumberPart(1).find(';') == std::string::npos)
                continue;
            // Counts each such entry but lists only the first ones; the difference gives the count
            // of the rest. The file is already written by now, so this warns and the export still
            // succeeds.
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
    // Kept before the message is built, since the calls that build it may change errno.
    const int error = errno;
    Ask(platform::Format("The phone book could not be written to \"%s\"%s%s.", QuotableText(path),
                         error != 0 ? ": " : "", error != 0 ? std::strerror(error) : ""),
        "", kMessageBoxIconStop);
    return false;
}

bool CLyTelBookBase::ImportTextFile(const std::string& path, const platform::WindowHandle& parent)
{
    // A weak pointer held in a local outlives this object, so it can still tell afterwards whether
    // m_parent may be written.
    const std::weak_ptr<const bool> alive = m_alive;
    m_parent = parent;
    const bool imported = Import(path);
    // The import runs the window's events, which may have destroyed the phone book.
    if (!alive.expired())
        m_parent = {};
    return imported;
}

bool CLyTelBookBase::Import(const std::string& path)
{
    const std::weak_ptr<const bool> alive = m_alive;
    // The working entries take this phone book's type before any reset.
    const ImportJob job{path, MakeEntry(), EntriesSnapshot(), m_maxImageBytes};
    // Tests alive before Ask reads any member. Once the phone book is gone, each question is
    // answered with cancel, which lets the reading come to an end.
    const auto askHere = [this, alive](const std::string& question) {
        return alive.expired() ? kAnswerCancel : Ask(question, kImportCaption, kYesNoCancel);
    };
    ImportReading reading;
    {
        // Lives only in this block, so the progress window is gone before any of the messages
        // below. It is declared before the work that refers to it and is therefore destroyed after
        // it.
        const std::unique_ptr<WorkProgress> progress = m_progress ? m_progress(kImportCaption) : nullptr;
        if (progress) {
            // From the file's read on, the work runs on a thread of its own;
            // the window's thread answers meanwhile and asks the questions.
            OffWindowWork work(*progress, askHere, kAnswerCancel);
            const bool finished = work.Run([&](const OffWindowWork::Context& context) {
                reading = ReadImport(job, context.stop, context.done, context.total, context.ask);
            });
            // A run that did not finish counts as cancelled even if the reading did not say so
            // itself.
            reading.cancelled = reading.cancelled || !finished;
        } else {
            // Without a progress window the same reading runs on the calling thread; nothing looks
            // at the counters, but ReadImport needs them.
            std::atomic<std::size_t> done{0};
            std::atomic<std::size_t> total{0};
            reading = ReadImport(job, {}, done, total, askHere);
        }
    }
    // The questions and the progress window run the window's events.
    if (alive.expired())
        return false;
    // Lack of memory is tested first, so it is reported even when the reading also counts as
    // cancelled. A cancelled import ends without a message. Each of these returns comes before
    // ResetAll and ReplaceEntries, so the old entries stay.
    if (reading.outOfMemory) {
        Ask("The phone book ran out of memory during the import.", "", kMessageBoxIconStop);
        return false;
    }
    if (reading.cancelled)
        return false;
    if (reading.refusal) {
        Ask(reading.refusal->text, reading.refusal->caption, reading.refusal->boxType);
        return false;
    }
    if (reading.content.headerCut)
        reading.cutLines.insert(reading.cutLines.begin(), 1);
    if (reading.startEmpty)
        ResetAll();
    // Takes only the merged entries out of the result; the reports below still use its other
    // fields.
    ReplaceEntries(std::move(reading.merged));
    // Each report is a box that runs the window's events.
    if (reading.content.format == TelBookFileFormat::OldVersion1 && reading.blackListDropped)
        Ask("The Black List flag of one or more entries was deleted!", kImportCaption, kMessageBoxIconWarning);
    // The result is a local and can still be read after an earlier box destroyed the phone book,
    // but Ask needs the object. The import counts as done even if the later reports are dropped.
    if (!reading.cutLines.empty() && !alive.expired())
        Ask(CutLinesMessage(reading.cutLines), kImportCaption, kMessageBoxIconWarning);
    if (reading.wrong > 0 && !alive.expired())
        Ask(platform::Format("%d wrong phone book entries found!", reading.wrong), "", kMessageBoxOk);
    return true;
}

void AddTelBookFactory(UnitServices& services, TelBookAsk ask, MakeWorkProgress progress)
{
    // The function keeps ask and progress and hands them on without moving them, so it can make
    // more than one phone book.
    services.makePhoneBook = [ask = std::move(ask),
                              progress = std::move(progress)]() -> std::unique_ptr<UnitPhoneBook> {
        return std::make_unique<CLyTelBookBase>(ask, kTelBookMaxImageBytes, progress);
    };
}
