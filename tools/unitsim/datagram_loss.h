#pragma once
// Datagram loss on the simulated wire: decides, datagram by datagram, which
// ones the unit's UDP transport drops as if they never arrived or never left.
// The choice comes from a seeded generator, so a run with the same seed and
// the same traffic loses the same datagrams.
#include <cstdint>

namespace unitsim {

class DatagramLoss {
public:
    // rate: the share of datagrams lost (0 = none, 1 = all); seed: the run.
    void Configure(double rate, std::uint64_t seed);
    bool Enabled() const { return m_threshold != 0; }
    // Draws for one datagram: true when it is lost.
    bool Drop();

private:
    std::uint64_t Next();

    std::uint64_t m_state = 0;
    std::uint64_t m_threshold = 0; // a draw below it loses the datagram
    bool m_all = false;
};

} // namespace unitsim
