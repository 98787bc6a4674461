/*
 * Puts a layer over SQLite's default VFS through which tests can hold a checkpoint or a write
 * midway, make writes fail, or slow down the reads of threads that hold a write lock. The test's
 * object sets its wishes in one process-wide state under a mutex; the file functions the engine
 * calls look there before they pass the call to the file below. A held thread waits on the
 * condition variable until the test releases it. Construct the object before opening the
 * connections it should affect, because it works by making the layer the default VFS.
 */
#include "held_checkpoint_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

namespace held_checkpoint_vfs {

// What the files opened through the layer tell, and the hold they obey; the
// process's, as the layer is: a connection may outlive the test's object.
struct Holds {
    // Guards all the fields below, which the test and the engine's threads share.
    std::mutex mutex;
    // Serves both sides: the test waits for a hold to begin, the holder for its end. That is why
    // changes are announced with notify_all.
    std::condition_variable changed;
    bool holdNext = false;
    bool holding = false;
    int ended = 0;
    std::string heldWriteSuffix;   // empty: no write is held
    std::string failedWriteSuffix; // empty: no write fails
    // Matching writes still let through: with 2, the first two succeed and the third fails, as do
    // those after it until the setting changes.
    int writesBeforeFailing = 0;
    std::chrono::milliseconds slowReads{0};
};

// The write locks of files the thread holds (WAL_WRITE_LOCK, slot 0 of the
// shared memory, taken exclusively).
thread_local int t_writeLocks = 0;

// The engine opens some temporary files without a name, hence the null check. An empty suffix
// would match any name, so callers test for "no suffix set" before they ask.
bool EndsWith(const char* name, std::string_view suffix)
{
    if (name == nullptr)
        return false;
    const std::string_view text(name);
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Built on first use, which the language makes safe between threads.
Holds& State()
{
    static Holds holds;
    return holds;
}

// Until the test lets the holder go on (or two minutes passed).
void HoldHere(std::unique_lock<std::mutex>& lock)
{
    // The wait gives up the mutex, so other threads' file calls and the test's Release can go on
    // meanwhile. After a timeout holding is still true and has to be cleared here, or the test
    // would see a hold that has ended.
    Holds& state = State();
    state.holding = true;
    state.changed.notify_all();
    state.changed.wait_for(lock, std::chrono::minutes(2), [&] { return !state.holding; });
    state.holding = false;
}

void OnCheckpointStart()
{
    Holds& state = State();
    std::unique_lock lock(state.mutex);
    if (!state.holdNext)
        return;
    // Cleared before the wait, so one request holds one checkpoint and a later one passes.
    state.holdNext = false;
    HoldHere(lock);
}

// False when the write is to fail.
bool OnWrite(const char* name)
{
    Holds& state = State();
    std::unique_lock lock(state.mutex);
    // Failing is tested before holding, so a write that matches both settings fails at once and
    // leaves the hold armed. The counter goes down just for matching writes, since the name is
    // compared first.
    if (!state.failedWriteSuffix.empty() && EndsWith(name, state.failedWriteSuffix) && state.writesBeforeFailing-- <= 0)
        return false;
    if (state.heldWriteSuffix.empty() || !EndsWith(name, state.heldWriteSuffix))
        return true;
    // Taken back before the wait: the first matching write is held, later ones pass.
    state.heldWriteSuffix.clear();
    HoldHere(lock);
    return true;
}

// A read of a database or its WAL by a thread that holds a write lock, while
// the disk is slow for writers. Copies ("-compact") and temporary files read
// at full speed.
void OnRead(const char* name, int flags)
{
    if (t_writeLocks == 0 || (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) == 0 || EndsWith(name, "-compact"))
        return;
    std::chrono::milliseconds wait{0};
    {
        // The delay is copied out and slept after the lock is released. Sleeping under the mutex
        // would stall the file calls of other threads and the test as well.
        std::lock_guard lock(State().mutex);
        wait = State().slowReads;
    }
    if (wait.count() > 0)
        std::this_thread::sleep_for(wait);
}

void OnCheckpointEnd()
{
    Holds& state = State();
    std::lock_guard lock(state.mutex);
    ++state.ended;
    state.changed.notify_all();
}

// The functions of the lower VFS must get that VFS as their first argument, not the layer, because
// they may read their own data from it. Layer() stores it in pAppData.
sqlite3_vfs* Below(sqlite3_vfs* layer)
{
    return static_cast<sqlite3_vfs*>(layer->pAppData);
}

// The engine allocates this record and knows it as an sqlite3_file, so base has to stay the first
// member for the casts below to hold.
struct LayerFile {
    sqlite3_file base;
    sqlite3_file* below; // in the same allocation, after this record
    const char* name;    // the engine keeps it until the file is closed
    int flags;
};

LayerFile* Record(sqlite3_file* file)
{
    return reinterpret_cast<LayerFile*>(file);
}

sqlite3_file* BelowFile(sqlite3_file* file)
{
    return reinterpret_cast<LayerFile*>(file)->below;
}

int Close(sqlite3_file* file)
{
    return BelowFile(file)->pMethods->xClose(BelowFile(file));
}

// The delay comes before the real read, while the calling thread keeps its write lock; that is how
// a slow disk for writers is imitated.
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    OnRead(Record(file)->name, Record(file)->flags);
    return BelowFile(file)->pMethods->xRead(BelowFile(file), buffer, amount, offset);
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    // Nothing reaches the file below in this case; the engine sees a full disk.
    if (!OnWrite(Record(file)->name))
        return SQLITE_FULL;
    return BelowFile(file)->pMethods->xWrite(BelowFile(file), buffer, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    return BelowFile(file)->pMethods->xTruncate(BelowFile(file), size);
}

int Sync(sqlite3_file* file, int flags)
{
    return BelowFile(file)->pMethods->xSync(BelowFile(file), flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return BelowFile(file)->pMethods->xFileSize(BelowFile(file), size);
}

int Lock(sqlite3_file* file, int level)
{
    return BelowFile(file)->pMethods->xLock(BelowFile(file), level);
}

int Unlock(sqlite3_file* file, int level)
{
    return BelowFile(file)->pMethods->xUnlock(BelowFile(file), level);
}

int CheckReservedLock(sqlite3_file* file, int* reserved)
{
    return BelowFile(file)->pMethods->xCheckReservedLock(BelowFile(file), reserved);
}

// The engine announces the start and the end of a checkpoint's copying through these two codes.
// Holding inside the start call stops the checkpoint before it copies pages. Both codes are still
// passed down, as are all others.
int FileControl(sqlite3_file* file, int op, void* argument)
{
    if (op == SQLITE_FCNTL_CKPT_START)
        OnCheckpointStart();
    else if (op == SQLITE_FCNTL_CKPT_DONE)
        OnCheckpointEnd();
    return BelowFile(file)->pMethods->xFileControl(BelowFile(file), op, argument);
}

int SectorSize(sqlite3_file* file)
{
    return BelowFile(file)->pMethods->xSectorSize(BelowFile(file));
}

int DeviceCharacteristics(sqlite3_file* file)
{
    return BelowFile(file)->pMethods->xDeviceCharacteristics(BelowFile(file));
}

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** address)
{
    return BelowFile(file)->pMethods->xShmMap(BelowFile(file), region, size, extend, address);
}

int ShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    // The lock is asked for first, because a refused one must not count: on SQLITE_BUSY the
    // thread's count stays as it was. A granted exclusive lock on slot 0 adds one and its release
    // takes one off, not below 0. The count belongs to the thread, so lock and release have to
    // come from the same one.
    const int result = BelowFile(file)->pMethods->xShmLock(BelowFile(file), offset, count, flags);
    // Slot 0 is the write lock.
    if (result == SQLITE_OK && offset == 0 && (flags & SQLITE_SHM_EXCLUSIVE) != 0)
        t_writeLocks = (flags & SQLITE_SHM_LOCK) != 0 ? t_writeLocks + 1 : std::max(0, t_writeLocks - 1);
    return result;
}

void ShmBarrier(sqlite3_file* file)
{
    BelowFile(file)->pMethods->xShmBarrier(BelowFile(file));
}

int ShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return BelowFile(file)->pMethods->xShmUnmap(BelowFile(file), deleteFlag);
}

