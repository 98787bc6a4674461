// The synchronisation of a product unit on a controlled setup: an in-memory
// link whose file transfers the simulated unit's file responder answers in the
// test's thread (synchronisation_test_support.h), plus direct calls for the rules.
#include "synchronisation_test_support.h"

#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "link/memory_transport.h"
#include "link/udp_interface.h"
#include "platform/tick.h"
#include "registers/qx4_info_base.h"
#include "registers/update_object.h"
#include "support/temp_dir.h"
#include "unit/unit_definitions.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_window_messages.h"
#include "unitsim/sync_file_writers.h"

#include "registers/pcb_base.h"
#include "unit/config_storage.h"
#include "unit/unit_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ostream>

using namespace unittest;

namespace {

const std::string kRead = "1 ";

std::vector<std::string> Reads(std::initializer_list<const char*> names)
{
    std::vector<std::string> reads;
    for (const char* name : names)
        reads.push_back(kRead + name);
    return reads;
}

long Count(const std::vector<std::string>& opens, const std::string& open)
{
    return std::count(opens.begin(), opens.end(), open);
}

FileBytes ConfigImage(const CConfigBaseType& config)
{
    FileBytes image(config.GetImageSize(CConfigBaseType::kAllGroups));
    std::uint32_t written = 0;
    EXPECT_EQ(config.WriteImage(image, CConfigBaseType::kAllGroups, written), 0);
    image.resize(written);
    return image;
}

TEST(ControlledSyncTest, LinkUpReadsTheDataSetsInOrderAndGoesOnline)
{
    ControlledSync s;
    unitsim::UnitSyncSettings settings;
    settings.presets = {"A:MORNING.CFG", "A:EVENING.CFG"};
    settings.slotBoard = unitsim::BoardIdentification{0, {"731000", "B", "", "", ""}};
    settings.unitName = "STUDIO 3";
    s.MakeFiles(settings);
    s.LinkUp();
    ASSERT_FALSE(s.exchangeRanOut);

    // Three at a time: listing, information base, main board; then the queued
    // configuration base and phone book; then what the listing showed.
    EXPECT_EQ(s.opens, Reads({"R:FILESYS.FSI", "R:INFOBASE.INF", "H:PCB.PCB", "R:CFGBASE.CFS", "A:CONTACTS.DAT",
                              "A:EVENING.CFG", "A:MORNING.CFG", "K:PCB.PCB"}));
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOnline);
    EXPECT_EQ(GetConnectionStateName(s.unit.GetConnectionState()), "PC Online");
    EXPECT_TRUE(s.unit.IsConnectedAndSynchronised());
    for (int phase = 0; phase <= 5; ++phase)
        EXPECT_TRUE(s.unit.IsSyncPhaseDone(phase)) << phase;
    // From "PC Offline" through "PC Synchronising" to "PC Online".
    EXPECT_EQ(s.unit.states,
              (std::vector<int>{CKplBase::kStateOffline, CKplBase::kStateSynchronising, CKplBase::kStateOnline}));

    // The registers are the unit's.
    s.sync->InspectConfiguration([&](CQx4ConfigBase& unitConfig) {
        EXPECT_EQ(ConfigImage(*s.unit.GetQx4ConfigBase()), ConfigImage(unitConfig));
    });
    EXPECT_EQ(s.unit.GetQx4ConfigBase()->unitName.GetValue(), std::string("STUDIO 3"));
    s.sync->InspectInformation([&](CQx4InfoBase& unitInfo) {
        EXPECT_EQ(unitsim::WriteInformationFile(*s.unit.GetQx4InfoBase(), 50),
                  unitsim::WriteInformationFile(unitInfo, 50));
    });
    EXPECT_EQ(s.unit.GetMainBoard().GetText(1), "730100");
    EXPECT_EQ(s.unit.GetSlotBoard().GetText(1), "731000");
    EXPECT_EQ(s.unit.GetConfigStorage()->GetCount(), 2u);

