// The line interface and POTS interface pages as an engineer uses them on a POTS
// unit online with the simulated unit: what reaches the unit after Apply, which
// pages the line settings enable at once, and that a visit changes nothing.
#include "config_sheet_fixture.h"
#include "controls/buttons/easy_item_slider.h"
#include "controls/buttons/easy_slider.h"
#include "controls/buttons/group_check.h"
#include "controls/lists/channels_list_ctrl.h"
#include "controls/lists/easy_combo_box.h"
#include "registers/qx4_info_base.h"
#include "ui/config/pp_line_interface.h"
#include "ui/config/pp_pots.h"

#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>

using namespace configtest;
using namespace unitwindowtest;

namespace {

constexpr std::uint32_t kPotsHardware = 50;
constexpr std::uint32_t kIsdnHardware = 54;
constexpr std::uint32_t kAutoAnswerOnChannel5After7s = 1u | 2u | (5u << 2) | (7u << 10);

// A POTS unit as a studio runs it: lines 5 and 6 on the exchange, 1..4 behind a
// PBX, automatic answer to ON AIR after 7 seconds, each kind of line with its
// own POTS parameters.
void RealisticPotsUnit(CQx4ConfigBase& c)
{
    c.lineInterface.GetValue() = kLineInterfacePots;
    c.switches49.SetWord(0x30);
    c.userFlags.SetWord((1u << 0) | (1u << 4) | (1u << 9));
    c.insidePhoneNumberLength.SetLength(0, 3);
    c.lineInterfaceCodes.GetValue().SetPart(0, "0");
    c.lineInterfaceTexts.GetValue().SetPart(0, "08912345");
    c.firstCode.GetValue() = "00";
    c.secondCode.GetValue() = "0";
    c.autoAnswer.SetWord(kAutoAnswerOnChannel5After7s);
    c.potsCountry.SetCountry(PotsMode::Pabx, 20);
    c.potsCountry.SetCountry(PotsMode::OutsideLine, 68);
    c.potsLineDropTimeout.SetTimeout(PotsMode::Pabx, 300);
    c.potsLineDropTimeout.SetTimeout(PotsMode::OutsideLine, 450);
    c.potsHookFlashTiming.SetTime(PotsMode::Pabx, 200);
    c.potsHookFlashTiming.SetTime(PotsMode::OutsideLine, 100);
    c.potsDropToneLengthPabx.SetWord((450u << 16) | 450u);
    c.potsDropToneLengthOutsideLine.SetWord((375u << 16) | 375u);
    c.potsHighPassFilter.SetFirstCode(PotsMode::Pabx, 27);
    c.potsHighPassFilter.SetSecondCode(PotsMode::Pabx, 3);
    c.potsHighPassFilter.SetFirstCode(PotsMode::OutsideLine, 12);
    c.potsHighPassFilter.SetSecondCode(PotsMode::OutsideLine, 4);
    c.potsLineLevelAdjustment.SetAdjustment(PotsMode::Pabx, 0, -3);
    c.potsLineLevelAdjustment.SetAdjustment(PotsMode::OutsideLine, 1, 2);
    c.potsFlags.SetWord(0x0103);
}

class LinePagesTest : public ConfigurationSheetTest {
protected:
    // The unit online with the realistic POTS configuration, then `edit`.
    CQx4& PotsUnit(const std::function<void(CQx4ConfigBase&)>& edit = {},
                   const std::function<void(CQx4InfoBase&)>& info = {}, std::uint32_t hardwareType = kPotsHardware)
    {
        return OnlineUnitEdited(
            {.hardwareType = hardwareType, .unitName = "STUDIO 1"},
            [&edit](CQx4ConfigBase& c) {
                RealisticPotsUnit(c);
                if (edit)
                    edit(c);
            },
            info);
    }
    // What the unit got after Apply, once the transfer is done.
    std::unique_ptr<CQx4ConfigBase> AfterApply(CQx4& unit)
    {
        EXPECT_TRUE(PumpUntil([&] { return unit.GetFileTransfers().Manager().GetTransferCount() == 0; }));
        return Received(TemporaryFile(unit));
    }
};

template <class Page>
Page* Active(CpsQx4& sheet)
{
    return dynamic_cast<Page*>(sheet.GetActivePage());
}

void ShowTab(CppLineInterface& page, int tab)
{
    QTabBar* bar = page.Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
    ASSERT_EQ(page.Tabs()->currentIndex(), tab);
}

// Answers the next message box with that button once it is up, keeping its text.
void AnswerWarning(std::string& text, QMessageBox::StandardButton answer)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &text, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        text = box->windowTitle().toStdString() + "|" + box->text().toStdString();
        QTest::mouseClick(box->button(answer), Qt::LeftButton);
    });
    poll->start(20);
}

