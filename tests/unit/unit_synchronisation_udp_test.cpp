// The synchronisation end to end: a product unit on a real UDP link on
// loopback to the simulated unit, which serves its synchronisation files
// (listing, information base, boards, configuration base, phone book, presets)
// and sends change notices.
#include "sync_udp_fixture.h"
#include "unit_test_support.h"

#include "link/telegram.h"
#include "registers/pcb_base.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "support/udp_unit_console.h"
#include "unit/config_storage.h"
#include "unit/unit_definitions.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/sync_file_names.h"
#include "unitsim/sync_file_writers.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace unittest;
using synctest::EndingsUnit;
using synctest::kSyncTime;
using synctest::SyncUdpTest;

namespace {

// Serialises the groups selected by kAllGroups into bytes, so that two configuration bases can be
// compared with a single EXPECT_EQ. A failed write is reported but does not end the test.
std::vector<std::uint8_t> ConfigImage(const CConfigBaseType& config)
{
    std::vector<std::uint8_t> image(config.GetImageSize(CConfigBaseType::kAllGroups));
    std::uint32_t written = 0;
    EXPECT_EQ(config.WriteImage(image, CConfigBaseType::kAllGroups, written), 0);
    // The buffer was sized by GetImageSize; cutting it to the bytes really written keeps an
    // unwritten tail out of the comparison.
    image.resize(written);
    return image;
}

// How the window thread keeps up with the link while the unit is read.
struct DrainPace {
    const char* name;
    // Copied into the unit by the callback given to Connect. It also switches on the check of
    // statesAtDrainEnds, which is made for this pace alone.
    bool oneDrainPerRead;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures; without it
// the parameter would appear as raw bytes.
void PrintTo(const DrainPace& pace, std::ostream* out)
{
    *out << pace.name;
}

class LinkUpTest : public SyncUdpTest, public ::testing::WithParamInterface<DrainPace> {};

TEST_P(LinkUpTest, ReadsTheUnitAndGoesOnline)
{
    unitsim::UnitSyncSettings settings;
    // LATE stands before EARLY here, but the expected opens below have EARLY first. A unit that
    // read the presets in the order of these settings would fail the test.
    settings.presets = {"A:LATE.CFG", "A:EARLY.CFG"};
    settings.slotBoard = unitsim::BoardIdentification{0, {"731000", "B", "", "", ""}};
    settings.unitName = "STUDIO 9";
    ASSERT_TRUE(StartUnit(settings));
    Connect([pace = GetParam()](EndingsUnit& u) { u.oneDrainPerRead = pace.oneDrainPerRead; });
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline)) << unit->GetConnectionState();
    EXPECT_EQ(GetConnectionStateName(unit->GetConnectionState()), "PC Online");

    // The free port is not 10000: the generated files carry it.
    const std::uint16_t port = sim->UdpPort();
    const std::vector<std::string> expected{unitsim::PortFileName(unitsim::kListingFile, port),
                                            unitsim::PortFileName(unitsim::kInfoBaseFile, port),
                                            "H:PCB.PCB",
                                            unitsim::PortFileName(unitsim::kConfigBaseFile, port),
                                            "A:CONTACTS.DAT",
                                            "A:EARLY.CFG",
                                            "A:LATE.CFG",
                                            "K:PCB.PCB"};
    const std::vector<std::string> opens = Opens();
    // Must be fatal: the next check builds a range of expected.size() elements from opens, which
    // would run past the end if fewer files had been opened.
    ASSERT_GE(opens.size(), expected.size());
    // Compares the order as well as the names, but just for the leading opens; further opens
    // behind them do not fail the test.
    EXPECT_EQ(std::vector<std::string>(opens.begin(), opens.begin() + static_cast<long>(expected.size())), expected);
    // From "PC Offline" through "PC Synchronising" to "PC Online".
    const std::vector<int>& states = unit->states;
    // States recorded before the first "PC Offline" are left out. If that state never came, the
    // range is empty and the comparison fails.
    const auto offline = std::find(states.begin(), states.end(), CKplBase::kStateOffline);
    EXPECT_EQ(std::vector<int>(offline, states.end()),
              (std::vector<int>{CKplBase::kStateOffline, CKplBase::kStateSynchronising, CKplBase::kStateOnline}));
    if (GetParam().oneDrainPerRead) // the pace held: no drain ended while the unit was read
        EXPECT_EQ(std::count(statesAtDrainEnds.begin(), statesAtDrainEnds.end(), CKplBase::kStateSynchronising), 0);

