// Reads of the unit's information and configuration bases while this PC writes
// their registers, end to end over UDP with the simulated unit. A read takes the
// file as the unit holds it when the read opens, so what is written meanwhile is
// newer: the read lands, and undoes neither this PC's writes nor the unit's
// answer where it kept its own value.
#include "sync_udp_fixture.h"

#include "link/telegram.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "unit/ftp_manager.h"
#include "unit/unit_file_transfers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <ostream>
#include <span>
#include <string>

namespace {

using namespace synctest;

// A register the tests write, with two values it can take: line 2's switch in
// the information base (0 on, 1 off) or the configuration's operation mode.
struct WrittenRegister {
    const char* what;
    bool configuration;
    std::array<unsigned, 2> values;
    std::function<bool(CQx4&, unsigned)> write;
};

void PrintTo(const WrittenRegister& r, std::ostream* out)
{
    *out << r.what;
}

unsigned LineTwoSwitch(const CQx4InfoBase& info)
{
    return info.lineOnOff.GetValue()[1];
}

unsigned OperationMode(const CQx4ConfigBase& config)
{
    return config.operationMode.GetMode();
}

// d8 on: what the simulated unit sends of a telegram built as the PC builds it.
std::span<const std::uint8_t> Parameters(const CBasicTelegram& telegram)
{
    constexpr int kCommandByte = 8;
    return {telegram.GetData() + kCommandByte, static_cast<std::size_t>(telegram.GetReadableLength() - kCommandByte)};
}

class ReadsDuringWritesTest : public SyncUdpTest, public ::testing::WithParamInterface<WrittenRegister> {
public:
    // The unit takes what the PC writes (unit commands 1 and 9) into its bases.
    void UnitTakesWrites()
    {
        unitsim::UnitSyncFiles* const unitFiles = sync.get();
        sim->SetTelegramHandler(0x6C, [unitFiles](unitsim::SimulatedUnit&, const COBNStyleTelegram& telegram) {
            const std::span<const std::uint8_t> arguments = UnitCommandArguments(telegram);
            if (arguments.empty())
                return;
            const std::uint8_t command = telegram.GetData()[kTelegramHeaderLength];
            if (command == 1)
                unitFiles->EditConfiguration(
                    [&](CQx4ConfigBase& config) { config.ParseRegisterTelegram(telegram, nullptr); });
            if (command == 9)
                unitFiles->EditInformation([&](CQx4InfoBase& info) {
                    std::uint32_t consumed = 0;
                    info.ParseInfoTelegram(arguments, consumed, nullptr, false);
                });
        });
    }
    // The unit keeps its own value of the register written and answers with it.
    void UnitKeepsItsValues()
    {
        unitsim::UnitSyncFiles* const unitFiles = sync.get();
        sim->SetTelegramHandler(0x6C, [unitFiles](unitsim::SimulatedUnit& unit, const COBNStyleTelegram& telegram) {
            const std::uint8_t command = telegram.GetData()[kTelegramHeaderLength];
            if (command == 1 || command == 9)
                ReportRegister(unit, *unitFiles, command == 1);
        });
    }
    // The unit tells its PCs the register's value as it holds it (unit command 1
    // register data, or 9 information data).
    static void ReportRegister(unitsim::SimulatedUnit& unit, unitsim::UnitSyncFiles& unitFiles, bool configuration)
    {
        CKplTelegram report;
        if (configuration)
            unitFiles.InspectConfiguration([&](CQx4ConfigBase& config) {
                CConfigBaseType::FillEntryWriteTelegram(report, config.operationMode,
                                                        config.operationMode.GetRegisterNumber(), 0, 0);
            });
        else
            unitFiles.InspectInformation([&](CQx4InfoBase& info) {
                info.FillWriteTelegram(info.lineOnOff.GetValueKind(), info.lineOnOff.GetRegisterNumber(), report);
            });
        unit.SendUnitTelegram(Parameters(report));
    }

protected:
    unsigned PcValue() const
    {
        return GetParam().configuration ? OperationMode(*unit->GetQx4ConfigBase())
                                        : LineTwoSwitch(*unit->GetQx4InfoBase());
    }
    unsigned UnitValue() const
    {
        unsigned value = 0;
        if (GetParam().configuration)
            sync->InspectConfiguration([&](CQx4ConfigBase& config) { value = OperationMode(config); });
        else
            sync->InspectInformation([&](CQx4InfoBase& info) { value = LineTwoSwitch(info); });
        return value;
    }
    unsigned OtherValue(unsigned value) const
    {
        return value == GetParam().values[0] ? GetParam().values[1] : GetParam().values[0];
    }
    bool Write(unsigned value) { return GetParam().write(*unit, value); }
    std::string BaseFile() const
    {
        return GetParam().configuration ? unit->MakeConfigBaseName() : unit->MakeInfoBaseName();
    }
    // The synchronisation phase that reading the base completes.
    int BasePhase() const { return GetParam().configuration ? 2 : 1; }
    int ReadBase() { return GetParam().configuration ? unit->ReadConfigBase() : unit->ReadInfoBase(); }
    long OpensOf(const std::string& name) const { return std::ranges::count(Opens(), name); }
    bool IsReading(const std::string& name) const { return unit->GetFileTransfers().Manager().FindByName(name) >= 0; }
    // The unit answered the read's open (it took the file) and sent its first part.
    bool WaitUntilReadTookTheFile(const std::string& name)
    {
        return PumpUntil(
            [&] {
                const CFtpManager& manager = unit->GetFileTransfers().Manager();
                const CFileTransfer* read = manager.GetTransfer(manager.FindByName(name));
                return read != nullptr && read->GetBytesReceived() > 0;
            },
            kSyncTime);
    }
    // The unit, doing what `behaviour` installs with what the PC writes, online.
    bool StartOnline(void (ReadsDuringWritesTest::*behaviour)())
    {
        if (!StartUnit())
            return false;
        (this->*behaviour)();
        if (!ConnectUnit(sim->UdpPort()))
            return false;
        return WaitSettled(CKplBase::kStateOnline);
    }
    // The unit online, and a read of the base that took the file and is held
    // until ExpectHeldReadLandsWith.
    bool StartHeldReadOnline(void (ReadsDuringWritesTest::*behaviour)())
    {
        if (!StartOnline(behaviour))
            return false;
        m_base = BaseFile();
        m_opensBefore = OpensOf(m_base);
        HoldReads(true);
        return ReadBase() == 0 && WaitUntilReadTookTheFile(m_base);
    }
    // Lets the held read go: it lands once (the base is not read again), and
    // `value` holds at the PC and at the unit.
    void ExpectHeldReadLandsWith(unsigned value)
    {
        ASSERT_TRUE(IsReading(m_base)) << "the read ended before the change";
        ReleaseHeldReads();
        ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));
        EXPECT_EQ(PcValue(), value);
        EXPECT_EQ(UnitValue(), value);
        EXPECT_EQ(OpensOf(m_base) - m_opensBefore, 1) << "the read lands; it is not asked again";
    }
    void HoldReads(bool on)
    {
        files->Faults([on](unitsim::FileServerFaults& f) { f.holdReads = on; });
    }
    void ReleaseHeldReads()
    {
        HoldReads(false);
        files->Responder().ReleaseHeldReads();
    }

    std::string m_base;
    long m_opensBefore = 0;
};

