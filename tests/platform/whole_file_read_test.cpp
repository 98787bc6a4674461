// Whole-file reads of a file that another process writes meanwhile: what is
// taken is one whole state of the file or nothing, and the reader lives
// whatever the other process does to the file.
#include "platform/file_io.h"

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <linux/capability.h>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace whole_file_read_test {
namespace {

namespace fs = std::filesystem;
using platform::ReadStatus;

// Generous for a loaded machine; what the tests wait for normally comes at once.
constexpr auto kBound = std::chrono::seconds(20);
// Longer than a test runs: a read made without a lease is taken only once the
// file stood still this long, so it always meets a writer still at work.
constexpr auto kLongSettle = std::chrono::milliseconds(60000);
// Longer than a test runs: a read waits this long for a writer's close.
constexpr auto kLongWriterWait = std::chrono::milliseconds(60000);

// The file as a changer leaves it: size bytes of one letter.
struct FileState {
    char letter;
    std::size_t size;
    std::string Bytes() const { return std::string(size, letter); }
};

// Puts the open file in the state as an in-place writer does: writes over it
// from the start, then cuts it to its size.
bool WriteState(int fd, FileState state)
{
    const std::string bytes = state.Bytes();
    return ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
           ::ftruncate(fd, static_cast<off_t>(state.size)) == 0;
}

// Creates the file in the state, open for reading and writing; -1 on failure.
int CreateInState(const fs::path& path, FileState state)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0 && !WriteState(fd, state)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// "4194304 bytes: 2097152 'b', then 'a'": what a failed read took.
std::string Describe(const std::string& bytes)
{
    const std::size_t run = bytes.find_first_not_of(bytes.empty() ? '\0' : bytes[0]);
    std::string text = std::to_string(bytes.size()) + " bytes";
    if (!bytes.empty())
        text += ": " + std::to_string(run == std::string::npos ? bytes.size() : run) + " '" + bytes[0] + "'";
    if (run != std::string::npos)
        text += std::string(", then '") + bytes[run] + "'";
    return text;
}

// Gives the file to another user, so that a reader without CAP_LEASE gets no
// read lease on it (only its owner does). Root only.
bool GiveToAnotherUser(const fs::path& path)
{
    constexpr uid_t kNobody = 65534;
    return ::geteuid() == 0 && ::chown(path.c_str(), kNobody, kNobody) == 0;
}

// Drops CAP_LEASE for the calling thread (capabilities belong to a thread):
// it then reads a file of another user without a read lease, as an ordinary
// user reads a shared file it does not own.
bool DropLeaseCapabilityOnThisThread()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective &= ~(1u << CAP_LEASE);
    return ::syscall(SYS_capset, &header, data) == 0;
}

enum class Lease { Taken, NoneToHave };

// A read on a thread of its own, and where that thread is meanwhile.
struct ThreadRead {
    std::atomic<pid_t> tid{0};
    std::atomic<bool> done{false};
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
};

// Shared with the thread, so that a read that never ends fails the test
// without taking it down. NoneToHave reads without CAP_LEASE (a file of another
// user then grants no lease; Failed when the capability cannot be dropped).
std::shared_ptr<ThreadRead> StartRead(const fs::path& path, std::chrono::milliseconds settleTime,
                                      std::chrono::milliseconds writerWait = platform::kWriterCloseWait,
                                      Lease lease = Lease::Taken)
{
    auto read = std::make_shared<ThreadRead>();
    std::thread([read, path, settleTime, writerWait, lease] {
        read->tid = static_cast<pid_t>(::gettid());
        if (lease == Lease::Taken || DropLeaseCapabilityOnThisThread())
            read->status =
                platform::ReadWholeFile(path, read->bytes, platform::kMaxReadFileSize, settleTime, writerWait);
        read->done = true;
    }).detach();
    return read;
}

// True when the thread is asleep: a read waits so for the file to settle, or
// between its attempts.
bool Sleeping(pid_t tid)
{
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    if (!(file >> number))
        return false; // "running"
#ifdef SYS_nanosleep
    if (number == SYS_nanosleep)
        return true;
#endif
    return number == SYS_clock_nanosleep;
}

// Runs body in a forked child that stops at the entry of each of its system
// calls, where atCall runs with the child held: a test meets a read exactly
// at the call it chooses, every time. The child's exit code (-1: ended by a
// signal, -2: it could not be traced).
int RunStepped(const std::function<int()>& body, const std::function<void(pid_t, const __ptrace_syscall_info&)>& atCall)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(100);
        ::raise(SIGSTOP);
        ::_exit(body());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status) ||
        ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        return -2;
    }
    int passOn = 0; // a signal the child got, delivered when it goes on
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, pid, nullptr, passOn) != 0 || ::waitpid(pid, &status, 0) != pid)
            return -2;
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            return -1;
        passOn = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            passOn = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) > 0 && info.op == PTRACE_SYSCALL_INFO_ENTRY)
            atCall(pid, info);
    }
}

