/*
 * Reads a phone-book file and merges its entry lines into a private copy of the stored entries,
 * leaving the result in an ImportReading for the caller to apply. The cheap checks come first: the
 * file's size, then its header, then its count of entry lines, so the user is asked nothing about
 * a file that one of them refuses. The merge then takes the lines one by one, keeping a running
 * size of the block so that it can end at the first entry that no longer fits. Progress goes out
 * through two atomics, while a stop token and the answers to the questions can end the work early.
 */
#include "callerdb/tel_book_import.h"

#include "platform/format.h"
#include "platform/pc_file.h"
#include "unit/unit_messages.h"
#include "util/field_excerpt.h"

#include <filesystem>
#include <new>

namespace {

// The answers of the questions' boxes.
constexpr int kAnswerYes = 6;
// Only Yes and Cancel are tested by value; any other answer counts as No.
constexpr int kAnswerCancel = 2;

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
        return platform::Format("The file \"%s\" %s; it is not imported.", path,
                                std::string(platform::ChangedText(read.changedHow)));
    default:
        return read.message + " It is not imported.";
    }
}

// A line of the file brings one entry at most, and it takes less than three
// bytes of the file for each byte it takes in the block (a letter of a UTF-8
// file up to three, the block's one).
constexpr std::uintmax_t kFileBytesPerBlockByte = 3;
constexpr std::uintmax_t kFileHeaderSlack = 64; // byte-order mark and header lines

std::string MoreThanFitsMessage(const std::string& path, std::size_t maxImageBytes)
{
    return platform::Format("The file \"%s\" holds more entries than the unit's phone book can hold (its file "
                            "takes at most %d bytes). Nothing was imported.",
                            QuotableText(path), static_cast<int>(maxImageBytes));
}

// The refusal of a file too large to fit the block, before it is read; empty
// when it may fit.
std::string TooLargeToFit(const std::string& path, std::size_t maxImageBytes)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // With the default limit of 16777215 bytes, files up to 3 * 16777215 + 64 = 50331709 bytes
    // pass. A failed size query passes too, so that the read which follows reports the reason.
    if (error || size <= kFileBytesPerBlockByte * maxImageBytes + kFileHeaderSlack)
        return {};
    return MoreThanFitsMessage(path, maxImageBytes);
}

// The refusal of a file with more entry lines than the block can hold
// entries; empty when they may fit.
std::string TooManyLinesToFit(const std::string& path, std::size_t lines, std::size_t maxImageBytes)
{
    // The test keeps the unsigned subtraction from wrapping when the limit is below the header's
    // three bytes. With the default limit, 16777212 / 9 gives at most 1864134 entries.
    const std::size_t room = maxImageBytes > kTelBookHeaderBytes ? maxImageBytes - kTelBookHeaderBytes : 0;
    const std::size_t mostEntries = room / kTelBookMinEntryBytes;
    if (lines <= mostEntries)
        return {};
    return platform::Format("The file \"%s\" has %zu entry lines, more than the unit's phone book can hold (at most "
                            "%zu entries). Nothing was imported.",
                            QuotableText(path), lines, mostEntries);
}

} // namespace

