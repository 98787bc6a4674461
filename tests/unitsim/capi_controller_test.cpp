// The remote-CAPI framing and the unit's CAPI controller without sockets:
// frames cut anywhere, lengths that do not agree, and the B-channel's pace
// and limits on a clock the test moves.
#include "unitsim/capi_controller.h"
#include "unitsim/rcapi_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using unitsim::CapiController;
using unitsim::CapiMessage;
using Bytes = std::vector<std::uint8_t>;
namespace capi = unitsim::capi;

// Builds a message with a fixed application 1 and number 7. Parameters and data stay separate, so
// a test can announce one data length and attach another.
CapiMessage Message(std::uint8_t command, std::uint8_t subcommand, Bytes parameters, Bytes data = {})
{
    CapiMessage message;
    message.application = 1;
    message.command = command;
    message.subcommand = subcommand;
    message.number = 7;
    message.parameters = std::move(parameters);
    message.data = std::move(data);
    return message;
}

TEST(RcapiCodec, FramesCutAnywhereComeOutWhole)
{
    const CapiMessage sent = Message(capi::kDataB3, capi::kInd, {1, 2, 3, 4}, {0xAA, 0xBB});
    const Bytes frame = unitsim::EncodeRcapiFrame(sent);
    // Frame length, CAPI header, parameters and data: 16 bytes. The CAPI length checked below is
    // 12, because it counts the header and parameters but not the data.
    ASSERT_EQ(frame.size(), 2u + 8u + 4u + 2u);
    EXPECT_EQ(frame[0], 0);
    EXPECT_EQ(frame[1], 16); // the whole frame, most significant byte first
    EXPECT_EQ(frame[2], 12); // the CAPI length, least significant first
    Bytes twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    // Two frames make 32 bytes, cut at each of the 33 places: inside a length field (1), between
    // the frames (16), and at both ends, where one Feed gets nothing.
    for (std::size_t cut = 0; cut <= twice.size(); ++cut) {
        unitsim::RcapiFrameReader reader;
        reader.Feed(std::span(twice).first(cut));
        reader.Feed(std::span(twice).subspan(cut));
        for (int i = 0; i < 2; ++i) {
            const auto part = reader.Next();
            ASSERT_TRUE(part) << cut;
            std::string error;
            const auto decoded = unitsim::DecodeCapiMessage(*part, error);
            ASSERT_TRUE(decoded) << error;
            EXPECT_EQ(decoded->parameters, sent.parameters);
            EXPECT_EQ(decoded->data, sent.data);
            EXPECT_EQ(decoded->number, 7);
        }
        // After two frames nothing may be left over, whatever the cut.
        EXPECT_FALSE(reader.Next());
    }
}

TEST(RcapiCodec, BrokenLengthsAreRefused)
{
    unitsim::RcapiFrameReader reader;
    // All five announced bytes are there, so Next is not just waiting for more: two length bytes
    // and three others cannot hold the 8-byte header. Broken tells this apart from an unfinished
    // frame.
    reader.Feed(Bytes{0x00, 0x05, 1, 2, 3});
    EXPECT_FALSE(reader.Next());
    EXPECT_TRUE(reader.Broken());

    struct Case {
        const char* name;
        Bytes frame;
        bool sound;
    };
    // These frames start at the CAPI length, without the two-byte frame length. A length of 0
    // passes only for the driver registration; the same zero on a data request is refused.
    const Case cases[] = {
        {"shorter than a header", {8, 0, 1, 0}, false},
        {"CAPI length beyond the frame", {20, 0, 1, 0, 0x86, 0x82, 0, 0, 1, 2}, false},
        {"CAPI length inside the header", {4, 0, 1, 0, 0x86, 0x82, 0, 0}, false},
        {"driver registration with length 0", {0, 0, 0, 0, 0xF2, 0xFF, 0, 0, 1, 2, 3}, true},
        {"ordinary message with length 0", {0, 0, 0, 0, 0x86, 0x80, 0, 0, 1, 2, 3}, false},
    };
    for (const auto& item : cases) {
        std::string error;
        EXPECT_EQ(unitsim::DecodeCapiMessage(item.frame, error).has_value(), item.sound) << item.name;
    }
}