// True when the descriptor of that process is open on the path.
bool Names(pid_t pid, std::uint64_t fd, const fs::path& path)
{
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error) == path;
}

// True when some process holds a lease on the file of that inode number, as
// /proc/locks shows it: "1: LEASE  ACTIVE    READ 4711 fd:01:123456 0 EOF".
// With breaking, only a lease that an opener for writing is breaking, which
// it shows as "BREAKING": that opener already counts as a writer of the file.
bool LeaseHeldOn(ino_t inode, bool breaking = false)
{
    std::ifstream locks("/proc/locks");
    const std::string device = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find(" LEASE ") != std::string::npos && line.find(device) != std::string::npos &&
            (!breaking || line.find(" BREAKING ") != std::string::npos))
            return true;
    return false;
}

TEST(FileIo, ReadStatesPrintByName)
{
    const std::pair<ReadStatus, const char*> cases[] = {
        {ReadStatus::Ok, "Ok"},
        {ReadStatus::Missing, "Missing"},
        {ReadStatus::Failed, "Failed"},
        {ReadStatus::NotRegular, "NotRegular"},
        {ReadStatus::TooLarge, "TooLarge"},
        {ReadStatus::Changed, "Changed"},
    };
    for (const auto& [status, name] : cases)
        EXPECT_EQ(::testing::PrintToString(status), name);
}

// A writer that holds the file open (so no read lease is granted) stops
// half-way through rewriting it, and goes on only once the read has gone as
// far as it can without the writer: finished, or asleep. The times of the
// file were set when the write began, before the read opened the file, and
// the half-written bytes hold still across the read: the read must still not
// take them, but the whole new state once the writer is done.
TEST(FileIo, AFileHalfWayThroughItsRewriteIsNeverTaken)
{
    const FileState before{'a', std::size_t{4} << 20};
    const FileState after{'b', before.size};
    const struct {
        const char* name;
        bool cutFirst;
        bool timeSetBack; // as a copy that keeps its source's time sets it
    } cases[] = {
        {"written over in place", false, false},
        {"cut, then written anew", true, false},
        {"written over, its modification time set an hour back", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path path = dir.Path() / "image.SSW";
        const int writer = CreateInState(path, before);
        ASSERT_GE(writer, 0);
        const std::string bytes = after.Bytes();
        const std::size_t half = bytes.size() / 2;
        if (c.cutFirst) {
            ASSERT_EQ(::ftruncate(writer, 0), 0);
        }
        ASSERT_EQ(::pwrite(writer, bytes.data(), half, 0), static_cast<ssize_t>(half));
        if (c.timeSetBack) {
            const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::futimens(writer, times), 0);
        }

        const auto read = StartRead(path, kLongSettle);
        ASSERT_TRUE(
            testsupport::WaitUntil([&] { return read->done || (read->tid != 0 && Sleeping(read->tid)); }, kBound));
        ASSERT_EQ(::pwrite(writer, bytes.data() + half, bytes.size() - half, static_cast<off_t>(half)),
                  static_cast<ssize_t>(bytes.size() - half));
        ::close(writer);

        ASSERT_TRUE(testsupport::WaitUntil([&] { return read->done.load(); }, kBound)) << "the read never ended";
        EXPECT_EQ(read->status, ReadStatus::Ok);
        EXPECT_TRUE(read->bytes == bytes) << "took " << Describe(read->bytes);
    }
}