    sync->InspectConfiguration([&](CQx4ConfigBase& unitConfig) {
        EXPECT_EQ(ConfigImage(*unit->GetQx4ConfigBase()), ConfigImage(unitConfig));
    });
    // Both sides go through the same writer with the same second argument, so a difference in the
    // output comes from the data.
    sync->InspectInformation([&](CQx4InfoBase& unitInfo) {
        EXPECT_EQ(unitsim::WriteInformationFile(*unit->GetQx4InfoBase(), 50),
                  unitsim::WriteInformationFile(unitInfo, 50));
    });
    // Text 1 is the first string of the board settings, so the texts are counted from 1 here.
    EXPECT_EQ(unit->GetSlotBoard().GetText(1), "731000");
    EXPECT_EQ(unit->GetConfigStorage()->GetCount(), 2u);
    EXPECT_TRUE(messages.empty());

    // A changed board: the notice reads that file and the listing, nothing else.
    const std::size_t before = Opens().size();
    sync->SetSlotBoard(unitsim::BoardIdentification{0, {"731001", "C", "", "", ""}});
    // The unit is already online when the board changes, so the state alone would not show that
    // the notice had arrived. The new text is awaited first, then the settled state.
    ASSERT_TRUE(PumpUntil([&] { return unit->GetSlotBoard().GetText(1) == "731001"; }, kSyncTime));
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));
    std::vector<std::string> after = Opens();
    // Opens() keeps growing over the test; dropping the first "before" entries leaves those caused
    // by the changed board.
    after.erase(after.begin(), after.begin() + static_cast<long>(before));
    std::sort(after.begin(), after.end());
    const std::vector<std::string> presetsAgain{"A:EARLY.CFG", "A:LATE.CFG"}; // the listing names them
    // Four opens are expected: the board file, the listing and the two presets. Both lists are
    // sorted because the order does not matter here, yet a file read twice would still make them
    // differ.
    std::vector<std::string> wanted{"K:PCB.PCB", unitsim::PortFileName(unitsim::kListingFile, port)};
    wanted.insert(wanted.end(), presetsAgain.begin(), presetsAgain.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(after, wanted);
}

// The lambda turns the pace's name into the test name's suffix, as in ".../OneDrainPerRead".
// GoogleTest accepts letters, digits and underscores there, so a new pace needs such a name, and a
// unique one.
INSTANTIATE_TEST_SUITE_P(Paces, LinkUpTest,
                         ::testing::Values(DrainPace{"AtTheLinksPace", false}, DrainPace{"OneDrainPerRead", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A unit of hardware type 54 has a main board of code 54: whatever arrived
// first, the board is read against that code and the unit goes online.
TEST_F(SyncUdpTest, HardwareType54GoesOnline)
{
    ASSERT_TRUE(StartUnit({.hardwareType = 54}));
    Connect();
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline)) << unit->GetConnectionState();
    EXPECT_TRUE(unit->IsSyncPhaseDone(4));
    EXPECT_EQ(unit->GetMainBoard().GetExpectedType(), 54u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SyncUdpTest, PortTwentySevenElevenHasItsOwnFiles)
{
    // This test needs one fixed port, 0x2711 (10001), which another process may hold. That says
    // nothing about the unit, so the test is skipped instead of failed.
    if (!StartUnit({}, 0x2711))
        GTEST_SKIP() << "UDP port 0x2711 on loopback is taken";
    Connect();
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));
    const std::vector<std::string> opens = Opens();
    // The four hex digits of the port appear in the names. Each file has to be among the opens, at
    // whatever position.
    for (const char* name : {"R:FILESYS2711.FSI", "R:INFOBASE2711.INF", "R:CFGBASE2711.CFS"})
        EXPECT_NE(std::find(opens.begin(), opens.end(), name), opens.end()) << name;
    EXPECT_EQ(unit->GetFileSystemInfoName(), "R:FILESYS2711.FSI");
}