// The operator switches a line off, or the console sets the operation mode,
// while a read of that base is on its way: the read lands at once with the value
// written, and the base is not read again.
TEST_P(ReadsDuringWritesTest, AReadRunningWhenARegisterIsWrittenLandsWithTheWrite)
{
    ASSERT_TRUE(StartHeldReadOnline(&ReadsDuringWritesTest::UnitTakesWrites));
    const unsigned written = OtherValue(PcValue());
    ASSERT_TRUE(Write(written));
    ASSERT_TRUE(PumpUntil([&] { return UnitValue() == written; }, kSyncTime));
    ExpectHeldReadLandsWith(written);
}

// The unit keeps its value against this PC's write and answers with it while a
// read of the base runs: the unit's answer holds after the read, not the value
// it refused.
TEST_P(ReadsDuringWritesTest, AValueTheUnitKeepsAgainstAWriteHoldsOverARunningRead)
{
    ASSERT_TRUE(StartHeldReadOnline(&ReadsDuringWritesTest::UnitKeepsItsValues));
    const unsigned kept = PcValue();
    ASSERT_TRUE(Write(OtherValue(kept)));
    ASSERT_NE(PcValue(), kept) << "the PC's base holds the value written until the unit answers";
    ASSERT_TRUE(PumpUntil([&] { return PcValue() == kept; }, kSyncTime)) << "the unit's answer";
    ExpectHeldReadLandsWith(kept);
}