    // Every completion freed its name, the configuration base's too: it can be read again.
    for (const char* name : {"R:FILESYS.FSI", "R:INFOBASE.INF", "R:CFGBASE.CFS", "H:PCB.PCB", "A:CONTACTS.DAT"})
        EXPECT_FALSE(s.unit.IsTransferName(name)) << name;
    EXPECT_EQ(s.unit.ReadConfigBase(), 0);
    s.Exchange();
    EXPECT_EQ(s.opens.back(), kRead + "R:CFGBASE.CFS");
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOnline);
}

// What the unit offers decides where the synchronisation ends.
struct UnitCase {
    const char* what;
    void (*arrange)(ControlledSync&);
    int state;
    const char* message; // the message the user gets, or null
    long mainBoardReads;
};

void PrintTo(const UnitCase& c, std::ostream* out)
{
    *out << c.what;
}

class UnitCaseTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(UnitCaseTest, EndsInItsState)
{
    const UnitCase& c = GetParam();
    ControlledSync s;
    c.arrange(s);
    s.LinkUp();
    ASSERT_FALSE(s.exchangeRanOut) << "the unit is read again and again";
    EXPECT_EQ(s.unit.GetConnectionState(), c.state);
    if (c.message == nullptr) {
        EXPECT_TRUE(s.messages.empty());
    } else {
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_EQ(s.messages[0].text, c.message);
    }
    EXPECT_EQ(Count(s.opens, kRead + "H:PCB.PCB"), c.mainBoardReads);
    EXPECT_EQ(Count(s.opens, kRead + "R:INFOBASE.INF"), 1);
    // Nothing that this PC left running.
    EXPECT_EQ(s.unit.GetFileTransfers().Manager().GetTransferCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Units, UnitCaseTest,
    ::testing::Values(
        UnitCase{"consistent", [](ControlledSync& s) { s.MakeFiles(); }, 1, nullptr, 1},
        UnitCase{"boot mode", [](ControlledSync& s) { s.MakeFiles({.bootStatus = 1}); }, 3, nullptr, 1},
        UnitCase{"wrong software", [](ControlledSync& s) { s.MakeFiles({.softwareType = 51}); }, 8,
                 "Incorrect software application\nrunning on the ROVAN QX4 system!", 1},
        UnitCase{"wrong hardware", [](ControlledSync& s) { s.MakeFiles({.hardwareType = 49, .softwareType = 51}); }, 8,
                 "Please connect PC to a ROVAN QX4 system!", 1},
        // The main board's file carries another code: it cannot be read, and is
        // not asked for again and again.
        UnitCase{"foreign main board", [](ControlledSync& s) { s.MakeFiles({.mainBoardCode = 49}); }, 7, nullptr, 1},
        // A listing without the main board: the first read fails, no second one.
        UnitCase{"no main board", [](ControlledSync& s) { s.MakeFiles({.mainBoard = false}); }, 7, nullptr, 1},
        // Files of another format count as read (and empty); the main board's does not.
        // An information base of another format counts as read but empty: the
        // unit's hardware is then unknown.
        UnitCase{"information base of another format",
                 [](ControlledSync& s) {
                     s.MakeFiles();
                     s.PutFile("R:INFOBASE.INF", {4, 2, 50, 0, 0, 0, 50, 0, 0, 0, 0xFF, 0xFF});
                 },
                 1, "Please connect PC to a ROVAN QX4 system!", 1},
        // The unit refuses to open its information base: asked once, not again
        // and again; the offline timer tries later.
        UnitCase{"no information base",
                 [](ControlledSync& s) {
                     s.MakeFiles();
                     s.store->Erase("R:INFOBASE.INF");
                 },
                 2, nullptr, 1},
        UnitCase{"damaged last preset",
                 [](ControlledSync& s) {
                     s.MakeFiles({.presets = {"A:ONE.CFG"}});
                     s.PutFile("A:ONE.CFG", {2, 4});
                 },
                 1, nullptr, 1},
        // An empty preset holds nothing to parse; it must not be read again and again.
        UnitCase{"empty preset",
                 [](ControlledSync& s) {
                     s.MakeFiles({.presets = {"A:ONE.CFG"}});
                     s.PutFile("A:EMPTY.CFG", {});
                 },
                 1, nullptr, 1},
        UnitCase{"designer file among the presets",
                 [](ControlledSync& s) {
                     s.MakeFiles();
                     s.PutFile("A:DESK.CDM", {1, 2, 3});
                 },
                 1, nullptr, 1}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// A unit of hardware type 54 has a main board of code 54. Until its
// information base is read the board is expected with code 50, so a board file
// that arrives first is refused; once the information base names 54 the board
// is read again, whichever of the two came first.
struct BoardOrderCase {
    const char* what;
    bool boardFirst; // the board file completes before the information base
    long mainBoardReads;
};

void PrintTo(const BoardOrderCase& c, std::ostream* out)
{
    *out << c.what;
}

class BoardOrderTest : public ::testing::TestWithParam<BoardOrderCase> {};

TEST_P(BoardOrderTest, HardwareType54EndsOnline)
{
    const BoardOrderCase& c = GetParam();
    ControlledSync s;
    s.MakeFiles({.hardwareType = 54});
    if (!c.boardFirst) {
        // A record the unit object skips (an unknown id with a text) makes the
        // board file longer than the information base.
        FileBytes board = *s.store->Get("H:PCB.PCB");
        board.push_back(40);
        board.insert(board.end(), 20000, 'x');
        board.push_back(0);
        s.PutFile("H:PCB.PCB", board);
    }
    s.LinkUp();
    ASSERT_FALSE(s.exchangeRanOut);

    const auto position = [&](const char* name) {
        return std::find(s.unit.completed.begin(), s.unit.completed.end(), name) - s.unit.completed.begin();
    };
    ASSERT_NE(position("R:INFOBASE.INF"), static_cast<long>(s.unit.completed.size()));
    ASSERT_NE(position("H:PCB.PCB"), static_cast<long>(s.unit.completed.size()));
    ASSERT_EQ(position("H:PCB.PCB") < position("R:INFOBASE.INF"), c.boardFirst) << "the arrangement no longer holds";

    EXPECT_EQ(Count(s.opens, kRead + "H:PCB.PCB"), c.mainBoardReads);
    EXPECT_TRUE(s.unit.IsSyncPhaseDone(4));
    EXPECT_EQ(s.unit.GetMainBoard().GetExpectedType(), 54u);
    EXPECT_EQ(s.unit.GetMainBoard().GetText(1), "730100");
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOnline);
    EXPECT_TRUE(s.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Orders, BoardOrderTest,
                         ::testing::Values(BoardOrderCase{"board_first", true, 2},
                                           BoardOrderCase{"information_base_first", false, 1}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(ControlledSyncTest, FilesOfAnotherFormatMarkTheirPhaseOnlyWhenTheyCanStandForEmpty)
{
    ControlledSync s;
    s.MakeFiles();
    s.PutFile("R:CFGBASE.CFS", {7, 4, 50, 1, 2, 3});
    s.PutFile("H:PCB.PCB", {9, 1, 50});
    s.LinkUp();
    EXPECT_TRUE(s.unit.IsSyncPhaseDone(2)); // an unreadable configuration base counts as an empty one
    EXPECT_FALSE(s.unit.IsSyncPhaseDone(4));
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateFactory);
    EXPECT_EQ(Count(s.opens, kRead + "H:PCB.PCB"), 1);

    // Telegrams in state 7 look for what is missing, but not for a refused file.
    s.Receive(RawTelegram(kTelegramTypePoll, {}, 8));
    s.Ignore();
    EXPECT_EQ(Count(s.opens, kRead + "H:PCB.PCB"), 1);

    // A notice that the file changed reads it again; now it is whole.
    s.PutFile("H:PCB.PCB", unitsim::WriteBoardFile({50, {"730100", "", "", "", ""}}));
    EXPECT_EQ(s.unit.OnUnitFileChanged("H:PCB.PCB", 1), 0);
    s.Exchange();
    EXPECT_TRUE(s.unit.IsSyncPhaseDone(4));
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOnline);
}

TEST(ControlledSyncTest, StateSevenGoesOnWithWhatIsMissingAfterEveryTelegram)
{
    ControlledSync s;
    s.MakeFiles({.presets = {"A:ONE.CFG"}});
    s.LinkUp();
    ASSERT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOnline);

    // The board vanishes on the unit: the synchronised unit leaves state 1.
    s.sync->SetMainBoard(false);
    EXPECT_EQ(s.unit.OnUnitFileChanged("H:PCB.PCB", CKplBase::kFileDeleted), 0);
    EXPECT_FALSE(s.unit.IsSyncPhaseDone(4));
    s.Exchange(); // the listing the notice asked for
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateFactory);

    // It comes back without a notice: once the listing shows it, the first
    // telegram in state 7 with no transfer running reads it.
    s.sync->SetMainBoard(true);
    const long before = Count(s.opens, kRead + "H:PCB.PCB");
    s.unit.ReadFileSystemInfo();
    s.Exchange();
    EXPECT_EQ(Count(s.opens, kRead + "H:PCB.PCB"), before + 1);
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOnline);
}

