// The CAPI application against a stand-in driver (messages handed in as the
// message thread would) and against the real libcapi20 of this machine, which
// has no controller.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "fake_capi_driver.h"
#include "link/capi_application.h"
#include "support/temp_dir.h"

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Records the arguments of the callbacks so that tests can compare whole sequences. Only
// OnStateChange passes the call on to the base class; the other overrides replace the base
// behaviour. The vectors have no lock, which suits tests that call Dispatch from their own thread.
class RecordingCapi : public CCapi {
public:
    using CCapi::CCapi;
    // Releases here and not just in the base class: once this destructor has finished, the vectors
    // are gone and virtual calls no longer reach these overrides, so a message thread must be done
    // with them before.
    ~RecordingCapi() override { Release(); }

    // Pairs of connection index and new state, in the order reported.
    std::vector<std::pair<int, int>> states;
    // Connection index, cause and diagnostic, with 0 for a missing diagnostic.
    std::vector<std::tuple<int, int, int>> causes;
    std::vector<int> connected;
    std::vector<int> disconnected;
    std::vector<CapiBytes> received;

protected:
    void OnStateChange(int index, int state) override
    {
        // Recorded before the base class runs, so a further change made from there would be listed
        // after this one.
        states.emplace_back(index, state);
        CCapi::OnStateChange(index, state);
    }
    void OnCauseInfo(int index, int cause, int diagnostic) override { causes.emplace_back(index, cause, diagnostic); }
    void OnConnected(int index) override { connected.push_back(index); }
    void OnDisconnected(int index) override { disconnected.push_back(index); }
    void OnDataReceived(int, const std::uint8_t* data, int length, std::uint16_t, std::uint16_t, bool&) override
    {
        // Copies the block, so later comparisons don't depend on how long the caller's buffer
        // lives.
        received.emplace_back(data, data + length);
    }
};

// Encodes the message and decodes it again, so a test hands Dispatch what a driver would deliver
// in wire format. A failed decode is reported, and the empty message returned instead keeps the
// test from reading an empty optional.
CapiMessage Message(CapiMessageWriter writer, std::span<const std::uint8_t> data = {})
{
    auto decoded = DecodeCapiMessage(writer.Finish(data));
    EXPECT_TRUE(decoded);
    return decoded.value_or(CapiMessage{});
}

// A confirmation starts with the info word, where 0 means success. For a CONNECT the number must
// be the connection index, because the request was sent under it and the confirmation is matched
// by it.
CapiMessageWriter Conf(std::uint8_t command, std::uint16_t number, std::uint32_t address, std::uint16_t info)
{
    auto writer = CapiMessageWriter(7, command, capi::kConf, number, address);
    writer.Word(info);
    return writer;
}

// Returns the writer unfinished, so callers can append the parameters of the particular
// indication.
CapiMessageWriter Ind(std::uint8_t command, std::uint32_t address)
{
    return CapiMessageWriter(7, command, capi::kInd, 0x20, address);
}

// (command, subcommand, address) of every message put since the last look.
std::vector<std::tuple<int, int, std::uint32_t>> Sent(FakeCapiDriver& driver)
{
    // Reads the CAPI header directly: command at byte 4, subcommand at 5, and controller, PLCI or
    // NCCI at 8 to 11, low byte first. Bytes 01 01 01 00 give 0x10101.
    std::vector<std::tuple<int, int, std::uint32_t>> sent;
    for (const CapiBytes& bytes : driver.Puts()) {
        // The top byte is widened to unsigned before the shift, as shifting it as an int could
        // reach the sign bit.
        const std::uint32_t address =
            bytes[8] | (bytes[9] << 8) | (bytes[10] << 16) | (static_cast<std::uint32_t>(bytes[11]) << 24);
        sent.emplace_back(bytes[4], bytes[5], address);
    }
    // Clearing makes successive calls return successive parts of the traffic, so a test can check
    // one phase at a time.
    driver.ClearPuts();
    return sent;
}

