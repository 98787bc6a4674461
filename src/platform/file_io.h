#pragma once
// Whole-file reads and crash-safe whole-file writes. A file the program keeps
// (INI files, the registry stand-in, settings) is never truncated before its new
// content is safely on disk: the new bytes go to a temporary file beside it,
// are flushed, and the temporary file is then renamed over the old one.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <stop_token>
#include <string>
#include <string_view>

struct stat;

namespace platform {

enum class ReadStatus {
    Ok,
    Missing,    // the file (or a folder on its path) does not exist
    Failed,     // it exists but cannot be read (permissions, a folder, I/O error); errno tells why
    NotRegular, // a FIFO, a device or a socket: never read
    TooLarge,   // more than the limit: no file the program keeps gets that large
    Changed,    // it kept changing while it was read (cut, lengthened or written over): nothing is taken
};

// "Ok", "Missing", "Failed", "NotRegular", "TooLarge", "Changed".
std::string_view ReadStatusName(ReadStatus status);
std::ostream& operator<<(std::ostream& out, ReadStatus status);

// How often ReadWholeFile reads a file that changes while it is read before it
// refuses it, waiting 20 ms, then 40, 80 and 160 ms between the reads.
inline constexpr int kReadAttempts = 5;

// Larger than any settings, INI or registry file the program writes could be.
inline constexpr std::uintmax_t kMaxReadFileSize = 64u * 1024u * 1024u;

// A file some process holds open for writing is read only once that process
// has closed it (a read lease is granted then): the writer may be paused in
// the middle of its write, and neither the bytes nor the times of a
// half-written file tell it from a whole one. A whole-file read waits this
// long for the close, then refuses the file as Changed. The wait covers a
// writer the scheduler or the disk held up for a moment; a program that keeps
// the file open (an editor, a paused copy) costs each read of it this bound.
inline constexpr std::chrono::milliseconds kWriterCloseWait{3000};

// A file read without a read lease because none can be had (it belongs to
// another user, or its file system grants none) is taken only once its
// modification and change times have stood still for this long: a writer
// paused in the middle of its write leaves a half-written file whose times
// were set when that write began, and a read meanwhile would look whole. A
// second covers a writer held up by the scheduler or by the disk's
// write-back; it is waited only for a file changed that recently.
inline constexpr std::chrono::milliseconds kWriteSettleTime{1000};

// Why a read was refused as Changed: the file changed while it was read, or a
// process held it open for writing all through the wait for its close (it may
// not have changed at all).
enum class ChangedHow { KeptChanging, HeldOpenForWriting };

// Reads the whole file into out (emptied first). Only a regular file of at
// most maxBytes is read; one that changes while it is read is read again (see
// kReadAttempts) and then refused, and so is one a process holds open for
// writing for longer than writerWait in all (see kWriterCloseWait); the open
// never blocks (a FIFO without a writer) and
// a refused file is left untouched. Every reader of the program's own files
// comes through here, so a FIFO or /dev/zero in their place cannot hang or
// exhaust the program. A process that opens the file for writing during the
// read waits until the read is done, and the kernel's notice of it to the
// program is a signal that is ignored. A refusal as Changed tells how in
// changedHow, when given. Inside a SharedWriterWait the wait for a writer's
// close is at most what is left of that one wait. whileReading, when given,
// is called on each read of the file, after the state it is checked against
// is taken (under the read lease when one is had) and before that check: a
// test changes the file or sends a writer there, where nothing from outside
// can time it; the program passes none.
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& out,
                         std::uintmax_t maxBytes = kMaxReadFileSize,
                         std::chrono::milliseconds settleTime = kWriteSettleTime,
                         std::chrono::milliseconds writerWait = kWriterCloseWait, ChangedHow* changedHow = nullptr,
                         const std::function<void()>& whileReading = {});

// The words for a file refused as Changed: "kept changing while it was read
// (another program is writing it)" or "is held open for writing by another
// program", after the file's name.
std::string_view ChangedText(ChangedHow how);