// A writer cuts the file, or rewrites half of it, and then pauses 1.5 s with
// the file open, longer than the file's times must stand still before a read
// without a lease takes it. The writer is another open file description (of
// this test's thread), so the lease is really refused. The read, with the
// program's own bounds, waits for the writer's close and takes the whole new
// file; a writer that keeps the file open past the wait gets it refused. What
// stood in the file during the pause is never taken.
TEST(FileIo, AWriterPausedWithTheFileOpenIsWaitedFor)
{
    const std::string before = FileState{'a', std::size_t{4} << 20}.Bytes();
    const std::string after = FileState{'b', before.size()}.Bytes();
    const struct {
        const char* name;
        std::size_t writtenBeforeThePause;
        bool closesAfterThePause;
    } cases[] = {
        {"paused after the cut", 0, true},
        {"paused half-way", after.size() / 2, true},
        {"kept open", after.size() / 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path path = dir.Path() / "settings.data";
        std::ofstream(path, std::ios::binary) << before;
        const int writer = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(::pwrite(writer, after.data(), c.writtenBeforeThePause, 0),
                  static_cast<ssize_t>(c.writtenBeforeThePause));

        const auto read = StartRead(path, platform::kWriteSettleTime);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const std::size_t rest = after.size() - c.writtenBeforeThePause;
        ASSERT_EQ(::pwrite(writer, after.data() + c.writtenBeforeThePause, rest,
                           static_cast<off_t>(c.writtenBeforeThePause)),
                  static_cast<ssize_t>(rest));
        if (c.closesAfterThePause)
            ::close(writer);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return read->done.load(); }, kBound)) << "the read never ended";
        if (!c.closesAfterThePause)
            ::close(writer);

        // Refused is safe (the file is kept); taken is the whole new file. A
        // writer that closes within the wait is normally read; on a machine too
        // loaded for it the refusal is right too.
        if (!c.closesAfterThePause || read->status == ReadStatus::Changed) {
            EXPECT_EQ(read->status, ReadStatus::Changed);
            EXPECT_TRUE(read->bytes.empty()) << "took " << Describe(read->bytes);
        } else {
            EXPECT_EQ(read->status, ReadStatus::Ok);
            EXPECT_TRUE(read->bytes == after) << "took " << Describe(read->bytes);
        }
    }
}

// A process that sits on the file open for writing costs one wait: the next
// read of the file, unchanged, is refused without waiting again, however long
// it would wait. Once the writer has written, a read waits again and takes
// the file when the writer closes it.
TEST(FileIo, AWriterSittingOnTheFileCostsOneWait)
{
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "settings.data";
    const std::string later = FileState{'b', 1000}.Bytes();
    std::ofstream(path, std::ios::binary) << FileState{'a', 1000}.Bytes();
    const int writer = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::string bytes;
    EXPECT_EQ(platform::ReadWholeFile(path, bytes, platform::kMaxReadFileSize, platform::kWriteSettleTime,
                                      std::chrono::milliseconds(100)),
              ReadStatus::Changed);

    const auto again = StartRead(path, platform::kWriteSettleTime, kLongWriterWait);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return again->done.load(); }, kBound)) << "the read waited again";
    EXPECT_EQ(again->status, ReadStatus::Changed);

    ASSERT_EQ(::pwrite(writer, later.data(), later.size(), 0), static_cast<ssize_t>(later.size()));
    const auto afterTheWrite = StartRead(path, platform::kWriteSettleTime, kLongWriterWait);
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return afterTheWrite->done || (afterTheWrite->tid != 0 && Sleeping(afterTheWrite->tid)); }, kBound));
    ::close(writer);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return afterTheWrite->done.load(); }, kBound)) << "the read never ended";
    EXPECT_EQ(afterTheWrite->status, ReadStatus::Ok);
    EXPECT_EQ(afterTheWrite->bytes, later);
}

