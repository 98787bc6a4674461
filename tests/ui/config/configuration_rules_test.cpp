// The configuration sheet's rules without windows: which pages the copy makes
// usable, which pages a sheet mode keeps, where Apply writes the copy, and the
// page protocol's loads and stores.
#include "registers/qx4_config_base.h"
#include "ui/config/config_page_protocol.h"
#include "ui/config/configuration_page_rules.h"
#include "ui/config/configuration_send.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Row = ConfigPageRow;

// A case edits a fresh copy already prepared by Base. Its disabled list has to be complete for the
// rows in kDecidedRows: a row left out is expected to be usable, not skipped.
struct PageStateCase {
    const char* what;
    std::function<void(CQx4ConfigBase&)> edit;
    std::vector<Row> disabled; // of the rows the copy decides
};

// Each case is compared over exactly these rows. A row named in a case's disabled list but missing
// here would never be compared, so a new row has to be added here as well.
constexpr Row kDecidedRows[] = {Row::kCmdLightAudio, Row::kRecordingSources, Row::kDhdPredefined,   Row::kDhdSetLogic,
                                Row::kEmberPGpio,    Row::kEmberPInputs,     Row::kEmberPOutputs,   Row::kIsdnNumbers,
                                Row::kPotsNumbers,   Row::kPotsPabx,         Row::kPotsOutsideLine, Row::kSip};

// Audio line 0 on a channel, so the monitoring source page is usable unless a case says otherwise.
void Base(CQx4ConfigBase& c)
{
    c.audioInterface.GetValue().fill(255);
    c.audioInterface.GetValue()[3] = 0;
}

TEST(ConfigPageStates, FollowTheLineModeOutsideLinesAndServices)
{
    // The cases that do not touch DHD, Ember+ or remote light expect the rows of those services to
    // be disabled, so they rely on a new CQx4ConfigBase having the services off.
    const std::vector<PageStateCase> cases = {
        {"ISDN",
         [](CQx4ConfigBase& c) { c.lineInterface.GetValue() = static_cast<LineInterfaceType>(0); },
         {Row::kCmdLightAudio, Row::kDhdPredefined, Row::kDhdSetLogic, Row::kEmberPGpio, Row::kEmberPInputs,
          Row::kEmberPOutputs, Row::kPotsNumbers, Row::kPotsPabx, Row::kPotsOutsideLine, Row::kSip}},
        {"ISDN mode 5",
         [](CQx4ConfigBase& c) { c.lineInterface.GetValue() = static_cast<LineInterfaceType>(5); },
         {Row::kCmdLightAudio, Row::kDhdPredefined, Row::kDhdSetLogic, Row::kEmberPGpio, Row::kEmberPInputs,
          Row::kEmberPOutputs, Row::kPotsNumbers, Row::kPotsPabx, Row::kPotsOutsideLine, Row::kSip}},
        {"POTS, some outside lines",
         [](CQx4ConfigBase& c) {
             c.lineInterface.GetValue() = static_cast<LineInterfaceType>(1);
             // 0x05 sets bits 0 and 2, two of the six line bits. With some lines set and some
             // clear, both the PABX and the outside line rows stay usable.
             c.switches49.GetValue() = 0x05;
         },
         {Row::kCmdLightAudio, Row::kDhdPredefined, Row::kDhdSetLogic, Row::kEmberPGpio, Row::kEmberPInputs,
          Row::kEmberPOutputs, Row::kIsdnNumbers, Row::kSip}},
        {"POTS, all six outside lines",
         [](CQx4ConfigBase& c) {
             c.lineInterface.GetValue() = static_cast<LineInterfaceType>(1);
             // Bits 0 to 5 are all set here, and the two bits above them must not change the
             // result. Only the PABX row drops out.
             c.switches49.GetValue() = 0xFF;
         },
         {Row::kCmdLightAudio, Row::kDhdPredefined, Row::kDhdSetLogic, Row::kEmberPGpio, Row::kEmberPInputs,
          Row::kEmberPOutputs, Row::kIsdnNumbers, Row::kSip, Row::kPotsPabx}},
        {"POTS, no outside line",
         [](CQx4ConfigBase& c) {
             c.lineInterface.GetValue() = static_cast<LineInterfaceType>(1);
             // The register is not zero, yet 0x40 & 0x3F is 0, so this must count as no outside
             // line. A plain comparison of the register with zero would fail this case.
             c.switches49.GetValue() = 0x40; // beyond the six lines
         },
         {Row::kCmdLightAudio, Row::kDhdPredefined, Row::kDhdSetLogic, Row::kEmberPGpio, Row::kEmberPInputs,
          Row::kEmberPOutputs, Row::kIsdnNumbers, Row::kSip, Row::kPotsOutsideLine}},
        {"VoIP, DHD, Ember+ and remote light on, audio line 0 unused",
         [](CQx4ConfigBase& c) {
             c.lineInterface.GetValue() = static_cast<LineInterfaceType>(6);
             c.dhdConfiguration.SetOn(true);
             c.emberPlusConfiguration.SetOn(true);
             c.cmdLightConfiguration.SetOn(true);
             c.audioInterface.GetValue().fill(255);
         },
         {Row::kRecordingSources, Row::kIsdnNumbers, Row::kPotsNumbers, Row::kPotsPabx, Row::kPotsOutsideLine}},
    };
    for (const PageStateCase& c : cases) {
        CQx4ConfigBase copy;
        // Base runs before the edit so that a case can override it, as the last one does. The copy
        // is new for every case, so no edit carries over to the next.
        Base(copy);
        c.edit(copy);
        const ConfigPageStates states = ComputeConfigPageStates(copy);
        for (const Row row : kDecidedRows) {
            const bool expected = std::find(c.disabled.begin(), c.disabled.end(), row) != c.disabled.end();
            EXPECT_EQ(states.IsDisabled(row), expected) << c.what << ", row " << static_cast<int>(row);
        }
        for (const Row row : {Row::kAudioLine, Row::kGeneral, Row::kDtmfLabels, Row::kLogin})
            EXPECT_FALSE(states.IsDisabled(row)) << c.what;
    }
}

