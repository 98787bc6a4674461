#pragma once
// BaseChangesDuringReads: what changed in one of a unit's bases (information or
// configuration) while reads of its file ran. A read takes the file as the unit
// holds it when the read opens; a register this PC writes afterwards, and what
// the unit reports of the base afterwards (its answer to a write included), is
// newer. Each such change is kept, in order, for every read running when it came,
// and replayed over what the read brings: the read lands whatever was written
// meanwhile and undoes none of it.
//
// A change is the body the base's own parser takes from a telegram (a register's
// kind, address and value; an information section block). A change that cannot
// be replayed (a whole configuration stored for loading) marks the reads running
// then stale: what they bring is dropped and the base is read again.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

class BaseChangesDuringReads {
public:
    using Change = std::vector<std::uint8_t>;
    // Bytes of changes kept for one read; beyond them the read is stale. A read
    // of the slowest line takes seconds, so only a runaway writer comes near it.
    static constexpr std::size_t kMaxBytesPerRead = 1024 * 1024;

    // Keeps the change for each of the running reads (transfer serials).
    void Note(std::span<const std::uint64_t> runningReads, std::span<const std::uint8_t> change);
    void MarkStale(std::span<const std::uint64_t> runningReads);

    // What a read that completed brings: its changes to replay, oldest first, or
    // stale. Forgets the read.
    struct Outcome {
        bool stale = false;
        std::vector<Change> changes;
    };
    Outcome Take(std::uint64_t read);
    // The read ended without its file, or every read was given up.
    void Forget(std::uint64_t read) { m_reads.erase(read); }
    void Clear() { m_reads.clear(); }
    bool IsEmpty() const { return m_reads.empty(); }

private:
    struct Read {
        bool stale = false;
        std::size_t bytes = 0;
        std::vector<Change> changes;
    };
    std::map<std::uint64_t, Read> m_reads;
};