bool Disabled(CpsQx4& sheet, ConfigPageRow row)
{
    CConfigPropertyPage* page = sheet.PageOfRow(row);
    return page == nullptr || sheet.IsPageDisabled(sheet.GetPageIndex(page));
}

// The general page, once shown, always marks the system index as set by this
// program (bit 6 set, bits 5 and 7 clear).
void AsGeneralPageLeavesIt(CQx4ConfigBase& expected)
{
    auto& index = expected.GetCustomOperationConfig().systemIndex.GetValue();
    index = (index | 0x40u) & ~0xA0u;
}

// An ISDN unit with VoIP lines beside: US protocol, layer 2 always on, lines 1
// and 2 VoIP lines, 3 and 4 in-house.
void IsdnWithVoip(CQx4ConfigBase& c)
{
    c.lineInterface.GetValue() = kLineInterfaceIsdn;
    c.isdnProtocol.SetWord(0x20u | 1u);
    c.voipMarksValid.SetWord(1);
    c.voipLineMarks.SetWord(0x03);
    c.switches49.SetWord(0x33);
    c.userFlags.SetFlag(8, true);
    c.lineInterfaceCodes.GetValue().SetPart(1, "9");
    c.lineInterfaceTexts.GetValue().SetPart(1, "+4989123");
    c.insidePhoneNumberLength.SetLength(1, 4);
}

TEST_F(LinePagesTest, TurningAutoAnswerOffClearsChannelAndDelay)
{
    CQx4& unit = PotsUnit();
    bool answerLineEnabledBefore = false;
    bool answerLineEnabledAfter = true;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Line Interface");
        auto* page = Active<CppLineInterface>(sheet);
        ASSERT_NE(page, nullptr);
        Save(sheet, "line_interface");
        ShowTab(*page, 2);
        Save(sheet, "line_interface_pbx");
        ShowTab(*page, 1);
        answerLineEnabledBefore = page->AnswerLineCombo()->isEnabled();
        Save(sheet, "line_interface_calls");
        // On the box, not on the empty right part of the row the check spans.
        QTest::mouseClick(page->AutoAnswerCheck(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, page->AutoAnswerCheck()->height() / 2));
        answerLineEnabledAfter = page->AnswerLineCombo()->isEnabled();
        Click(sheet, ID_APPLY_NOW);
    });
    OpenOwnConfiguration(unit); // Apply keeps the sheet open; the script ends it with Cancel
    EXPECT_TRUE(answerLineEnabledBefore);
    EXPECT_FALSE(answerLineEnabledAfter);
    const auto received = AfterApply(unit);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->autoAnswer.GetWord(), 0u);
}

TEST_F(LinePagesTest, LineModeAndInHouseLinesEnableTheTelephonyPagesAtOnce)
{
    // Every line on the exchange: no PBX, so the PABX page is off.
    CQx4& unit = PotsUnit([](CQx4ConfigBase& c) { c.switches49.SetWord(0x3F); });
    std::vector<bool> pabxDisabled;
    std::vector<bool> outsideDisabled;
    bool prefixColumnShown = true;
    WhenSheetOpens([&](CpsQx4& sheet) {
        pabxDisabled.push_back(Disabled(sheet, ConfigPageRow::kPotsPabx));
        SelectPage(sheet, "Line Interface");
        auto* page = Active<CppLineInterface>(sheet);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->LineModeCombo()->currentText(), "POTS");
        prefixColumnShown = page->OutgoingPrefixEdit(0)->isVisibleTo(page);
        // Line 1 behind the PBX: a click on its "In-house Lines" cell.
        CChannelsListCtrl* grid = page->LineGrid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, page->GridCellRect(1, 0).center());
        EXPECT_TRUE(PumpUntil([&] { return !Disabled(sheet, ConfigPageRow::kPotsPabx); }));
        pabxDisabled.push_back(Disabled(sheet, ConfigPageRow::kPotsPabx));
        outsideDisabled.push_back(Disabled(sheet, ConfigPageRow::kPotsOutsideLine));
        // VoIP: both POTS pages go.
        page->LineModeCombo()->setFocus();
        QTest::keyClick(page->LineModeCombo(), Qt::Key_Down);
        EXPECT_EQ(page->LineModeCombo()->currentText(), "VoIP (LAN/SIP)");
        pabxDisabled.push_back(Disabled(sheet, ConfigPageRow::kPotsPabx));
        outsideDisabled.push_back(Disabled(sheet, ConfigPageRow::kPotsOutsideLine));
        Click(sheet, ID_APPLY_NOW);
    });
    OpenOwnConfiguration(unit); // Apply keeps the sheet open; the script ends it with Cancel
    EXPECT_FALSE(prefixColumnShown);
    EXPECT_EQ(pabxDisabled, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(outsideDisabled, (std::vector<bool>{false, true}));
    const auto received = AfterApply(unit);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->switches49.GetWord(), 0x3Eu);
    EXPECT_EQ(received->lineInterface.GetValue(), kLineInterfaceVoip);
}