// A null page with SQLITE_OK tells the engine to use xRead instead, which leads through OnRead and
// its delay.
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page)
{
    // A page read through the memory map would pass the slow reads by: none
    // is handed out while a writer's reads are slow (the engine reads it then).
    if (t_writeLocks > 0) {
        std::lock_guard lock(State().mutex);
        if (State().slowReads.count() > 0) {
            *page = nullptr;
            return SQLITE_OK;
        }
    }
    return BelowFile(file)->pMethods->xFetch(BelowFile(file), offset, amount, page);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    return BelowFile(file)->pMethods->xUnfetch(BelowFile(file), offset, page);
}

// The entries are matched by position, so their order must follow sqlite3_io_methods. Version 3
// offers the engine shared memory and mapped pages, and the layer relies on the files below having
// both.
const sqlite3_io_methods kFileMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs* layer, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* record = reinterpret_cast<LayerFile*>(file);
    // The lower file's record starts right behind this one, in the extra room that szOsFile in
    // Layer() asks for.
    record->below = reinterpret_cast<sqlite3_file*>(record + 1);
    // Cleared first, so that after a failed open a null here reliably means there is nothing to
    // close below.
    record->below->pMethods = nullptr;
    record->name = name;
    record->flags = flags;
    const int result = Below(layer)->xOpen(Below(layer), name, record->below, flags, outFlags);
    // The engine closes a file whose methods are set, also after a failed open.
    file->pMethods = record->below->pMethods != nullptr ? &kFileMethods : nullptr;
    return result;
}