// job.stored must point to a map, if only an empty one. An early return leaves merged empty, so
// the caller has to look at refusal, cancelled and outOfMemory before using it.
ImportReading ReadImport(const ImportJob& job, const std::stop_token& stop, std::atomic<std::size_t>& done,
                         std::atomic<std::size_t>& total, const std::function<int(const std::string&)>& ask)
{
    using Refusal = ImportReading::Refusal;
    constexpr const char* kCaption = kTelBookImportCaption;
    ImportReading reading;
    // Memory that runs out on the way leaves the phone book as it was.
    try {
        if (std::string refusal = TooLargeToFit(job.path, job.maxImageBytes); !refusal.empty()) {
            reading.refusal = Refusal{std::move(refusal), kCaption, kMessageBoxIconStop};
            return reading;
        }
        std::string bytes;
        // Cancel ends a wait for the file's writer at once.
        const platform::WriterWaitStop stopWaiting(stop);
        const platform::PcFileRead read = platform::ReadPcFile(job.path, platform::kPhoneBookFile, bytes);
        if (!read.Ok()) {
            reading.refusal = Refusal{ImportRefusalMessage(job.path, read), "", kMessageBoxIconStop};
            return reading;
        }
        const std::int32_t deviceType = job.model.GetDeviceType();
        const std::int32_t version = job.model.GetVersion();
        // The sink returns false at once, so this pass parses the header and at most one entry
        // line.
        const TelBookFileStatus header =
            ReadTelBookFile(bytes, deviceType, version, [](const auto&) { return false; }).status;
        if (header != TelBookFileStatus::Ok) {
            reading.refusal = Refusal{TelBookFileStatusMessage(header), "", kMessageBoxOk};
            return reading;
        }
        const std::size_t lines = CountTelBookEntryLines(bytes);
        if (std::string refusal = TooManyLinesToFit(job.path, lines, job.maxImageBytes); !refusal.empty()) {
            reading.refusal = Refusal{std::move(refusal), kCaption, kMessageBoxIconStop};
            return reading;
        }
        total = lines;
        if (!job.stored->empty()) {
            const int answer = ask("Do you want to delete the old Phone Book?");
            // A stop requested while the question was open counts as Cancel, whatever the answer
            // was.
            reading.cancelled = answer == kAnswerCancel || stop.stop_requested();
            if (reading.cancelled)
                return reading;
            reading.startEmpty = answer == kAnswerYes;
        }
        CBasicTelBookBase::EntryMap merged = reading.startEmpty ? CBasicTelBookBase::EntryMap() : *job.stored;
        std::size_t imageSize = kTelBookHeaderBytes;
        bool tooLarge = false;
        // The extra byte is the marker in front of each stored form: an entry with an 8-byte form
        // brings the size from 3 to 12.
        for (const auto& [name, entry] : merged)
            imageSize += entry.GetSerializedSize() + 1;
        reading.content = ReadTelBookFile(bytes, deviceType, version, [&](const TelBookFileLine& line) {
            // Wrong and skipped lines count as well, since total was counted over the same
            // non-empty lines.
            ++done;
            if (stop.stop_requested()) {
                reading.cancelled = true;
                return false;
            }
            // Noted before the test for wrong lines, so a line that is both cut and wrong is still
            // listed.
            if (line.cut)
                reading.cutLines.push_back(line.lineNumber);
            reading.blackListDropped = reading.blackListDropped || line.blackListDropped;
            if (line.wrong) {
                ++reading.wrong;
                return true;
            }
            const std::string& name = line.entry.GetName();
            // merged also holds the lines taken so far, so a name that occurs twice in the file
            // with different data raises the question too. The position found serves again as the
            // insertion hint below.
            auto at = merged.lower_bound(name);
            const auto stored = at != merged.end() && at->first == name ? at : merged.end();
            if (stored != merged.end() && !stored->second.IsEqual(line.entry)) {
                const int answer =
                    ask(platform::Format("There is already an entry with the name\n\n%s.\n\nDo you want to replace it "
                                         "with\n\n%s?",
                                         QuotableText(stored->second.GetName()), QuotableText(line.entry.GetName())));
                reading.cancelled = answer == kAnswerCancel;
                // No skips this line and reads on; Cancel returns false, which ends the pass.
                if (answer != kAnswerYes)
                    return !reading.cancelled;
            }
            // The replaced entry's bytes go out before the new ones are added: a form of 20 bytes
            // replaced by one of 25 adds only 5.
            if (stored != merged.end())
                imageSize -= stored->second.GetSerializedSize() + 1;
            imageSize += line.entry.GetSerializedSize() + 1;
            // Tested before the insertion, so merged never outgrows the limit through a line of
            // the file; a block of exactly the limit still fits.
            tooLarge = imageSize > job.maxImageBytes;
            if (!tooLarge)
                merged.insert_or_assign(at, name, line.entry);
            return !tooLarge;
        });
        if (tooLarge)
            reading.refusal = Refusal{MoreThanFitsMessage(job.path, job.maxImageBytes), kCaption, kMessageBoxIconStop};
        // After a cancel or a refusal during the merge, this holds just the lines taken until
        // then.
        reading.merged = std::move(merged);
    } catch (const std::bad_alloc&) {
        // The stored entries are untouched here, as only the local copy was being changed.
        reading.outOfMemory = true;
    }
    return reading;
}