// All reads of one whole-file read share one wait for writers. Each read,
// holding its lease, meets a change of the file's times (so it is read again)
// and a writer that opens the file for writing, blocked until the read lets
// the file go, and keeps it open for a while, shorter than the wait but more
// than half of it. Each read on its own would outwait its writer, and the
// file would be read kReadAttempts times, each after a wait; the one wait is
// over while the second writer still holds the file, so the third read
// refuses the file as held open for writing.
TEST(FileIo, AWriterThatKeepsComingBackCostsAReadOneWaitInAll)
{
    static constexpr auto kWait = std::chrono::milliseconds(2000);
    static constexpr auto kHeld = std::chrono::milliseconds(1400); // twice that is well over kWait
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "settings.data";
    std::ofstream(path, std::ios::binary) << FileState{'a', 1000}.Bytes();
    struct stat file {};
    ASSERT_EQ(::stat(path.c_str(), &file), 0);

    // Shared with the threads, so that a read or a writer that never ends
    // fails the test without taking it down.
    struct Staging {
        std::atomic<int> reads{0};
        std::atomic<int> writersBlocked{0}; // seen waiting for a read to let the file go
        std::atomic<int> writersDone{0};
        std::atomic<bool> readDone{false};
        ReadStatus status = ReadStatus::Failed;
        platform::ChangedHow how = platform::ChangedHow::KeptChanging;
    };
    const auto staging = std::make_shared<Staging>();
    const auto whileReading = [staging, path, inode = file.st_ino] {
        const int read = ++staging->reads;
        const timespec times[2] = {{0, UTIME_OMIT}, {1000000 + read, 0}};
        if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
            return;
        std::thread([staging, path] {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                std::this_thread::sleep_for(kHeld);
                ::close(fd);
            }
            ++staging->writersDone;
        }).detach();
        // Only once the writer counts as one does the read let the file go.
        if (testsupport::WaitUntil([&] { return LeaseHeldOn(inode, true); }, kBound))
            ++staging->writersBlocked;
    };
    std::thread([staging, path, whileReading] {
        std::string bytes;
        staging->status = platform::ReadWholeFile(path, bytes, platform::kMaxReadFileSize, platform::kWriteSettleTime,
                                                  kWait, &staging->how, whileReading);
        staging->readDone = true;
    }).detach();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return staging->readDone.load(); }, kBound)) << "the read never ended";
    const int reads = staging->reads;
    EXPECT_TRUE(testsupport::WaitUntil([&] { return staging->writersDone == reads; }, kBound));

    EXPECT_EQ(staging->writersBlocked.load(), reads) << "a writer never came while the file was read";
    EXPECT_EQ(staging->status, ReadStatus::Changed);
    EXPECT_EQ(platform::ChangedText(staging->how), platform::ChangedText(platform::ChangedHow::HeldOpenForWriting));
    // The second writer outlasts the wait left; a machine loaded enough may
    // end it already in the first writer's hold.
    EXPECT_GE(reads, 1);
    EXPECT_LE(reads, 2) << "each read waited on its own";
}

