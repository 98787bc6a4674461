/*
 * Turns a loss rate into a 64-bit threshold and loses a datagram when the next seeded draw falls
 * below it.
 */
#include "unitsim/datagram_loss.h"

#include <cmath>

namespace unitsim {

void DatagramLoss::Configure(double rate, std::uint64_t seed)
{
    m_state = seed;
    m_all = rate >= 1.0;
    m_threshold = 0;
    // A rate of 0.25 becomes 2^62, a quarter of the draw range; 1.0 would need 2^64, which does
    // not fit.
    if (m_all)
        m_threshold = ~std::uint64_t{0};
    else if (rate > 0.0)
        m_threshold = static_cast<std::uint64_t>(std::ldexp(rate, 64));
}

bool DatagramLoss::Drop()
{
    if (m_threshold == 0)
        return false;
    return m_all || Next() < m_threshold;
}

// splitmix64: small, fast and well spread for any seed, 0 included.
std::uint64_t DatagramLoss::Next()
{
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace unitsim
