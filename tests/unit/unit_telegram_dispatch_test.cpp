// The drain of the unit's receive list, the dispatch by type and the link's
// notices, on an in-memory link that the test feeds and a stand-in tile window.
#include "unit_test_support.h"

#include "registers/qx4_info_base.h"
#include "registers/update_object.h"
#include "unit/line_call_state.h"
#include "unit/ttl_processing_container.h"
#include "unit/unit_window_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace unittest;

namespace {

// A container whose ProcessInputs asks to be called again as often as told.
class InputContainer : public CTtlProcessingContainer {
public:
    // Returning true is the request to be called again. The dispatch answers it by raising the
    // input flag once more, not by calling again within the same drain.
    bool ProcessInputs(CKplBase&) override
    {
        ++calls;
        return again;
    }
    int calls = 0;
    bool again = false;
};

// Connects a scripted unit to an in-memory link. Telegrams delivered there make the unit notify
// the tile window, which drains them; the tests then look at the commands posted to the windows,
// the update flags and the log.
class UnitDrainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unit.CreateDataModel();
        unit.GetLog().SetSink([this](const std::string& text, int category) { log.push_back({text, category}); });
        tile.unit = &unit;
        unit.SetNotifyTarget(tile.Handle(), CKplBase::kReceivedCommand, CKplBase::kChangedCommand);
        unit.AddObserver(remotePoster);
        ASSERT_TRUE(unit.Connect(4, platform::WindowHandle(), "1\\"));
        ASSERT_NE(unit.Link(), nullptr);
        // Attaching the link itself posts a changed command and raises flags. They are pumped out
        // and cleared here so that each test counts from zero.
        PumpBriefly();
        StartCounting();
    }

    // Resets flags, counters and log, but not the unit: its connection state and last remote
    // control code carry over to the next step of a test.
    void StartCounting()
    {
        for (int flag = 1; flag < CUpdateObject::kFlagCount; ++flag)
            unit.GetUpdateObject().SetFlag(flag, false);
        tile.changedCommands = 0;
        tile.receivedCommands = 0;
        remote.commands.clear();
        log.clear();
    }

    // Delivers the telegrams and lets the tile window drain them.
    void Receive(std::vector<TelegramPtr> telegrams)
    {
        // The whole batch is queued before any event is pumped, so one drain can find several
        // telegrams. That is what the checks for a single changed command rely on.
        for (TelegramPtr& telegram : telegrams)
            unit.Link()->Deliver(std::move(telegram));
        // A telegram may close the link, so the null check has to come before the count is asked
        // for. The short pump afterwards lets commands posted by the drain reach the windows.
        PumpUntil([&] { return unit.Link() == nullptr || unit.Link()->GetReceivedCount() == 0; });
        PumpBriefly();
    }

    // Brings the unit into the synchronised state without reading files, by writing the
    // application type and marking the phases done directly. Counting restarts last, so traces of
    // this preparation do not show in the test.
    void Synchronise()
    {
        unit.GetQx4InfoBase()->softwareApplication.GetValue() = static_cast<SoftwareApplicationType>(50);
        unit.SetSyncPhaseDone(-1, true);
        ASSERT_TRUE(unit.IsConnectedAndSynchronised());
        StartCounting();
    }

    bool AllFlagsClear() const
    {
        for (int word = 0; word < CUpdateObject::kWordCount; ++word)
            if (unit.GetUpdateObject().GetWord(word) != 0)
                return false;
        return true;
    }

    // Picks the texts of one category and keeps the order in which they were logged.
    std::vector<std::string> LogTexts(int category) const
    {
        std::vector<std::string> texts;
        for (const auto& [text, kind] : log)
            if (kind == category)
                texts.push_back(text);
        return texts;
    }

    // The unit's processing containers count their calls; the TTL one is kept.
    UnitServices Services()
    {
        UnitServices services;
        services.makeProcessingContainer = [this](ProcessingContainerKind kind) {
            auto container = std::make_unique<InputContainer>();
            // Ownership goes to the caller with the returned pointer; the fixture keeps a plain
            // pointer to read the call count, valid as long as the container lives.
            if (kind == ProcessingContainerKind::Ttl)
                ttl = container.get();
            return container;
        };
        return services;
    }

    // Has to stand above the unit. Members are initialised in order of declaration, so further
    // down this null would overwrite a pointer stored while the unit was being constructed.
    InputContainer* ttl = nullptr;
    // Declared before the unit: an observer outlives the unit it follows.
    RecordingWindow remote;
    RemoteControlNoticePoster remotePoster{remote.Handle()};
    ScriptedUnit unit{Services()};
    TileWindow tile;
    std::vector<std::pair<std::string, int>> log;
};

