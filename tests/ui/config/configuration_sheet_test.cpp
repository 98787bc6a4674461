// The configuration sheet as an engineer uses it on a unit online over UDP with
// the simulated unit: it opens on the unit's configuration, Apply and OK write
// the edited copy to the unit as one image (read back from the unit's file
// store), Cancel writes nothing, and a read-only sheet cannot end with OK.
// Screenshots go to screenshots/config_sheet_*.png.
#include "config_sheet_fixture.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/label.h"
#include "ui/config/config_property_page.h"
#include "ui/config/ps_qx4_pages.h"

#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <optional>

using namespace configtest;
using namespace unitwindowtest;

namespace {

TEST_F(ConfigurationSheetTest, ApplySendsTheEditedCopyAndCancelKeepsIt)
{
    CQx4& unit = OnlineUnit();
    CQx4ConfigBase before;
    before = *unit.GetQx4ConfigBase();
    const std::string file = TemporaryFile(unit);
    ASSERT_NE(unit.GetUdpPort(), 0);

    std::string shown;
    bool okEnabledAfterApply = false;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "General");
        shown = sheet.GeneralPage().UnitNameEdit()->text().toStdString();
        EXPECT_TRUE(sheet.GetDlgItem(ID_APPLY_NOW)->isVisible());
        EXPECT_TRUE(sheet.GetDlgItem(ID_APPLY_NOW)->isEnabled());
        // The four pages the sheet holds, and one for every row that has a page.
        int pages = 4;
        for (int row = 1; row <= kConfigPageRowCount; ++row)
            pages += MakeQx4ConfigPage(static_cast<ConfigPageRow>(row)) != nullptr ? 1 : 0;
        EXPECT_EQ(sheet.GetPageCount(), pages);
        TypeName(sheet, "NEWS-DESK");
        Save(sheet, "general");
        Click(sheet, ID_APPLY_NOW);
        okEnabledAfterApply = sheet.GetDlgItem(IDOK)->isEnabled();
        EXPECT_TRUE(sheet.isVisible()); // Apply keeps the sheet open
        Click(sheet, IDCANCEL);
    });
    EXPECT_FALSE(OpenOwnConfiguration(unit)); // ended with Cancel
    EXPECT_EQ(shown, "STUDIO 1");
    EXPECT_TRUE(okEnabledAfterApply); // enabled again after the send

    // The unit received the whole copy with the new name, and the unit object took it.
    ASSERT_TRUE(PumpUntil([&] { return unit.GetFileTransfers().Manager().GetTransferCount() == 0; }));
    const auto received = Received(file);
    ASSERT_NE(received, nullptr) << file;
    EXPECT_EQ(received->unitName.GetValue(), "NEWS-DESK");
    EXPECT_EQ(unit.GetQx4ConfigBase()->unitName.GetValue(), "NEWS-DESK");
    // Every other register went as it was copied in.
    CQx4ConfigBase expected;
    expected = before;
    expected.unitName.GetValue() = "NEWS-DESK";
    // The general page always marks the system index as set by this program.
    auto& index = expected.GetCustomOperationConfig().systemIndex.GetValue();
    index = (index | 0x40u) & ~0xA0u;
    EXPECT_EQ(ImageOf(*received, 3), ImageOf(expected, 3));
}

TEST_F(ConfigurationSheetTest, CancelSendsNothingAndOkSendsOnce)
{
    CQx4& unit = OnlineUnit();
    const std::string file = TemporaryFile(unit);

    WhenSheetOpens([&](CpsQx4& sheet) {
        TypeName(sheet, "LOST");
        Click(sheet, IDCANCEL);
    });
    EXPECT_FALSE(OpenOwnConfiguration(unit));
    EXPECT_EQ(Opens(file), 0);
    EXPECT_FALSE(files->Store().Exists(file));
    EXPECT_EQ(unit.GetQx4ConfigBase()->unitName.GetValue(), "STUDIO 1");

    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "General");
        TypeName(sheet, "MORNING-SHOW");
        Click(sheet, IDOK);
    });
    EXPECT_TRUE(OpenOwnConfiguration(unit));
    ASSERT_TRUE(PumpUntil([&] { return unit.GetFileTransfers().Manager().GetTransferCount() == 0; }));
    const auto received = Received(file);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->unitName.GetValue(), "MORNING-SHOW");
    EXPECT_EQ(Opens(file), 1);
}

