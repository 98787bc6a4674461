// The synchronisation end to end: a product unit on a real UDP link on
// loopback to the simulated unit, which serves its synchronisation files
// (listing, information base, boards, configuration base, phone book, presets)
// and sends change notices.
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
#include <functional>
#include <ostream>

using namespace unittest;

namespace {

constexpr auto kSyncTime = 30000ms; // bound of every wait on the unit; never reached when all is well

class EndingsUnit : public CQx4 {
public:
    using CQx4::CQx4;
    std::vector<std::pair<std::string, int>> ended;
    void OnFileTransferEnded(int id, const CFileTransfer& transfer, int result) override
    {
        ended.emplace_back(transfer.GetName(), result);
        CQx4::OnFileTransferEnded(id, transfer, result);
    }
};

class SyncUdpTest : public ::testing::Test, protected testsupport::UdpUnitConsole<EndingsUnit> {
protected:
    void TearDown() override
    {
        Close();
        sync.reset();
        files.reset();
        sim.reset();
    }

    // Starts the simulated unit (UDP on `port`, 0 a free one) with its files; false when the port is taken.
    bool StartUnit(unitsim::UnitSyncSettings settings = {}, std::uint16_t port = 0)
    {
        unitsim::UnitOptions options;
        options.tcp = false;
        options.udpPort = port;
        sim = std::make_unique<unitsim::SimulatedUnit>(options);
        if (!sim->Start())
            return false;
        files = std::make_unique<unitsim::UnitFileServer>(*sim);
        sync = std::make_unique<unitsim::UnitSyncFiles>(*files, std::move(settings));
        return true;
    }
    void Connect()
    {
        tile.afterDrain = [this] {
            if (unit && (states.empty() || states.back() != unit->GetConnectionState()))
                states.push_back(unit->GetConnectionState());
        };
        ASSERT_TRUE(ConnectUnit(sim->UdpPort()));
    }
    // Waits until the unit is read and no transfer runs.
    bool WaitSettled(int state)
    {
        return PumpUntil(
            [&] {
                return unit->GetConnectionState() == state &&
                       unit->GetFileTransfers().Manager().GetTransferCount() == 0;
            },
            kSyncTime);
    }
    std::vector<std::string> Opens() const { return files->Stats().openNames; }

    std::vector<int> states;
    std::unique_ptr<unitsim::SimulatedUnit> sim;
    std::unique_ptr<unitsim::UnitFileServer> files;
    std::unique_ptr<unitsim::UnitSyncFiles> sync;
};

std::vector<std::uint8_t> ConfigImage(const CConfigBaseType& config)
{
    std::vector<std::uint8_t> image(config.GetImageSize(CConfigBaseType::kAllGroups));
    std::uint32_t written = 0;
    EXPECT_EQ(config.WriteImage(image, CConfigBaseType::kAllGroups, written), 0);
    image.resize(written);
    return image;
}

TEST_F(SyncUdpTest, LinkUpReadsTheUnitAndGoesOnline)
{
    unitsim::UnitSyncSettings settings;
    settings.presets = {"A:LATE.CFG", "A:EARLY.CFG"};
    settings.slotBoard = unitsim::BoardIdentification{0, {"731000", "B", "", "", ""}};
    settings.unitName = "STUDIO 9";
    ASSERT_TRUE(StartUnit(settings));
    Connect();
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
    ASSERT_GE(opens.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(opens.begin(), opens.begin() + static_cast<long>(expected.size())), expected);
    // "PC Offline", then "PC Synchronising" on the way.
    const auto offline = std::find(states.begin(), states.end(), CKplBase::kStateOffline);
    ASSERT_NE(offline, states.end());
    EXPECT_NE(std::find(offline, states.end(), CKplBase::kStateSynchronising), states.end());

    sync->InspectConfiguration([&](CQx4ConfigBase& unitConfig) {
        EXPECT_EQ(ConfigImage(*unit->GetQx4ConfigBase()), ConfigImage(unitConfig));
    });
    sync->InspectInformation([&](CQx4InfoBase& unitInfo) {
        EXPECT_EQ(unitsim::WriteInformationFile(*unit->GetQx4InfoBase(), 50),
                  unitsim::WriteInformationFile(unitInfo, 50));
    });
    EXPECT_EQ(unit->GetSlotBoard().GetText(1), "731000");
    EXPECT_EQ(unit->GetConfigStorage()->GetCount(), 2u);
    EXPECT_TRUE(messages.empty());

    // A changed board: the notice reads that file and the listing, nothing else.
    const std::size_t before = Opens().size();
    sync->SetSlotBoard(unitsim::BoardIdentification{0, {"731001", "C", "", "", ""}});
    ASSERT_TRUE(PumpUntil([&] { return unit->GetSlotBoard().GetText(1) == "731001"; }, kSyncTime));
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));
    std::vector<std::string> after = Opens();
    after.erase(after.begin(), after.begin() + static_cast<long>(before));
    std::sort(after.begin(), after.end());
    const std::vector<std::string> presetsAgain{"A:EARLY.CFG", "A:LATE.CFG"}; // the listing names them
    std::vector<std::string> wanted{"K:PCB.PCB", unitsim::PortFileName(unitsim::kListingFile, port)};
    wanted.insert(wanted.end(), presetsAgain.begin(), presetsAgain.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(after, wanted);
}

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
    if (!StartUnit({}, 0x2711))
        GTEST_SKIP() << "UDP port 0x2711 on loopback is taken";
    Connect();
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));
    const std::vector<std::string> opens = Opens();
    for (const char* name : {"R:FILESYS2711.FSI", "R:INFOBASE2711.INF", "R:CFGBASE2711.CFS"})
        EXPECT_NE(std::find(opens.begin(), opens.end(), name), opens.end()) << name;
    EXPECT_EQ(unit->GetFileSystemInfoName(), "R:FILESYS2711.FSI");
}