TEST_F(UnitDrainTest, AttachingTheLinkNotifiesTheWindowOnce)
{
    // The fixture's unit is already connected by SetUp, so a first connect needs a fresh unit with
    // its own window.
    ScriptedUnit other;
    other.CreateDataModel();
    TileWindow otherTile;
    other.SetNotifyTarget(otherTile.Handle(), CKplBase::kReceivedCommand, CKplBase::kChangedCommand);
    EXPECT_TRUE(other.Connect(7, platform::WindowHandle(), "2\\"));
    EXPECT_EQ(other.GetInterfaceType(), 7);
    EXPECT_EQ(other.Link()->GetSectionName(), "2\\RS232");
    // The flag is up as soon as Connect returns, while the command to the window needs the event
    // loop and is counted after pumping.
    EXPECT_TRUE(other.GetUpdateObject().IsFlagSet(kFlagLines));
    PumpBriefly();
    EXPECT_EQ(otherTile.changedCommands, 1);

    // A second connect keeps the first interface type and the key.
    EXPECT_TRUE(other.Connect(4, platform::WindowHandle()));
    EXPECT_EQ(other.GetInterfaceType(), 7);
    // The section follows the new type 4 and becomes UDP, although GetInterfaceType still reports
    // 7. The prefix "2\" comes from the first connect, as the second passes no key.
    EXPECT_EQ(other.Link()->GetSectionName(), "2\\UDP");
    EXPECT_EQ(other.linksCreated, 2);
}

TEST_F(UnitDrainTest, AnEmptyDrainPostsAndRaisesNothing)
{
    unit.ProcessReceivedTelegrams();
    PumpBriefly();
    EXPECT_EQ(tile.changedCommands, 0);
    EXPECT_TRUE(AllFlagsClear());
}

TEST_F(UnitDrainTest, ADrainOfChangingTelegramsPostsOneChangedCommand)
{
    std::vector<TelegramPtr> telegrams;
    // The last argument is the telegram's length including the 8 bytes before the payload: 8 is a
    // poll without payload, 10 leaves room for two bytes.
    telegrams.push_back(RawTelegram(kTelegramTypePoll, {}, 8));
    telegrams.push_back(Notice({10, '1', '0', '.', '0', '.', '0', '.', '1', 0}));
    telegrams.push_back(RawTelegram(0x55, {1, 2}, 10)); // a type nobody handles
    Receive(std::move(telegrams));
    // One notice for the three, and one that stood for those behind the first
    // while it was handled and finds nothing left.
    EXPECT_EQ(tile.receivedCommands, 2);
    EXPECT_EQ(tile.changedCommands, 1);
}

TEST_F(UnitDrainTest, APollAloneCountsAsAChange)
{
    std::vector<TelegramPtr> telegrams;
    telegrams.push_back(RawTelegram(kTelegramTypePoll, {}, 8));
    Receive(std::move(telegrams));
    EXPECT_EQ(tile.changedCommands, 1);
}

