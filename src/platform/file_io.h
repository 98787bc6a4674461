#pragma once
// Whole-file reads and crash-safe whole-file writes. A file the program keeps
// (INI files, the registry stand-in, settings) is never truncated before its new
// content is safely on disk: the new bytes go to a temporary file beside it,
// are flushed, and the temporary file is then renamed over the old one.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

enum class ReadStatus {
    Ok,
    Missing,    // the file (or a folder on its path) does not exist
    Failed,     // it exists but cannot be read (permissions, a folder, I/O error); errno tells why
    NotRegular, // a FIFO, a device or a socket: never read
    TooLarge,   // more than the limit: no file the program keeps gets that large
    Changed,    // its size changed while it was read (cut or written to): what was read is not taken
};

// Larger than any settings, INI or registry file the program writes could be.
inline constexpr std::uintmax_t kMaxReadFileSize = 64u * 1024u * 1024u;

// Reads the whole file into out (emptied first). Only a regular file of at
// most maxBytes is read; the open never blocks (a FIFO without a writer) and
// a refused file is left untouched. Every reader of the program's own files
// comes through here, so a FIFO or /dev/zero in their place cannot hang or
// exhaust the program.
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& out,
                         std::uintmax_t maxBytes = kMaxReadFileSize);

// What ReadWholeFile would say about the file, without reading its content.
ReadStatus CheckReadableFile(const std::filesystem::path& path, std::uintmax_t maxBytes = kMaxReadFileSize);

// The first count bytes of a regular file of any size (fewer when it is
// shorter), read from the descriptor whose type was checked: a FIFO that
// takes the file's place meanwhile is refused, never waited on.
ReadStatus ReadFileStart(const std::filesystem::path& path, std::size_t count, std::string& out);

// A message naming the file for a refused one (NotRegular, TooLarge); empty
// for the other states.
std::string ReadRefusalMessage(const std::filesystem::path& path, ReadStatus status);

// True when the path is a symbolic link whose target does not exist.
bool IsDanglingSymbolicLink(const std::filesystem::path& path);

// Replaces the file's content with bytes. On any failure (folder missing, disk
// full, no permission, a folder or device in its place: errno tells) returns
// false, leaves the old file untouched and removes its temporary file. A new
// file gets the usual permissions (0666 less the umask); a replaced file keeps
// its mode. A symbolic link is followed, so the link stays a link. Every file
// the program writes on the PC is written through here, and each write first
// sweeps the folder as RemoveInterruptedWrites does.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// True when a file can be created beside the path (the folder exists and
// takes files), tried with a temporary file of WriteFileAtomically's kind, so
// that a kill meanwhile leaves nothing the sweep would not remove.
bool CanWriteBeside(const std::filesystem::path& path);

// Removes the temporary files that writes into this file's folder left when a
// kill interrupted them (".<name>.tmp-<pid>-<n>", of this file or another):
// those of processes that are gone, untouched for a minute; a write in
// progress elsewhere keeps its file. Returns how many went.
int RemoveInterruptedWrites(const std::filesystem::path& path);

} // namespace platform