struct FaultCase {
    const char* what;
    unitsim::UnitSyncSettings settings;
    int state;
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
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.message);
    }
}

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

// An operation mode chosen on the console goes to the unit as one register
// while a read of the unit's configuration runs on a slow line. That read took
// the file before the unit had the new mode: it does not put the old mode back.
TEST_F(SyncUdpTest, AReadRunningWhenARegisterIsWrittenDoesNotUndoIt)
{
    ASSERT_TRUE(StartUnit());
    // The unit takes a register the PC writes (unit command 1) into its configuration.
    unitsim::UnitSyncFiles* const unitFiles = sync.get();
    sim->SetTelegramHandler(0x6C, [unitFiles](unitsim::SimulatedUnit&, const COBNStyleTelegram& telegram) {
        if (telegram.GetReadableLength() > kTelegramHeaderLength && telegram.GetData()[kTelegramHeaderLength] == 1)
            unitFiles->EditConfiguration(
                [&](CQx4ConfigBase& config) { config.ParseRegisterTelegram(telegram, nullptr); });
    });
    Connect();
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));
    files->Faults([](unitsim::FileServerFaults& f) { f.readPartInterval = std::chrono::milliseconds(40); });
    // The console's operation mode (the register by its number) and a
    // configuration sheet's write of an entry.
    const std::function<bool(unsigned)> writers[] = {
        [&](unsigned mode) { return unit->SetOperationMode(mode); },
        [&](unsigned mode) {
            unit->GetQx4ConfigBase()->operationMode.SetMode(mode);
            return unit->SendConfigEntry(unit->GetQx4ConfigBase()->operationMode);
        },
    };
    for (const auto& write : writers) {
        const unsigned chosen = unit->GetQx4ConfigBase()->operationMode.GetMode() == 3 ? 2 : 3;
        ASSERT_EQ(unit->ReadConfigBase(), 0);
        ASSERT_GE(unit->GetFileTransfers().Manager().FindByName(unit->GetConfigBaseName()), 0);
        ASSERT_TRUE(write(chosen));
        unsigned held = 0;
        ASSERT_TRUE(PumpUntil(
            [&] {
                sync->InspectConfiguration([&](CQx4ConfigBase& c) { held = c.operationMode.GetMode(); });
                return held == chosen;
            },
            kSyncTime));
        ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));
        // The read asked again has come and gone.
        ASSERT_TRUE(
            PumpUntil([&] { return unit->GetFileTransfers().Manager().FindByName(unit->GetConfigBaseName()) < 0; },
                      kSyncTime));
        EXPECT_EQ(unit->GetQx4ConfigBase()->operationMode.GetMode(), chosen);
    }
}