TEST(RcapiCodec, ReaderStopsAtTheEndOfItsBytes)
{
    const Bytes bytes{1, 2, 0xFF, 3, 0};
    unitsim::CapiParameterReader reader(bytes);
    EXPECT_EQ(reader.Word(), 0x0201);
    EXPECT_EQ(reader.Struct(), (Bytes{}));
    EXPECT_TRUE(reader.Short()); // 0xFF announced a word length of 3 with nothing behind it
    // Reading past the end gives zero and touches no memory behind the bytes.
    EXPECT_EQ(reader.Dword(), 0u);
}

// Runs the controller with hooks in place of sockets and a unit: what it sends is decoded into
// `sent`, and what it passes to the unit is gathered in `toUnit`.
class ControllerTest : public ::testing::Test {
protected:
    using Clock = CapiController::Clock;

    ControllerTest()
    {
        CapiController::Hooks hooks;
        // Both results are dereferenced unchecked, so each call has to bring exactly one whole,
        // decodable frame.
        hooks.send = [this](Bytes frame) {
            unitsim::RcapiFrameReader reader;
            reader.Feed(frame);
            std::string error;
            sent.push_back(*unitsim::DecodeCapiMessage(*reader.Next(), error));
        };
        hooks.openUnit = [] {
            return true;
        };
        hooks.toUnit = [this](std::span<const std::uint8_t> bytes) {
            toUnit.insert(toUnit.end(), bytes.begin(), bytes.end());
        };
        hooks.closeUnit = [] {
        };
        controller = std::make_unique<CapiController>(std::move(hooks), "");
    }

    void Put(const CapiMessage& message)
    {
        const Bytes frame = unitsim::EncodeRcapiFrame(message);
        // OnFrame takes a frame as the reader hands it out, so the two length bytes are dropped. A
        // failed assertion here ends only this helper, not the test that called it.
        ASSERT_TRUE(controller->OnFrame(std::span(frame).subspan(2), now));
    }

    // Registers for one connection with 7 blocks of 128 bytes, dials 891 and opens B3 on PLCI
    // 0x0101, in the order the connection needs. Clearing `sent` lets the tests count from their
    // own first message.
    void Up()
    {
        Put(Message(capi::kRegister, capi::kDriverSub, {0, 0, 0, 0, 0, 8, 1, 0, 7, 0, 128, 0, 2}));
        Put(Message(capi::kConnect, capi::kReq, {1, 0, 0, 0, 2, 0, 4, 0x80, '8', '9', '1'}));
        Put(Message(capi::kConnectB3, capi::kReq, {1, 1, 0, 0, 0}));
        ASSERT_TRUE(controller->B3Active());
        sent.clear();
    }

    // `length` is only the announced length; the data itself is given to Message.
    Bytes DataRequest(std::uint16_t handle, std::size_t length)
    {
        return unitsim::CapiParameterWriter()
            .Dword(CapiController::kNcci)
            .Dword(0)
            .Word(static_cast<std::uint16_t>(length))
            .Word(handle)
            .Word(0)
            .Take();
    }

    // `now` stays put: tests pass later times to Tick as offsets from it. The controller is
    // declared last and so destroyed first, while the vectors its hooks write to still exist.
    Clock::time_point now{};
    std::vector<CapiMessage> sent;
    Bytes toUnit;
    std::unique_ptr<CapiController> controller;
};

TEST_F(ControllerTest, RegistrationParameters)
{
    struct Case {
        std::uint16_t connections, blocks, length;
        std::uint16_t info;
    };
    // Seven blocks pass and eight do not; 2048 bytes pass and 2049 do not; zero connections are
    // refused. All cases register on the same controller, one after the other.
    const Case cases[] = {
        {1, 7, 128, 0}, {1, 8, 128, 0x2007}, {0, 7, 128, 0x2007}, {1, 7, 2049, 0x2007}, {1, 1, 2048, 0}};
    for (const auto& item : cases) {
        sent.clear();
        Put(Message(capi::kRegister, capi::kDriverSub,
                    unitsim::CapiParameterWriter()
                        .Dword(0)
                        .Word(2048)
                        .Word(item.connections)
                        .Word(item.blocks)
                        .Word(item.length)
                        .Byte(2)
                        .Take()));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, capi::kRegisterAnswer);
        EXPECT_EQ(unitsim::CapiParameterReader(sent[0].parameters).Word(), item.info)
            << item.blocks << " " << item.length;
    }
}