// Another process opens the file for writing, touches it and copies other
// bytes over it, again and again, while this reader reads it under its lease:
// each of them breaks the lease. The reader lives (a signal the kernel sends
// for the break, or one sent from outside, does nothing to it), and every
// read it takes is one whole state.
TEST(FileIo, AReaderLivesThroughOpensTouchesAndCopiesOfItsFile)
{
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "settings.data";
    const fs::path stop = dir.Path() / "stop";
    const std::string first = FileState{'a', std::size_t{7} << 20}.Bytes();
    const std::string second = FileState{'b', first.size()}.Bytes();
    std::ofstream(path, std::ios::binary) << first;

    testsupport::ChildProcess reader([&] {
        int whole = 0;
        int refused = 0;
        int torn = 0;
        std::string bytes;
        for (int n = 0; !fs::exists(stop); ++n) {
            const ReadStatus status = platform::ReadWholeFile(path, bytes);
            if (status == ReadStatus::Changed)
                ++refused;
            else if (status == ReadStatus::Ok && (bytes == first || bytes == second))
                ++whole;
            else
                ++torn;
            if (n == 0 && ::write(STDOUT_FILENO, "reading\n", 8) != 8)
                return 2;
        }
        const std::string counts = "whole " + std::to_string(whole) + " refused " + std::to_string(refused) + " torn " +
                                   std::to_string(torn) + "\n";
        return ::write(STDOUT_FILENO, counts.data(), counts.size()) == static_cast<ssize_t>(counts.size()) && torn == 0
                   ? 0
                   : 3;
    });
    ASSERT_TRUE(reader.WaitForOutput("reading", kBound)) << reader.Stderr();
    for (int n = 0; n < 3; ++n)
        ASSERT_EQ(::kill(reader.Pid(), SIGURG), 0);

    // Each opens the file for writing first without waiting, as touch does:
    // EWOULDBLOCK says that a read held its lease, which the open has now
    // broken. The others then open it as they always do, waiting for the read.
    enum class Writer { OpenAndClose, Touch, CopyOver };
    const std::pair<Writer, const char*> writers[] = {
        {Writer::OpenAndClose, "open for writing and close"},
        {Writer::Touch, "touch"},
        {Writer::CopyOver, "copy over"},
    };
    struct stat file {};
    ASSERT_EQ(::stat(path.c_str(), &file), 0);
    const auto leaseHeld = [&] {
        // Paced by the reads: a lease is held for a moment of each.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (!LeaseHeldOn(file.st_ino))
            if (std::chrono::steady_clock::now() >= until)
                return false;
        return true;
    };
    for (const auto& [writer, name] : writers) {
        SCOPED_TRACE(name);
        const int flags = O_WRONLY | O_CLOEXEC | (writer == Writer::CopyOver ? O_TRUNC : 0);
        int broken = 0;
        const auto end = std::chrono::steady_clock::now() + kBound;
        for (int n = 0;
             broken < 3 && !reader.WaitForExit(std::chrono::milliseconds(0)) && std::chrono::steady_clock::now() < end;
             ++n) {
            leaseHeld();
            int fd = ::open(path.c_str(), flags | O_NONBLOCK);
            if (fd < 0 && errno == EWOULDBLOCK)
                ++broken;
            if (writer == Writer::Touch) {
                if (fd < 0)
                    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
                else
                    ASSERT_EQ(::futimens(fd, nullptr), 0);
            } else if (fd < 0) {
                fd = ::open(path.c_str(), flags);
                ASSERT_GE(fd, 0);
            }
            if (writer == Writer::CopyOver) {
                const std::string& bytes = n % 2 == 0 ? second : first;
                ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            }
            if (fd >= 0)
                ::close(fd);
        }
        // The reads really held leases that these writers broke.
        EXPECT_GT(broken, 0);
    }
    for (int n = 0; n < 3; ++n)
        ASSERT_EQ(::kill(reader.Pid(), SIGURG), 0);

    std::ofstream(stop) << "";
    EXPECT_EQ(reader.WaitForExit(kBound), 0) << "-1: ended by a signal; " << reader.Stdout() << reader.Stderr();
    EXPECT_NE(reader.Stdout().find(" torn 0\n"), std::string::npos) << reader.Stdout();
}

