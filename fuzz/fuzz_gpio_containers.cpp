// deps: qx4_gpio qx4_unit
// Arbitrary port registers and input words from a unit through the GPIO processing
// containers. The input is a list of records: [kind][index][n][n bytes] decodes a
// port register (kind % 5: TTL port, relay, DHD port, Ember+ input, Ember+ output;
// the index wraps within the kind), and a record with kind 0xFF instead takes its
// bytes as the TTL, DHD and Ember+ input words. After the registers the containers
// are rebuilt and restarted; every set of input words runs a pass of each. Keys and
// positions never exceed the ports a container has, and no pass asks to run again.
#include "gpio/gpio_processing_containers.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "unit/qx4.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

class AlwaysReadyClient : public IGpioRecordingClient {
public:
    bool IsReady() const override { return true; }
    bool IsStreaming() const override { return true; }
    bool IsClientBusy() const override { return false; }
    bool IsRecording() const override { return recording; }
    void StartRecording() override { recording = true; }
    void StopRecording() override { recording = false; }
    bool recording = false;
};

template <typename Entry>
void DecodeInto(Entry& entry, const std::uint8_t* data, std::size_t n)
{
    std::uint32_t consumed = 0;
    entry.Decode(0, RegisterBytes(data, n), consumed, nullptr, false);
}

std::uint32_t Word(const std::uint8_t* data, std::size_t n, std::size_t at)
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < 4; ++i)
        word = word << 8 | (at + i < n ? data[at + i] : 0);
    return word;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CQx4 unit;
    unit.CreateDataModel();
    unit.CancelWaits();
    CQx4ConfigBase& config = *unit.GetQx4ConfigBase();
    CQx4InfoBase& info = *unit.GetQx4InfoBase();
    AlwaysReadyClient client;
    const GpioRecordingClientSource source = [&client](CKplBase&) {
        return &client;
    };
    std::array<std::unique_ptr<CTtlProcessingContainer>, 3> containers{
        MakeGpioProcessingContainer(ProcessingContainerKind::Ttl, source),
        MakeGpioProcessingContainer(ProcessingContainerKind::Dhd, source),
        MakeGpioProcessingContainer(ProcessingContainerKind::EmberPlus, source)};
    // Room of each container: keys, positions.
    constexpr std::array<std::size_t, 3> kKeys{10, 64, 128};
    constexpr std::array<std::size_t, 3> kPositions{12, 128, 128};

    bool built = false;
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t kind = data[at];
        const std::uint8_t index = data[at + 1];
        const std::size_t n = std::min<std::size_t>(data[at + 2], size - at - 3);
        const std::uint8_t* bytes = data + at + 3;
        at += 3 + n;
        if (kind == 0xFF) {
            if (!built) {
                for (std::size_t c = 0; c < containers.size(); ++c) {
                    const int count = containers[c]->Rebuild(unit);
                    const auto& basic = dynamic_cast<const CLyrBasicTtlProcessingContainer&>(*containers[c]);
                    Require(basic.GetKeys().size() <= kKeys[c] && basic.GetPositions().size() <= kPositions[c]);
                    Require(count == static_cast<int>(basic.GetKeys().size() + basic.GetPositions().size()));
                    containers[c]->Restart(unit);
                }
                built = true;
            }
            info.ttlInputs.GetValue() = Word(bytes, n, 0);
            info.dhdInputs[0].GetValue() = Word(bytes, n, 4);
            info.dhdInputs[1].GetValue() = Word(bytes, n, 8);
            info.emberWords[1].GetValue() = Word(bytes, n, 12);
            info.emberWords[2].GetValue() = Word(bytes, n, 16);
            for (auto& container : containers) {
                Require(!container->ProcessInputs(unit));
                container->UpdateRecordingOutputs(unit, unit.GetOwnStation());
            }
            continue;
        }
        switch (kind % 5) {
        case 0:
            DecodeInto(config.ttlPorts[index % 6], bytes, n);
            break;
        case 1:
            DecodeInto(config.relayPorts[index % 4], bytes, n);
            break;
        case 2:
            DecodeInto(config.dhdSetLogicPorts[index % 64], bytes, n);
            break;
        case 3:
            DecodeInto(config.emberPlusGpiPorts[index % 64], bytes, n);
            break;
        default:
            DecodeInto(config.emberPlusGpoPorts[index % 64], bytes, n);
            break;
        }
    }
    return 0;
}