// This and the functions after it, up to NextSystemCall, only pass the call on. Holds, failures
// and delays act on open files, not on the file system.
int Delete(sqlite3_vfs* layer, const char* name, int syncDir)
{
    return Below(layer)->xDelete(Below(layer), name, syncDir);
}

int Access(sqlite3_vfs* layer, const char* name, int flags, int* result)
{
    return Below(layer)->xAccess(Below(layer), name, flags, result);
}

int FullPathname(sqlite3_vfs* layer, const char* name, int size, char* out)
{
    return Below(layer)->xFullPathname(Below(layer), name, size, out);
}

void* DlOpen(sqlite3_vfs* layer, const char* name)
{
    return Below(layer)->xDlOpen(Below(layer), name);
}

void DlError(sqlite3_vfs* layer, int size, char* out)
{
    Below(layer)->xDlError(Below(layer), size, out);
}

// Returns a pointer to a function; the form is the one SQLite prescribes for xDlSym.
void (*DlSym(sqlite3_vfs* layer, void* library, const char* symbol))(void)
{
    return Below(layer)->xDlSym(Below(layer), library, symbol);
}

void DlClose(sqlite3_vfs* layer, void* library)
{
    Below(layer)->xDlClose(Below(layer), library);
}

int Randomness(sqlite3_vfs* layer, int size, char* out)
{
    return Below(layer)->xRandomness(Below(layer), size, out);
}

int Sleep(sqlite3_vfs* layer, int microseconds)
{
    return Below(layer)->xSleep(Below(layer), microseconds);
}

int CurrentTime(sqlite3_vfs* layer, double* now)
{
    return Below(layer)->xCurrentTime(Below(layer), now);
}

int GetLastError(sqlite3_vfs* layer, int size, char* out)
{
    return Below(layer)->xGetLastError(Below(layer), size, out);
}

int CurrentTimeInt64(sqlite3_vfs* layer, sqlite3_int64* now)
{
    return Below(layer)->xCurrentTimeInt64(Below(layer), now);
}

int SetSystemCall(sqlite3_vfs* layer, const char* name, sqlite3_syscall_ptr call)
{
    return Below(layer)->xSetSystemCall(Below(layer), name, call);
}

sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs* layer, const char* name)
{
    return Below(layer)->xGetSystemCall(Below(layer), name);
}

const char* NextSystemCall(sqlite3_vfs* layer, const char* name)
{
    return Below(layer)->xNextSystemCall(Below(layer), name);
}

