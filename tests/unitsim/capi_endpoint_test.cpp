// The unit as a CAPI controller, reached through the real CAPI library's
// remote driver on loopback: registration, a call with its B3 connection,
// link telegrams both ways over the mirrored B-channel at its 8000 bytes per
// second, and the call's end from either side.
#include "capi_client.h"
#include "pc_side.h"
#include "unitsim/capi_controller.h"
#include "unitsim/capi_endpoint.h"
#include "unitsim/simulated_unit.h"

#include <gtest/gtest.h>

#include <functional>

using namespace unitsimtest;

namespace {

constexpr std::uint32_t kPlci = unitsim::CapiController::kPlci;
constexpr std::uint32_t kNcci = unitsim::CapiController::kNcci;
// Upper limit for a wait, not an expected duration: a run where messages arrive promptly never
// uses it up.
constexpr auto kBound = std::chrono::seconds(10);

class CapiEndpointTest : public ::testing::Test {
protected:
    void Start(std::string number = {})
    {
        unitsim::UnitOptions options;
        options.udp = false;
        unit = std::make_unique<unitsim::SimulatedUnit>(options);
        ASSERT_TRUE(unit->Start());
        unitsim::CapiEndpoint::Options capiOptions;
        capiOptions.number = std::move(number);
        endpoint = std::make_unique<unitsim::CapiEndpoint>(*unit, capiOptions);
        ASSERT_TRUE(endpoint->Start());
        ASSERT_NE(endpoint->Port(), 0);
    }

    // The unit's frames out of DATA_B3_IND blocks, until `count` are there.
    static std::vector<UnitFrame> ReceiveFrames(CapiClient& client, std::size_t count)
    {
        // Grows across blocks, because a telegram may begin in one DATA_B3_IND and end in a later
        // one. It starts empty on each call, so the beginning of a frame left over at the return
        // is not carried into the next call.
        std::vector<std::uint8_t> stream;
        std::vector<UnitFrame> frames;
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (frames.size() < count && std::chrono::steady_clock::now() < end) {
            const auto event = client.Next(100ms);
            // An empty slice of 100 ms is no failure, it only lets the loop look at the deadline
            // again. Messages of other kinds are consumed here and lost to later checks.
            if (!event || event->command != 0x86 || event->subcommand != 0x82)
                continue;
            // The B-channel carries the bytes mirrored, so they are turned back before the search
            // for frames.
            const auto plain = Mirrored(event->data);
            stream.insert(stream.end(), plain.begin(), plain.end());
            // The whole stream is split afresh each time, hence the assignment: appending would
            // count the earlier frames again.
            frames = SplitFrames(stream);
        }
        // May hold fewer frames than asked for after a timeout, or more when one block completes
        // several, so callers compare the whole result or its size.
        return frames;
    }