TEST(ControlledSyncTest, OnlyTheInformationBaseReadArmsTheStateTimer)
{
    ControlledSync s;
    s.MakeFiles();
    s.unit.GetQx4InfoBase()->softwareApplication.GetValue() = static_cast<SoftwareApplicationType>(50);
    s.unit.SetSyncPhaseDone(1, true);
    ASSERT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOffline);
    ASSERT_EQ(s.timerArms.size(), 1u);
    EXPECT_EQ(s.timerArms[0], std::make_pair(36u, 1000u));
    s.unit.SetSyncPhaseDone(3, true); // factory: no timer
    EXPECT_EQ(s.timerArms.size(), 1u);
}

TEST(ControlledSyncTest, LinkLossEndsRunningTransfersWithTwelve)
{
    ControlledSync s;
    s.MakeFiles();
    s.LinkUp(false);
    s.Ignore();
    ASSERT_EQ(s.opens.size(), 3u);
    ASSERT_EQ(s.unit.GetFileTransfers().Manager().GetTransferCount(), 5);

    s.Receive(Notice({0}));
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateNoConnection);
    ASSERT_EQ(s.unit.ended.size(), 5u);
    for (const auto& [name, result] : s.unit.ended)
        EXPECT_EQ(result, kFtpSystemNotResponding) << name;
    EXPECT_EQ(s.unit.GetFileTransfers().Manager().GetTransferCount(), 0);
    for (const char* name : {"R:FILESYS.FSI", "R:CFGBASE.CFS", "A:CONTACTS.DAT"})
        EXPECT_FALSE(s.unit.IsTransferName(name)) << name;

    // Link up again: everything is read afresh.
    s.LinkUp();
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOnline);
}

