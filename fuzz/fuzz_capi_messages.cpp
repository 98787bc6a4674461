// deps: qx4_link
// Feeds arbitrary bytes from a CAPI driver to the message decoder, one message
// after the other as their Length fields cut them, and hands every decoded
// message to a CAPI application, so the connection states, cause elements and
// calling numbers run on what a driver may send. Nothing may read outside the
// input or a record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "link/capi_application.h"
#include "link/capi_message.h"

namespace {

// A driver that takes every put and has one controller with two B-channels.
class SinkDriver final : public CapiDriver {
public:
    bool IsAvailable() const override { return true; }
    unsigned IsInstalled() override { return 0; }
    unsigned Register(unsigned, unsigned, unsigned, unsigned, unsigned& applicationId) override
    {
        applicationId = 1;
        return 0;
    }
    unsigned Release(unsigned) override { return 0; }
    unsigned PutMessage(unsigned, std::span<const std::uint8_t> message) override
    {
        if (!DecodeCapiMessage(message) && message.size() >= 12)
            __builtin_trap(); // what the application writes reads back
        return 0;
    }
    unsigned GetMessage(unsigned, std::vector<std::uint8_t>&) override { return 0x1104; }
    unsigned WaitForSignal(unsigned) override { return 1; }
    unsigned GetProfile(unsigned controller, CapiProfile& profile) override
    {
        profile.fill(0);
        profile[0] = 1;
        profile[2] = controller == 0 ? 0 : 2;
        return 0;
    }
};

class Application final : public CCapi {
public:
    using CCapi::CCapi;

protected:
    void OnIncomingCall(int index, const std::string&) override { ConnectResponse(index, 0, 1, 1, 0, {}); }
    void OnConnected(int index) override
    {
        const std::uint8_t block[32] = {};
        DataB3Request(index, block, 32, 0x1000);
    }
    void OnCauseInfo(int index, int cause, int diagnostic) override
    {
        if (index < 0 || index >= kConnections || cause < 0 || cause > 0x7F || diagnostic < 0 || diagnostic > 0xFF)
            __builtin_trap();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Application application(std::make_shared<SinkDriver>());
    int index = -1;
    application.Connect(index, "0-891", "12", "5", 4, 0, 0, 0, {});

    std::span<const std::uint8_t> input(data, size);
    while (input.size() >= 2) {
        const auto decoded = DecodeCapiMessage(input);
        if (decoded) {
            if (decoded->length > input.size())
                __builtin_trap();
            application.Dispatch(*decoded);
            // A DATA_B3_IND's data follows its message.
            input = input.subspan(std::min(input.size(), decoded->length + decoded->data.size()));
        } else {
            const std::size_t length = std::max<std::size_t>(1, input[0] | (input[1] << 8));
            input = input.subspan(std::min(input.size(), length));
        }
        const CapiConnection& connection = application.GetConnection(index);
        if (connection.state < kCapiIdle || connection.state > kCapiDisconnecting)
            __builtin_trap();
        (void)connection.GetCallingNumber();
    }
    application.Disconnect(index);
    return 0;
}