TEST_F(ControllerTest, RequestsAreConfirmedAtTheChannelsPaceAndMirrored)
{
    Up();
    Put(Message(capi::kDataB3, capi::kReq, DataRequest(1, 80), Bytes(80, 0x7F)));
    Put(Message(capi::kDataB3, capi::kReq, DataRequest(2, 40), Bytes(40, 0x01)));
    // A byte takes 125 us, so 80 bytes take 10 ms: one microsecond earlier nothing is confirmed.
    controller->Tick(now + std::chrono::microseconds(125 * 80 - 1));
    EXPECT_TRUE(sent.empty());
    controller->Tick(now + std::chrono::microseconds(125 * 80));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(toUnit, Bytes(80, 0xFE)); // a 0x7F on the line is the frame start 0xFE
    // The 40 bytes of the second block start after the first block, not beside it, so they are
    // through at 15 ms.
    controller->Tick(now + std::chrono::microseconds(125 * 120));
    ASSERT_EQ(sent.size(), 2u);
    unitsim::CapiParameterReader second(sent[1].parameters);
    EXPECT_EQ(second.Dword(), CapiController::kNcci);
    EXPECT_EQ(second.Word(), 2);
    EXPECT_EQ(toUnit.back(), 0x80);
}

TEST_F(ControllerTest, BlocksBeyondTheRegisteredLimitsAreRefused)
{
    Up();
    // No Tick runs in this test, so these seven stay unconfirmed and fill the registered limit;
    // only the three refusals below are sent.
    for (std::uint16_t handle = 0; handle < 7; ++handle)
        Put(Message(capi::kDataB3, capi::kReq, DataRequest(handle, 128), Bytes(128, 0xFF)));
    Put(Message(capi::kDataB3, capi::kReq, DataRequest(7, 128), Bytes(128, 0xFF)));
    Put(Message(capi::kDataB3, capi::kReq, DataRequest(8, 129), Bytes(129, 0xFF)));
    Put(Message(capi::kDataB3, capi::kReq, DataRequest(9, 20), Bytes(10, 0xFF)));
    ASSERT_EQ(sent.size(), 3u);
    // Handle 7 is one block too many, 8 is a byte too long, and 9 announces 20 bytes but brings
    // 10. The last two get 0x2007 although the queue is full, so the length is checked before the
    // number of blocks.
    const std::uint16_t expected[][2] = {{7, 0x1008}, {8, 0x2007}, {9, 0x2007}};
    for (std::size_t i = 0; i < 3; ++i) {
        unitsim::CapiParameterReader reader(sent[i].parameters);
        reader.Dword();
        EXPECT_EQ(reader.Word(), expected[i][0]);
        EXPECT_EQ(reader.Word(), expected[i][1]);
    }
}

TEST_F(ControllerTest, UnitBytesLeaveInPacedBlocksWhileAnswered)
{
    Up();
    controller->FromUnit(Bytes(1000, 0x01));
    controller->Tick(now);
    // Seven blocks unanswered at most, 128 bytes each, one per 16 ms of channel time.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, Bytes(128, 0x80));
    // Nine more block times pass, but sending stops at the seventh block because none has been
    // answered.
    for (int block = 1; block < 10; ++block)
        controller->Tick(now + block * 128 * CapiController::kByteTime);
    EXPECT_EQ(sent.size(), 7u);
    // Answering handle 0, the first block, frees one place. The eighth block then takes the
    // remaining 1000 - 896 = 104 bytes without waiting to be filled.
    Put(Message(capi::kDataB3, capi::kResp,
                unitsim::CapiParameterWriter().Dword(CapiController::kNcci).Word(0).Take()));
    controller->Tick(now + 10 * 128 * CapiController::kByteTime);
    EXPECT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent.back().data.size(), 1000u - 7 * 128);
}

} // namespace
