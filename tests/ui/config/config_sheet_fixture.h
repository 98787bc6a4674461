#pragma once
// The configuration sheet's window tests: a unit online over UDP with the
// simulated unit, the sheet opened through the unit object, scripts run on the
// sheet once it is up, screenshots to screenshots/config_sheet_*.png.
#include "unit_window_fixture.h"

#include "app/ui/dialog_ids.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "modal_script.h"
#include "platform/format.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "ui/config/cell_edit_list.h"
#include "ui/config/configuration_sheet_dialog.h"
#include "ui/config/ps_qx4.h"
#include "ui/config/quick_login_dlg.h"
#include "unit/qx4.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace configtest {

using namespace unitwindowtest;

inline std::vector<std::uint8_t> ImageOf(const CQx4ConfigBase& config, int mask)
{
    std::vector<std::uint8_t> image(config.GetImageSize(mask));
    std::uint32_t written = 0;
    EXPECT_EQ(config.WriteImage(RegisterBuffer(image.data(), image.size()), mask, written), 0);
    image.resize(written);
    return image;
}

inline void Save(QWidget& widget, const std::string& name)
{
    const std::string path = windowtest::ScreenshotPath("config_sheet_" + name + ".png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(path))) << path;
}

// Runs `script` on the configuration sheet once it is up; a sheet still open
// after it is cancelled so that a broken script fails instead of hanging.
// Returns the poll, which ends itself once the window came; a test whose window
// never comes deletes it.
template <class Window>
QTimer* WhenOpens(const std::function<void(Window&)>& script)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, script] {
        auto* sheet = dynamic_cast<Window*>(QApplication::activeModalWidget());
        if (sheet == nullptr || !sheet->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        script(*sheet);
        if (sheet->isVisible() && QApplication::activeModalWidget() == sheet)
            static_cast<QDialog*>(sheet)->reject();
    });
    poll->start(20);
    return poll;
}

inline QTimer* WhenSheetOpens(const std::function<void(CpsQx4&)>& script)
{
    return WhenOpens<CpsQx4>(script);
}

inline void Click(CpsQx4& sheet, int id)
{
    auto* button = qobject_cast<QPushButton*>(sheet.GetDlgItem(id));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

class ConfigurationSheetTest : public UnitWindowTest {
protected:
    CQx4& OnlineUnit(unitsim::UnitSyncSettings settings = {.unitName = "STUDIO 1"})
    {
        return OnlineUnitEdited(std::move(settings), {}, {});
    }
    // A unit online whose configuration and information were edited before the PC read them.
    CQx4& OnlineUnitEdited(unitsim::UnitSyncSettings settings, const std::function<void(CQx4ConfigBase&)>& edit,
                           const std::function<void(CQx4InfoBase&)>& information)
    {
        StartUnit(std::move(settings));
        if (edit)
            sync->EditConfiguration(edit);
        if (information)
            sync->EditInformation(information);
        UnitServices services = Services();
        services.dialogs.runConfigurationSheet = RunConfigurationSheet;
        services.dialogs.runLogin = RunQuickLogin;
        TestUnitWindow& made = MakeOwningWindow(std::move(services));
        window = &made;
        EXPECT_TRUE(ConnectAndSync(made));
        auto* unit = dynamic_cast<CQx4*>(made.GetUnit());
        EXPECT_NE(unit, nullptr);
        return *unit;
    }
    bool OpenOwnConfiguration(CQx4& unit)
    {
        return unit.OpenConfigurationDialog(-1, "", "", *unit.GetQx4ConfigBase(), window->Handle());
    }
    std::string TemporaryFile(CQx4& unit) const
    {
        return platform::Format("R:TMPCFGB%X.CFG", static_cast<unsigned>(unit.GetUdpPort()));
    }
    // The configuration the unit loaded from that file, once it has used the file up.
    std::unique_ptr<CQx4ConfigBase> Received(const std::string& name)
    {
        if (Opens(name) == 0 || !PumpUntil([&] { return !files->Store().Exists(name); }))
            return nullptr;
        auto received = std::make_unique<CQx4ConfigBase>();
        sync->InspectConfiguration([&](CQx4ConfigBase& unit) { *received = unit; });
        return received;
    }

    TestUnitWindow* window = nullptr;
};

// Selects the page whose tree item reads `text` with a click, as an engineer does.
inline void SelectPage(CpsQx4& sheet, const QString& text)
{
    QTreeWidget* tree = sheet.GetPageTreeControl();
    ASSERT_NE(tree, nullptr);
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    tree->scrollToItem(found.front());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(found.front()).center());
}

// Types the unit name on the general page, selecting the page first (the sheet
// opens on its first page).
inline void TypeName(CpsQx4& sheet, const QString& name)
{
    if (sheet.GetActivePage() != &sheet.GeneralPage())
        SelectPage(sheet, "General");
    QLineEdit* edit = sheet.GeneralPage().UnitNameEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, name);
}

// Clicks a cell of the list, as an engineer does to edit it.
inline void ClickCell(CCellEditList& cells, int row, int column)
{
    CCellList& list = cells.List();
    // A list shown a moment ago lays its rows out first.
    QCoreApplication::processEvents();
    const QRect cell = list.GetCellRect(row, column);
    ASSERT_FALSE(cell.isEmpty()) << row << "," << column << " widths " << list.GetColumnWidth(0) << " "
                                 << list.GetColumnWidth(1) << " " << list.GetColumnWidth(2) << " rows "
                                 << list.GetItemCount() << " viewport " << list.viewport()->width() << " visible "
                                 << list.isVisible();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Types into the open cell editor after selecting all of it.
inline void TypeIntoCell(CCellEditList& cells, const QString& text)
{
    CFocusEditExCtrl* editor = cells.Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

} // namespace configtest
