#pragma once
// Whole-file reads and crash-safe whole-file writes. A file the program keeps
// (INI files, the registry stand-in, settings) is never truncated before its new
// content is safely on disk: the new bytes go to a temporary file beside it,
// are flushed, and the temporary file is then renamed over the old one.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class ReadStatus {
    Ok,
    Missing, // the file (or a folder on its path) does not exist
    Failed,  // it exists but cannot be read (permissions, a folder, I/O error)
};

// Reads the whole file into out (emptied first).
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& out);

// Replaces the file's content with bytes. On any failure (folder missing, disk
// full, no permission) returns false and leaves the old file untouched. A new
// file gets the usual permissions (0666 less the umask); a replaced file keeps
// its mode. A symbolic link is followed, so the link stays a link.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace platform
