#pragma once
// A file layer over the engine's default one, made the default while it lives,
// that can hold a checkpoint at the moment it begins to write WAL pages back
// to the database file (the engine tells the file so: SQLITE_FCNTL_CKPT_START)
// until the test lets it go on. Connections opened while it lives go through
// it. A hold ends by itself after two minutes, so that a failing test never
// hangs, and outlasts the waits of the tests (a minute).
// One at a time: the layer and what it holds are the process's.
class HeldCheckpointVfs {
public:
    HeldCheckpointVfs();
    // Lets a held checkpoint go on and makes the former layer the default again.
    ~HeldCheckpointVfs();
    HeldCheckpointVfs(const HeldCheckpointVfs&) = delete;
    HeldCheckpointVfs& operator=(const HeldCheckpointVfs&) = delete;

    // The next checkpoint that has pages to write back is held at its start.
    void HoldNext();
    // True once a checkpoint is held (waits up to a minute for it).
    bool WaitUntilHeld();
    bool IsHolding() const;
    void Release();
    // Checkpoints that wrote pages back, held or not, since this layer began.
    int CheckpointsEnded() const;
};