// A file cut, lengthened or written over in place at the same size while it is
// read is refused, never taken torn: a read that is taken is one whole state.
// The changer holds the file open for writing, so a reader that may have a
// lease waits for its close and refuses the file at the bound; one that can
// have no lease (a file of another user) reads it and compares.
TEST(FileIo, AFileThatChangesWhileItIsReadIsRefused)
{
    const FileState first{'a', std::size_t{4} << 20};
    const struct {
        const char* name;
        FileState other;
    } cases[] = {
        {"cut", {'a', std::size_t{256} << 10}},
        {"lengthened", {'a', std::size_t{6} << 20}},
        {"written over at the same size", {'b', first.size}},
    };
    for (const Lease lease : {Lease::Taken, Lease::NoneToHave}) {
        SCOPED_TRACE(lease == Lease::Taken ? "a reader that may have a lease" : "a reader that can have none");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            testsupport::TempDir dir;
            const fs::path path = dir.Path() / "image.SSW";
            const int fd = CreateInState(path, first);
            ASSERT_GE(fd, 0);
            if (lease == Lease::NoneToHave && !GiveToAnotherUser(path)) {
                ::close(fd);
                GTEST_SKIP() << "only root can give a file to another user";
            }
            // Another process changes the file over and over while this one reads.
            testsupport::ChildProcess changer([&] {
                for (int n = 0;; ++n) {
                    if (!WriteState(fd, n % 2 == 0 ? c.other : first))
                        return 2;
                    ::usleep(50); // the reads get their turn at the file
                }
            });
            ::close(fd);
            ASSERT_TRUE(changer.Started());
            int refused = 0;
            for (int round = 0; round < 8; ++round) {
                const auto read = StartRead(path, kLongSettle, std::chrono::milliseconds(100), lease);
                ASSERT_TRUE(testsupport::WaitUntil([&] { return read->done.load(); }, kBound))
                    << "the read never ended";
                if (read->status == ReadStatus::Changed) {
                    EXPECT_TRUE(read->bytes.empty());
                    ++refused;
                    continue;
                }
                ASSERT_EQ(read->status, ReadStatus::Ok);
                const bool whole = read->bytes == first.Bytes() || read->bytes == c.other.Bytes();
                EXPECT_TRUE(whole) << "a torn read of " << Describe(read->bytes);
            }
            changer.Stop(SIGKILL, kBound);
            // The reads met the writes: a file never still for the settle time is refused.
            EXPECT_GT(refused, 0);
        }
    }
}

// What a read without a lease took, as the exit code of the stepped child
// that made it.
enum ReadOutcome { kWholeOrRefused = 0, kTorn = 3, kFailed = 4 };

// The body of a stepped child: reads the file without a lease and tells
// whether it took one of the two whole states (or refused the file).
std::function<int()> ReadWithoutLease(const fs::path& path, const std::string& first, const std::string& second)
{
    return [&path, &first, &second] {
        std::string bytes;
        if (!DropLeaseCapabilityOnThisThread())
            return int{kFailed};
        const ReadStatus status = platform::ReadWholeFile(path, bytes);
        if (status == ReadStatus::Changed || (status == ReadStatus::Ok && (bytes == first || bytes == second)))
            return int{kWholeOrRefused};
        return status == ReadStatus::Ok ? int{kTorn} : int{kFailed};
    };
}

// A file of two states of 4 MiB, in its first, given to another user: a
// reader without CAP_LEASE gets no lease on it. Only root can give it away;
// other users skip these tests.
class FileIoWithoutLease : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(path, std::ios::binary) << first;
        if (!GiveToAnotherUser(path))
            GTEST_SKIP() << "only root can give a file to another user";
        ASSERT_EQ(::stat(path.c_str(), &old), 0);
    }

    // The modification time it had before any writer came, for futimens.
    std::array<timespec, 2> OldTimes() const { return {timespec{0, UTIME_OMIT}, old.st_mtim}; }

    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "settings.data";
    const std::string first = FileState{'a', std::size_t{4} << 20}.Bytes();
    const std::string second = FileState{'b', first.size()}.Bytes();
    const std::size_t half = first.size() / 2;
    struct stat old {};
};

// A writer that rewrites the file through a shared mapping whose pages are
// already dirty changes its bytes without moving its times: the writer has put
// half of the new bytes in, set the old modification time back and paused,
// and goes on when the reader, its wait for the file to settle over, compares
// the bytes. Only that comparison tells a reader without a lease that what it
// read is no longer the file; it reads again and takes the whole new file.
TEST_F(FileIoWithoutLease, AFileRewrittenWithoutMovingItsTimesIsNotTakenHalfWay)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void* const mapped = ::mmap(nullptr, second.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* const bytes = static_cast<char*>(mapped);
    // Every page written once (the times move now), the first half anew.
    std::copy(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(half), bytes);
    std::copy(first.begin() + static_cast<std::ptrdiff_t>(half), first.end(), bytes + half);
    ASSERT_EQ(::futimens(fd, OldTimes().data()), 0);

    bool wentOn = false;
    bool timesMoved = false;
    const int outcome =
        RunStepped(ReadWithoutLease(path, first, second), [&](pid_t pid, const __ptrace_syscall_info& call) {
            if (call.entry.nr != SYS_pread64 || wentOn || !Names(pid, call.entry.args[0], path))
                return;
            struct stat paused {};
            struct stat written {};
            ::fstat(fd, &paused);
            std::copy(second.begin() + static_cast<std::ptrdiff_t>(half), second.end(), bytes + half);
            ::fstat(fd, &written);
            timesMoved =
                !(written.st_ctim.tv_sec == paused.st_ctim.tv_sec && written.st_ctim.tv_nsec == paused.st_ctim.tv_nsec);
            wentOn = true;
        });
    ::munmap(mapped, second.size());
    ::close(fd);
    EXPECT_TRUE(wentOn);
    EXPECT_FALSE(timesMoved) << "the file system moved the times at the second half";
    EXPECT_EQ(outcome, kWholeOrRefused) << (outcome == kTorn ? "took the half-written file" : "");
}

