// The unit object's register and information writes (commands 1 and 9) and the
// configuration image it writes to the unit as a file.
#include "telegram_bytes.h"
#include "unit_test_support.h"

#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "registers/config_classes.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "support/temp_dir.h"
#include "support/udp_unit_console.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_phone_book.h"
#include "unit/unit_services.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace unittest;

namespace {

std::vector<std::uint8_t> ImageOf(const CConfigBaseType& config, int mask)
{
    std::vector<std::uint8_t> image(config.GetImageSize(mask));
    std::uint32_t written = 0;
    EXPECT_EQ(config.WriteImage(RegisterBuffer(image), mask, written), kImageOk);
    image.resize(written);
    return image;
}

// A configuration with one operation register and one system text, which a test
// can make too long for any image element.
class SmallConfig : public CConfigBaseType {
public:
    SmallConfig() : CConfigBaseType(kDefaultTypeId) {}
    config_entry::Number<std::uint32_t, 34> mode{this, 400};
    config_entry::Text<33> name{this, 102};
};

class UnitInfoCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
        unit = std::make_unique<ScriptedUnit>(unittest::WithSettings(&store));
        unit->CreateDataModel();
        ASSERT_TRUE(unit->Connect(CCommInterface::kUdp, platform::WindowHandle(), "1\\"));
        ASSERT_NE(unit->Link(), nullptr);
        Sent();
    }

    std::vector<Bytes> Sent() { return TakeSentContents(*unit->Link()); }

    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    std::unique_ptr<ScriptedUnit> unit;
};

TEST_F(UnitInfoCommandsTest, WritesQueueTheirTelegramsAndRefusalsQueueNothing)
{
    CQx4ConfigBase& config = *unit->GetQx4ConfigBase();
    CQx4InfoBase& info = *unit->GetQx4InfoBase();
    config.payloadSize.GetValue() = 20;
    CQx4ConfigBase copy; // a preset or dialog copy: its own value goes out
    copy.payloadSize.GetValue() = 25;
    info.ttlOutputs.GetValue() = 0x01020304;
    info.sipText.GetValue() = "d1";
    CPcDatabaseEntryInfo& callerState = *info.GetPcDatabaseEntry(2);
    callerState.GetRecord().bytes.fill(0x5A);
    const std::uint8_t twoBytes[] = {7, 8};

    struct Case {
        const char* what;
        std::function<bool()> send;
        Bytes expected; // empty: refused, nothing queued
    };
    const std::vector<Case> cases{
        {"configuration entry of a copy", [&] { return unit->SendConfigEntry(copy.payloadSize); },
         Command({1, 0, 103, 0, 0, 0, 25, 0, 0, 0})},
        {"configuration entry with bit-range bytes", [&] { return unit->SendConfigEntry(config.payloadSize, 8, 3); },
         Command({1, 0, 103, 0, 8, 3, 20, 0, 0, 0})},
        {"information number by entry", [&] { return unit->SendInfoEntry(info.ttlOutputs); },
         Command({9, 0, 85, 0, 4, 3, 2, 1})},
        {"information text by entry", [&] { return unit->SendInfoEntry(info.sipText); },
         Command({9, 1, 5, 0, 'd', '1', 0})},
        {"information register by section and index", [&] { return unit->SendInfoRegister(0, 85); },
         Command({9, 0, 85, 0, 4, 3, 2, 1})},
        {"set bits", [&] { return unit->SendInfoValue32(85, true, 0x80000001u); },
         Command({9, 4, 85, 0, 1, 0, 0, 0x80})},
        {"clear bits", [&] { return unit->SendInfoValue32(0x155, false, 2); }, Command({9, 5, 0x55, 1, 2, 0, 0, 0})},
        {"byte range", [&] { return unit->SendInfoBytes(123, 4, twoBytes); }, Command({9, 3, 123, 0, 4, 2, 7, 8})},
        {"unknown configuration register", [&] { return unit->SendConfigRegister(9999); }, {}},
        {"information section without registers", [&] { return unit->SendInfoRegister(3, 85); }, {}},
        {"unknown information index", [&] { return unit->SendInfoRegister(0, 7777); }, {}},
        {"no bits to change", [&] { return unit->SendInfoValue32(85, true, 0); }, {}},
        {"no bytes", [&] { return unit->SendInfoBytes(123, 0, {}); }, {}},
        {"start beyond a byte field", [&] { return unit->SendInfoBytes(123, 256, twoBytes); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.send(), !c.expected.empty());
        const std::vector<Bytes> sent = Sent();
        if (c.expected.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], c.expected);
        }
    }

    // The caller-state record goes out whole as section 6 (16-bit length 384).
    EXPECT_TRUE(unit->SendInfoEntryOf(callerState));
    const std::vector<Bytes> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 8u + 6u + 384u);
    EXPECT_EQ(Bytes(sent[0].begin() + 8, sent[0].begin() + 14), (Bytes{9, 6, 66, 0, 0x80, 0x01}));
    EXPECT_EQ(sent[0].back(), 0x5A);

    // With one-byte indexes the index takes one byte and the value follows at once.
    const std::uint8_t header[] = {3, 1, 50};
    std::uint32_t consumed = 0;
    ASSERT_EQ(info.ReadImage(header, consumed, nullptr), kInfoResultOk);
    info.ttlOutputs.GetValue() = 0x01020304;
    EXPECT_TRUE(unit->SendInfoEntry(info.ttlOutputs));
    EXPECT_EQ(Sent(), (std::vector<Bytes>{Command({9, 0, 85, 4, 3, 2, 1})}));
}