// The user's path: the unit is read afresh (an import, a unit come back) and
// the operator switches a line off while the information base still comes.
TEST_F(SyncUdpTest, AnInformationReadRunningWhenARegisterIsWrittenDoesNotUndoIt)
{
    ASSERT_TRUE(StartUnit());
    // The unit takes an information register the PC writes (unit command 9) into its information base.
    unitsim::UnitSyncFiles* const unitFiles = sync.get();
    sim->SetTelegramHandler(0x6C, [unitFiles](unitsim::SimulatedUnit&, const COBNStyleTelegram& telegram) {
        const std::span<const std::uint8_t> data(telegram.GetData(), telegram.GetReadableLength());
        if (data.size() > kTelegramHeaderLength + 1 && data[kTelegramHeaderLength] == 9)
            unitFiles->EditInformation([&](CQx4InfoBase& info) {
                std::uint32_t consumed = 0;
                info.ParseInfoTelegram(data.subspan(kTelegramHeaderLength + 1), consumed, nullptr, false);
            });
    });
    Connect();
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));
    files->Faults([](unitsim::FileServerFaults& f) { f.readPartInterval = std::chrono::milliseconds(40); });
    const auto lineTwoOff = [](const CQx4InfoBase& info) {
        return info.lineOnOff.GetValue()[1] == 1;
    };

    const std::string infoBase = unit->MakeInfoBaseName();
    const auto infoBaseOpens = [&] {
        return std::ranges::count(Opens(), infoBase);
    };
    const auto opensBefore = infoBaseOpens();
    unit->Resynchronise();
    ASSERT_TRUE(PumpUntil([&] { return unit->GetFileTransfers().Manager().FindByName(infoBase) >= 0; }, kSyncTime));
    unit->GetQx4InfoBase()->lineOnOff.GetValue()[1] = 1;
    ASSERT_TRUE(unit->SendInfoEntry(unit->GetQx4InfoBase()->lineOnOff));
    bool held = false;
    ASSERT_TRUE(PumpUntil(
        [&] {
            sync->InspectInformation([&](CQx4InfoBase& info) { held = lineTwoOff(info); });
            return held;
        },
        kSyncTime));
    ASSERT_TRUE(unit->GetFileTransfers().Manager().IsFileInTransfer(infoBase)) << "the read ended before the write";
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));
    EXPECT_TRUE(lineTwoOff(*unit->GetQx4InfoBase()));
    EXPECT_EQ(infoBaseOpens() - opensBefore, 2) << "the stale read and one read again";
}

TEST_F(SyncUdpTest, LinkLossDropsTheStateAndEndsRunningTransfersWithTwelve)
{
    ASSERT_TRUE(StartUnit());
    Connect();
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));

    // A read the unit never answers is running when the unit goes silent.
    files->Faults([](unitsim::FileServerFaults& f) { f.silent = true; });
    ASSERT_EQ(unit->ReadPhoneBook(), 0);
    ASSERT_EQ(unit->GetFileTransfers().Manager().GetRunningCount(), 1);
    sim->Pause();
    ASSERT_TRUE(PumpUntil([&] { return unit->GetConnectionState() == CKplBase::kStateNoConnection; }, kSyncTime));
    const auto ended =
        std::find_if(unit->ended.begin(), unit->ended.end(), [](const auto& e) { return e.first == "A:CONTACTS.DAT"; });
    ASSERT_NE(ended, unit->ended.end());
    EXPECT_EQ(ended->second, kFtpSystemNotResponding);
    EXPECT_EQ(unit->GetFileTransfers().Manager().GetTransferCount(), 0);

    // The unit answers again: read afresh and online.
    files->Faults([](unitsim::FileServerFaults& f) { f.silent = false; });
    ASSERT_TRUE(sim->Resume());
    EXPECT_TRUE(WaitSettled(CKplBase::kStateOnline))
        << unit->GetConnectionState() << " " << unit->GetFileTransfers().Manager().GetTransferCount();
}

} // namespace
