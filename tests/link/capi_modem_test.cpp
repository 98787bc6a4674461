// The ISDN transport over a stand-in CAPI driver: the B-channel block stream of
// the bridge (messages handed in as the message thread would), and the whole
// transport with its threads: dialling, data both ways, a clear from the far
// side with its cause (not dialled again), and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "app/profile_storage.h"
#include "fake_capi_driver.h"
#include "frame_bytes.h"
#include "link/capi_bit_mirror.h"
#include "link/capi_bridge.h"
#include "link/capi_modem.h"
#include "link/telegram.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// The longest any wait may take before the test fails. Waits end as soon as their condition holds,
// so a passing run does not spend this time.
constexpr auto kBound = 5s;

// A confirmation whose sole parameter is the info word: 0 means accepted, and a value such as
// 0x3301 makes the call fail.
CapiBytes Conf(std::uint8_t command, std::uint16_t number, std::uint32_t address, std::uint16_t info)
{
    return CapiMessageWriter(7, command, capi::kConf, number, address).Word(info).Finish();
}

// An indication made of the bare header, enough for the two "active" messages of a call.
CapiBytes Ind(std::uint8_t command, std::uint32_t address)
{
    return CapiMessageWriter(7, command, capi::kInd, 0x20, address).Finish();
}

CapiBytes DataConf(std::uint16_t handle)
{
    return CapiMessageWriter(7, capi::kDataB3, capi::kConf, 0, 0x10101).Word(handle).Word(0).Finish();
}

// The length word is taken from the bytes themselves, so the payload behind the message always
// matches what the message announces.
CapiBytes DataInd(std::span<const std::uint8_t> bytes)
{
    return CapiMessageWriter(7, capi::kDataB3, capi::kInd, 0x21, 0x10101)
        .Dword(0)
        .Word(static_cast<std::uint16_t>(bytes.size()))
        .Word(9)
        .Word(0)
        .Qword(0)
        .Finish(bytes);
}

// The call up to the B3 connection: PLCI 0x101, NCCI 0x10101.
std::vector<CapiBytes> CallUp()
{
    // The order matters: the first confirmation brings the PLCI, the second the NCCI, and data can
    // flow after the last indication.
    return {Conf(capi::kConnect, 0, 0x101, 0), Ind(capi::kConnectActive, 0x101), Conf(capi::kConnectB3, 0, 0x10101, 0),
            Ind(capi::kConnectB3Active, 0x10101)};
}

struct DataRequest {
    std::uint16_t handle;
    CapiBytes data; // as on the channel (mirrored)
};

// Gives nothing for a put that is not a DATA_B3_REQ. The size is tested first, so the fixed
// offsets up to 19 can be read from a put of any length.
std::optional<DataRequest> AsDataRequest(const CapiBytes& put)
{
    if (put.size() < 30 || put[4] != capi::kDataB3 || put[5] != capi::kReq)
        return std::nullopt;
    // The first two bytes hold the message length, low byte first; whatever lies behind that
    // length is the block's data.
    const std::size_t length = put[0] | (put[1] << 8);
    return DataRequest{static_cast<std::uint16_t>(put[18] | (put[19] << 8)),
                       CapiBytes(put.begin() + static_cast<std::ptrdiff_t>(length), put.end())};
}

// Returns the data requests in the order they were put, then clears the whole list. Other
// messages, such as responses, are dropped with it, so a test that needs them must read Puts
// first.
std::vector<DataRequest> TakeDataRequests(FakeCapiDriver& driver)
{
    std::vector<DataRequest> requests;
    for (const CapiBytes& put : driver.Puts())
        if (auto request = AsDataRequest(put))
            requests.push_back(std::move(*request));
    driver.ClearPuts();
    return requests;
}