struct CapiFixture : ::testing::Test {
    // Must stand before capi, which is constructed from it; members are initialised in the order
    // of declaration.
    std::shared_ptr<FakeCapiDriver> driver = std::make_shared<FakeCapiDriver>();
    // Not registered by the fixture, so no message thread runs unless a test calls Register; the
    // others drive the call with Dispatch alone.
    RecordingCapi capi{driver};

    // Dials and runs the call up to the B3 connection: PLCI 0x101, NCCI 0x10101.
    int ConnectCall()
    {
        // Plays the network's side of the call step by step. EXPECT is used because ASSERT can't
        // be used in a function that returns a value.
        int index = -1;
        EXPECT_EQ(capi.Connect(index, "891", "", "", 4, 0, 0, 0, {}), 0u);
        // Ties PLCI 0x101 to the record: the message number is the index Connect gave out, and
        // later messages name only the address.
        capi.Dispatch(Message(Conf(capi::kConnect, static_cast<std::uint16_t>(index), 0x101, 0)));
        capi.Dispatch(Message(Ind(capi::kConnectActive, 0x101)));
        // The NCCI contains its PLCI: the low word of 0x10101 is 0x101, with connection 1 in the
        // high word.
        capi.Dispatch(Message(Conf(capi::kConnectB3, 0, 0x10101, 0)));
        capi.Dispatch(Message(Ind(capi::kConnectB3Active, 0x10101)));
        return index;
    }
};

TEST_F(CapiFixture, RegisterParametersWithinTheLimitsOnly)
{
    struct Case {
        int c, b, n;
        bool accepted;
    };
    // The accepted case must stay last, since the refused ones are checked against the defaults of
    // 2 connections, 7 blocks and 2048 bytes.
    for (const Case& test : {Case{3, 7, 128, false}, Case{1, 8, 128, false}, Case{1, 7, 2049, false},
                             Case{0, 7, 128, false}, Case{1, 1, 128, false}, Case{1, 7, 128, true}}) {
        EXPECT_EQ(capi.SetRegisterParameters(test.c, test.b, test.n), test.accepted) << test.c << test.b << test.n;
        if (!test.accepted) {
            // A refused call must change nothing, not even the values that were within their
            // limits.
            EXPECT_EQ(capi.GetMaxLogicalConnections(), 2);
            EXPECT_EQ(capi.GetMaxB3Blocks(), 7);
            EXPECT_EQ(capi.GetMaxB3DataLength(), 2048);
            EXPECT_EQ(capi.GetMessageBufferSize(), 3072);
        }
    }
    // The buffer follows the number of connections: 2048 for one, against 3072 for the default
    // two.
    EXPECT_EQ(capi.GetMessageBufferSize(), 2048);
    EXPECT_EQ(capi.GetMaxB3DataLength(), 128);

    // A length of 100 is accepted, but the driver is registered with 128, so short lengths are
    // raised at registration.
    ASSERT_TRUE(capi.SetRegisterParameters(1, 7, 100));
    ASSERT_TRUE(capi.Register());
    EXPECT_EQ(driver->registeredB3Size, 128u);
    EXPECT_EQ(capi.GetControllerCount(), 1);
    // Controllers count from 1; with no call yet, the first one has a free channel.
    EXPECT_EQ(capi.FindFreeController(), 1);
}

TEST(CapiRegistration, FailsWithTheCauseOfTheMissingPiece)
{
    // prepare is a plain function pointer, which lambdas without captures convert to; it breaks
    // one thing in a driver that otherwise works.
    struct Case {
        const char* what;
        void (*prepare)(FakeCapiDriver&);
        unsigned lastError;
    };
    // A missing library and a CAPI that is not installed both give error 1, and no controller
    // gives 2. A refused registration passes the driver's own code through, here 0x1005.
    const Case cases[] = {
        {"no library", [](FakeCapiDriver& d) { d.available = false; }, 1},
        {"not installed", [](FakeCapiDriver& d) { d.installed = 0x1009; }, 1},
        {"no controller", [](FakeCapiDriver& d) { d.controllers = 0; }, 2},
        {"register refused", [](FakeCapiDriver& d) { d.registerResult = 0x1005; }, 0x1005},
    };
    for (const Case& test : cases) {
        auto driver = std::make_shared<FakeCapiDriver>();
        test.prepare(*driver);
        RecordingCapi capi(driver);
        EXPECT_FALSE(capi.Register()) << test.what;
        EXPECT_EQ(capi.GetLastError(), test.lastError) << test.what;
        EXPECT_FALSE(capi.IsRegistered()) << test.what;
    }
}