TEST_F(UnitInfoCommandsTest, WithoutTheBasesNothingIsSent)
{
    CQx4ConfigBase copy;
    CQx4InfoBase info;
    const std::uint8_t oneByte[] = {1};
    unit->ReleaseDataModel();
    EXPECT_FALSE(unit->SendConfigEntry(copy.payloadSize));
    EXPECT_FALSE(unit->SendInfoEntry(info.ttlOutputs));
    EXPECT_FALSE(unit->SendInfoValue32(85, true, 1));
    EXPECT_FALSE(unit->SendInfoBytes(123, 0, oneByte));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(UnitInfoCommandsTest, AnImageWithARegisterLeftOutIsNeitherWrittenNorSent)
{
    SmallConfig config;
    config.mode.GetValue() = 7;
    unit->GetUpdateObject().SetFlag(10, true);

    // All six iterations of the register map open: the registers cannot be listed.
    int slots[6] = {};
    for (int& slot : slots)
        ASSERT_TRUE(config.GetMap().BeginIteration(slot));
    EXPECT_EQ(unit->SendConfiguration(config, "R:TMPCFGB.CFG", 3, 10, 0), kImageOverrun);
    for (int i = 0; i < 6; ++i)
        config.GetMap().EndIteration();

    // A text that no image element can carry.
    config.name.GetValue() = std::string(70000, 'n');
    EXPECT_EQ(unit->SendConfiguration(config, "R:TMPCFGB.CFG", 3, 10, 0), kImageOverrun);

    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(unit->GetFileTransfers().Manager().GetTransferCount(), 0);
    EXPECT_EQ(unit->GetTemporaryConfigName(), "~");
    EXPECT_TRUE(unit->GetUpdateObject().IsFlagSet(10)); // no wait began

    // The same configuration without the faulty register is written.
    config.name.GetValue() = "ok";
    EXPECT_EQ(unit->SendConfiguration(config, "R:TMPCFGB.CFG", 3, 10, 0), 0);
    EXPECT_EQ(unit->GetFileTransfers().Manager().GetTransferCount(), 1);
    EXPECT_EQ(unit->GetTemporaryConfigName(), "R:TMPCFGB.CFG");
    EXPECT_FALSE(unit->GetUpdateObject().IsFlagSet(10));
    // A second write of the same file while the first runs cannot start: an error, not success.
    EXPECT_LT(unit->SendConfiguration(config, "R:TMPCFGB.CFG", 3, 0, 0), 0);
}

// A phone book one of whose entries cannot be written.
class PhoneBookWithAnEntryLeftOut : public UnitPhoneBook {
public:
    std::size_t GetImageSize() const override { return 20; }
    int WriteImage(std::span<std::uint8_t> buffer, std::uint32_t& written) const override
    {
        UnitPhoneBook::WriteImage(buffer, written);
        return kResultOverrun;
    }
};

TEST_F(UnitInfoCommandsTest, APhoneBookThatCannotBeWrittenWholeIsNotSent)
{
    EXPECT_EQ(unit->WritePhoneBookFile(PhoneBookWithAnEntryLeftOut(), UnitPhoneBook::kFileName), -16);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(unit->GetFileTransfers().Manager().GetTransferCount(), 0);
}

// The image goes to the simulated unit over a real UDP link on loopback.
class SendConfigurationUdpTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.Start());
        ASSERT_TRUE(ConnectUnit(sim.UdpPort()));
        ASSERT_TRUE(PumpUntil([&] { return unit->GetConnectionState() == CKplBase::kStateOffline; }, 20000ms));
        // The link came up: the unit's own reads (listing, bases, phone book) run first.
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }, 20000ms));
    }
    void TearDown() override { Close(); }
    bool Idle() { return unit->GetFileTransfers().Manager().GetTransferCount() == 0; }
    bool WaitForStoredFile(const std::string& name)
    {
        return PumpUntil([&] { return files.Store().Exists(name) && Idle(); }, 20000ms);
    }

    unitsim::SimulatedUnit sim;
    unitsim::UnitFileServer files{sim};
};