TEST(ControlledSyncTest, LinkUpAfterALossIsOfflineUntilReadAgain)
{
    ControlledSync s;
    s.MakeFiles();
    s.LinkUp();
    ASSERT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOnline);
    s.Receive(Notice({0}));
    ASSERT_EQ(s.unit.GetConnectionState(), CKplBase::kStateNoConnection);

    // What the earlier link read no longer counts: "PC Offline", not "PC Online",
    // while the unit is read afresh.
    s.unit.GetUpdateObject().SetFlag(kFlagConnectedStateChanged, false);
    s.opens.clear();
    s.LinkUp(false);
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOffline);
    EXPECT_FALSE(s.unit.IsConnectedAndSynchronised());
    EXPECT_FALSE(s.unit.GetUpdateObject().IsFlagSet(kFlagConnectedStateChanged));
    s.Exchange();
    ASSERT_FALSE(s.opens.empty());
    EXPECT_EQ(s.opens.front(), kRead + "R:FILESYS.FSI");
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOnline);
}

TEST(ControlledSyncTest, LinkedButUnreadForTenSecondsIsReadAgain)
{
    std::atomic<std::uint32_t> now{50000};
    // Every read moves the clock on a little, so that pumped waits end.
    platform::ScopedTickSource clock([&] { return now.fetch_add(1) + 1; });
    ControlledSync s;
    s.MakeFiles();
    s.LinkUp(false);
    s.Ignore(); // the unit does not answer: the state stays "PC Offline"
    ASSERT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOffline);
    const std::size_t first = s.opens.size();

    now += 9000;
    s.Receive(RawTelegram(kTelegramTypePoll, {}, 8));
    s.Ignore();
    EXPECT_EQ(s.opens.size(), first);

    now += 1500;
    s.Receive(RawTelegram(kTelegramTypePoll, {}, 8));
    s.Ignore();
    ASSERT_GT(s.opens.size(), first);
    EXPECT_EQ(s.opens[first], kRead + "R:FILESYS.FSI");
    // The first round's transfers were given up with 12 on the way.
    EXPECT_EQ(std::count_if(s.unit.ended.begin(), s.unit.ended.end(),
                            [](const auto& e) { return e.second == kFtpSystemNotResponding; }),
              5);
}