TEST(CapiRegistration, RealLibcapi20WithoutControllerOrLibraryFails)
{
    // No ".capi20rc" may point the library at a remote controller.
    testsupport::TempDir home;
    const char* oldHome = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned; after that oldHome
    // serves only as a null check.
    const std::string saved = oldHome ? oldHome : "";
    // Must happen before the library is first used, so that it looks for its settings in the empty
    // directory.
    setenv("HOME", home.Path().c_str(), 1);
    {
        // The scope destroys the application, and with it its hold on the library, before the next
        // one is created; the check at the end depends on that.
        RecordingCapi capi;
        EXPECT_FALSE(capi.Register());
        EXPECT_EQ(capi.GetLastError(), 1u);
        int index = -1;
        // Every put fails: no application is registered.
        EXPECT_NE(capi.Connect(index, "891", "", "", 4, 0, 0, 0, {}), 0u);
        EXPECT_EQ(index, -1);
    }
    {
        // A name that can't be loaded must end in the same error 1 as a library without a
        // controller.
        RecordingCapi missing(AcquireCapiLibrary("libqx4-no-such-capi.so"));
        EXPECT_FALSE(missing.Register());
        EXPECT_EQ(missing.GetLastError(), 1u);
    }
    if (oldHome)
        setenv("HOME", saved.c_str(), 1);
    EXPECT_FALSE(IsCapiLibraryLoaded()); // the last user let go of it
}

