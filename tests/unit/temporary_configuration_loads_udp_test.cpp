// Whole configurations written one after the other to the unit's temporary
// configuration file, end to end over UDP with the simulated unit. Every write
// of the file is loaded by the unit once it is stored, so the last one written
// is what the unit and this PC hold, however late the unit answers a load; a
// read of the configuration that ends while such a write is in transfer holds
// what the unit had before it, and is dropped.
#include "sync_udp_fixture.h"

#include "link/telegram.h"
#include "registers/qx4_config_base.h"
#include "registers/update_object.h"
#include "unit/ftp_manager.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace synctest;

constexpr std::uint8_t kLoadCommand = 3;
constexpr std::uint8_t kLoadAnswer = 5;

// The unit's loads of configuration files (unit command 3), whose answers are
// held back until Answer(): the unit takes each file only then, as a unit on a
// slow line answers late. Loads that come later are taken and answered at once.
class LateLoadAnswers {
public:
    explicit LateLoadAnswers(unitsim::SimulatedUnit& unit, unitsim::UnitSyncFiles& files) : m_unit(unit), m_files(files)
    {
        m_unit.SetTelegramHandler(kTelegramTypeUnitData, [this](unitsim::SimulatedUnit&, const COBNStyleTelegram& t) {
            const std::span<const std::uint8_t> arguments = UnitCommandArguments(t);
            if (t.GetData()[kTelegramHeaderLength] != kLoadCommand || arguments.size() < 2)
                return;
            // The option byte, then the name up to its zero.
            std::string name(arguments.begin() + 1, arguments.end());
            name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
            std::lock_guard lock(m_lock);
            if (m_answered) {
                Load(name);
                return;
            }
            m_held.push_back(name);
            m_loadCame.notify_all();
        });
    }
    ~LateLoadAnswers() { m_unit.SetTelegramHandler(kTelegramTypeUnitData, nullptr); }

    // Waits (without running the PC's event loop) for `count` held loads.
    bool WaitForHeldLoads(std::size_t count)
    {
        std::unique_lock lock(m_lock);
        return m_loadCame.wait_for(lock, kSyncTime, [&] { return m_held.size() >= count; });
    }
    // The unit takes the held loads and answers them, on its own thread as it
    // does with every telegram.
    bool Answer()
    {
        return m_unit.RunOnUnitThread([this] {
            std::lock_guard lock(m_lock);
            m_answered = true;
            for (const std::string& name : m_held)
                Load(name);
            m_held.clear();
        });
    }

private:
    void Load(const std::string& name)
    {
        std::vector<std::uint8_t> answer{kLoadAnswer, m_files.LoadConfigurationFile(name)};
        answer.insert(answer.end(), name.begin(), name.end());
        answer.push_back(0);
        m_unit.SendUnitTelegram(answer);
    }

    unitsim::SimulatedUnit& m_unit;
    unitsim::UnitSyncFiles& m_files;
    std::mutex m_lock;
    std::condition_variable m_loadCame;
    std::vector<std::string> m_held;
    bool m_answered = false;
};

class TemporaryConfigurationLoadsTest : public SyncUdpTest {
protected:
    std::string HeldByTheUnit() const
    {
        std::string name;
        sync->InspectConfiguration([&](CQx4ConfigBase& config) { name = config.unitName.GetValue(); });
        return name;
    }
    // The unit's configuration with this unit name, written to the temporary file.
    int Write(const std::string& unitName, int waitFlag, std::uint32_t seconds)
    {
        CQx4ConfigBase config;
        config = *unit->GetQx4ConfigBase();
        config.unitName.GetValue() = unitName;
        return unit->SendConfiguration(config, kTemporaryName, kSystemAndOperation, waitFlag, seconds);
    }

    static constexpr const char* kTemporaryName = "R:TMPCFGB.CFG";
    static constexpr int kSystemAndOperation = CConfigBaseType::kSystemGroup | CConfigBaseType::kOperationGroup;
};