TEST_F(UnitDrainTest, TelegramsThatChangeNothingPostNothing)
{
    std::vector<TelegramPtr> telegrams;
    telegrams.push_back(RawTelegram(0x55, {1}, 9));
    telegrams.push_back(RawTelegram(0x90, {1}, 9));
    telegrams.push_back(UnitTelegram({200, 1, 2})); // a command without a handler
    Receive(std::move(telegrams));
    EXPECT_EQ(tile.changedCommands, 0);
}

TEST_F(UnitDrainTest, TwoLineTelegramsUpdateTheLinesTwiceAndRaiseTheFlagOnce)
{
    Synchronise();
    // Taken after Synchronise, so refreshes caused by that step are not counted.
    const unsigned before = unit.GetLines().GetRefreshCount();
    std::vector<TelegramPtr> telegrams;
    telegrams.push_back(LineStatesTelegram({3, 0, 0, 0, 0, 0}));
    telegrams.push_back(LineStatesTelegram({2, 1, 0, 0, 0, 0}));
    Receive(std::move(telegrams));

    // The lines are refreshed for each telegram, not once per drain: two telegrams give two
    // refreshes but a single changed command. The states left are those of the second telegram, 2
    // and 1.
    EXPECT_EQ(unit.GetLines().GetRefreshCount(), before + 2);
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagLines));
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagInfoData));
    EXPECT_EQ(tile.changedCommands, 1);
    const auto& states = unit.GetQx4InfoBase()->connectionStates.GetValue();
    EXPECT_EQ(states[0], 2);
    EXPECT_EQ(states[1], 1);
    EXPECT_TRUE(unit.GetLines().GetLine(0).IsFirstUpdateDone());
}

TEST_F(UnitDrainTest, LinesAreNotRefreshedBeforeTheUnitIsSynchronised)
{
    std::vector<TelegramPtr> telegrams;
    telegrams.push_back(LineStatesTelegram({3, 0, 0, 0, 0, 0}));
    Receive(std::move(telegrams));
    // Compared with zero and not with an earlier count, so a refresh during SetUp would fail here
    // too.
    EXPECT_EQ(unit.GetLines().GetRefreshCount(), 0u);
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagLines)); // re-raised for the windows
    EXPECT_EQ(tile.changedCommands, 1);
}

TEST_F(UnitDrainTest, ContainerInputsRunOncePerRaisedFlagAndAreRaisedAgainOnRequest)
{
    ASSERT_NE(ttl, nullptr);
    // Section 0 index 87: the TTL input word (change flag 27).
    auto inputs = [](int value) {
        return UnitTelegram({9, 0, 87, 0, value, 0, 0, 0});
    };
    std::vector<TelegramPtr> telegrams;
    telegrams.push_back(inputs(1));
    telegrams.push_back(inputs(1)); // unchanged: no flag
    telegrams.push_back(inputs(3));
    Receive(std::move(telegrams));
    // The values 1, 1, 3 change the word twice, from 0 to 1 and from 1 to 3, hence two calls for
    // three telegrams.
    EXPECT_EQ(ttl->calls, 2);
    EXPECT_FALSE(unit.GetUpdateObject().IsFlagSet(kFlagTtlInputs));

    ttl->again = true;
    // The vector was moved from, which leaves its content unspecified; it is cleared before it is
    // filled again.
    telegrams.clear();
    telegrams.push_back(inputs(5));
    Receive(std::move(telegrams));
    // One more call, not an endless series: the request to be called again leaves the flag raised
    // after the drain.
    EXPECT_EQ(ttl->calls, 3);
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagTtlInputs));
}