// A writer rewrites the file at the same size and puts the old modification
// time back while a reader without a lease is half-way through it, then starts
// to rewrite it back, again with the old time, and has done the first half
// when the reader compares the bytes: both passes see the same bytes, half of
// each state, and only the change time tells that the file changed. The read
// is never taken torn.
TEST_F(FileIoWithoutLease, AFileRewrittenAtTheSameSizeWithItsOldTimeIsNotTakenTorn)
{
    const auto writeWithOldTime = [&](const std::string& bytes, std::size_t count) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && ::pwrite(fd, bytes.data(), count, 0) == static_cast<ssize_t>(count) &&
                             ::futimens(fd, OldTimes().data()) == 0;
        if (fd >= 0)
            ::close(fd);
        return written;
    };

    std::size_t readsStarted = 0; // of 64 KiB each
    bool rewritten = false;
    bool openedSince = false;
    bool comparedHalfRewritten = false;
    const int outcome =
        RunStepped(ReadWithoutLease(path, first, second), [&](pid_t pid, const __ptrace_syscall_info& call) {
            if (call.entry.nr == SYS_openat && rewritten)
                openedSince = true;
            if (call.entry.nr == SYS_read && Names(pid, call.entry.args[0], path) && ++readsStarted > half / 65536 &&
                !rewritten)
                rewritten = writeWithOldTime(second, second.size());
            // The first compare of the read that met the rewrite.
            if (call.entry.nr == SYS_pread64 && rewritten && !openedSince && !comparedHalfRewritten &&
                Names(pid, call.entry.args[0], path))
                comparedHalfRewritten = writeWithOldTime(first, half);
        });
    EXPECT_TRUE(rewritten);
    EXPECT_EQ(outcome, kWholeOrRefused) << (outcome == kTorn ? "took half of each state" : "");
}

// A write in progress is mostly over after a moment: a file that changed while
// it was read is read again, and taken once it stays as it is.
TEST(FileIo, AFileThatChangedWhileItWasReadIsReadAgain)
{
    testsupport::TempDir dir;
    const fs::path path = dir.Path() / "settings.data";
    const FileState before{'a', std::size_t{4} << 20};
    const FileState after{'b', std::size_t{4} << 20};
    const int fd = CreateInState(path, before);
    ASSERT_GE(fd, 0);
    // A writer busy for a moment, much shorter than the reader's waits, that
    // leaves the file in its last state.
    testsupport::ChildProcess changer([&] {
        if (::write(STDOUT_FILENO, "busy\n", 5) != 5)
            return 2;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(15);
        for (int n = 0; std::chrono::steady_clock::now() < end; ++n)
            if (!WriteState(fd, n % 2 == 0 ? after : before))
                return 2;
        return WriteState(fd, after) ? 0 : 2;
    });
    ::close(fd);
    ASSERT_TRUE(changer.WaitForOutput("busy", kBound));
    std::string bytes;
    EXPECT_EQ(platform::ReadWholeFile(path, bytes), ReadStatus::Ok);
    EXPECT_EQ(changer.WaitForExit(kBound), 0);
    EXPECT_TRUE(bytes == after.Bytes() || bytes == before.Bytes()) << "a torn read of " << Describe(bytes);
}

} // namespace
} // namespace whole_file_read_test