struct FaultCase {
    const char* what;
    unitsim::UnitSyncSettings settings;
    int state;
    // Null means that the unit must settle in the given state without showing a message.
    const char* message;
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.what;
}

class SyncUdpFaultTest : public SyncUdpTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SyncUdpFaultTest, UnitOfAnotherKind)
{
    const FaultCase& c = GetParam();
    ASSERT_TRUE(StartUnit(c.settings));
    Connect();
    ASSERT_TRUE(WaitSettled(c.state)) << unit->GetConnectionState();
    if (c.message == nullptr) {
        EXPECT_TRUE(messages.empty());
    } else {
        // Fatal, because messages[0] is read next and must exist. It also catches a message shown
        // twice.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
    }
}

// The last case has both a wrong hardware type and the wrong software type 51 of the case before
// it, and expects the hardware text: the hardware complaint wins. Both cases end in the same
// state, so the message is what tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Units, SyncUdpFaultTest,
    ::testing::Values(FaultCase{"boot_mode", {.bootStatus = 2}, CKplBase::kStateBootMode, nullptr},
                      FaultCase{"wrong_software",
                                {.softwareType = 51},
                                CKplBase::kStateWrongApplication,
                                "Incorrect software application\nrunning on the ROVAN QX4 system!"},
                      FaultCase{"wrong_hardware",
                                {.hardwareType = 49, .softwareType = 51},
                                CKplBase::kStateWrongApplication,
                                "Please connect PC to a ROVAN QX4 system!"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SyncUdpTest, LinkLossDropsTheStateAndEndsRunningTransfersWithTwelve)
{
    ASSERT_TRUE(StartUnit());
    Connect();
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));

    // A read the unit never answers is running when the unit goes silent.
    files->Faults([](unitsim::FileServerFaults& f) { f.silent = true; });
    // The server is silent before the read is requested, so the transfer cannot finish by itself.
    // The result 0 therefore means that the read was started, not that it was answered.
    ASSERT_EQ(unit->ReadPhoneBook(), 0);
    ASSERT_EQ(unit->GetFileTransfers().Manager().GetRunningCount(), 1);
    // Paused after the running transfer has been confirmed; the other way round, the link loss
    // might find nothing to end.
    sim->Pause();
    ASSERT_TRUE(PumpUntil([&] { return unit->GetConnectionState() == CKplBase::kStateNoConnection; }, kSyncTime));
    const auto ended =
        std::find_if(unit->ended.begin(), unit->ended.end(), [](const auto& e) { return e.first == "A:CONTACTS.DAT"; });
    ASSERT_NE(ended, unit->ended.end());
    EXPECT_EQ(ended->second, kFtpSystemNotResponding);
    // Counts the transfers still held by the manager, not just the running ones, so an ended
    // transfer must also have been removed.
    EXPECT_EQ(unit->GetFileTransfers().Manager().GetTransferCount(), 0);

    // The unit answers again: read afresh and online.
    files->Faults([](unitsim::FileServerFaults& f) { f.silent = false; });
    ASSERT_TRUE(sim->Resume());
    EXPECT_TRUE(WaitSettled(CKplBase::kStateOnline))
        << unit->GetConnectionState() << " " << unit->GetFileTransfers().Manager().GetTransferCount();
}

} // namespace