// One layer for the process, over the default the first test found: the
// engine keeps a pointer to it in every connection opened through it.
sqlite3_vfs& Layer()
{
    static sqlite3_vfs layer = [] {
        sqlite3_initialize();
        // Looked up before the layer is registered, since the constructor needs the finished layer
        // for that. Afterwards the default would be the layer itself, and its calls would run in a
        // circle.
        sqlite3_vfs* below = sqlite3_vfs_find(nullptr);
        sqlite3_vfs made{};
        made.iVersion = 3;
        // Room for both records in one allocation: if this one takes 32 bytes and the lower one
        // 120, the engine sets aside 152 for each file.
        made.szOsFile = static_cast<int>(sizeof(LayerFile)) + below->szOsFile;
        made.mxPathname = below->mxPathname;
        made.zName = "qx4-held-checkpoint";
        made.pAppData = below;
        made.xOpen = Open;
        made.xDelete = Delete;
        made.xAccess = Access;
        made.xFullPathname = FullPathname;
        made.xDlOpen = DlOpen;
        made.xDlError = DlError;
        made.xDlSym = DlSym;
        made.xDlClose = DlClose;
        made.xRandomness = Randomness;
        made.xSleep = Sleep;
        made.xCurrentTime = CurrentTime;
        made.xGetLastError = GetLastError;
        made.xCurrentTimeInt64 = CurrentTimeInt64;
        made.xSetSystemCall = SetSystemCall;
        made.xGetSystemCall = GetSystemCall;
        made.xNextSystemCall = NextSystemCall;
        return made;
    }();
    return layer;
}

} // namespace held_checkpoint_vfs

using held_checkpoint_vfs::State;

HeldCheckpointVfs::HeldCheckpointVfs()
{
    // The state outlives the objects, so settings left by an earlier test are cleared before the
    // layer becomes the default.
    Release();
    std::lock_guard lock(State().mutex);
    State().ended = 0;
    // The 1 makes the layer the default, so connections opened from now on without naming a VFS go
    // through it. Registering it again for a later test does no harm.
    sqlite3_vfs_register(&held_checkpoint_vfs::Layer(), 1);
}

// Lets held threads go on and turns off failures and delays, then makes the lower VFS the default
// again. The layer stays registered, because connections still open through it keep using it.
HeldCheckpointVfs::~HeldCheckpointVfs()
{
    Release();
    sqlite3_vfs_register(held_checkpoint_vfs::Below(&held_checkpoint_vfs::Layer()), 1);
}

// Holds one write, the next to a file whose name ends in suffix; an empty suffix takes the request
// back.
void HeldCheckpointVfs::HoldNextWriteTo(std::string suffix)
{
    std::lock_guard lock(State().mutex);
    State().heldWriteSuffix = std::move(suffix);
}

// Lets written matching writes through before the failures begin; 0 fails the first one.
void HeldCheckpointVfs::FailWritesTo(std::string suffix, int written)
{
    std::lock_guard lock(State().mutex);
    State().failedWriteSuffix = std::move(suffix);
    State().writesBeforeFailing = written;
}

// Applies to each read of a main database or WAL by a thread holding the write lock; 0 turns it
// off.
void HeldCheckpointVfs::SlowWritersReads(std::chrono::milliseconds each)
{
    std::lock_guard lock(State().mutex);
    State().slowReads = each;
}

// Arm this before the checkpoint starts: one already past its start call is not held.
void HeldCheckpointVfs::HoldNext()
{
    std::lock_guard lock(State().mutex);
    State().holdNext = true;
}

// A hold that began before the call counts as well, since the condition is tested before waiting.
// Gives false when none begins within a minute.
bool HeldCheckpointVfs::WaitUntilHeld()
{
    std::unique_lock lock(State().mutex);
    return State().changed.wait_for(lock, std::chrono::minutes(1), [] { return State().holding; });
}

bool HeldCheckpointVfs::IsHolding() const
{
    std::lock_guard lock(State().mutex);
    return State().holding;
}

// Undoes armed settings along with a current hold; otherwise the next checkpoint or write would
// stop again. The count of ended checkpoints is kept.
void HeldCheckpointVfs::Release()
{
    std::lock_guard lock(State().mutex);
    State().holdNext = false;
    State().holding = false;
    State().heldWriteSuffix.clear();
    State().failedWriteSuffix.clear();
    State().slowReads = std::chrono::milliseconds(0);
    State().changed.notify_all();
}

// Counts since the newest object was constructed, over all files opened through the layer. To wait
// for a particular checkpoint, compare with the count taken before it.
int HeldCheckpointVfs::CheckpointsEnded() const
{
    std::lock_guard lock(State().mutex);
    return State().ended;
}