TEST_F(LinePagesTest, OutsideLinePageWritesItsOwnFieldsOnly)
{
    CQx4& unit = PotsUnit();
    CQx4ConfigBase before;
    before = *unit.GetQx4ConfigBase();
    QString caption;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "POTS Interface : Outside Line");
        auto* page = Active<CppPots>(sheet);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->CountryCombo()->currentText(), "United Kingdom");
        page->LoopBreakSlider()->setFocus();
        QTest::keyClick(page->LoopBreakSlider(), Qt::Key_End);
        // The levels are expert settings: greyed until the check is ticked.
        EXPECT_FALSE(page->ReceiveLevelSlider()->isEnabled());
        QTest::mouseClick(page->ExpertCheck(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, page->ExpertCheck()->height() / 2));
        EXPECT_TRUE(page->ReceiveLevelSlider()->isEnabled());
        Save(sheet, "pots_outside_line_expert");
        page->ReceiveLevelSlider()->setFocus();
        QTest::keyClick(page->ReceiveLevelSlider(), Qt::Key_Home); // "-9 dB"
        Click(sheet, ID_APPLY_NOW);
    });
    OpenOwnConfiguration(unit); // Apply keeps the sheet open; the script ends it with Cancel
    const auto received = AfterApply(unit);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->potsLineDropTimeout.GetWord(), (1000u << 12) | 300u);
    EXPECT_EQ(received->potsLineLevelAdjustment.GetAdjustment(PotsMode::OutsideLine, 0), -9);
    // The PBX fields and every other register as they were.
    CQx4ConfigBase expected;
    expected = before;
    expected.potsLineDropTimeout.SetTimeout(PotsMode::OutsideLine, 1000);
    expected.potsLineLevelAdjustment.SetAdjustment(PotsMode::OutsideLine, 0, -9);
    EXPECT_EQ(ImageOf(*received, 3), ImageOf(expected, 3));
}

TEST_F(LinePagesTest, MeasureValuesTakesTheBusyToneOfTheFirstLineOfItsKind)
{
    // Line 5 is the first exchange line: 400 ms tone (16 steps), 600 ms pause (24 steps).
    CQx4& unit = PotsUnit({}, [](CQx4InfoBase& info) {
        info.busyToneLearning.GetValue()[4] = 16;
        info.busyToneLearning2.GetValue()[4] = 24;
    });
    std::string question;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "POTS Interface : Outside Line");
        auto* page = Active<CppPots>(sheet);
        ASSERT_NE(page, nullptr);
        for (const bool confirm : {false, true}) {
            AnswerWarning(question, confirm ? QMessageBox::Ok : QMessageBox::Cancel);
            QTest::mouseClick(page->MeasureButton(), Qt::LeftButton);
            // Cancel changes nothing.
            EXPECT_EQ(page->ToneSlider()->GetValue(), confirm ? 400 : 375);
            EXPECT_EQ(page->PauseSlider()->GetValue(), confirm ? 600 : 375);
        }
        Save(sheet, "pots_outside_line");
        Click(sheet, ID_APPLY_NOW);
    });
    OpenOwnConfiguration(unit); // Apply keeps the sheet open; the script ends it with Cancel
    EXPECT_EQ(question, "Warning|Be sure that you hear the\nBUSY tone on line 5\nbefore you press the OK button!");
    const auto received = AfterApply(unit);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->potsDropToneLengthOutsideLine.GetWord(), (600u << 16) | 400u);
    EXPECT_EQ(received->potsDropToneLengthPabx.GetWord(), (450u << 16) | 450u);
}