// The library's remote driver writes to its controller's socket; a controller
// that went away must cost a failed write, not the program (SIGPIPE).
TEST(CapiRegistration, ABrokenPipeAfterLoadingTheLibraryIsAFailedWrite)
{
    // In this style the child starts the test program afresh instead of going on from a fork, so
    // it doesn't inherit the state that other tests and their threads left behind.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With the reading end closed, the write raises SIGPIPE, whose default action kills the
    // process. The child exits with 0 only if the library was loaded and the write came back with
    // EPIPE; a death by signal is no exit code and fails the test. Exit code 2 means that the pipe
    // could not be created.
    EXPECT_EXIT(
        {
            const auto library = AcquireCapiLibrary(kCapiLibraryName);
            int ends[2];
            if (pipe(ends) != 0)
                std::_Exit(2);
            close(ends[0]);
            const bool failed = write(ends[1], "x", 1) == -1 && errno == EPIPE;
            std::_Exit(failed && library ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(CapiFixture, DialStringsAndCipMasks)
{
    struct Case {
        const char* number;
        std::uint32_t mask;
        std::string dialled;
        std::uint16_t cip;
    };
    // What stands before a dash is dropped, so "0-891" dials "891", but with nothing after the
    // dash the string is dialled whole. The CIP value is the number of the lowest bit set in the
    // mask: 4 gives 2, 0x30 has bits 4 and 5 and gives 4, and an empty mask gives 0.
    for (const Case& test : {Case{"0-891", 4, "891", 2}, Case{"12-", 0, "12-", 0}, Case{"-", 0x30, "-", 4},
                             Case{"891", 0x80000000, "891", 31}}) {
        driver->ClearPuts();
        int index = -1;
        ASSERT_EQ(capi.Connect(index, test.number, "", "5", test.mask, 0, 0, 0, {}), 0u);
        const CapiBytes bytes = driver->Puts().at(0);
        const auto request = DecodeCapiMessage(bytes);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->number, index);
        // The parameters begin after the 12-byte header, with the CIP value as a word, low byte
        // first.
        EXPECT_EQ(bytes[12] | (bytes[13] << 8), test.cip) << test.number;
        // Byte 14 is the length of the called number and doesn't count itself. For "891" it is 4:
        // the type octet 0x80 and three digits.
        const CapiBytes called(bytes.begin() + 14, bytes.begin() + 14 + 1 + bytes[14]);
        CapiBytes expected{static_cast<std::uint8_t>(test.dialled.size() + 1), 0x80};
        expected.insert(expected.end(), test.dialled.begin(), test.dialled.end());
        EXPECT_EQ(called, expected) << test.number;
        EXPECT_EQ(capi.GetConnection(index).cipValue, test.cip);
        // Gives the record back, so the cases don't use up the limited number of connections.
        capi.FreeConnection(index);
    }
}

// The whole parameter part of an outgoing call's CONNECT_REQ, byte by byte.
TEST_F(CapiFixture, ConnectRequestCarriesCallingNumberBProtocolAndHighLayerCompatibility)
{
    int index = -1;
    // Given without a length byte; the request has to add it, which makes 0x02, 0x11, 0x22.
    const std::uint8_t b3Configuration[] = {0x11, 0x22};
    ASSERT_EQ(capi.Connect(index, "0-891", "17", "4455", 4, 0, 0, 0, b3Configuration), 0u);
    const CapiBytes bytes = driver->Puts().at(0);
    // Guards the iterator arithmetic below, which would run past the end of a shorter message.
    ASSERT_GE(bytes.size(), 12u);
    const CapiBytes parameters(bytes.begin() + 12, bytes.end());
    // Lengths count the bytes after them. The B protocol's 0x0B is 11: three words make 6, two
    // empty configurations 2, and the B3 configuration with its length byte 3.
    const CapiBytes expected{
        0x02, 0x00,                               // CIP value 2
        0x04, 0x80, '8',  '9',  '1',              // called party number
        0x06, 0x00, 0x80, '4',  '4',  '5',  '5',  // calling party number, presentation allowed
        0x03, 0xA0, '1',  '7',                    // called party subaddress
        0x00,                                     // calling party subaddress
        0x0B, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, // B protocol 1, 1, 0
        0x00, 0x00, 0x02, 0x11, 0x22,             //   B1, B2 configuration empty; B3 configuration
        0x00,                                     // BC
        0x00,                                     // LLC
        0x03, 0x91, 0x5F, 0xE1,                   // HLC
        0x00,                                     // additional information
    };
    EXPECT_EQ(parameters, expected);
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), static_cast<int>(bytes.size())); // the message length
    capi.FreeConnection(index);
}

TEST_F(CapiFixture, NinthConnectIsAResourceErrorAndAFailedPutFreesTheRecord)
{
    // Takes up all eight records, which are handed out in ascending order from 0.
    for (int i = 0; i < 8; ++i) {
        int index = -1;
        ASSERT_EQ(capi.Connect(index, "891", "", "", 4, 0, 0, 0, {}), 0u);
        EXPECT_EQ(index, i);
    }
    // Starts at a plausible value to prove that a failed Connect sets the index to -1 rather than
    // leaving it alone.
    int index = 5;
    EXPECT_EQ(capi.Connect(index, "891", "", "", 4, 0, 0, 0, {}), 0x1108u);
    EXPECT_EQ(index, -1);

    // Frees a record first, so the next Connect gets past the resource check and fails only at the
    // put, whose code it must return.
    capi.FreeConnection(2);
    driver->putResult = 0x1101;
    EXPECT_EQ(capi.Connect(index, "891", "", "", 4, 0, 0, 0, {}), 0x1101u);
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(capi.GetConnection(2).inUse);
}

TEST_F(CapiFixture, FailedConnectConfirmationEndsTheCall)
{
    // Four calls are open so that index 3 is not the first record: the confirmation must find its
    // call by message number.
    for (int i = 0; i < 4; ++i) {
        int index = -1;
        capi.Connect(index, "891", "", "", 4, 0, 0, 0, {});
    }
    capi.Dispatch(Message(Conf(capi::kConnect, 3, 0x101, 0x2002)));
    // Connect itself reports no state, or the other three calls would be listed. The confirmation
    // takes the call to state 1 even though its info 0x2002 is an error, and then ends it with
    // state 0.
    EXPECT_EQ(capi.states, (std::vector<std::pair<int, int>>{{3, 1}, {3, 0}}));
    EXPECT_FALSE(capi.GetConnection(3).inUse);
    EXPECT_EQ(capi.disconnected, std::vector<int>{3});
}

TEST_F(CapiFixture, OutgoingCallAndLocalDisconnectRunTheFullSequence)
{
    const int index = ConnectCall();
    EXPECT_EQ(capi.states, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
    EXPECT_EQ(capi.connected, std::vector<int>{0});
    // The CONNECT_REQ is addressed to controller 1, as there is no PLCI yet. Activation is
    // answered first, and only then is the B3 connection requested.
    EXPECT_EQ(Sent(*driver),
              (std::vector<std::tuple<int, int, std::uint32_t>>{{capi::kConnect, capi::kReq, 1},
                                                                {capi::kConnectActive, capi::kResp, 0x101},
                                                                {capi::kConnectB3, capi::kReq, 0x101},
                                                                {capi::kConnectB3Active, capi::kResp, 0x10101}}));

    // Data flows only while the B3 connection is up.
    const std::uint8_t block[] = {1, 2, 3};
    EXPECT_EQ(capi.DataB3Request(index, block, 3, 0x1001), 0u);
    // Also takes the data request out of the driver's record, so that the comparison after the
    // disconnect starts with the DISCONNECT_B3_REQ.
    const auto data = Sent(*driver);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(std::get<0>(data[0]), capi::kDataB3);

    capi.states.clear();
    // Only starts the teardown; the messages below carry it on. The call is taken down from the
    // top, first the B3 connection and then the PLCI.
    ASSERT_EQ(capi.Disconnect(index), 0u);
    capi.Dispatch(Message(Conf(capi::kDisconnectB3, 0, 0x10101, 0)));
    capi.Dispatch(Message(Ind(capi::kDisconnectB3, 0x10101).Word(0).EmptyStruct()));
    capi.Dispatch(Message(Conf(capi::kDisconnect, 0, 0x101, 0)));
    capi.Dispatch(Message(Ind(capi::kDisconnect, 0x101).Word(0x3490)));
    // State 5 lasts while the B3 connection closes, 2 is the connected PLCI without it, 6 is the
    // PLCI closing, and 0 is the end.
    EXPECT_EQ(capi.states, (std::vector<std::pair<int, int>>{{0, 5}, {0, 2}, {0, 6}, {0, 0}}));
    EXPECT_EQ(Sent(*driver),
              (std::vector<std::tuple<int, int, std::uint32_t>>{{capi::kDisconnectB3, capi::kReq, 0x10101},
                                                                {capi::kDisconnectB3, capi::kResp, 0x10101},
                                                                {capi::kDisconnect, capi::kReq, 0x101},
                                                                {capi::kDisconnect, capi::kResp, 0x101}}));
    EXPECT_FALSE(capi.GetConnection(index).inUse);
    // Data for a finished call is dropped quietly: the result is still 0, but nothing reaches the
    // driver.
    EXPECT_EQ(capi.DataB3Request(index, block, 3, 0x1002), 0u);
    EXPECT_TRUE(Sent(*driver).empty());
}

TEST_F(CapiFixture, CauseElementsOfInfoIndications)
{
    ConnectCall();
    struct Case {
        std::uint16_t infoNumber;
        CapiBytes element;
        // An empty optional means that OnCauseInfo must not be called.
        std::optional<std::tuple<int, int, int>> reported;
    };
    // Only info number 8 carries a cause, so 0x8008 is passed over. The cause is the low 7 bits of
    // its octet: 0x90 gives 16, and 0x95 gives 21, which is reported only with its diagnostic. If
    // the top bit of the first octet is clear, as in 0x00 or 0x40, another octet comes before the
    // cause; in the fifth case that makes 0x9F the cause, 31.
    const Case cases[] = {
        {8, {0x02, 0x80, 0x95}, std::nullopt},
        {8, {0x03, 0x80, 0x95, 0x41}, std::tuple{0, 21, 0x41}},
        {8, {0x02, 0x80, 0x90}, std::tuple{0, 16, 0}},
        {0x8008, {0x02, 0x80, 0x90}, std::nullopt},
        {8, {0x03, 0x00, 0x11, 0x9F}, std::tuple{0, 31, 0}}, // octet 3a present
        {8, {0x02, 0x00, 0x11}, std::nullopt},               // cause octet beyond the struct
        {8, {0x02, 0x40, 0x90}, std::nullopt},
        {8, {0x01, 0x80}, std::nullopt},
        {8, {0x00}, std::nullopt},
    };
    for (const Case& test : cases) {
        capi.causes.clear();
        driver->ClearPuts();
        // RawStruct gets the element with its own length byte, which lets the cases choose lengths
        // too short for a cause.
        capi.Dispatch(Message(Ind(capi::kInfo, 0x101).Word(test.infoNumber).RawStruct(test.element)));
        if (test.reported)
            EXPECT_EQ(capi.causes, std::vector{*test.reported});
        else
            EXPECT_TRUE(capi.causes.empty());
        // The response is due whether or not a cause was found, and exactly once.
        EXPECT_EQ(Sent(*driver), (std::vector<std::tuple<int, int, std::uint32_t>>{{capi::kInfo, capi::kResp, 0x101}}));
    }
}

TEST_F(CapiFixture, ReceivedBlocksAreHandedOnAndAnswered)
{
    ConnectCall();
    driver->ClearPuts();
    // Builds the fixed parameters: 32-bit data pointer, length, handle 9, flags and 64-bit
    // pointer. Both pointers are 0; the block itself is appended by Message.
    const auto dataInd = [](std::span<const std::uint8_t> bytes) {
        return Ind(capi::kDataB3, 0x10101)
            .Dword(0)
            .Word(static_cast<std::uint16_t>(bytes.size()))
            .Word(9)
            .Word(0)
            .Qword(0);
    };
    // An empty block is neither handed on nor answered.
    capi.Dispatch(Message(dataInd({}), {}));
    EXPECT_TRUE(capi.received.empty());
    EXPECT_TRUE(Sent(*driver).empty());

    const std::uint8_t bytes[] = {0x7F, 0x01};
    capi.Dispatch(Message(dataInd(bytes), bytes));
    EXPECT_EQ(capi.received, (std::vector<CapiBytes>{CapiBytes{0x7F, 0x01}}));
    EXPECT_EQ(Sent(*driver), (std::vector<std::tuple<int, int, std::uint32_t>>{{capi::kDataB3, capi::kResp, 0x10101}}));
}

TEST_F(CapiFixture, IncomingCallIsAlertedAndTakesAChannelWhileOneIsFree)
{
    ASSERT_TRUE(capi.Register()); // one controller, two B-channels
    // Two octets of number type and presentation come before the digits and must not show up in
    // GetCallingNumber.
    const std::uint8_t calling[] = {0x00, 0x80, '8', '9', '1'};
    const auto connectInd = [&](std::uint32_t plci) {
        return Message(Ind(capi::kConnect, plci).Word(1).EmptyStruct().Struct(calling).EmptyStruct());
    };
    // The low byte of a PLCI is the controller, so 0x101 and 0x201 are two calls on controller 1
    // and use up both of its channels.
    capi.Dispatch(connectInd(0x101));
    capi.Dispatch(connectInd(0x201));
    EXPECT_EQ(capi.states, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}}));
    EXPECT_EQ(capi.GetConnection(1).GetCallingNumber(), "891");
    EXPECT_EQ(capi.GetCallClass(1), 1);
    EXPECT_EQ(capi.FindFreeController(), -1);
    EXPECT_EQ(Sent(*driver), (std::vector<std::tuple<int, int, std::uint32_t>>{{capi::kAlert, capi::kReq, 0x101},
                                                                               {capi::kAlert, capi::kReq, 0x201}}));

    // No channel left: the third call is alerted, then rejected.
    capi.Dispatch(connectInd(0x301));
    // Uses Puts instead of Sent because the reject value lies in the parameters, at byte 12, which
    // Sent doesn't return.
    const auto rejected = driver->Puts();
    ASSERT_EQ(rejected.size(), 2u);
    EXPECT_EQ(rejected[1][4], capi::kConnect);
    EXPECT_EQ(rejected[1][5], capi::kResp);
    EXPECT_EQ(rejected[1][12], 2); // Reject: call rejected
    // The rejected call reports no state; the list still holds the two entries of the accepted
    // calls.
    EXPECT_EQ(capi.states.size(), 2u);

    // The first call ends: its channel is free again.
    capi.Dispatch(Message(Ind(capi::kDisconnect, 0x101).Word(0x3490)));
    EXPECT_EQ(capi.disconnected, std::vector<int>{0});
    EXPECT_EQ(capi.FindFreeController(), 1);

    // An indication for no record reaches the derived class with index -1 only for states 0 and 4.
    capi.states.clear();
    capi.disconnected.clear();
    // The active indication for an unknown NCCI is state 4 and reaches OnConnected with -1; the
    // disconnect after it must not add a second entry.
    capi.Dispatch(Message(Ind(capi::kConnectB3Active, 0x99999)));
    capi.Dispatch(Message(Ind(capi::kDisconnectB3, 0x99999).Word(0).EmptyStruct()));
    EXPECT_EQ(capi.connected, std::vector<int>{-1});
}

