// deps: qx4_unitsim
// Arbitrary bytes from a CAPI application into the simulated unit's remote-CAPI
// framing and its CAPI controller, cut into chunks, with time moving on. Every
// frame the controller sends back decodes again, a broken stream stays broken,
// and the B-channel never hands the unit more than the application sent.
#include "unitsim/capi_controller.h"
#include "unitsim/rcapi_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t chunk = static_cast<std::size_t>(data[0] % 64) + 1;
    const std::span<const std::uint8_t> input(data + 1, size - 1);

    std::size_t toUnit = 0;
    unitsim::CapiController::Hooks hooks;
    hooks.send = [](std::vector<std::uint8_t> frame) {
        unitsim::RcapiFrameReader reader;
        reader.Feed(frame);
        const auto part = reader.Next();
        std::string error;
        if (!part || reader.Next() || !unitsim::DecodeCapiMessage(*part, error))
            std::abort();
    };
    hooks.openUnit = [] {
        return true;
    };
    hooks.toUnit = [&](std::span<const std::uint8_t> bytes) {
        toUnit += bytes.size();
    };
    hooks.closeUnit = [] {
    };
    unitsim::CapiController controller(std::move(hooks), "891");

    unitsim::RcapiFrameReader reader;
    auto now = unitsim::CapiController::Clock::time_point{};
    for (std::size_t at = 0; at < input.size(); at += chunk) {
        reader.Feed(input.subspan(at, std::min(chunk, input.size() - at)));
        while (auto frame = reader.Next()) {
            if (!controller.OnFrame(*frame, now))
                break;
        }
        controller.FromUnit(input.subspan(at, std::min(chunk, input.size() - at)));
        now += std::chrono::milliseconds(5);
        controller.Tick(now);
        if (reader.Broken() && reader.Next())
            std::abort();
    }
    if (toUnit > input.size())
        std::abort();
    return 0;
}
