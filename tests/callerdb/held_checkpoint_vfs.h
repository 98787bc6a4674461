#pragma once
// A file layer over the engine's default one, made the default while it lives,
// that can hold a checkpoint at the moment it begins to write WAL pages back
// to the database file (the engine tells the file so: SQLITE_FCNTL_CKPT_START)
// until the test lets it go on, or hold the first write to a file whose name
// ends in a given text (a copy being made) the same way, and that can make the
// disk slow for a writer: each read of a database or WAL file by a thread
// that holds a file's write lock then takes a while; and writes to a file
// whose name ends in a given text can fail as on a full disk. Connections opened while
// it lives go through it. A hold ends by itself after two minutes, so that a
// failing test never hangs, and outlasts the waits of the tests (a minute).
// One at a time: the layer and what it holds are the process's.
#include <chrono>
#include <string>

class HeldCheckpointVfs {
public:
    HeldCheckpointVfs();
    // Lets what is held go on, ends the slow reads, and makes the former layer
    // the default again.
    ~HeldCheckpointVfs();
    HeldCheckpointVfs(const HeldCheckpointVfs&) = delete;
    HeldCheckpointVfs& operator=(const HeldCheckpointVfs&) = delete;

    // The next checkpoint that has pages to write back is held at its start.
    void HoldNext();
    // The next write to a file whose name ends in suffix is held before it
    // writes anything.
    void HoldNextWriteTo(std::string suffix);
    // Writes to a file whose name ends in suffix fail as on a full disk, after
    // the first `written` of them.
    void FailWritesTo(std::string suffix, int written);
    // Each read a writer makes (see above) takes this long; zero: none waits.
    void SlowWritersReads(std::chrono::milliseconds each);
    // True once a checkpoint is held (waits up to a minute for it).
    bool WaitUntilHeld();
    bool IsHolding() const;
    // Lets what is held go on; no further hold or slow read stays asked for.
    void Release();
    // Checkpoints that wrote pages back, held or not, since this layer began.
    int CheckpointsEnded() const;
};
