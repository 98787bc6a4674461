/*
 * Deals out constant fill blocks in a ring; one atomic turn picks the block and gives its handle.
 */
#include "link/capi_idle_blocks.h"

#include <array>
#include <atomic>

namespace {

constexpr int kIdleBlocks = 7;
constexpr int kIdleLength = 32;

const std::array<std::array<std::uint8_t, kIdleLength>, kIdleBlocks>& IdleBlocks()
{
    static const auto blocks = [] {
        std::array<std::array<std::uint8_t, kIdleLength>, kIdleBlocks> filled{};
        for (auto& block : filled)
            block.fill(0xFF);
        return filled;
    }();
    return blocks;
}

std::atomic<unsigned> g_idleTurn{0};

} // namespace

CapiIdleBlock NextCapiIdleBlock()
{
    // A failed exchange reloads k, so concurrent callers take successive turns; turn 6 is followed
    // by 0.
    unsigned k = g_idleTurn.load();
    while (!g_idleTurn.compare_exchange_weak(k, (k + 1) % kIdleBlocks)) {}
    return {IdleBlocks()[k].data(), kIdleLength, static_cast<std::uint16_t>(0x1000 + k)};
}
