// deps: qx4_link
// The link send thread's cost per data telegram: queue a batch, let the send
// thread number, frame and write each one, and let the reader thread take the
// unit's acknowledgements, over the in-memory transport (no device in the way).
#include "link/comm_interface.h"
#include "link/memory_transport.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <thread>

namespace {

// A unit that acknowledges everything at once.
class AcknowledgingUnit {
public:
    void Attach(MemoryTransport& link)
    {
        link.SetPeer([this](MemoryTransport& l, std::span<const std::uint8_t> frame) {
            if (frame.size() < 9)
                return;
            if (frame[8] != kTelegramTypePoll) {
                m_expected = static_cast<std::uint8_t>(frame[7] + 1);
                m_data.fetch_add(1, std::memory_order_relaxed);
            }
            const std::uint8_t parameter[] = {m_expected};
            l.PushInbound(MakeUnitFrame(kTelegramTypeAcknowledge, parameter));
        });
    }
    long DataFrames() const { return m_data.load(std::memory_order_relaxed); }

private:
    std::uint8_t m_expected = 0;
    std::atomic<long> m_data{0};
};

bool WaitUntil(const auto& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

void BM_SendThreadPerTelegram(benchmark::State& state)
{
    const int batch = static_cast<int>(state.range(0));
    AcknowledgingUnit unit;
    MemoryTransport link;
    unit.Attach(link);
    link.Open("BENCH");
    if (!WaitUntil([&] { return link.GetLinkState() == 1; })) {
        state.SkipWithError("the link did not come up");
        return;
    }
    CKplTelegram telegram;
    FillIfeTelegram(telegram, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8});

    for (auto _ : state) {
        const long target = unit.DataFrames() + batch;
        for (int i = 0; i < batch; ++i)
            link.Send(telegram);
        if (!WaitUntil([&] { return unit.DataFrames() >= target && link.GetAcknowledgeCount() == 0; })) {
            state.SkipWithError("telegrams were not acknowledged");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
    link.Close();
}
BENCHMARK(BM_SendThreadPerTelegram)->Arg(64)->Arg(1024)->UseRealTime();

} // namespace