// On a slow line a read of the unit's configuration takes seconds: the one the
// unit's "loaded" answer to the first Apply asks for still runs when a second
// Apply, or OK, is written and loaded. What the second one wrote stays in the
// unit object and at the unit, and the sheet opened next shows it.
class SlowLineSheetTest : public ConfigurationSheetTest, public ::testing::WithParamInterface<int> {};

TEST_P(SlowLineSheetTest, ASecondWriteIsNotUndoneByTheReadAfterTheFirst)
{
    CQx4& unit = OnlineUnit();
    files->Faults([](unitsim::FileServerFaults& f) { f.readPartInterval = std::chrono::milliseconds(40); });
    const std::string configBase = unit.GetConfigBaseName();
    const CFtpManager& transfers = unit.GetFileTransfers().Manager();
    bool readRanAtSecondWrite = false;
    WhenSheetOpens([&](CpsQx4& sheet) {
        TypeName(sheet, "FIRST");
        Click(sheet, ID_APPLY_NOW);
        EXPECT_TRUE(PumpUntil([&] { return transfers.FindByName(configBase) >= 0; }));
        TypeName(sheet, "SECOND");
        readRanAtSecondWrite = transfers.FindByName(configBase) >= 0;
        Click(sheet, GetParam());
        if (sheet.isVisible())
            Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    EXPECT_TRUE(readRanAtSecondWrite);
    // The unit answered the load of the second write (the temporary name
    // matches no file any more), and the read its answer asks for landed: the
    // transfers alone may end before the unit has loaded the last write.
    ASSERT_TRUE(PumpUntil([&] { return unit.GetTemporaryConfigName() == "~" && transfers.GetTransferCount() == 0; }));
    std::string held;
    sync->InspectConfiguration([&](CQx4ConfigBase& c) { held = c.unitName.GetValue(); });
    EXPECT_EQ(held, "SECOND");
    EXPECT_EQ(unit.GetQx4ConfigBase()->unitName.GetValue(), "SECOND");

    std::string shown;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "General");
        shown = sheet.GeneralPage().UnitNameEdit()->text().toStdString();
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    EXPECT_EQ(shown, "SECOND");
}

INSTANTIATE_TEST_SUITE_P(ApplyOrOk, SlowLineSheetTest, ::testing::Values(ID_APPLY_NOW, IDOK));

// Every entry of the page tree shows its whole caption; a caption wider than
// the tree is reached with the tree's horizontal scroll bar, not cut.
TEST_F(ConfigurationSheetTest, PageTreeShowsEveryCaptionWhole)
{
    CQx4& unit = OnlineUnit();
    std::vector<std::string> cut;
    bool scrolls = false;
    WhenSheetOpens([&](CpsQx4& sheet) {
        QTreeWidget* tree = sheet.GetPageTreeControl();
        ASSERT_NE(tree, nullptr);
        const QFontMetrics metrics(tree->font());
        // The room a cell keeps on both sides of its text.
        const int margins = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
        int widest = 0;
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
            const QRect cell = tree->visualItemRect(*it);
            const int needed = metrics.horizontalAdvance((*it)->text(0)) + margins;
            widest = std::max(widest, cell.left() + needed);
            if (cell.width() < needed)
                cut.push_back((*it)->text(0).toStdString());
        }
        scrolls = widest <= tree->viewport()->width() || tree->horizontalScrollBar()->maximum() > 0;
        Save(sheet, "page_tree");
        Click(sheet, IDCANCEL);
    });
    EXPECT_FALSE(OpenOwnConfiguration(unit));
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    EXPECT_TRUE(scrolls);
}

TEST_F(ConfigurationSheetTest, ReadOnlySheetCannotEndWithOk)
{
    CQx4& unit = OnlineUnit();
    CQx4ConfigBase config;
    config = *unit.GetQx4ConfigBase();
    ConfigurationSheetRequest request;
    request.caption = "STUDIO 1 - Configuration";
    request.writable = false;
    bool okEnabled = true;
    bool applyVisible = true;
    WhenSheetOpens([&](CpsQx4& sheet) {
        okEnabled = sheet.GetDlgItem(IDOK)->isEnabled();
        applyVisible = sheet.GetDlgItem(ID_APPLY_NOW)->isVisible();
        Save(sheet, "read_only");
        TypeName(sheet, "CHANGED");
        QTest::keyClick(sheet.GeneralPage().UnitNameEdit(), Qt::Key_Return); // Enter does not close
        EXPECT_TRUE(sheet.isVisible());
    });
    bool sent = true;
    EXPECT_NE(RunConfigurationSheet(unit, request, config, true, sent), kConfigurationSheetOk);
    EXPECT_FALSE(sent);
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(applyVisible);
    EXPECT_EQ(config.unitName.GetValue(), "STUDIO 1");
}