TEST(ConfigPageStates, UsIsdnProtocolNamesDirectoryNumbers)
{
    CQx4ConfigBase copy;
    EXPECT_EQ(ComputeConfigPageStates(copy).isdnNumbersCaption, "System Settings::MSN");
    // The caption is computed from the copy at each call, so the same copy gives the other text
    // once its protocol has changed.
    copy.isdnProtocol.SetProtocol(1);
    EXPECT_EQ(ComputeConfigPageStates(copy).isdnNumbersCaption, "System Settings::Directory Numbers");
}

TEST(SheetModes, KeepTheirPages)
{
    struct Case {
        int mode;
        const char* caption;
        bool kept;
    };
    const Case cases[] = {
        {-1, "Login", true},
        {-1, "Operation Settings::HOLD Signal", true},
        {1, "System Settings::General", true},
        {1, "Operation Settings::HOLD Signal", false},
        {1, "Date and Time", false},
        {2, "Operation Settings::HOLD Signal", true},
        {2, "Operation Settings", false}, // the separator belongs to the prefix
        {2, "System Settings::General", false},
        {8, "Downmix::Levels", true},
        {8, "Login", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPageKeptInMode(c.mode, c.caption), c.kept) << c.mode << " " << c.caption;
    // The preset name replaces the caption's last level only in mode 8 and only when it is not
    // empty; mode 2 leaves the caption as it is.
    EXPECT_EQ(PageCaptionInMode(8, "Downmix", "EVENING"), "Downmix::EVENING");
    EXPECT_EQ(PageCaptionInMode(8, "Downmix", ""), "Downmix");
    EXPECT_EQ(PageCaptionInMode(2, "Operation Settings::HOLD Signal", "EVENING"), "Operation Settings::HOLD Signal");
}

TEST(ConfigurationSendPlan, NamesTheFileGroupsAndFlag)
{
    struct Case {
        const char* preset;
        int mode;
        int udpPort;
        const char* file;
        int groups;
        int flag;
        bool assigns;
    };
    // Without a preset name the file name carries the UDP port in upper-case hexadecimal without
    // padding: 10000 is 0x2710, and 0 gives a single 0. With a preset name the port plays no part,
    // as MORNING shows. Mode -1 selects groups 1 and 2 together, mask 3.
    const Case cases[] = {
        {"", -1, 0, "R:TMPCFGB0.CFG", 3, 10, true},        // serial, ISDN and TCP links
        {"", -1, 10000, "R:TMPCFGB2710.CFG", 3, 10, true}, // UDP
        {"", -1, 0xBEEF, "R:TMPCFGBBEEF.CFG", 3, 10, true}, {"MORNING", 2, 10000, "A:MORNING.CFG", 2, 12, false},
        {"EVENING", 8, 0, "A:EVENING.CFG", 8, 41, false},
    };
    for (const Case& c : cases) {
        const ConfigurationSendPlan plan = MakeConfigurationSendPlan(c.preset, "CFG", c.mode, c.udpPort);
        EXPECT_EQ(plan.fileName, c.file);
        EXPECT_EQ(plan.groupMask, c.groups) << c.file;
        EXPECT_EQ(plan.waitFlag, c.flag) << c.file;
        EXPECT_EQ(plan.assignsUnitBase, c.assigns) << c.file;
    }
}

// A page over one register of the copy, counting what the protocol asks of it.
class CountingPage : public ConfigPageProtocol {
public:
    // The page keeps a reference to the copy, so the copy has to outlive it.
    CountingPage(CQx4ConfigBase& copy, bool reloads) : m_copy(copy), m_reloads(reloads) {}
    std::string shown;
    int setUps = 0;
    int loads = 0;
    bool checkPasses = true;

protected:
    void SetUpControls() override { ++setUps; }
    void LoadFromCopy() override
    {
        ++loads;
        shown = m_copy.unitName.GetValue();
    }
    // Stores without any condition, so a store the protocol should not have asked for shows up in
    // the copy.
    void StoreToCopy() override { m_copy.unitName.GetValue() = shown; }
    bool CheckValues() override { return checkPasses; }
    bool ReloadsOnActivation() const override { return m_reloads; }

private:
    CQx4ConfigBase& m_copy;
    bool m_reloads;
};

TEST(ConfigPageProtocol, LoadsOnceOrOnEveryActivationAndStoresOnlyWhenShown)
{
    CQx4ConfigBase copy;
    copy.unitName.GetValue() = "STUDIO";
    // Its shown text is still empty, so a wrong store would replace STUDIO with an empty name.
    CountingPage never(copy, false);
    EXPECT_TRUE(never.Commit());
    EXPECT_EQ(copy.unitName.GetValue(), "STUDIO"); // a page never shown stores nothing

    CountingPage once(copy, false);
    once.Activate();
    once.shown = "NEWS";
    EXPECT_TRUE(once.Leave());
    EXPECT_EQ(copy.unitName.GetValue(), "NEWS");
    // Changes the copy behind the page's back: a second load would show OTHER PAGE instead of
    // NEWS.
    copy.unitName.GetValue() = "OTHER PAGE";
    once.Activate();
    EXPECT_EQ(once.shown, "NEWS"); // loaded once
    EXPECT_EQ(once.setUps, 1);

    CountingPage reloading(copy, true);
    reloading.Activate();
    copy.unitName.GetValue() = "CHANGED";
    reloading.Activate();
    EXPECT_EQ(reloading.shown, "CHANGED");
    EXPECT_EQ(reloading.loads, 2);

    // The page has been activated by now, so the failing check counts and both ways of finishing
    // with it are refused.
    reloading.checkPasses = false;
    EXPECT_FALSE(reloading.Leave());
    EXPECT_FALSE(reloading.Commit());
}

} // namespace