TEST(ControlledSyncTest, ARefusedDataSetIsAskedForAgainAfterTenSeconds)
{
    std::atomic<std::uint32_t> now{50000};
    platform::ScopedTickSource clock([&] { return now.fetch_add(1) + 1; });
    ControlledSync s;
    s.MakeFiles();
    // The unit cannot open its configuration base for a while.
    const FileBytes configuration = *s.store->Get("R:CFGBASE.CFS");
    s.store->Erase("R:CFGBASE.CFS");
    s.LinkUp();
    ASSERT_EQ(s.unit.GetConnectionState(), CKplBase::kStateFactory);
    const long refused = Count(s.opens, kRead + "R:CFGBASE.CFS");

    s.PutFile("R:CFGBASE.CFS", configuration);
    now += 5000;
    s.Receive(RawTelegram(kTelegramTypePoll, {}, 8));
    s.Exchange();
    EXPECT_EQ(Count(s.opens, kRead + "R:CFGBASE.CFS"), refused) << "asked again at once";

    now += 6000;
    s.Receive(RawTelegram(kTelegramTypePoll, {}, 8));
    s.Exchange();
    EXPECT_EQ(Count(s.opens, kRead + "R:CFGBASE.CFS"), refused + 1);
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOnline);
}

// An ISDN remote link: an in-memory link that says it is one and counts hang-ups.
class IsdnMemoryLink : public MemoryTransport {
public:
    using MemoryTransport::MemoryTransport;
    int GetInterfaceType() const override { return CCommInterface::kIsdn; }
    int HangUp() override
    {
        ++hangUps;
        return 0;
    }
    int hangUps = 0;
};

class IsdnUnit : public CQx4 {
public:
    IsdnMemoryLink* link = nullptr;

protected:
    std::unique_ptr<CCommInterface> CreateLink(int) override
    {
        auto created = std::make_unique<IsdnMemoryLink>(MemoryTransport::Options{false, false, nullptr});
        link = created.get();
        return created;
    }
};