TEST_F(UnitDrainTest, MalformedTelegramsAreDroppedAndLoggedAndTheDrainGoesOn)
{
    struct Case {
        const char* what;
        std::uint8_t type;
        std::vector<int> bytes;
        // Set independently of the bytes, which are written from position 8 on. A payload may thus
        // reach past the announced length, and a handler that ignored the length would find
        // plausible values there.
        int length;
    };
    // The payload that counts is the length minus 8. For the remote progress, 11 leaves 183, 1, 2
    // and cuts the last byte off; for the data past its end, 15 leaves seven bytes: five up to the
    // announced size 6, then two of the six data bytes.
    const std::vector<Case> cases{
        {"shorter than a header", kTelegramTypePoll, {}, 5},
        {"notice without code", kTelegramTypeLinkCommand, {1}, 8},
        {"remote progress without value", kTelegramTypeLinkCommand, {183, 1, 2, 3}, 11},
        {"unit telegram without command", kTelegramTypeUnitData, {9}, 8},
        {"status without code", 0x95, {7}, 8},
        // Section 2 index 10 announces six bytes; the length ends after two.
        {"information data past its end", kTelegramTypeUnitData, {9, 2, 10, 0, 6, 3, 3, 3, 3, 3, 3}, 15},
        {"information data of an unknown section", kTelegramTypeUnitData, {9, 5, 10, 0, 1}, 13},
        {"information data without section", kTelegramTypeUnitData, {9}, 9},
        {"register data past its end", kTelegramTypeUnitData, {1, 0, 120, 0, 0, 0}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one unit, so log, flags and counters of the previous case must be
        // cleared first.
        StartCounting();
        auto telegram = std::make_unique<COBNStyleTelegram>();
        int n = 8;
        for (const int byte : c.bytes)
            telegram->SetByte(n++, static_cast<std::uint8_t>(byte));
        telegram->SetByte(7, c.type);
        telegram->SetLength(c.length);
        std::vector<TelegramPtr> telegrams;
        telegrams.push_back(TelegramPtr(telegram.release()));
        telegrams.push_back(Notice({178})); // still handled afterwards
        Receive(std::move(telegrams));

        const auto notices = LogTexts(CUnitLog::kUnitNotice);
        // Exactly one entry: the dropped telegram is logged once, and the valid notice 178 behind
        // it adds none of this category.
        ASSERT_EQ(notices.size(), 1u);
        // rfind with position 0 can match at the start alone, so this tests for a prefix; the rest
        // of the text is free.
        EXPECT_EQ(notices[0].rfind("Telegram dropped", 0), 0u) << notices[0];
        // Still 0 and not 3: data that is cut short is rejected as a whole, not copied as far as
        // it goes.
        EXPECT_EQ(unit.GetQx4InfoBase()->connectionStates.GetValue()[0], 0);
        EXPECT_FALSE(unit.GetUpdateObject().IsFlagSet(kFlagInfoData));
        EXPECT_EQ(unit.GetLastRemoteControlCode(), 178u);
        EXPECT_EQ(tile.changedCommands, 1); // the notice only
    }
}

TEST_F(UnitDrainTest, TheUnitsTextGoesToTheLogCutAtItsLength)
{
    std::vector<TelegramPtr> telegrams;
    // Length 13 leaves five characters, "reset", and cuts the two X. In the next telegram the
    // length covers all eight bytes, but the zero ends the text before the X; its byte 0xE4 is
    // logged as the UTF-8 form of that letter. Type 0x30 puts a line break in front.
    telegrams.push_back(RawTelegram(0x70, {'r', 'e', 's', 'e', 't', 'X', 'X'}, 13));
    telegrams.push_back(RawTelegram(0x72, {'S', 0xE4, 'n', 'g', 'e', 'r', 0, 'X'}, 16));
    telegrams.push_back(RawTelegram(0x30, {'o', 'k'}, 10));
    Receive(std::move(telegrams));
    EXPECT_EQ(LogTexts(CUnitLog::kUnitOutput), (std::vector<std::string>{"reset", "S\u00e4nger", "\r\nok"}));
    EXPECT_EQ(tile.changedCommands, 0);
}

TEST_F(UnitDrainTest, SocketNoticesAreLogged)
{
    std::vector<TelegramPtr> telegrams;
    // The zero byte ends the name, so the X behind it must not show up in the log.
    telegrams.push_back(Notice({10, 'u', 'n', 'i', 't', 0, 'X'}));
    telegrams.push_back(Notice({16, 1, 192, 168, 1, 20}));
    telegrams.push_back(Notice({16, 1})); // what the TCP link sends: the rest reads as 0
    Receive(std::move(telegrams));
    EXPECT_EQ(LogTexts(CUnitLog::kUnitNotice),
              (std::vector<std::string>{"Socket connected: unit\n", "Socket closed: 1 - 192.168.1.20\n",
                                        "Socket closed: 1 - 0.0.0.0\n"}));
    EXPECT_EQ(tile.changedCommands, 1);
}

TEST_F(UnitDrainTest, RemoteControlNoticesReachTheOpenDialog)
{
    std::vector<TelegramPtr> telegrams;
    telegrams.push_back(Notice({176}));
    // The three bytes behind the code form one number, highest byte first: 1, 2, 3 become
    // 0x010203.
    telegrams.push_back(Notice({183, 0x01, 0x02, 0x03}));
    // Not a link command but a telegram of type 0x95: the dialog gets its byte as the value of
    // code 184, and the last code stays 176.
    telegrams.push_back(RawTelegram(0x95, {42}, 9));
    Receive(std::move(telegrams));
    EXPECT_EQ(unit.GetLastRemoteControlCode(), 176u); // 183 is not kept
    ASSERT_EQ(remote.commands.size(), 3u);
    for (const auto& [id, param] : remote.commands)
        EXPECT_EQ(id, kRemoteControlNoticeMessage);
    EXPECT_EQ(UnpackWindowMessage(remote.commands[0].second).first, 176u);
    EXPECT_EQ(UnpackWindowMessage(remote.commands[0].second).second, 0u);
    EXPECT_EQ(UnpackWindowMessage(remote.commands[1].second).first, 183u);
    EXPECT_EQ(UnpackWindowMessage(remote.commands[1].second).second, 0x010203u);
    EXPECT_EQ(UnpackWindowMessage(remote.commands[2].second).first, 184u);
    EXPECT_EQ(UnpackWindowMessage(remote.commands[2].second).second, 42u);

    // Without the dialog the code is still kept.
    unit.RemoveObserver(remotePoster);
    telegrams.clear();
    telegrams.push_back(Notice({177}));
    Receive(std::move(telegrams));
    EXPECT_EQ(unit.GetLastRemoteControlCode(), 177u);
    EXPECT_EQ(remote.commands.size(), 3u);
}

TEST_F(UnitDrainTest, LinkUpResynchronisesOnceAndLinkLossDropsTheState)
{
    std::vector<TelegramPtr> telegrams;
    telegrams.push_back(Notice({1}));
    Receive(std::move(telegrams));
    EXPECT_EQ(unit.GetConnectionState(), CKplBase::kStateOffline);
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagConnectionState));
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagLines));
    // The resynchronisation starts once the unit has had its settle time.
    ASSERT_TRUE(PumpUntil([&] { return !remote.commands.empty(); }));
    ASSERT_EQ(remote.commands.size(), 1u);
    EXPECT_EQ(UnpackWindowMessage(remote.commands[0].second).first, kRemoteControlResynchronising);
    EXPECT_EQ(tile.changedCommands, 1);

    // Again while the state is already 2: no flags, no resynchronisation.
    StartCounting();
    telegrams.clear();
    telegrams.push_back(Notice({1}));
    Receive(std::move(telegrams));
    EXPECT_FALSE(unit.GetUpdateObject().IsFlagSet(kFlagConnectionState));
    EXPECT_TRUE(remote.commands.empty());
    EXPECT_EQ(tile.changedCommands, 1); // a link notice counts as a change

    StartCounting();
    telegrams.clear();
    telegrams.push_back(Notice({0}));
    Receive(std::move(telegrams));
    EXPECT_EQ(unit.GetConnectionState(), CKplBase::kStateNoConnection);
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagConnectionState));
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagLines));
}