// The unit changes the register itself (a line switched at the unit, another
// PC's console) and reports it while a read of the base runs: the report holds.
TEST_P(ReadsDuringWritesTest, AValueTheUnitReportsWhileAReadRunsHolds)
{
    ASSERT_TRUE(StartHeldReadOnline(&ReadsDuringWritesTest::UnitTakesWrites));
    const unsigned reported = OtherValue(PcValue());
    if (GetParam().configuration)
        sync->EditConfiguration([&](CQx4ConfigBase& config) { config.operationMode.SetMode(reported); });
    else
        sync->EditInformation(
            [&](CQx4InfoBase& info) { info.lineOnOff.GetValue()[1] = static_cast<unsigned char>(reported); });
    ReportRegister(*sim, *sync, GetParam().configuration);
    ASSERT_TRUE(PumpUntil([&] { return PcValue() == reported; }, kSyncTime)) << "the unit's report";
    ExpectHeldReadLandsWith(reported);
}

// On a slow line (200 ms per part, a read of a base takes seconds) the unit is
// read afresh while the register is written every 100 ms: every read of the
// base meets a write, and still the unit comes online, and the last value
// written holds at the PC and at the unit.
TEST_P(ReadsDuringWritesTest, ASteadyWriterOnASlowLineLetsTheUnitComeOnline)
{
    ASSERT_TRUE(StartOnline(&ReadsDuringWritesTest::UnitTakesWrites));
    files->Faults([](unitsim::FileServerFaults& f) { f.readPartInterval = std::chrono::milliseconds(200); });
    const std::string base = BaseFile();

    unsigned last = PcValue();
    int writes = 0;
    int writesWhileReading = 0;
    auto nextWrite = std::chrono::steady_clock::now();
    const auto writeWhenDue = [&] {
        if (std::chrono::steady_clock::now() < nextWrite)
            return;
        nextWrite += std::chrono::milliseconds(100);
        last = OtherValue(last);
        ASSERT_TRUE(Write(last));
        ++writes;
        writesWhileReading += IsReading(base) ? 1 : 0;
    };
    unit->Resynchronise();
    ASSERT_FALSE(unit->IsSyncPhaseDone(BasePhase()));
    ASSERT_TRUE(PumpUntil(
        [&] {
            writeWhenDue();
            return unit->IsSyncPhaseDone(BasePhase()) && unit->GetConnectionState() == CKplBase::kStateOnline;
        },
        kSyncTime))
        << "state " << unit->GetConnectionState() << " after " << writes << " writes";
    EXPECT_GT(writesWhileReading, 0) << "no write met a read of the base";
    EXPECT_EQ(PcValue(), last) << "the read landed over a write";

    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));
    EXPECT_EQ(PcValue(), last);
    // The last write may still be on its way on a loaded machine; a lost one
    // never arrives.
    EXPECT_TRUE(PumpUntil([&] { return UnitValue() == last; }, kSyncTime)) << "the unit holds " << UnitValue();
}

INSTANTIATE_TEST_SUITE_P(Registers, ReadsDuringWritesTest,
                         ::testing::Values(WrittenRegister{"information_register",
                                                           false,
                                                           {0, 1},
                                                           [](CQx4& unit, unsigned value) {
                                                               CQx4InfoBase& info = *unit.GetQx4InfoBase();
                                                               info.lineOnOff.GetValue()[1] =
                                                                   static_cast<unsigned char>(value);
                                                               return unit.SendInfoEntry(info.lineOnOff);
                                                           }},
                                           // The console's operation mode: the register by its number.
                                           WrittenRegister{"configuration_register",
                                                           true,
                                                           {2, 3},
                                                           [](CQx4& unit, unsigned value) {
                                                               return unit.SetOperationMode(value);
                                                           }},
                                           // A configuration sheet's write of an entry.
                                           WrittenRegister{"configuration_entry",
                                                           true,
                                                           {2, 3},
                                                           [](CQx4& unit, unsigned value) {
                                                               CQx4ConfigBase& config = *unit.GetQx4ConfigBase();
                                                               config.operationMode.SetMode(value);
                                                               return unit.SendConfigEntry(config.operationMode);
                                                           }}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