// The engineer applies a configuration and at once another: the unit's answer
// to the load of the first comes only while the second is being written. The
// unit still loads the second, and its name is what the unit and the PC hold.
TEST_F(TemporaryConfigurationLoadsTest, AnAnswerToTheFirstLoadDuringTheSecondWriteLetsTheSecondLoad)
{
    ASSERT_TRUE(StartUnit({.unitName = "STUDIO 1"}));
    LateLoadAnswers loads(*sim, *sync);
    Connect();
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));

    ASSERT_EQ(Write("FIRST", kFlagTemporaryConfigWritten, kSyncTime.count() / 1000), 0);
    ASSERT_TRUE(unit->GetUpdateObject().IsFlagSet(kFlagTemporaryConfigWritten));
    ASSERT_TRUE(loads.WaitForHeldLoads(1));
    // The second write starts before the unit answered the first load.
    ASSERT_EQ(Write("SECOND", 0, 0), 0);
    ASSERT_TRUE(unit->GetFileTransfers().Manager().IsFileInTransfer(kTemporaryName));
    unit->GetUpdateObject().SetFlag(kFlagTemporaryConfigWritten, false);
    ASSERT_TRUE(loads.Answer());

    const CFtpManager& transfers = unit->GetFileTransfers().Manager();
    ASSERT_TRUE(PumpUntil([&] { return !transfers.IsFileInTransfer(kTemporaryName); }, kSyncTime));
    EXPECT_TRUE(unit->GetUpdateObject().IsFlagSet(kFlagTemporaryConfigWritten))
        << "the second write did not count as the temporary configuration written";
    // Both loads answered (the name matches no file any more), and the read
    // that the answer asks for landed.
    ASSERT_TRUE(PumpUntil([&] { return unit->GetTemporaryConfigName() == "~"; }, kSyncTime));
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));
    EXPECT_EQ(HeldByTheUnit(), "SECOND");
    EXPECT_EQ(unit->GetQx4ConfigBase()->unitName.GetValue(), "SECOND");
}

// The PC's configuration is written to the temporary file while a read of the
// unit's configuration runs. The write waits for a free transfer slot (two
// held reads of other files take the others), so the read ends while the write
// is still in transfer: what the read brings is the unit's configuration from
// before the write, and it is dropped rather than put over the one being
// written. Once the unit has loaded the write, the PC reads what it holds.
TEST_F(TemporaryConfigurationLoadsTest, AReadEndingWhileTheWriteIsInTransferIsDropped)
{
    ASSERT_TRUE(StartUnit({.unitName = "STUDIO 1"}));
    LateLoadAnswers loads(*sim, *sync);
    ASSERT_TRUE(loads.Answer()); // every load is answered at once
    Connect();
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));
    const CFtpManager& transfers = unit->GetFileTransfers().Manager();
    const auto tookItsFile = [&](const std::string& name) {
        return PumpUntil(
            [&] {
                const CFileTransfer* read = transfers.GetTransfer(transfers.FindByName(name));
                return read != nullptr && read->GetBytesReceived() > 0;
            },
            kSyncTime);
    };
    files->Faults([](unitsim::FileServerFaults& f) { f.holdReads = true; });
    ASSERT_EQ(unit->ReadInfoBase(), 0);
    ASSERT_EQ(unit->ReadFileSystemInfo(), 0);
    ASSERT_TRUE(tookItsFile(unit->MakeInfoBaseName()));
    ASSERT_TRUE(tookItsFile(unit->GetFileSystemInfoName()));
    files->Faults([](unitsim::FileServerFaults& f) { f.holdReads = false; });

    const std::string base = unit->GetConfigBaseName();
    ASSERT_EQ(unit->ReadConfigBase(), 0);
    ASSERT_EQ(transfers.GetRunningCount(), 3);
    // The unit answers the write's end only once the read has been looked at.
    files->Faults([](unitsim::FileServerFaults& f) { f.ignoreFinish = true; });
    unit->GetQx4ConfigBase()->unitName.GetValue() = "EVENING";
    ASSERT_EQ(unit->SendConfiguration(*unit->GetQx4ConfigBase(), kTemporaryName, kSystemAndOperation, 0, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return transfers.FindByName(base) < 0; }, kSyncTime));
    ASSERT_TRUE(transfers.IsFileInTransfer(kTemporaryName)) << "the write ended before the read";
    EXPECT_EQ(unit->GetQx4ConfigBase()->unitName.GetValue(), "EVENING") << "the read landed over the write";
    files->Faults([](unitsim::FileServerFaults& f) { f.ignoreFinish = false; });

    files->Responder().ReleaseHeldReads();
    ASSERT_TRUE(PumpUntil([&] { return unit->GetTemporaryConfigName() == "~"; }, kSyncTime));
    EXPECT_TRUE(unit->ended.empty()) << "every transfer completed";
    ASSERT_TRUE(WaitSettled(CKplBase::kStateOnline));
    EXPECT_EQ(HeldByTheUnit(), "EVENING");
    EXPECT_EQ(unit->GetQx4ConfigBase()->unitName.GetValue(), "EVENING");
}

} // namespace