// While one lives, the whole-file reads of this thread wait for writers'
// closes at most `total` in all: a start that meets several files held open
// for writing waits once, not once for each. Scopes nest: the inner one can
// only shorten the wait.
class SharedWriterWait {
public:
    explicit SharedWriterWait(std::chrono::milliseconds total);
    ~SharedWriterWait();
    SharedWriterWait(const SharedWriterWait&) = delete;
    SharedWriterWait& operator=(const SharedWriterWait&) = delete;

private:
    std::chrono::nanoseconds m_outerLeft;
    bool m_hadOuter;
};

// While one lives, a whole-file read of this thread stops waiting for a
// writer's close as soon as stop is requested (the operator cancelled the
// work the read is for) and refuses the file as Changed, held open for
// writing; the file is not counted as one whose writer outlasted a wait, so
// the next read waits for it again. Scopes nest: the inner one stands for
// its lifetime.
class WriterWaitStop {
public:
    explicit WriterWaitStop(std::stop_token stop);
    ~WriterWaitStop();
    WriterWaitStop(const WriterWaitStop&) = delete;
    WriterWaitStop& operator=(const WriterWaitStop&) = delete;

private:
    std::stop_token m_outer;
};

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
// the program keeps on the PC is written through here (a file at a path the
// operator chose through WriteChosenFile), and each write first sweeps the
// folder as RemoveInterruptedWrites does. written, when given, gets the state
// of the file this call wrote, taken after the rename from the file itself (not
// from the path, where another program may have put its own file since); all
// zero when it could not be had.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, struct stat* written = nullptr);

// A file at a path the operator chose (a copy from a unit, an export, a saved
// log or recording): written as WriteFileAtomically writes, but a symbolic
// link at the path is never followed. The new file takes the link's place and
// whatever the link pointed to stays as it was; the temporary file is created
// exclusively and renamed over the path, and a rename replaces a link itself.
// Whether an existing file may be replaced is asked before (the operator's
// save window does), not here. A replaced file's owner and group are kept
// where this process may give them (an administrator always), its mode
// always. Its other names (hard links) keep the old content: the write stays
// a whole new file renamed into place, so that no failure leaves half a file.
// notKept, when given, says what of that the new file could not keep, for
// the operator (empty when it kept everything). Before the write, the
// leftovers of killed writes of any file in the folder are removed (see
// RemoveInterruptedWrites), so a copy killed half-way leaves its temporary
// file only until the next write into that folder.
bool WriteChosenFile(const std::filesystem::path& path, std::string_view bytes, std::string* notKept = nullptr);

// What is at a path the operator chose to write, looked at before any work
// is done for it (a unit file transferred, an export built).
enum class ChosenPathState {
    Writable,     // nothing, a regular file or a link there, and its folder takes a new file
    Folder,       // a folder is there (also "~" alone, the home folder)
    NotAFile,     // a pipe, a device or a socket is there
    CannotCreate, // no file can be created beside it: errno tells why
};
ChosenPathState CheckChosenPath(const std::filesystem::path& path);

// True when a file can be created beside the path (the folder exists and
// takes files), tried with a temporary file of WriteFileAtomically's kind, so
// that a kill meanwhile leaves nothing the sweep would not remove. With
// followLinks false, beside the path itself, as WriteChosenFile writes it.
bool CanWriteBeside(const std::filesystem::path& path, bool followLinks = true);

// The start of the names of the file's temporary files, which end in
// "<pid>-<n>": ".<name>.tmp-<host>-", <host> eight hex digits that stand for
// the host name. A name longer than 200 bytes is cut there and followed by
// "~" and eight hex digits of its hash, so that the temporary name fits
// wherever the name does.
std::string TemporaryPrefix(const std::filesystem::path& path);

// Removes the temporary files that writes of this file left when a kill
// interrupted them: only files of its own prefix, of this host, that are
// regular files of one link and whose writer no longer holds its lock (a write
// in progress in any process of this host keeps its file, however long it
// stalls). Looks at a bounded number of names per call, each call going on
// where the last one for the same file stopped. Returns how many went.
int RemoveInterruptedWrites(const std::filesystem::path& path);

} // namespace platform