    // The endpoint is built on a reference to the unit. Members are destroyed in reverse order, so
    // at teardown the endpoint, declared second, goes first.
    std::unique_ptr<unitsim::SimulatedUnit> unit;
    std::unique_ptr<unitsim::CapiEndpoint> endpoint;
};

TEST_F(CapiEndpointTest, CallCarriesTelegramsBothWaysAndEndsOnRequest)
{
    Start();
    CapiClient client(endpoint->Port());
    ASSERT_EQ(client.RegisterResult(), 0u);
    ASSERT_EQ(client.Listen(0), 0u);
    auto listen = client.Until(0x05, 0x81, kBound);
    ASSERT_FALSE(listen.empty());
    EXPECT_EQ(listen.back().info, 0);

    ASSERT_EQ(client.Connect("891"), 0u);
    const auto connect = client.Until(0x03, 0x82, kBound);
    // Exactly the confirmation and the message waited for: an unexpected one in between would fail
    // here too.
    ASSERT_EQ(connect.size(), 2u);
    EXPECT_EQ(connect[0].command, 0x02);
    EXPECT_EQ(connect[0].subcommand, 0x81);
    EXPECT_EQ(connect[0].info, 0);
    EXPECT_EQ(connect[0].address, kPlci);
    ASSERT_EQ(client.ConnectB3(kPlci), 0u);
    const auto b3 = client.Until(0x83, 0x82, kBound);
    ASSERT_EQ(b3.size(), 2u);
    EXPECT_EQ(b3[0].address, kNcci);
    EXPECT_EQ(b3[1].address, kNcci);
    ASSERT_TRUE(endpoint->WaitForActiveCalls(1, kBound));

    // A poll and a unit command, mirrored as the console sends them, behind
    // the fill bytes a console keeps the channel busy with.
    std::vector<std::uint8_t> stream(32, 0xFF);
    // The poll goes first, so its acknowledge still carries 0. The command numbered 0 then moves
    // the unit on, and its acknowledge carries 1.
    for (const auto& frame : {PollFrame(), DataFrame(0, {0x12, 0x34})})
        stream.insert(stream.end(), frame.begin(), frame.end());
    // The handle is the test's own choice. The confirmation has to bring it back, which ties it to
    // this block.
    ASSERT_EQ(client.DataB3(kNcci, Mirrored(stream), 0x1001), 0u);
    const auto confirm = client.Until(0x86, 0x81, kBound);
    ASSERT_FALSE(confirm.empty());
    EXPECT_EQ(confirm.back().handle, 0x1001);
    EXPECT_EQ(confirm.back().info, 0);
    EXPECT_EQ(ReceiveFrames(client, 2), (std::vector<UnitFrame>{Ack(0), Ack(1)}));
    const auto taken = unit->WaitForTelegram(kBound);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->parameters, (std::vector<std::uint8_t>{0x12, 0x34}));

    // The unit's own telegram reaches the console through the B-channel.
    ASSERT_TRUE(unit->SendUnitTelegram({0x55, 0x66}));
    // Both acknowledges were taken above, so the first frame now has to be the unit's telegram.
    const auto unitFrames = ReceiveFrames(client, 1);
    ASSERT_EQ(unitFrames.size(), 1u);
    EXPECT_EQ(unitFrames[0].type, 0x6C);
    EXPECT_EQ(unitFrames[0].parameters, (std::vector<std::uint8_t>{0x55, 0x66}));

    // Torn down from the inside out, the B3 connection before the call that carries it. Each step
    // has to yield its confirmation (0x81) and then its indication (0x82), and nothing else.
    ASSERT_EQ(client.DisconnectB3(kNcci), 0u);
    const auto b3End = client.Until(0x84, 0x82, kBound);
    ASSERT_EQ(b3End.size(), 2u);
    EXPECT_EQ(b3End[0].subcommand, 0x81);
    ASSERT_EQ(client.Disconnect(kPlci), 0u);
    const auto end = client.Until(0x04, 0x82, kBound);
    ASSERT_EQ(end.size(), 2u);
    EXPECT_EQ(end[0].subcommand, 0x81);
    // An end the client asked for itself carries no cause, unlike the 0x3480 values of the ends
    // that come from the unit's side.
    EXPECT_EQ(end[1].reason, 0);
    EXPECT_TRUE(endpoint->WaitForActiveCalls(0, kBound));

    // The line is free again.
    EXPECT_TRUE(client.Call("891"));
}

// One way for the unit's side to end a call, with the cause the client must then be told. The name
// marks the failing case in the trace.
struct UnitSideEnd {
    const char* name;
    std::function<void(unitsim::SimulatedUnit&, unitsim::CapiEndpoint&)> end;
    std::uint8_t cause;
};

