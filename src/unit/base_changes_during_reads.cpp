// BaseChangesDuringReads: the changes kept for the reads of one base.
#include "unit/base_changes_during_reads.h"

void BaseChangesDuringReads::Note(std::span<const std::uint64_t> runningReads, std::span<const std::uint8_t> change)
{
    for (const std::uint64_t serial : runningReads) {
        // The first change noted for a serial creates its entry here.
        Read& read = m_reads[serial];
        if (read.stale)
            continue;
        if (read.bytes + change.size() > kMaxBytesPerRead) {
            // Replaying only some of the changes would leave gaps, so the kept ones are dropped
            // and the read stays stale until it is taken or forgotten.
            read = Read{.stale = true, .bytes = 0, .changes = {}};
            continue;
        }
        read.bytes += change.size();
        read.changes.emplace_back(change.begin(), change.end());
    }
}

void BaseChangesDuringReads::MarkStale(std::span<const std::uint64_t> runningReads)
{
    for (const std::uint64_t serial : runningReads)
        m_reads[serial] = Read{.stale = true, .bytes = 0, .changes = {}};
}

BaseChangesDuringReads::Outcome BaseChangesDuringReads::Take(std::uint64_t read)
{
    const auto found = m_reads.find(read);
    // No entry means nothing changed while the read ran, so it is not stale and has nothing to
    // replay.
    if (found == m_reads.end())
        return {};
    Outcome outcome{.stale = found->second.stale, .changes = std::move(found->second.changes)};
    m_reads.erase(found);
    return outcome;
}