// Many units come up at once: another unit's long wait that starts while this
// unit settles (it runs inside the same event loop) must not hold back this
// unit's reads until it ends.
TEST_F(UnitDrainTest, SettleTimeEndsInsideAnotherWaitThatStartedDuringIt)
{
    // Another unit's wait for its unit, run by a command of its own window.
    struct OtherUnitWindow : platform::Window {
        void OnCommand(std::uint32_t, std::intptr_t) override
        {
            ran = true;
            // Runs a nested event loop inside the command handler. PumpUntil reports whether the
            // condition was met within the five seconds, so a timeout leaves seenInside false.
            seenInside = PumpUntil(done, 5000ms);
        }
        std::function<bool()> done;
        bool ran = false;
        bool seenInside = false;
    } other;
    other.done = [&] {
        return !remote.commands.empty();
    };

    // Delivered directly because Receive would pump events at once, and the settle time could run
    // on before the other window's command is queued.
    unit.Link()->Deliver(Notice({1}));
    other.Handle().PostCommand(1); // queued behind the drain of the link-up notice
    ASSERT_TRUE(PumpUntil([&] { return other.ran && !remote.commands.empty(); }));
    // The actual point of the test: the notice must arrive during the nested wait. The outer loop
    // alone would also be satisfied by one that came after that wait had timed out.
    EXPECT_TRUE(other.seenInside);
    EXPECT_EQ(UnpackWindowMessage(remote.commands[0].second).first, kRemoteControlResynchronising);
}

