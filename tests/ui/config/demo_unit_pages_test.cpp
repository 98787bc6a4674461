// The configuration pages of the unit that qx4-unitsim serves without options
// (the demo's unit, a QX4 ISDN unit) show what the unit holds: the line mode
// and its line grid, the MSN of each line, a row for each line label, the
// voice-disguise ratio; controls with no setting behind them are greyed; pages
// the line mode rules out stay in the tree, greyed, and cannot be selected.
#include "config_sheet_fixture.h"
#include "controls/lists/channels_list_ctrl.h"
#include "controls/lists/easy_combo_box.h"
#include "platform/gui/dialog_controls.h"
#include "ui/config/cell_edit_list.h"
#include "ui/config/pp_audio_line.h"
#include "ui/config/pp_general.h"
#include "ui/config/pp_line_interface.h"
#include "ui/config/pp_line_labels.h"
#include "ui/config/pp_line_lan.h"
#include "ui/config/pp_msn.h"
#include "ui/config/pp_signal_processing.h"
#include "unitsim/command_line.h"

#include <QComboBox>

#include <string>
#include <vector>

using namespace configtest;
using namespace unitwindowtest;

namespace {

unitsim::UnitSyncSettings DemoUnit()
{
    std::vector<unitsim::UnitSetup> units;
    std::string error;
    EXPECT_TRUE(unitsim::ParseCommandLine({"--udp", "0"}, units, error)) << error;
    return units.empty() ? unitsim::UnitSyncSettings{} : units.front().sync;
}

template <class Page>
Page& Shown(CpsQx4& sheet, const QString& item)
{
    SelectPage(sheet, item);
    auto* page = dynamic_cast<Page*>(sheet.GetActivePage());
    EXPECT_NE(page, nullptr) << item.toStdString();
    return *page;
}

QTreeWidgetItem* TreeItem(CpsQx4& sheet, const QString& text)
{
    const auto found = sheet.GetPageTreeControl()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

std::vector<std::string> Column(const CEasyListCtrl& list, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetItemCount(); ++row)
        texts.push_back(list.GetItemText(row, column));
    return texts;
}

class DemoUnitPagesTest : public ConfigurationSheetTest {};

TEST_F(DemoUnitPagesTest, EveryControlShowsWhatTheUnitHolds)
{
    CQx4& unit = OnlineUnit(DemoUnit());
    const std::vector<std::string> msns{"555101", "555102", "555103", "555104", "555105", "555106"};
    WhenSheetOpens([&](CpsQx4& sheet) {
        Save(sheet, "demo_mode_audio_line"); // the page shown first
        auto& lines = Shown<CppLineInterface>(sheet, "Line Interface");
        EXPECT_EQ(lines.LineModeCombo()->currentText(), "ISDN");
        EXPECT_EQ(lines.LineGrid()->ChannelCount(), 6);
        EXPECT_EQ(lines.IsdnProtocolCombo()->currentText(), "Euro ISDN");
        Save(sheet, "demo_line_interface");

        auto& numbers = Shown<CppMsn>(sheet, "MSN");
        EXPECT_EQ(Column(numbers.Cells().List(), 1), msns);
        Save(sheet, "demo_msn");

        auto& labels = Shown<CppLineLabels>(sheet, "Line Labels");
        EXPECT_EQ(labels.Cells().List().GetItemCount(), 6);
        Save(sheet, "demo_line_labels");

        auto& processing = Shown<CppSignalProcessing>(sheet, "Signal Processing");
        auto* ratio = qobject_cast<QComboBox*>(platform::gui::FindControl(processing, CppSignalProcessing::kRatioId));
        ASSERT_NE(ratio, nullptr);
        EXPECT_EQ(ratio->currentText(), "1 (low)");
        Save(sheet, "demo_signal_processing");

        auto& general = Shown<CppGeneral>(sheet, "General");
        QComboBox* port1 = nullptr;
        for (QComboBox* combo : general.findChildren<QComboBox*>()) {
            if (platform::gui::ControlId(*combo) == CppGeneral::kPort1ModeId)
                port1 = combo;
        }
        ASSERT_NE(port1, nullptr);
        EXPECT_FALSE(port1->isEnabled());
        EXPECT_EQ(port1->count(), 0);
        Save(sheet, "demo_general");

        // The POTS pages of an ISDN unit are greyed in their places; a click on
        // one leaves the page shown.
        for (const char* text : {"POTS Phone Numbers", "POTS Interface : PABX", "VoIP (LAN/SIP)"}) {
            QTreeWidgetItem* item = TreeItem(sheet, text);
            ASSERT_NE(item, nullptr) << text;
            EXPECT_TRUE(item->isDisabled()) << text;
        }
        EXPECT_FALSE(TreeItem(sheet, "MSN")->isDisabled());
        QTreeWidget* tree = sheet.GetPageTreeControl();
        QTreeWidgetItem* pots = TreeItem(sheet, "POTS Phone Numbers");
        tree->scrollToItem(pots);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(pots).center());
        QApplication::processEvents();
        EXPECT_EQ(sheet.GetActivePage(), &general);
        Save(sheet, "demo_greyed_pages");
    });
    OpenOwnConfiguration(unit);
}

// The demo unit's own configuration is one its pages accept: every ON AIR line
// it carries exists in its operation mode (no row red), studio 1 has its lines,
// and its LAN interface has the address and the control ports it is reached on.
TEST_F(DemoUnitPagesTest, TheUnitsOwnSettingsAreValidAndItsLanFilledIn)
{
    CQx4& unit = OnlineUnit(DemoUnit());
    WhenSheetOpens([&](CpsQx4& sheet) {
        auto& mode = Shown<CppAudioLine>(sheet, "Mode & Audio Line");
        EXPECT_EQ(mode.ModeCombo()->currentText(), "Riredovo");
        EXPECT_EQ(mode.FirstLineCombo(0)->currentText(), "1");
        EXPECT_EQ(mode.LineCountCombo(0)->currentText(), "6 channels");
        for (int air = 1; air <= 6; ++air)
            EXPECT_GE(mode.RowOfChannel(2 + air), 0) << "AIR " << air;
        for (const AudioLineRow& row : mode.Rows())
            EXPECT_FALSE(row.Red()) << row.name;
        Save(sheet, "demo_mode_audio_line_valid");

        auto& lan = Shown<CppLineLan>(sheet, "LAN Interface");
        EXPECT_EQ(lan.AddressEdit(0)->text(), "127.0.0.1");
        EXPECT_EQ(lan.AddressEdit(1)->text(), "255.0.0.0");
        EXPECT_EQ(lan.AddressEdit(2)->text(), "0.0.0.0");
        for (int pc = 0; pc < kControlPortCount; ++pc)
            EXPECT_NE(lan.ControlPortEdit(pc)->text().toInt(), 0) << "port " << pc;
        EXPECT_EQ(lan.ControlPortEdit(kControlPortCount - 1)->text(), "10100");
        Save(sheet, "demo_lan_interface");
    });
    OpenOwnConfiguration(unit);
}

} // namespace