TEST_F(SendConfigurationUdpTest, TheUnitStoresTheImageOfTheGroup)
{
    // Not the unit's own base, which its synchronisation may load again meanwhile.
    CQx4ConfigBase config;
    config.unitName.GetValue() = "Studio B";
    config.payloadSize.GetValue() = 20;
    config.controlPorts[0].GetValue() = 20000;
    CQx4ConfigBase preset;
    preset = config;

    ASSERT_EQ(unit->SendConfiguration(config, "R:TMPCFGB.CFG", 3, 0, 0), 0);
    EXPECT_EQ(unit->GetTemporaryConfigName(), "R:TMPCFGB.CFG");
    ASSERT_TRUE(WaitForStoredFile("R:TMPCFGB.CFG"));
    const std::vector<std::uint8_t> image = ImageOf(config, 3);
    EXPECT_GT(image.size(), 3u);
    EXPECT_EQ(files.Store().Get("R:TMPCFGB.CFG"), image);

    // A preset: the operation settings only; the temporary name stays.
    ASSERT_EQ(unit->SendConfiguration(preset, "A:MORNING.CFG", 2, 0, 0), 0);
    ASSERT_TRUE(WaitForStoredFile("A:MORNING.CFG"));
    EXPECT_EQ(files.Store().Get("A:MORNING.CFG"), ImageOf(preset, 2));
    EXPECT_NE(ImageOf(preset, 2), image);
    EXPECT_EQ(unit->GetTemporaryConfigName(), "R:TMPCFGB.CFG");
}

TEST_F(SendConfigurationUdpTest, TheUnitStoresThePhoneBook)
{
    const UnitPhoneBook book;
    ASSERT_EQ(unit->WritePhoneBookFile(book, UnitPhoneBook::kFileName), 0);
    ASSERT_TRUE(WaitForStoredFile(UnitPhoneBook::kFileName));
    EXPECT_EQ(files.Store().Get(UnitPhoneBook::kFileName), (std::vector<std::uint8_t>{1, 2, 50}));
}

} // namespace