// A page whose check always fails, as a page with typed but unconfirmed passwords does.
class RefusingPage : public CConfigPropertyPage {
public:
    RefusingPage() : CConfigPropertyPage("Login") {}

protected:
    void LoadFromCopy() override {}
    void StoreToCopy() override {}
    bool CheckValues() override { return false; }
};

class RefusingSheet : public CpsQx4 {
public:
    using CpsQx4::CpsQx4;
    void AddPages() override
    {
        AddConfigPage(&refusing);
        CpsQx4::AddPages();
    }
    RefusingPage refusing;
};

TEST_F(ConfigurationSheetTest, FailingPageCheckSendsNothing)
{
    CQx4& unit = OnlineUnit();
    const std::string file = TemporaryFile(unit);
    RefusingSheet sheet("Configuration");
    sheet.SetUnit(&unit);
    sheet.AddPages();
    sheet.ConfigureTree(true, true, false);
    sheet.SetApplyEnabled(true);
    sheet.GetCopy() = *unit.GetQx4ConfigBase();
    const int answer = windowtest::RunModalScript(
        sheet, [&] { return sheet.DoModal(); },
        [&] {
            Click(sheet, ID_APPLY_NOW);
            Click(sheet, IDOK);
            EXPECT_TRUE(sheet.isVisible()); // OK refused as well
            Click(sheet, IDCANCEL);
        });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(Opens(file), 0);
}