TEST(ControlledSyncTest, IsdnRemoteStatesAndAForeignUnitIsHungUp)
{
    RecordingWindow remote;
    RemoteControlNoticePoster remotePoster(remote.Handle());
    std::vector<UnitMessage> messages;
    IsdnUnit unit;
    unit.CreateDataModel();
    unit.SetMessageHistory(std::make_unique<KeptMessages>(messages));
    unit.AddObserver(remotePoster);
    unit.Connect(CCommInterface::kIsdn, platform::WindowHandle(), "1\\");
    ASSERT_NE(unit.link, nullptr);
    CQx4InfoBase& info = *unit.GetQx4InfoBase();
    info.hardwareType.GetValue() = static_cast<HardwarePlatformType>(54);
    info.softwareApplication.GetValue() = static_cast<SoftwareApplicationType>(57);
    unit.SetSyncPhaseDone(-1, true);
    EXPECT_EQ(unit.GetConnectionState(), CKplBase::kStateIsdnRemote);
    info.systemAlarms.GetValue() = 0x4;
    unit.UpdateConnectionState(2);
    EXPECT_EQ(unit.GetConnectionState(), CKplBase::kStateIsdnRemoteAlarm);

    EXPECT_TRUE(unit.CheckUnitApplication());
    EXPECT_EQ(unit.link->hangUps, 0);
    info.softwareApplication.GetValue() = static_cast<SoftwareApplicationType>(51);
    EXPECT_FALSE(unit.CheckUnitApplication());
    EXPECT_EQ(unit.link->hangUps, 1);
    EXPECT_EQ(info.softwareApplication.GetValue(), 0u); // forgotten with the call
    PumpUntil([&] { return !remote.commands.empty(); });
    ASSERT_FALSE(remote.commands.empty());
    EXPECT_EQ(UnpackWindowMessage(remote.commands.back().second).first, 176u);
    // The message was given once on this connection already: not again.
    EXPECT_TRUE(messages.empty());
}

TEST(ControlledSyncTest, FactoryStateIsSynchronisingWhileATransferRuns)
{
    ControlledSync s;
    s.MakeFiles();
    s.unit.GetQx4InfoBase()->softwareApplication.GetValue() = static_cast<SoftwareApplicationType>(50);
    s.unit.SetSyncPhaseDone(1, true);
    s.unit.SetSyncPhaseDone(3, true);
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateFactory);
    ASSERT_EQ(s.unit.ReadUnitFile("C:SOME.BIN"), 0);
    s.unit.UpdateConnectionState(2);
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateSynchronising);
    EXPECT_EQ(s.unit.AbortTransferOfFile("C:SOME.BIN"), 0);
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateFactory);
}

// ---- command 13 ----

struct NoticeCase {
    const char* name;
    int kind;
    bool pending; // the name is in transfer by this PC
    int result;
    std::vector<std::string> opens; // "mode name"
};

void PrintTo(const NoticeCase& c, std::ostream* out)
{
    *out << c.name << " kind " << c.kind << (c.pending ? " pending" : "");
}

class FileNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(FileNoticeTest, ReadsWhatChanged)
{
    const NoticeCase& c = GetParam();
    ControlledSync s;
    s.MakeFiles({.presets = {"A:ONE.CFG"}});
    s.LinkUp();
    ASSERT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOnline);
    s.opens.clear();
    if (c.pending)
        s.unit.AddTransferName(c.name);

    EXPECT_EQ(s.unit.OnUnitFileChanged(c.name, c.kind), c.result);
    s.Ignore();
    EXPECT_EQ(s.opens, c.opens);
    if (c.result == 0) {
        EXPECT_FALSE(s.unit.IsTransferName(c.name));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileNoticeTest,
    ::testing::Values(NoticeCase{"R:FILESYS.FSI", 0, true, 0, {}},
                      NoticeCase{"R:FILESYS.FSI", 0, false, 0, Reads({"R:FILESYS.FSI"})},
                      NoticeCase{"R:FILESYS.FSI", 1, true, 0, Reads({"R:FILESYS.FSI"})},
                      NoticeCase{"R:FILESYS.FSI", 2, false, 0, {}}, NoticeCase{"A:CONTACTS.DAT", 0, true, 0, {}},
                      NoticeCase{"A:CONTACTS.DAT", 1, false, 0, Reads({"A:CONTACTS.DAT", "R:FILESYS.FSI"})},
                      // Deleted: the empty phone book is written (mode 3: drive A has room).
                      NoticeCase{"A:CONTACTS.DAT", 2, false, 0, {"3 A:CONTACTS.DAT", "1 R:FILESYS.FSI"}},
                      NoticeCase{"A:ONE.CFG", 0, true, 0, {}},
                      NoticeCase{"A:ONE.CFG", 1, true, 0, Reads({"A:ONE.CFG", "R:FILESYS.FSI"})},
                      NoticeCase{"A:ONE.CFG", 2, false, 0, Reads({"R:FILESYS.FSI"})},
                      NoticeCase{"H:PCB.PCB", 0, true, 0, Reads({"H:PCB.PCB", "R:FILESYS.FSI"})},
                      NoticeCase{"H:PCB.PCB", 2, false, 0, Reads({"R:FILESYS.FSI"})},
                      // The unit has no slot board, and so no drive K: only the listing.
                      NoticeCase{"K:PCB.PCB", 1, false, 0, Reads({"R:FILESYS.FSI"})},
                      NoticeCase{"R:TMPCFGB.CFG", 2, false, 0, Reads({"R:CFGBASE.CFS"})},
                      NoticeCase{"C:FIRMWARE.SSW", 1, false, 0, Reads({"R:FILESYS.FSI"})},
                      NoticeCase{"R:NOTES.TXT", 1, false, 0, {}},
                      // Another kind of a known file: read everything again.
                      NoticeCase{"H:PCB.PCB", 7, false, -14, Reads({"R:FILESYS.FSI", "R:INFOBASE.INF", "H:PCB.PCB"})},
                      NoticeCase{"NONAME", 1, false, -11, {}}),
    [](const auto& info) {
        std::string name = std::string(info.param.name) + "_" + std::to_string(info.param.kind) +
                           (info.param.pending ? "_pending" : "");
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(ControlledSyncTest, DeletedPresetAndBoardLeaveTheModel)
{
    ControlledSync s;
    s.MakeFiles({.presets = {"A:ONE.CFG", "A:TWO.CFG"}});
    s.LinkUp();
    ASSERT_EQ(s.unit.GetConfigStorage()->GetCount(), 2u);
    EXPECT_EQ(s.unit.OnUnitFileChanged("A:ONE.CFG", CKplBase::kFileDeleted), 0);
    EXPECT_EQ(s.unit.GetConfigStorage()->GetConfig("A:ONE.CFG", false), nullptr);
    EXPECT_NE(s.unit.GetConfigStorage()->GetConfig("A:TWO.CFG", false), nullptr);

    EXPECT_EQ(s.unit.OnUnitFileChanged("H:PCB.PCB", CKplBase::kFileDeleted), 0);
    EXPECT_EQ(s.unit.GetMainBoard().GetText(1), "");
    EXPECT_FALSE(s.unit.IsSyncPhaseDone(4));
    EXPECT_FALSE(s.unit.IsConnectedAndSynchronised());
}

TEST(ControlledSyncTest, PresetsListedAfterANameSplitTwoWaysAreRead)
{
    // The unit lists "P" + "X.CFG" and "P.X" + "CFG" (one name, "P.X.CFG"),
    // then PRESET2.CFG: every preset after the repeated name is still read.
    ControlledSync s;
    s.MakeFiles({.presets = {"A:PRESET2.CFG"}});
    s.PutFile("R:FILESYS.FSI",
              {0x04, 0x01, 0x32, 0x41, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x03, 0x50, 0x00,
               0x58, 0x2e, 0x43, 0x46, 0x47, 0x00, 0x00, 0x01, 0x01, 0x1a, 0x00, 0x00, 0x00, 0x00, 0x00,
               0x0a, 0x50, 0x2e, 0x58, 0x00, 0x43, 0x46, 0x47, 0x00, 0x00, 0x01, 0x01, 0x1a, 0x00, 0x00,
               0x00, 0x00, 0x00, 0x0a, 0x50, 0x52, 0x45, 0x53, 0x45, 0x54, 0x32, 0x00, 0x43, 0x46, 0x47,
               0x00, 0x00, 0x01, 0x01, 0x1a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0a});
    s.LinkUp();
    ASSERT_FALSE(s.exchangeRanOut);
    EXPECT_EQ(Count(s.opens, kRead + "A:P.X.CFG"), 1);
    EXPECT_EQ(Count(s.opens, kRead + "A:PRESET2.CFG"), 1);
    EXPECT_NE(s.unit.GetConfigStorage()->GetConfig("A:PRESET2.CFG", false), nullptr);
}

TEST(ControlledSyncTest, FileNoticeTelegramIsDispatched)
{
    ControlledSync s;
    s.MakeFiles();
    s.LinkUp();
    s.opens.clear();
    // Command 13, kind 1, the name from d10.
    s.Receive(UnitTelegram({13, 1, 'H', ':', 'P', 'C', 'B', '.', 'P', 'C', 'B', 0}));
    s.Ignore();
    EXPECT_EQ(s.opens, Reads({"H:PCB.PCB", "R:FILESYS.FSI"}));
    // Without its name the notice is dropped.
    s.opens.clear();
    s.Receive(UnitTelegram({13, 1}));
    s.Ignore();
    EXPECT_TRUE(s.opens.empty());
}

TEST(ControlledSyncTest, ANewConfigurationNameOrALoadedPresetReadsTheConfigurationBase)
{
    ControlledSync s;
    s.MakeFiles();
    s.LinkUp();
    s.opens.clear();
    // Information data: section 1 (texts), index 4, the configuration's name.
    const auto nameTelegram = [] {
        return UnitTelegram({9, 1, 4, 0, 'N', 'E', 'W', 0, 0xFF, 0xFF});
    };
    s.Receive(nameTelegram());
    s.Exchange();
    EXPECT_EQ(s.opens, Reads({"R:CFGBASE.CFS"}));
    // The same name again changes nothing: nothing is read.
    s.opens.clear();
    s.Receive(nameTelegram());
    s.Exchange();
    EXPECT_TRUE(s.opens.empty());

    // The unit's answer to a load-preset command (command 5, no error).
    s.Receive(UnitTelegram({5, 0, 'A', ':', 'O', 'N', 'E', '.', 'C', 'F', 'G', 0}));
    s.Exchange();
    EXPECT_EQ(s.opens, Reads({"R:CFGBASE.CFS"}));
    EXPECT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOnline);
}

// ---- names by the link's port ----

TEST(SyncFileNamesTest, UdpPortsOtherThanTheDefaultAreInTheNames)
{
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    store.SetLocation((folders.Root() / "settings.dat").string(), 0);
    store.Load(false);
    struct Case {
        int port;
        const char* listing;
        const char* info;
        const char* config;
    };
    for (const Case c : {Case{10000, "R:FILESYS.FSI", "R:INFOBASE.INF", "R:CFGBASE.CFS"},
                         Case{0x2711, "R:FILESYS2711.FSI", "R:INFOBASE2711.INF", "R:CFGBASE2711.CFS"},
                         Case{8080, "R:FILESYS1F90.FSI", "R:INFOBASE1F90.INF", "R:CFGBASE1F90.CFS"}}) {
        WriteInterfaceProfileString("1\\UDP", "Address", "127.0.0.1", false, &store);
        WriteInterfaceProfileInt("1\\UDP", "RemotePort", c.port, false, &store);
        CQx4 unit(unittest::WithSettings(&store));
        unit.CreateDataModel();
        ASSERT_TRUE(unit.Connect(CCommInterface::kUdp, platform::WindowHandle(), "1\\"));
        EXPECT_EQ(unit.GetUdpPort(), c.port);
        EXPECT_EQ(unit.MakeFileSystemInfoName(), c.listing);
        EXPECT_EQ(unit.MakeInfoBaseName(), c.info);
        EXPECT_EQ(unit.MakeConfigBaseName(), c.config);
        unit.CloseInterface();
    }
    // Any other link: the plain names.
    ControlledSync s;
    EXPECT_EQ(s.unit.GetUdpPort(), 0);
    EXPECT_EQ(s.unit.MakeInfoBaseName(), "R:INFOBASE.INF");
}

} // namespace
