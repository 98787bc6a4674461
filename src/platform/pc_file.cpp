/*
 * Reads or checks a file through the file_io functions and turns their status into a result with a
 * message for the user. Both entry points clear errno, make the call, and pass the status and
 * errno to RefusalText, which words the refusal. The byte-vector overload only wraps the string
 * one.
 */
#include "platform/pc_file.h"

#include "platform/quotable_text.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

namespace platform {

std::string SizeText(std::uintmax_t bytes)
{
    // A larger unit is used only when it divides evenly, so nothing is rounded: 2048 gives "2
    // KiB", but 1536 gives "1536 bytes" and 0 gives "0 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0)
        return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0)
        return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

namespace {

// Only Failed reaches the last line and uses the errno value; the other statuses explain
// themselves, and Ok gives an empty text.
std::string RefusalText(const std::filesystem::path& path, const PcFileKind& kind, ReadStatus status, int error,
                        ChangedHow changedHow = ChangedHow::KeptChanging)
{
    const std::string file = "The " + std::string(kind.name) + " \"" + QuotableText(path.string()) + "\"";
    switch (status) {
    case ReadStatus::Ok:
        return {};
    case ReadStatus::Missing:
        return file + " does not exist.";
    case ReadStatus::NotRegular:
        return file + " is not a regular file but a pipe, a device or a socket; it is not read.";
    case ReadStatus::TooLarge:
        return file + " is larger than " + SizeText(kind.maxBytes) +
               ", more than such a file can hold; it is not read.";
    case ReadStatus::Changed:
        return file + " " + std::string(ChangedText(changedHow)) + "; it is not read.";
    case ReadStatus::Failed:
        break;
    }
    return file + " cannot be read: " + std::strerror(error) + ".";
}

} // namespace

PcFileRead ReadPcFile(const std::filesystem::path& path, const PcFileKind& kind, std::string& bytes)
{
    // Cleared so that an error left by an earlier call cannot end up in the message.
    errno = 0;
    ChangedHow changedHow = ChangedHow::KeptChanging;
    const ReadStatus status =
        ReadWholeFile(path, bytes, kind.maxBytes, kWriteSettleTime, kWriterCloseWait, &changedHow);
    // Saved at once, because building the message may change errno.
    const int error = errno;
    return {status, RefusalText(path, kind, status, error, changedHow), changedHow};
}

PcFileCheck CheckPcFile(const std::filesystem::path& path)
{
    // With the largest possible limit, no size counts as too large.
    constexpr PcFileKind kAnyFile{"file", std::numeric_limits<std::uintmax_t>::max()};
    errno = 0;
    PcFileCheck check;
    check.status = CheckReadableFile(path, kAnyFile.maxBytes);
    check.message = RefusalText(path, kAnyFile, check.status, errno);
    // A refused file keeps size 0.
    if (check.Ok()) {
        std::error_code error;
        check.size = std::filesystem::file_size(path, error);
        if (error)
            check.status = ReadStatus::Failed;
    }
    return check;
}

PcFileRead ReadPcFile(const std::filesystem::path& path, const PcFileKind& kind, std::vector<std::uint8_t>& bytes)
{
    std::string text;
    PcFileRead read = ReadPcFile(path, kind, text);
    // Replaces the caller's old contents even after a refusal; the data is briefly held twice.
    bytes.assign(text.begin(), text.end());
    return read;
}

} // namespace platform
