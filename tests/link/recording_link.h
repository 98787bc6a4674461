#pragma once
// A transport for the telegram tests: records every write, serves reads from a
// script of chunks, counts hang-ups. No threads; the base class's lists, window
// and statistics are the real ones.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "link/comm_interface.h"

class RecordingLink : public CCommInterface {
public:
    RecordingLink() { SetOpen(true); }
    ~RecordingLink() override { SetOpen(false); }

    bool Open(std::string_view) override
    {
        SetOpen(true);
        return true;
    }
    bool Reopen() override
    {
        SetOpen(true);
        return true;
    }
    int Close() override
    {
        SetOpen(false);
        return 1;
    }
    int WriteBytes(const std::uint8_t* bytes, int count) override
    {
        writes.emplace_back(bytes, bytes + count);
        if (onWrite)
            onWrite(*this);
        return count;
    }
    // Hands out the next scripted chunk (cut to `maximum`); an empty script reads
    // nothing, and a chunk of -1 entries reports a device error.
    int ReadBytes(std::uint8_t* buffer, int maximum) override
    {
        if (onRead)
            onRead();
        if (reads.empty())
            return 0;
        if (readError && reads.size() == 1)
            return -1;
        std::vector<std::uint8_t>& chunk = reads.front();
        const int count = std::min<int>(maximum, static_cast<int>(chunk.size()));
        std::copy(chunk.begin(), chunk.begin() + count, buffer);
        chunk.erase(chunk.begin(), chunk.begin() + count);
        if (chunk.empty())
            reads.pop_front();
        return count;
    }
    int SuspendThreads(bool) override { return 0; }
    bool WaitForAnyByte(std::uint8_t&, int, int, const std::uint8_t*) override { return false; }
    bool ReadByteTimeout(std::uint8_t&, int) override { return false; }
    bool EditSettings(bool) override { return false; }
    int HangUp() override
    {
        ++hangUps;
        return 1;
    }

    std::vector<std::uint8_t> AllWritten() const
    {
        std::vector<std::uint8_t> all;
        for (const auto& w : writes)
            all.insert(all.end(), w.begin(), w.end());
        return all;
    }

    std::vector<std::vector<std::uint8_t>> writes;
    std::deque<std::vector<std::uint8_t>> reads;
    bool readError = false;
    int hangUps = 0;
    std::function<void(RecordingLink&)> onWrite;
    std::function<void()> onRead;
};