// Reversing the bits twice gives the old byte back, so this serves both for what should be on the
// channel and for reading it back.
CapiBytes Mirrored(CapiBytes bytes)
{
    MirrorBytes(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// The bridge without a transport: its block stream, driven message by message.
struct BridgeFixture : ::testing::Test {
    std::shared_ptr<FakeCapiDriver> driver = std::make_shared<FakeCapiDriver>();
    CCapiBridge bridge{driver};
    int index = -1;

    void SetUp() override
    {
        // Connect fills in the index, and the call messages then bring the channel up, so
        // QueueData accepts data. The puts made on the way are cleared to leave each test with its
        // own blocks.
        bridge.Connect(index, "891", "", "", 4, 1, 1, 0, {});
        for (const CapiBytes& message : CallUp())
            bridge.Dispatch(*DecodeCapiMessage(message));
        driver->ClearPuts();
    }
    // Confirmations drive the stream: for one block confirmed the bridge sends one new block, from
    // the ring or else an idle one. The handle of a ring block must be passed back here, or its
    // slot stays taken.
    DataRequest Confirm(std::uint16_t handle)
    {
        bridge.Dispatch(*DecodeCapiMessage(DataConf(handle)));
        auto requests = TakeDataRequests(*driver);
        EXPECT_EQ(requests.size(), 1u); // one new block per confirmation
        // An empty request stands in after a failed check, because front() on an empty vector is
        // undefined.
        return requests.empty() ? DataRequest{} : requests.front();
    }
};

TEST(CapiBitMirror, BytesAreBitReversed)
{
    // For example 0xCF is 11001111 and reads 11110011, 0xF3, backwards. 0x7E and 0xFF are their
    // own mirror images.
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {{0x01, 0x80}, {0x0F, 0xF0}, {0xCF, 0xF3},
                                                           {0x7E, 0x7E}, {0xFF, 0xFF}, {0x7F, 0xFE}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(MirrorBits(in), out);
        EXPECT_EQ(MirrorBits(out), in);
    }
}

TEST_F(BridgeFixture, ShortTelegramLeavesAsOnePaddedMirroredBlock)
{
    const CapiBytes telegram = {0xFE, 1, 2, 3, 4, 5, 6, 7, 8, 0x0F};
    ASSERT_TRUE(bridge.QueueData(index, telegram.data(), 10));
    // 0x1001 is the handle of an idle block, so confirming it asks for the next block without
    // freeing a ring slot.
    const DataRequest block = Confirm(0x1001);
    const CapiBytes mirrored = Mirrored(telegram);
    // The ten telegram bytes are followed by 22 bytes of 0xFF, which fill the block up to 32.
    CapiBytes expected(32, 0xFF);
    std::copy(mirrored.begin(), mirrored.end(), expected.begin());
    EXPECT_EQ(block.data, expected);
    // Idle handles begin at 0x1000, so a handle below the slot count proves that the block came
    // from the ring.
    EXPECT_LT(block.handle, CDataBlockRing::kSlots);
}

TEST_F(BridgeFixture, EmptyRingSendsTheIdleBlocksInTurn)
{
    std::vector<std::uint16_t> handles;
    // Eight confirmations are one more than the seven idle blocks, so the turn is seen to wrap.
    for (int i = 0; i < 8; ++i) {
        const DataRequest block = Confirm(0x1001);
        EXPECT_EQ(block.data, CapiBytes(32, 0xFF));
        handles.push_back(block.handle);
    }
    // The turn is shared by the process, so it may start anywhere.
    for (std::size_t i = 0; i < handles.size(); ++i) {
        EXPECT_GE(handles[i], 0x1000);
        EXPECT_LE(handles[i], 0x1006);
        if (i > 0) {
            EXPECT_EQ(handles[i], 0x1000 + (handles[i - 1] - 0x1000 + 1) % 7);
        }
    }
}

TEST_F(BridgeFixture, LongFramesAreCutToTheRegisteredLength)
{
    CapiBytes frame(300);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(bridge.QueueData(index, frame.data(), 300));
    CapiBytes sent;
    std::vector<int> lengths;
    std::uint16_t handle = 0x1001;
    for (int i = 0; i < 3; ++i) {
        const DataRequest block = Confirm(handle);
        lengths.push_back(static_cast<int>(block.data.size()));
        sent.insert(sent.end(), block.data.begin(), block.data.end());
        // Confirming the handle just received frees its slot, as a driver would after sending the
        // block.
        handle = block.handle;
    }
    // 300 bytes give 128 + 128 + 44. The last block is above 32 bytes and so gets no padding,
    // which lets the joined blocks equal the frame.
    EXPECT_EQ(lengths, (std::vector<int>{128, 128, 44}));
    EXPECT_EQ(Mirrored(sent), frame);
}

TEST_F(BridgeFixture, FullRingHoldsTheBytesUntilBlocksAreConfirmed)
{
    // Fill the ring; the driver takes one block per confirmation.
    const CapiBytes fill((CDataBlockRing::kSlots - 1) * CCapiBridge::kB3DataLength, 0x11);
    ASSERT_TRUE(bridge.QueueData(index, fill.data(), static_cast<int>(fill.size())));
    const CapiBytes telegram = {0xFE, 0x22, 0x33};
    ASSERT_TRUE(bridge.QueueData(index, telegram.data(), 3));
    // QueueData still succeeds with the ring full: the three bytes wait outside it and are counted
    // as held.
    EXPECT_EQ(bridge.GetHeldCount(), 3u);

    std::uint16_t handle = 0x1001;
    CapiBytes last;
    // The ring's 199 filled blocks come first, so the telegram is the block answered to the 200th
    // confirmation. It can enter the ring because the earlier confirmations freed slots.
    for (int i = 0; i < CDataBlockRing::kSlots; ++i) {
        const DataRequest block = Confirm(handle);
        handle = block.handle;
        last = block.data;
    }
    EXPECT_EQ(bridge.GetHeldCount(), 0u);
    CapiBytes expected = Mirrored(telegram);
    expected.resize(32, 0xFF);
    EXPECT_EQ(last, expected); // after every filled block, nothing lost or reordered

    // Without a call nothing is queued.
    EXPECT_FALSE(bridge.QueueData(-1, telegram.data(), 3));
}

TEST_F(BridgeFixture, ReceivedBytesAreMirroredIntoTheFifoAndAnswered)
{
    const CapiBytes onChannel = {0x7F, 0x80};
    bridge.Dispatch(*DecodeCapiMessage(DataInd(onChannel)));
    std::uint8_t read[4] = {};
    // Four bytes are asked for and two are there; the return value is the number read, not an
    // error.
    ASSERT_EQ(bridge.ReadData(read, 4), 2);
    EXPECT_EQ(read[0], 0xFE);
    EXPECT_EQ(read[1], 0x01);
    const auto puts = driver->Puts();
    // A received block is answered with a response, which in CAPI hands the data buffer back to
    // the driver. Without it the driver would run out of buffers and stop delivering.
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0][4], capi::kDataB3);
    EXPECT_EQ(puts[0][5], capi::kResp);
}

