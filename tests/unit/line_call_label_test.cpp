// A line's label from the unit's configuration, and the keys its caller pressed.
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "registers/update_object.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"

#include <gtest/gtest.h>

namespace {

class LineLabelTest : public ::testing::Test {
protected:
    void SetUp() override { unit.CreateDataModel(); }

    CQx4ConfigBase& Config() { return *unit.GetQx4ConfigBase(); }
    CQx4InfoBase& Info() { return *unit.GetQx4InfoBase(); }
    CLineCallState& Line(int n) { return unit.GetLines().GetLine(n); }
    void MakeVoip(int line)
    {
        Config().voipMarksValid.GetValue() = 1;
        Config().voipLineMarks.GetValue() |= 1u << line;
    }

    CQx4 unit;
};

TEST_F(LineLabelTest, TemplateOfTheLineWithItsIdentity)
{
    Config().textList118.GetValue().SetPart(1, "Line {index}: {lineid:-4}");
    Config().lineMsns.GetValue().SetPart(1, "1234567");
    EXPECT_EQ(Line(1).FormatDisplayName(), "Line 2: 1234"); // ISDN by default

    Config().lineInterface.GetValue() = static_cast<LineInterfaceType>(1); // POTS
    Config().potsPhoneNumbers.GetValue().SetPart(1, "0891112");
    EXPECT_EQ(Line(1).FormatDisplayName(), "Line 2: 0891");

    // The ON AIR source of the first fader is 3; the audio interface table says who carries it.
    Config().textList118.GetValue().SetPart(0, "  {airai}");
    auto& table = Config().audioInterface.GetValue();
    table.fill(255);
    EXPECT_EQ(Line(0).FormatDisplayName(), "");
    table[4] = static_cast<AudioLineType>(3);
    EXPECT_EQ(Line(0).FormatDisplayName(), "XLR Analogue 1");
}

TEST_F(LineLabelTest, VoipLineShowsItsSipServerOrInvalid)
{
    MakeVoip(3);
    Config().textList118.GetValue().SetPart(3, "{lineid}@{sipsrv} ({sipsrv#})");
    Config().sipUsers.GetValue().SetPart(3, "studio");
    Config().sipMainServers.GetValue().SetPart(3, "main.example.net");
    Config().sipBackupServers.GetValue().SetPart(3, "backup.example.net");
    EXPECT_EQ(Line(3).FormatDisplayName(), "<invalid>"); // registered with no server

    Info().backupRegistrarResults.GetValue()[0] = 1u << 3;
    EXPECT_EQ(Line(3).FormatDisplayName(), "studio@backup.example.net (2)");
    Info().mainRegistrarResults.GetValue()[0] = 1u << 3;
    EXPECT_EQ(Line(3).FormatDisplayName(), "studio@main.example.net (1)");
    // Another line's server says nothing about this one.
    Info().mainRegistrarResults.GetValue()[0] = 1u << 2;
    Info().backupRegistrarResults.GetValue()[0] = 0;
    EXPECT_EQ(Line(3).FormatDisplayName(), "<invalid>");
}

TEST_F(LineLabelTest, EventModeShowsTheLabelOfTheKey)
{
    auto& labels = Config().textList119.GetValue();
    for (int k = 0; k < 12; ++k)
        labels.SetPart(k, "label " + std::to_string(k));
    CLineCallState& line = Line(2);

    unit.ResetAllLineStates(LineKeyState::kModeEvent);
    struct Case {
        int key;
        const char* text;
    };
    for (const Case c :
         {Case{'0', "label 0"}, Case{'7', "label 7"}, Case{'*', "label 10"}, Case{'#', "label 11"}, Case{'A', ""}}) {
        ASSERT_TRUE(line.AddKeyCharacter(c.key));
        EXPECT_EQ(line.GetKeyText(), c.text) << static_cast<char>(c.key);
        EXPECT_EQ(line.GetStateText(false), std::string(1, static_cast<char>(c.key)));
    }

    // Other modes show no label; setting the mode forgets the key and tells the windows.
    unit.GetUpdateObject().SetFlag(kFlagLineKeys, false);
    line.SetStateCode(LineKeyState::kModeStandard, true);
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagLineKeys));
    EXPECT_EQ(line.GetKeyDelay(), -1);
    ASSERT_TRUE(line.AddKeyCharacter('5'));
    EXPECT_EQ(line.GetKeyText(), "");
    EXPECT_EQ(line.GetStateText(true), "5");

    // In the game-show mode only the first key after the reset counts.
    line.SetStateCode(LineKeyState::kModeGameShow, true);
    EXPECT_TRUE(line.AddKeyCharacter('1'));
    EXPECT_FALSE(line.AddKeyCharacter('2'));
    EXPECT_EQ(line.GetStateText(false), "1");
    // The spare line has no keys.
    EXPECT_FALSE(unit.GetLines().GetLine(6).AddKeyCharacter('1'));
    EXPECT_EQ(unit.GetLines().GetLine(6).GetKeyText(), "");
}

TEST_F(LineLabelTest, AccessorsReadTheLinesOwnValues)
{
    auto& info = Info();
    info.connectionStates.GetValue()[4] = static_cast<LineConnectionStateType>(4);
    info.audioTargets.GetValue()[4] = static_cast<AudioLineType>(17);
    info.lineOwners.GetValue()[4] = static_cast<LineOwnerType>(5);
    info.causeCodes.GetValue()[4] = 16;
    info.networkStates.GetValue()[4] = static_cast<IsdnHoldStateType>(1);
    info.lineLocks.StoreLockByte(4, 0x31);
    info.lineMarks.GetValue() = 1u << 4;
    info.lineBusyBits.GetValue() = 1u << 4;
    CLineCallState& line = Line(4);
    EXPECT_EQ(line.GetConnectionState(), 4);
    EXPECT_EQ(line.GetAudioTarget(), 17);
    EXPECT_EQ(line.GetStatusWord(), 16);
    EXPECT_EQ(line.GetNetworkStatus(), 1); // an ISDN line
    EXPECT_EQ(line.GetLockLow(), 1);
    EXPECT_EQ(line.GetLockHigh(), 3);
    EXPECT_TRUE(line.IsMarked());
    EXPECT_FALSE(line.IsAvailable());
    EXPECT_FALSE(line.IsLineFree());
    EXPECT_TRUE(line.IsHeldByOtherStation(3));
    EXPECT_FALSE(line.IsHeldByOtherStation(5));
    EXPECT_TRUE(line.IsHeldByOtherStation(11));
    // With a network status only a PRE TALK target counts.
    EXPECT_TRUE(line.IsOnTargetAndConnected(17));
    EXPECT_TRUE(line.IsOnTargetInCall(17));
    EXPECT_FALSE(line.IsOnTargetAndFree(17));
    info.audioTargets.GetValue()[4] = static_cast<AudioLineType>(3);
    EXPECT_FALSE(line.IsOnTargetAndConnected(3));
    // Without a database the state shows as it is.
    EXPECT_EQ(line.GetDisplayState(), 4);

    // A POTS line has no network status; the spare reads 0 everywhere.
    Config().lineInterface.GetValue() = static_cast<LineInterfaceType>(1);
    EXPECT_EQ(line.GetNetworkStatus(), 0);
    EXPECT_TRUE(line.IsOnTargetAndConnected(3));
    const CLineCallState& spare = unit.GetLines().GetLine(6);
    EXPECT_EQ(spare.GetConnectionState(), 0);
    EXPECT_EQ(spare.GetLineKind(), -1);
    EXPECT_EQ(spare.FormatDisplayName(), "");
}

} // namespace