TEST_F(ConfigurationSheetTest, UnconfirmedWriteWarnsAndReadsTheUnitAgain)
{
    CQx4& unit = OnlineUnit();
    files->Faults([](unitsim::FileServerFaults& f) { f.ignoreFinish = true; });
    const long readsBefore = Opens(unit.GetConfigBaseName());
    std::string warning;
    WhenSheetOpens([&](CpsQx4& sheet) {
        TypeName(sheet, "NEVER-TOLD");
        const windowtest::PopupReader popup(&sheet);
        Click(sheet, ID_APPLY_NOW);
        EXPECT_TRUE(PumpUntil([&] { return popup.Texts().seen; }));
        warning = popup.Texts().body;
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    EXPECT_NE(warning.find("did not confirm the configuration"), std::string::npos) << warning;
    files->Faults([](unitsim::FileServerFaults& f) { f.ignoreFinish = false; });
    EXPECT_TRUE(PumpUntil([&] { return Opens(unit.GetConfigBaseName()) > readsBefore; }));
}

// With the unit's file server ignoring the end of writes: Apply sends the name,
// the unit never confirms it, and its write stays open, so the next write of the
// same file cannot start.
void ApplyNameTheUnitNeverConfirms(CpsQx4& sheet, const QString& name)
{
    TypeName(sheet, name);
    const windowtest::PopupReader popup(&sheet);
    Click(sheet, ID_APPLY_NOW);
    EXPECT_TRUE(platform::PumpFor(std::chrono::seconds(30), [&] { return popup.Texts().seen; })); // a bound
}

TEST_F(ConfigurationSheetTest, AWriteThatCannotStartIsShown)
{
    CQx4& unit = OnlineUnit();
    // The first write stays open on the unit, so a second one of the same file cannot start.
    files->Faults([](unitsim::FileServerFaults& f) { f.ignoreFinish = true; });
    std::string warning;
    std::string nameWhileWarned;
    WhenSheetOpens([&](CpsQx4& sheet) {
        ApplyNameTheUnitNeverConfirms(sheet, "FIRST");
        TypeName(sheet, "SECOND");
        const windowtest::PopupReader popup(&sheet);
        Click(sheet, ID_APPLY_NOW);
        EXPECT_TRUE(PumpUntil([&] { return popup.Texts().seen; }));
        warning = popup.Texts().body;
        nameWhileWarned = unit.GetQx4ConfigBase()->unitName.GetValue();
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    files->Faults([](unitsim::FileServerFaults& f) { f.ignoreFinish = false; });
    EXPECT_NE(warning.find("could not be sent"), std::string::npos) << warning;
    // The unit object keeps what the unit holds, not the copy that never left.
    EXPECT_NE(nameWhileWarned, "SECOND");
}

TEST_F(ConfigurationSheetTest, OkWithAWriteThatCannotStartKeepsWhatTheUnitHolds)
{
    CQx4& unit = OnlineUnit();
    files->Faults([](unitsim::FileServerFaults& f) { f.ignoreFinish = true; });
    // Outlives the sheet: the refusal of the write OK starts is shown after the sheet closed.
    std::optional<windowtest::PopupReader> afterOk;
    WhenSheetOpens([&](CpsQx4& sheet) {
        ApplyNameTheUnitNeverConfirms(sheet, "FIRST");
        TypeName(sheet, "SECOND");
        afterOk.emplace(&sheet);
        Click(sheet, IDOK);
    });
    EXPECT_FALSE(OpenOwnConfiguration(unit));
    ASSERT_TRUE(afterOk.has_value());
    EXPECT_TRUE(PumpUntil([&] { return afterOk->Texts().seen; }));
    const std::string warning = afterOk->Texts().body;
    files->Faults([](unitsim::FileServerFaults& f) { f.ignoreFinish = false; });
    EXPECT_NE(warning.find("could not be sent"), std::string::npos) << warning;
    EXPECT_EQ(warning.find("Apply"), std::string::npos) << warning; // the sheet is gone
    // The unit object keeps the copy the unit took, not the one that never left.
    EXPECT_EQ(unit.GetQx4ConfigBase()->unitName.GetValue(), "FIRST");
}

TEST_F(ConfigurationSheetTest, PresetGoesToDriveAWithTheOperationRegistersOnly)
{
    CQx4& unit = OnlineUnit();
    CpsQx4 sheet("Preset: MORNING");
    sheet.SetUnit(&unit);
    sheet.SetPreset("MORNING", "CFG", 2);
    sheet.GetCopy() = *unit.GetQx4ConfigBase();
    sheet.GetCopy().nightMode.GetValue()[0] = 1;      // an operation register
    sheet.GetCopy().unitName.GetValue() = "NOT SENT"; // a system register
    EXPECT_TRUE(sheet.SendToUnit());
    ASSERT_TRUE(PumpUntil([&] { return files->Store().Exists("A:MORNING.CFG"); }));
    const auto bytes = files->Store().Get("A:MORNING.CFG");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, ImageOf(sheet.GetCopy(), 2));
    EXPECT_EQ(unit.GetQx4ConfigBase()->unitName.GetValue(), "STUDIO 1"); // the unit's own base is untouched
    EXPECT_EQ(Opens(TemporaryFile(unit)), 0);
}

TEST_F(ConfigurationSheetTest, GeneralPageWarnsOfPcControlAndFiltersTheName)
{
    CQx4& unit = OnlineUnit();
    bool warningAfterPcMode = false;
    bool warningAfterKeypad = true;
    QString typedName;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "General");
        CppGeneral& page = sheet.GeneralPage();
        // A name cannot begin with a hyphen; one further on is taken.
        QLineEdit* name = page.UnitNameEdit();
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, "-AB-1 X");
        typedName = name->text();
        // Keypad V2 -> three down: "PC ( 57600,None)".
        page.Port2ModeCombo()->setFocus();
        for (int k = 0; k < 3; ++k)
            QTest::keyClick(page.Port2ModeCombo(), Qt::Key_Down);
        warningAfterPcMode = page.LanWarning()->isVisible();
        Save(sheet, "general_pc_mode");
        QTest::keyClick(page.Port2ModeCombo(), Qt::Key_Up, Qt::NoModifier);
        QTest::keyClick(page.Port2ModeCombo(), Qt::Key_Up, Qt::NoModifier);
        QTest::keyClick(page.Port2ModeCombo(), Qt::Key_Up, Qt::NoModifier);
        warningAfterKeypad = page.LanWarning()->isVisible();
        QTest::keyClick(page.Port2ModeCombo(), Qt::Key_Down);
        QTest::keyClick(page.Port2ModeCombo(), Qt::Key_Down);
        QTest::keyClick(page.Port2ModeCombo(), Qt::Key_Down);
        Click(sheet, IDOK);
    });
    EXPECT_TRUE(OpenOwnConfiguration(unit));
    EXPECT_EQ(typedName, "AB-1X");
    EXPECT_TRUE(warningAfterPcMode);
    EXPECT_FALSE(warningAfterKeypad);
    // The unit loaded the new mode and name, and the console read them back.
    ASSERT_TRUE(PumpUntil([&] { return unit.GetQx4ConfigBase()->unitName.GetValue() == "AB-1X"; }));
    sync->InspectConfiguration([](CQx4ConfigBase& c) {
        EXPECT_EQ(static_cast<int>(c.rs232Port2.GetValue()), static_cast<int>(kRs232Pc57600));
        EXPECT_EQ(c.GetCustomOperationConfig().systemIndex.GetValue() & 0x40u, 0x40u);
    });
}

} // namespace
