#pragma once
// The send side of an ISDN B-channel: outgoing bytes as numbered blocks. The
// link send thread puts bytes in; the CAPI message thread takes one block per
// data confirmation and hands it to the driver, which may read it until that
// block is confirmed. A block's data handle is its slot number; it travels in
// DATA_B3_REQ and comes back in DATA_B3_CONF, where it frees the slot again.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class CDataBlockRing {
public:
    static constexpr int kSlots = 200;
    static constexpr std::uint16_t kNoHandle = 0xFFFF;

    CDataBlockRing();

    // New blocks of `size` bytes (at least 1) for every slot; empties the ring.
    void SetBlockSize(int size);
    int GetBlockSize() const { return m_blockSize; }
    // Every slot released, both indexes 0. Not while the other side runs.
    void Reset();

    // Queues `count` bytes (a negative count: one full block) as one block, or
    // cut into blocks of the block size. Returns false and queues nothing when
    // the blocks do not fit into the free slots: a slot is free again once the
    // reader has taken it and its confirmation released it. The caller keeps
    // the bytes and tries again after the next confirmation.
    bool Put(const std::uint8_t* bytes, int count);
    // The next queued block, by pointer; it stays valid until its slot is
    // written again, which cannot happen before Release of its handle.
    bool Get(std::uint8_t*& data, int& length, std::uint16_t& handle);
    // Frees the slot of a confirmed block; handles above 199 are ignored.
    void Release(std::uint16_t handle);

    // Slots that a Put may fill now.
    int FreeSlots() const;
    bool IsEmpty() const { return m_read.load() == m_write.load(); }

private:
    static int Next(int index) { return (index + 1) % kSlots; }

    std::atomic<int> m_write{0};
    std::atomic<int> m_read{0};
    std::array<std::vector<std::uint8_t>, kSlots> m_blocks;
    std::array<std::atomic<std::uint16_t>, kSlots> m_handles;
    std::array<int, kSlots> m_lengths{};
    int m_blockSize = 0;
    std::mutex m_writeLock;
    std::mutex m_readLock;
};