TEST_F(CapiEndpointTest, UnitSideDisconnectReachesTheClientWithItsCause)
{
    const UnitSideEnd cases[] = {
        {"hang-up with cause 34", [](auto&, auto& capi) { capi.HangUp(34); }, 34},
        {"the unit stops", [](auto& unit, auto&) { unit.Stop(); }, 16},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        Start();
        CapiClient client(endpoint->Port());
        ASSERT_EQ(client.RegisterResult(), 0u);
        ASSERT_TRUE(client.Call("891"));
        ASSERT_TRUE(endpoint->WaitForActiveCalls(1, kBound));
        item.end(*unit, *endpoint);
        const auto events = client.Until(0x04, 0x82, kBound);
        // Three messages in a fixed order: the cause, the end of the B3 connection, the end of the
        // call. The client has requested none of this, so no confirmation is among them.
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].command, 0x08);
        EXPECT_EQ(events[0].infoNumber, 0x0008);
        // The cause appears twice, each time with the top bit of its byte set. Cause 34 is 0x22,
        // giving 0xA2 here and the reason 0x34A2 below; cause 16 is 0x10, giving 0x90 and 0x3490.
        EXPECT_EQ(events[0].element, (std::vector<std::uint8_t>{0x80, static_cast<std::uint8_t>(0x80 | item.cause)}));
        EXPECT_EQ(events[1].command, 0x84);
        EXPECT_EQ(events[2].reason, 0x3480 | item.cause);
        EXPECT_TRUE(endpoint->WaitForActiveCalls(0, kBound));
    }
}

TEST_F(CapiEndpointTest, WrongNumberIsUnallocated)
{
    Start("891");
    CapiClient client(endpoint->Port());
    ASSERT_EQ(client.Connect("892"), 0u);
    const auto events = client.Until(0x04, 0x82, kBound);
    ASSERT_EQ(events.size(), 3u);
    // The request itself is confirmed without error; the refusal follows as messages of its own.
    // No B3 connection existed, so none is reported as ended.
    EXPECT_EQ(events[0].info, 0);
    // Cause 1 with the top bit set is 0x81, and the same byte ends the reason 0x3481.
    EXPECT_EQ(events[1].element, (std::vector<std::uint8_t>{0x80, 0x81}));
    EXPECT_EQ(events[2].reason, 0x3481);
}

TEST_F(CapiEndpointTest, AUnitHandedOverIsDialledByTheApplicationsRegisteredAfter)
{
    Start("891");
    // Registered before the second unit is handed over, this client goes on dialling the first one
    // under 891.
    CapiClient before(endpoint->Port());
    ASSERT_EQ(before.RegisterResult(), 0u);
    unitsim::SimulatedUnit second(unitsim::UnitOptions{.udp = false});
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(endpoint->Serve(second, "892"));

    CapiClient after(endpoint->Port());
    ASSERT_TRUE(after.Call("892"));
    ASSERT_TRUE(before.Call("891"));
    ASSERT_TRUE(endpoint->WaitForActiveCalls(2, kBound));
    // Only the call relayed to the second unit ends with it.
    second.Stop();
    const auto events = after.Until(0x04, 0x82, kBound);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().reason, 0x3480 | unitsim::CapiController::kNormalClearing);
    // The count falls from two to one: the call of the earlier client to the first unit stays up.
    EXPECT_TRUE(endpoint->WaitForActiveCalls(1, kBound));
}

TEST_F(CapiEndpointTest, ChannelCarriesAtMost8000BytesPerSecond)
{
    Start();
    CapiClient client(endpoint->Port());
    ASSERT_TRUE(client.Call("891"));
    // Seven blocks of 128 bytes: the channel needs 112 ms for them, so the
    // last confirmation cannot come sooner, however fast the machine.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::uint8_t> block(128, 0xFF);
    // All blocks are handed over without waiting for a confirmation in between, so the time
    // measured is the channel's and not that of seven round trips.
    for (std::uint16_t handle = 0; handle < 7; ++handle)
        ASSERT_EQ(client.DataB3(kNcci, block, handle), 0u);
    int confirmed = 0;
    // The counter doubles as the next handle expected, so confirmations must come in sending
    // order, 0 to 6. Other messages are passed over, and a wait that brings nothing ends the test.
    while (confirmed < 7) {
        const auto event = client.Next(kBound);
        ASSERT_TRUE(event);
        if (event->command == 0x86 && event->subcommand == 0x81) {
            EXPECT_EQ(event->handle, confirmed);
            EXPECT_EQ(event->info, 0);
            ++confirmed;
        }
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, 7 * 128 * unitsim::CapiController::kByteTime);
}

} // namespace