// The transport with its threads over the stand-in driver.
struct ModemFixture : ::testing::Test {
    testsupport::IsolatedFolders folders;
    // Declared before the modem, which keeps a pointer to it: members are destroyed in reverse
    // order, so the store outlives the modem.
    CProfileStorage store;
    std::shared_ptr<FakeCapiDriver> driver = std::make_shared<FakeCapiDriver>();
    std::unique_ptr<CCapiModem> modem;

    void SetUp() override
    {
        store.SetLocation((folders.Root() / "links.dat").string(), 0);
        ASSERT_TRUE(store.Load(true));
        // The section name matches the "1\\CAPI" that the tests pass to Open.
        store.SetString("Interfaces\\1\\CAPI", "TelephoneNumber", "0-891");
        modem = std::make_unique<CCapiModem>(driver, &store);
        modem->SetDialWait(kBound);
    }
    void TearDown() override
    {
        // The pointer is still null if SetUp stopped at its assertion, since TearDown runs even
        // then.
        if (modem)
            modem->Close();
    }

    // The first parameter bytes of the notices received so far.
    std::vector<std::vector<int>> Notices(std::initializer_list<int> codes)
    {
        std::vector<std::vector<int>> notices;
        TelegramPtr telegram;
        // Drains the whole queue, including telegrams that do not match, so a later call sees just
        // what came after. Notices({}) is used to empty the queue.
        while (modem->GetReceivedTelegram(telegram)) {
            const int code = telegram->GetByte(8);
            if (telegram->GetType() != 0x80 || std::find(codes.begin(), codes.end(), code) == codes.end())
                continue;
            // The notice starts with its code at offset 8, so {183, 0, 16, 0} is code 183 with
            // three parameter bytes.
            std::vector<int> notice;
            for (int i = 8; i < telegram->GetLength(); ++i)
                notice.push_back(telegram->GetByte(i));
            notices.push_back(notice);
        }
        return notices;
    }
    // Polls on the test's own thread. The condition may run many times, so one with side effects,
    // like the confirming loop further down, has to allow for that. It is tested before the
    // deadline is looked at.
    bool WaitFor(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    bool AnyConnectRequest()
    {
        return std::ranges::any_of(driver->Puts(), [](const CapiBytes& put) {
            return put[4] == capi::kConnect && put[5] == capi::kReq;
        });
    }
    bool ConnectRequestPut()
    {
        return WaitFor([&] { return AnyConnectRequest(); });
    }
    void Dial()
    {
        // The dial blocks until the call is up or has failed, so it runs on a second thread while
        // this one plays the driver.
        auto dialled = std::async(std::launch::async, [&] { return modem->DialStoredNumber(); });
        // The answers may be queued after the request is seen, not before, as a real driver
        // confirms a request it has been given. Clearing the puts leaves what the call itself
        // sends.
        ASSERT_TRUE(ConnectRequestPut());
        driver->ClearPuts();
        driver->Queue(CallUp());
        ASSERT_EQ(dialled.wait_for(kBound), std::future_status::ready);
        EXPECT_TRUE(dialled.get());
    }
};

TEST_F(ModemFixture, OpenDialsNothingAndADialBringsTheChannelUp)
{
    ASSERT_TRUE(modem->IsCallActive());
    // This is set before Open, so the registration belongs to building the transport and not to
    // opening it.
    EXPECT_EQ(driver->registeredB3Size, 128u);
    ASSERT_TRUE(modem->Open("1\\CAPI"));
    // Opening posts a single notice and places no call. Reading it here also takes it out of the
    // queue, so the next check sees the dial's notices alone.
    EXPECT_EQ(Notices({178}), (std::vector<std::vector<int>>{{178}}));
    EXPECT_FALSE(modem->IsConnected());

    Dial();
    EXPECT_TRUE(modem->IsConnected());
    EXPECT_EQ(Notices({10, 176, 177, 178}),
              (std::vector<std::vector<int>>{{178}, {10}, {177, '0', '-', '8', '9', '1'}}));
    // The stream starts with three blocks of flags.
    const auto start = TakeDataRequests(*driver);
    // Confirmations ask for further blocks one by one, so several must be sent unasked to start
    // the stream. They carry an idle handle, and confirming them frees no ring slot.
    ASSERT_EQ(start.size(), 3u);
    EXPECT_EQ(start[0].handle, 0x1001);
    EXPECT_EQ(start[0].data, CapiBytes(128, 0x7E));
}

TEST_F(ModemFixture, RefusedCallEndsTheDialAtOnce)
{
    // The dial may wait a minute but must end within five seconds below, so a pass proves that the
    // refusal ended it and not the timeout.
    modem->SetDialWait(std::chrono::minutes(1));
    ASSERT_TRUE(modem->Open("1\\CAPI"));
    auto dialled = std::async(std::launch::async, [&] { return modem->DialStoredNumber(); });
    ASSERT_TRUE(ConnectRequestPut());
    driver->Queue({Conf(capi::kConnect, 0, 0x101, 0x3301)});
    ASSERT_EQ(dialled.wait_for(kBound), std::future_status::ready);
    EXPECT_FALSE(dialled.get());
    EXPECT_FALSE(modem->IsConnected());
    // The first 178 comes from Open, whose notices were not read before; the other three belong to
    // the dial.
    EXPECT_EQ(Notices({176, 177, 178, 179}), (std::vector<std::vector<int>>{{178}, {178}, {179}, {176}}));
}

TEST_F(ModemFixture, TelegramsTravelBothWaysOverTheBlockStream)
{
    ASSERT_TRUE(modem->Open("1\\CAPI"));
    Dial();

    // Out: the dialler's 128 opening bytes and the link send thread's telegrams,
    // one block per confirmation.
    const CapiBytes opening(128, 0xCF);
    CapiBytes stream;
    // Each pass confirms one block and collects what was sent in answer. The opening bytes may be
    // spread over several blocks, so the search runs over the joined stream, mirrored back to
    // plain bytes.
    ASSERT_TRUE(WaitFor([&] {
        driver->Queue({DataConf(0x1001)});
        std::this_thread::sleep_for(1ms);
        for (const DataRequest& block : TakeDataRequests(*driver)) {
            // Short data is padded up to 32 bytes and long data cut at 128, so every block lies
            // between the two.
            EXPECT_LE(block.data.size(), 128u);
            EXPECT_GE(block.data.size(), 32u);
            const CapiBytes plain = Mirrored(block.data);
            stream.insert(stream.end(), plain.begin(), plain.end());
        }
        return std::find(stream.begin(), stream.end(), 0xFE) != stream.end() &&
               std::search(stream.begin(), stream.end(), opening.begin(), opening.end()) != stream.end();
    }));

    // In: a frame split over two blocks, mirrored on the channel.
    Notices({});
    const CapiBytes frame = MakeFrame(0x80, {0x55, 0x66});
    const CapiBytes onChannel = Mirrored(frame);
    // The first block ends after five bytes, before the whole frame has arrived, so the receiver
    // has to keep the partial frame until the second block completes it.
    driver->Queue({DataInd(std::span(onChannel).first(5)), DataInd(std::span(onChannel).subspan(5))});
    std::vector<int> received;
    ASSERT_TRUE(WaitFor([&] {
        TelegramPtr telegram;
        // Other telegrams may be queued as well; the first parameter 0x55 picks out the one sent
        // here, and the second is kept.
        while (modem->GetReceivedTelegram(telegram))
            if (telegram->GetType() == 0x80 && telegram->GetByte(8) == 0x55)
                received.push_back(telegram->GetByte(9));
        return !received.empty();
    }));
    EXPECT_EQ(received, std::vector<int>{0x66});
}

TEST_F(ModemFixture, FarSideClearShowsItsCauseAndIsNotDialledAgain)
{
    ASSERT_TRUE(modem->Open("1\\CAPI"));
    Dial();
    Notices({});
    driver->ClearPuts();
    // The struct brings its own length byte, 0x02, and is therefore added with RawStruct; Struct
    // would put another length in front.
    const std::uint8_t cause[] = {0x02, 0x80, 0x90};
    // The cause comes ahead of the two disconnects, and the B3 connection goes before the physical
    // one it runs on.
    driver->Queue({CapiMessageWriter(7, capi::kInfo, capi::kInd, 1, 0x101).Word(8).RawStruct(cause).Finish(),
                   CapiMessageWriter(7, capi::kDisconnectB3, capi::kInd, 2, 0x10101).Word(0).EmptyStruct().Finish(),
                   CapiMessageWriter(7, capi::kDisconnect, capi::kInd, 3, 0x101).Word(0x3490).Finish()});
    ASSERT_TRUE(WaitFor([&] { return !modem->IsConnected(); }));
    std::this_thread::sleep_for(200ms); // a redial would have been put by now
    EXPECT_FALSE(AnyConnectRequest());
    // The 16 is 0x90 without its top bit. The cause notice precedes 179, so the reason is known
    // when the end of the call is shown.
    EXPECT_EQ(Notices({176, 177, 178, 179, 183}), (std::vector<std::vector<int>>{{183, 0, 16, 0}, {179}}));

    // Closing ends a dial in progress at once and joins both threads.
    modem->DialStoredNumberInBackground();
    ASSERT_TRUE(ConnectRequestPut());
    const auto started = std::chrono::steady_clock::now();
    // No answer to the second call is ever queued, so Close has to break off the waiting dial
    // itself.
    modem->Close();
    EXPECT_LT(std::chrono::steady_clock::now() - started, kBound);
    EXPECT_FALSE(modem->IsOpen());
}

// The reader dials with the number and MSN stored when the dial was asked for:
// the settings store belongs to the window thread, which may change it meanwhile.
TEST_F(ModemFixture, BackgroundDialUsesTheSettingsReadWhenAsked)
{
    store.SetString("Interfaces\\1\\CAPI", "MSN", "4455");
    // A long wait keeps the first dial pending until the refusal is queued, so a timeout cannot
    // start the second dial early.
    modem->SetDialWait(std::chrono::minutes(1));
    ASSERT_TRUE(modem->Open("1\\CAPI"));
    // A first dial keeps the reader busy while the second request is made.
    modem->DialStoredNumberInBackground();
    ASSERT_TRUE(ConnectRequestPut());
    modem->DialStoredNumberInBackground();
    // The change falls between asking for the second dial and its start, since the reader is still
    // busy with the first. Values read at the start would be 999 and 7788.
    store.SetString("Interfaces\\1\\CAPI", "TelephoneNumber", "0-999");
    store.SetString("Interfaces\\1\\CAPI", "MSN", "7788");
    // The first CONNECT_REQ must be gone before the refusal is queued; otherwise the wait below
    // would find it and not the second one.
    driver->ClearPuts();
    driver->Queue({Conf(capi::kConnect, 0, 0x101, 0x3301)}); // the first call is refused
    ASSERT_TRUE(ConnectRequestPut());
    CapiBytes request;
    for (const CapiBytes& put : driver->Puts())
        if (put[4] == capi::kConnect && put[5] == capi::kReq)
            request = put;
    // The digits stand as plain characters inside the request, so a byte search finds them without
    // decoding the message.
    const auto holds = [&](std::string_view text) {
        return std::search(request.begin(), request.end(), text.begin(), text.end()) != request.end();
    };
    EXPECT_TRUE(holds("891")); // "0-891" dialled without its prefix
    EXPECT_TRUE(holds("4455"));
    EXPECT_FALSE(holds("999"));
    EXPECT_FALSE(holds("7788"));
}

TEST_F(ModemFixture, LocalHangUpDoesNotRedial)
{
    ASSERT_TRUE(modem->Open("1\\CAPI"));
    Dial();
    modem->HangUp();
    // The driver's side of a hang-up: a confirmation and an indication for the B3 connection, then
    // the same pair for the call.
    driver->Queue({Conf(capi::kDisconnectB3, 0, 0x10101, 0),
                   CapiMessageWriter(7, capi::kDisconnectB3, capi::kInd, 2, 0x10101).Word(0).EmptyStruct().Finish(),
                   Conf(capi::kDisconnect, 0, 0x101, 0),
                   CapiMessageWriter(7, capi::kDisconnect, capi::kInd, 3, 0x101).Word(0).Finish()});
    ASSERT_TRUE(WaitFor([&] { return !modem->IsConnected(); }));
    driver->ClearPuts();
    std::this_thread::sleep_for(200ms); // a redial would have been put by now
    EXPECT_FALSE(AnyConnectRequest());
}

TEST_F(ModemFixture, ConnectionStringSplitsNumberAndSubaddress)
{
    struct Case {
        const char* text;
        const char* number;
        const char* subaddress;
    };
    // The text is split at the comma and the blanks around the subaddress are dropped. Without a
    // comma all of it is the number, and so is a text that begins with a comma, as ",17" stays
    // whole.
    const Case cases[] = {{"123, 17 ", "123", "17"}, {"123", "123", ""}, {",17", ",17", ""}};
    for (const Case& test : cases) {
        EXPECT_EQ(modem->SetConnectionString("2\\CAPI", test.text), 1);
        EXPECT_EQ(modem->GetTelephoneNumber(), test.number);
        EXPECT_EQ(modem->GetSubaddress(), test.subaddress);
        // The default "?" would come back for a missing entry, so an empty MSN shows that the
        // entry was written as empty. The section is that of the interface named in the call.
        EXPECT_EQ(store.GetString("Interfaces\\2\\CAPI", "TelephoneNumber", "?"), test.number);
        EXPECT_EQ(store.GetString("Interfaces\\2\\CAPI", "MSN", "?"), "");
    }
}

TEST(CapiModemRelease, TransportGoesWhileItsMessageThreadIsStuckInTheDriver)
{
    auto driver = std::make_shared<FakeCapiDriver>();
    driver->gateWaits = true;
    auto modem = std::make_unique<CCapiModem>(driver);
    ASSERT_TRUE(modem->Open("1\\CAPI"));
    // Waiting for the gate makes sure that the message thread is inside the driver when the modem
    // is destroyed; without this the thread might not have got there yet.
    ASSERT_TRUE(driver->WaitUntilInGate(kBound));
    const auto started = std::chrono::steady_clock::now();
    // The destructor must not wait for the stuck thread, as the gate is opened after it returns.
    modem.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, kBound);
    // The thread comes back into a driver it still holds, and finds no application.
    driver->Queue(CallUp());
    driver->OpenGate();
    // Nothing is checked after this: the pause gives the thread time to leave the driver, so that
    // a use of the destroyed modem would happen while the test still runs.
    std::this_thread::sleep_for(50ms);
}

} // namespace