TEST_F(CapiFixture, MessageThreadTakesAtMostSixPerSignal)
{
    ASSERT_TRUE(capi.Register());
    std::vector<CapiBytes> messages;
    messages.reserve(8);
    for (int i = 0; i < 8; ++i)
        messages.push_back(CapiMessageWriter(7, capi::kInfo, capi::kInd, static_cast<std::uint16_t>(i), 0x999)
                               .Word(8)
                               .EmptyStruct()
                               .Finish());
    // Queued in one go so that more than six messages wait behind one signal and the limit has to
    // take effect.
    driver->Queue(std::move(messages));
    ASSERT_TRUE(driver->WaitUntilQueueEmpty(10s));
    // Ends the message thread before the log is read, so that nothing is added to it meanwhile.
    ASSERT_TRUE(capi.Release());
    const std::string log = driver->Log();
    // Here w is a wait and g a get: after six messages the thread waits again before it takes the
    // seventh. Only nine characters are compared, as what follows is not part of the rule.
    EXPECT_EQ(log.substr(0, 9), "wggggggwg") << log;
    EXPECT_EQ(driver->Puts().size(), 8u); // every indication answered
}

TEST(CapiRelease, ThreadThatOutlastsTheReleaseKeepsWhatItUses)
{
    auto driver = std::make_shared<FakeCapiDriver>();
    // Holds the message thread inside the driver's wait until OpenGate, longer than Release is
    // willing to wait.
    driver->gateWaits = true;
    {
        auto capi = std::make_unique<RecordingCapi>(driver);
        ASSERT_TRUE(capi->Register());
        // Without this the release could come before the thread has entered its wait, and the case
        // would not be tested.
        ASSERT_TRUE(driver->WaitUntilInGate(10s));
        // Bait: a thread that went on as usual after waking would take this message and answer it.
        driver->Queue({CapiMessageWriter(7, capi::kInfo, capi::kInd, 1, 0x101).Word(8).EmptyStruct().Finish()});
        capi->Release(); // the thread is still in its wait after 500 ms
        EXPECT_FALSE(capi->IsRegistered());
        // Destroys the application while the thread is still alive, so from here on the thread may
        // use only what it holds itself.
        capi.reset();
    }
    // The application is gone; the thread wakes up and must not touch it.
    EXPECT_GT(driver.use_count(), 1); // the thread still holds the driver
    driver->OpenGate();
    // Polls for at most 1000 * 10 ms = 10 s. A count of 1 means that the thread has let go of the
    // driver and only the test still holds it, so Puts can then be read without a race.
    for (int i = 0; i < 1000 && driver.use_count() > 1; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(driver.use_count(), 1);
    EXPECT_TRUE(driver->Puts().empty()); // the queued message was not dispatched
}

} // namespace