TEST_F(UnitDrainTest, OpenAgainReplacesTheLinkInTheMiddleOfADrain)
{
    // Kept to recognise the replacement: the wait below ends when Link() returns something else.
    // That may also be null, hence the check that follows it.
    MemoryTransport* first = unit.Link();
    std::vector<TelegramPtr> telegrams;
    telegrams.push_back(Notice({5}));
    telegrams.push_back(Notice({178})); // left on the old link, which is closed with its queue
    for (TelegramPtr& telegram : telegrams)
        first->Deliver(std::move(telegram));
    PumpUntil([&] { return unit.Link() != first; });
    ASSERT_NE(unit.Link(), nullptr);
    EXPECT_EQ(unit.linksCreated, 2);
    // 179 was not sent by the test; it comes from reopening the link. Had the telegram left behind
    // been handled after that, the code would be 178.
    EXPECT_EQ(unit.GetLastRemoteControlCode(), 179u);

    // The new link is drained like the first.
    telegrams.clear();
    telegrams.push_back(Notice({177}));
    Receive(std::move(telegrams));
    EXPECT_EQ(unit.GetLastRemoteControlCode(), 177u);
}

TEST_F(UnitDrainTest, RecordLogfileWindowFollowsTheSipFlag)
{
    struct LogWindow : RecordLogfileWindow {
        explicit LogWindow(int& updates) : updates(updates) {}
        bool Show(CKplBase*) override { return true; }
        bool HasWindow() const override { return true; }
        void UpdateControls() override { ++updates; }
        // A reference to the test's own counter, because the unit takes ownership of the window
        // and the count must not depend on the window's lifetime.
        int& updates;
    };
    int updates = 0;
    unit.AdoptObserver(std::make_unique<LogWindow>(updates));
    std::vector<TelegramPtr> telegrams;
    telegrams.push_back(RawTelegram(kTelegramTypePoll, {}, 8));
    Receive(std::move(telegrams));
    EXPECT_EQ(updates, 0);

    // Raised by hand; the poll that follows merely causes a drain, and that drain updates the
    // window because it finds the flag set. The first poll, with the flag clear, left the count at
    // 0.
    unit.GetUpdateObject().SetFlag(kFlagSip, true);
    telegrams.clear();
    telegrams.push_back(RawTelegram(kTelegramTypePoll, {}, 8));
    Receive(std::move(telegrams));
    EXPECT_EQ(updates, 1);
    unit.CloseRecordLogfileDlg();
    EXPECT_EQ(unit.GetRecordLogfileWindow(), nullptr);
}

} // namespace