TEST_F(LinePagesTest, DefaultSettingsKeepTheCountry)
{
    CQx4& unit = PotsUnit();
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "POTS Interface : PABX");
        auto* page = Active<CppPots>(sheet);
        ASSERT_NE(page, nullptr);
        QTest::mouseClick(page->DefaultSettingsButton(), Qt::LeftButton);
        Click(sheet, ID_APPLY_NOW);
    });
    OpenOwnConfiguration(unit); // Apply keeps the sheet open; the script ends it with Cancel
    const auto received = AfterApply(unit);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->potsCountry.GetCountry(PotsMode::Pabx), 20u);
    EXPECT_EQ(received->potsDropToneLengthPabx.GetWord(), 0u);
    EXPECT_EQ(received->potsHighPassFilter.GetWord(), (4u << 13) | (12u << 8) | (3u << 5) | 27u);
    EXPECT_EQ(received->potsLineLevelAdjustment.GetAdjustment(PotsMode::Pabx, 0), 0);
    EXPECT_EQ(received->potsLineLevelAdjustment.GetAdjustment(PotsMode::OutsideLine, 1), 2);
}

TEST_F(LinePagesTest, ARingingLineLocksTheLineModeAndTheCountry)
{
    CQx4& unit = PotsUnit();
    ASSERT_TRUE(lines->IncomingCall(1, "0891234"));
    ASSERT_TRUE(PumpUntil([&] { return unit.GetLineConnectionState(1).value_or(0) != 0; }));
    std::vector<bool> enabled;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Line Interface");
        auto* lineInterface = Active<CppLineInterface>(sheet);
        ASSERT_NE(lineInterface, nullptr);
        enabled.push_back(lineInterface->LineModeCombo()->isEnabled());
        for (const QString tree : {"POTS Interface : PABX", "POTS Interface : Outside Line"}) {
            SelectPage(sheet, tree);
            auto* pots = Active<CppPots>(sheet);
            ASSERT_NE(pots, nullptr);
            enabled.push_back(pots->CountryCombo()->isEnabled());
            enabled.push_back(pots->LoopBreakSlider()->isEnabled());
        }
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, false, true}));
}

TEST_F(LinePagesTest, IsdnProtocolIsStoredWithTheLayer2Bit)
{
    CQx4& unit = PotsUnit(
        [](CQx4ConfigBase& c) {
            IsdnWithVoip(c);
            c.isdnProtocol.SetProtocol(0);
        },
        {}, kIsdnHardware);
    QString chosen;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "Line Interface");
        auto* page = Active<CppLineInterface>(sheet);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->IsdnProtocolCombo()->currentText(), "Euro ISDN");
        page->IsdnProtocolCombo()->setFocus();
        QTest::keyClick(page->IsdnProtocolCombo(), Qt::Key_End);
        chosen = page->IsdnProtocolCombo()->currentText();
        Click(sheet, ID_APPLY_NOW);
    });
    OpenOwnConfiguration(unit); // Apply keeps the sheet open; the script ends it with Cancel
    EXPECT_EQ(chosen, "Japanese ISDN");
    const auto received = AfterApply(unit);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->isdnProtocol.GetWord(), 0x20u | 2u);
}

TEST_F(LinePagesTest, VisitingThePagesChangesNothing)
{
    struct Visit {
        QString tree;
        std::string screenshot;
        std::function<void(CQx4ConfigBase&)> edit;
        std::uint32_t hardwareType;
    };
    const std::vector<Visit> visits = {
        {"Line Interface", "line_interface_visit", {}, kPotsHardware},
        {"Line Interface", "line_interface_isdn", IsdnWithVoip, kIsdnHardware},
        {"POTS Interface : PABX", "pots_pabx", {}, kPotsHardware},
        {"POTS Interface : Outside Line", "pots_outside_line_visit", {}, kPotsHardware},
    };
    for (const Visit& visit : visits) {
        SCOPED_TRACE(visit.screenshot);
        CQx4& unit = PotsUnit(visit.edit, {}, visit.hardwareType);
        CQx4ConfigBase before;
        before = *unit.GetQx4ConfigBase();
        WhenSheetOpens([&](CpsQx4& sheet) {
            SelectPage(sheet, visit.tree);
            Save(sheet, visit.screenshot);
            if (auto* page = Active<CppLineInterface>(sheet)) {
                ShowTab(*page, 2);
                Save(sheet, visit.screenshot + "_pbx");
            }
            SelectPage(sheet, "General");
            Click(sheet, IDOK);
        });
        EXPECT_TRUE(OpenOwnConfiguration(unit));
        const auto received = AfterApply(unit);
        ASSERT_NE(received, nullptr);
        AsGeneralPageLeavesIt(before);
        EXPECT_EQ(ImageOf(*received, 3), ImageOf(before, 3));
        TearDown();
    }
}

} // namespace
