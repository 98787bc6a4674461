// The main window's menus as the operator uses them, clicked with the mouse,
// against a simulated unit: the selected unit's presets in the menu bar and
// in the tile's context menu (choosing one loads it at the unit), another
// station's configuration lock, the System Monitor at the menu bar's right end,
// the units the firmware download lists, a cancelled "Local Settings".
// Screenshots: main_window_presets_menu.png, tile_context_menu_presets.png,
// tile_context_menu_locked.png.
#include "console_fixture.h"

#include "app/ui/local_settings_sheet.h"
#include "app/ui/message_box_types.h"
#include "app/ui/string_edit_dlg.h"
#include "app/ui/vex_tcx_msg_box.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "platform/gui/mnemonics.h"
#include "registers/qx4_info_base.h"
#include "service/ui/system_monitor_dlg.h"
#include "support/message_box_hands.h"
#include "support/operator_hands.h"
#include "ui/config/manage_presets_dlg.h"
#include "ui/operator/lqd_selector_dlg.h"
#include "ui/operator/main_window_panels.h"
#include "unit/config_storage.h"
#include "unit/qx4.h"
#include "unit/unit_definitions.h"
#include "util/sorted_string_list.h"

#include <QApplication>
#include <QCursor>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

using namespace consoletest;

QAction* ItemOf(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QStringList TextsOf(QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

QMenu* OpenPopup()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// A left click on the menu's item, as the operator chooses it.
void ClickItem(QMenu& menu, QAction* action)
{
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
}

class MainWindowMenusTest : public ConsoleTest {
protected:
    // Slot 0 on a unit holding three presets, NEWS the active one.
    void StartStudio()
    {
        studio = &StartUnitFor(0, "STUDIO 1");
        for (const char* preset : {"A:NEWS.CFG", "A:MORNING.CFG", "A:LATE.CFG"})
            ASSERT_TRUE(studio->sync->PutPreset(preset));
        ASSERT_EQ(studio->sync->LoadConfigurationFile("A:NEWS.CFG"), 0);
        OpenWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(PumpUntil([&] { return Online(0) && Unit().GetConfigStorage() != nullptr && Presets() == 3; }));
    }
    CQx4& Unit() { return dynamic_cast<CQx4&>(*Overview().GetUnit(0)); }
    std::size_t Presets()
    {
        CSortedStringList names;
        Unit().GetConfigStorage()->ListNames(names, false);
        return names.GetCount();
    }
    // Clicks the menu bar's title and waits for its menu.
    QMenu* OpenMenuBarMenu(const QString& title)
    {
        QMenuBar& bar = *window->MenuBar();
        for (QAction* top : bar.actions()) {
            if (top->text() == title) {
                QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(top).center());
                PumpUntil([&] { return OpenPopup() == top->menu() && top->menu()->isVisible(); }, 5000ms);
                return top->menu();
            }
        }
        return nullptr;
    }
    // Configuration > Presets, opened with the mouse; null when either is missing.
    QMenu* OpenPresetsMenu()
    {
        QMenu* configuration = OpenMenuBarMenu("Configuration");
        return configuration != nullptr ? OpenSubmenu(*configuration, "Presets") : nullptr;
    }
    // Clicks the submenu's item in the open menu and waits for the submenu.
    static QMenu* OpenSubmenu(QMenu& menu, const QString& text)
    {
        QAction* item = ItemOf(menu, text);
        if (item == nullptr || item->menu() == nullptr)
            return nullptr;
        ClickItem(menu, item);
        PumpUntil([&] { return item->menu()->isVisible(); }, 5000ms);
        return item->menu();
    }
    // The window with the menus open over it, as the operator sees it.
    void ScreenshotWithMenus(const std::vector<QMenu*>& menus, const std::string& name)
    {
        QPixmap shot = window->grab();
        QPainter painter(&shot);
        for (QMenu* menu : menus)
            painter.drawPixmap(menu->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()), menu->grab());
        painter.end();
        const std::string path = windowtest::ScreenshotPath(name + ".png");
        EXPECT_TRUE(shot.save(QString::fromStdString(path)));
    }
    // Runs act on the context menu once it is up: it runs its own loop, whose
    // timers keep asking.
    static void ActOnNextPopup(std::function<void(QMenu&)> act, std::shared_ptr<bool> done)
    {
        QTimer::singleShot(20, [act = std::move(act), done]() mutable {
            QMenu* menu = OpenPopup();
            if (menu == nullptr || !menu->isVisible()) {
                ActOnNextPopup(std::move(act), std::move(done));
                return;
            }
            act(*menu);
            *done = true;
        });
    }
    // Answers the box that follows with the button `id`; *text receives its message.
    static void AnswerBox(int id, std::shared_ptr<bool> answered, std::string* text = nullptr)
    {
        testsupport::AnswerNextMessageBox(id, std::move(answered), text);
    }
    static void AnswerYes(std::shared_ptr<bool> answered) { AnswerBox(IDYES, std::move(answered)); }
    // The newest preset the unit was asked to load (command 3), once asked.
    std::string LoadedAtUnit(std::size_t before)
    {
        std::string name;
        PumpUntil([&] {
            const std::vector<unitsim::UnitCommand> all = studio->lines->Commands();
            for (std::size_t k = before; k < all.size(); ++k) {
                if (all[k].Command() == 3)
                    name = all[k].TextFrom(2);
            }
            return !name.empty();
        });
        return name;
    }
    // A right click on the tile through the window system, which turns it into the context-menu request.
    void RightClickTile()
    {
        CVexGrid& grid = Tile(0).Grid();
        // The menu opens at the mouse pointer; the tests after this one find it where it was.
        if (!cursorBefore)
            cursorBefore = QCursor::pos();
        QCursor::setPos(grid.mapToGlobal(grid.rect().center()));
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, grid.mapTo(window.get(), grid.rect().center()));
    }
    // Presets > Save As ..., the name typed and Enter; the report the box shows.
    std::string SaveAsPreset(const char* name)
    {
        QMenu* presets = OpenPresetsMenu();
        if (presets == nullptr)
            return "<no Presets menu>";
        auto named = std::make_shared<bool>(false);
        testsupport::ActOnNextModal<CStringEditDlg>(
            [name](CStringEditDlg& dialog) {
                QTest::keyClicks(dialog.GetEdit(0), name);
                QTest::keyClick(dialog.GetEdit(0), Qt::Key_Return);
            },
            named);
        auto reported = std::make_shared<bool>(false);
        std::string report;
        AnswerBox(IDOK, reported, &report);
        ClickItem(*presets, ItemOf(*presets, "Save As ..."));
        EXPECT_TRUE(PumpUntil([&] { return *named && *reported; }));
        return report;
    }
    std::string ActiveAtUnit()
    {
        std::string active;
        studio->sync->InspectInformation([&](CQx4InfoBase& info) { active = info.configurationName.GetValue(); });
        return active;
    }

    void TearDown() override
    {
        if (cursorBefore)
            QCursor::setPos(*cursorBefore);
        ConsoleTest::TearDown();
    }

    SimUnit* studio = nullptr;
    std::optional<QPoint> cursorBefore;
};

TEST_F(MainWindowMenusTest, PresetsMenuListsTheUnitsPresetsAndChoosingOneLoadsItAtTheUnit)
{
    StartStudio();
    QMenu* presets = OpenPresetsMenu();
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(TextsOf(*presets), (QStringList{"Save As ...", "&Manage Presets", "LATE", "MORNING", "NEWS"}));
    EXPECT_TRUE(ItemOf(*presets, "NEWS")->isChecked()) << "the active preset is marked";
    EXPECT_FALSE(ItemOf(*presets, "LATE")->isChecked());
    ScreenshotWithMenus({qobject_cast<QMenu*>(presets->parent()), presets}, "main_window_presets_menu");

    // A preset the unit gained while the menu was open is not what the operator chose.
    ASSERT_TRUE(studio->sync->PutPreset("A:EARLY.CFG"));
    ASSERT_TRUE(PumpUntil([&] { return Presets() == 4; }));
    const std::size_t before = studio->lines->Commands().size();
    auto answered = std::make_shared<bool>(false);
    AnswerYes(answered);
    ClickItem(*presets, ItemOf(*presets, "MORNING"));
    EXPECT_TRUE(PumpUntil([&] { return *answered; }));
    EXPECT_EQ(LoadedAtUnit(before), "A:MORNING.CFG");
    ASSERT_TRUE(PumpUntil([&] { return ActiveAtUnit() == "A:MORNING.CFG"; }));

    // The menu opens again on what the unit now holds, the loaded preset marked.
    ASSERT_TRUE(PumpUntil([&] { return Unit().GetInfoBase()->configurationName.GetValue() == "A:MORNING.CFG"; }));
    presets = OpenPresetsMenu();
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(TextsOf(*presets), (QStringList{"Save As ...", "&Manage Presets", "EARLY", "LATE", "MORNING", "NEWS"}));
    EXPECT_TRUE(ItemOf(*presets, "MORNING")->isChecked());
    EXPECT_FALSE(ItemOf(*presets, "NEWS")->isChecked());
    presets->close();
}

TEST_F(MainWindowMenusTest, MenusRebuiltAtEveryOpeningKeepOnlyTheSubmenusTheyShow)
{
    StartStudio();
    for (int opening = 0; opening < 4; ++opening) {
        QMenu* configuration = OpenMenuBarMenu("Configuration");
        ASSERT_NE(configuration, nullptr);
        ASSERT_TRUE(configuration->isVisible());
        configuration->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (QAction* top : window->MenuBar()->actions()) {
        QMenu* const menu = top->menu();
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> items = menu->actions();
        const auto shown =
            std::count_if(items.begin(), items.end(), [](const QAction* item) { return item->menu() != nullptr; });
        EXPECT_EQ(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), shown) << top->text().toStdString();
    }
    QMenu* presets = OpenPresetsMenu();
    ASSERT_NE(presets, nullptr) << "the submenu still opens";
    presets->close();
}

TEST_F(MainWindowMenusTest, TileContextMenuShowsTheLockHolderAndThePresetsAndLoadsTheChosenOne)
{
    StartStudio();
    ASSERT_TRUE(studio->lines->SecondStationHoldsLock(4));
    ASSERT_TRUE(PumpUntil([&] { return Unit().GetQx4InfoBase()->configurationLockStation.GetValue() == 4u; }));
    const std::string holder =
        GetStationName(4, static_cast<OperationMode>(Unit().GetStationFacts().operationMode & 0x0F));

    // Another station holds the lock: "System" names it, and it and the presets are greyed.
    QStringList offered;
    bool systemEnabled = true;
    bool presetsEnabled = true;
    auto shown = std::make_shared<bool>(false);
    ActOnNextPopup(
        [&](QMenu& menu) {
            offered = TextsOf(menu);
            QAction* system = ItemOf(menu, QString::fromStdString("System (" + holder + ")"));
            systemEnabled = system == nullptr || system->isEnabled();
            presetsEnabled = ItemOf(menu, "Presets")->isEnabled();
            ScreenshotWithMenus({&menu}, "tile_context_menu_locked");
            menu.close();
        },
        shown);
    RightClickTile();
    ASSERT_TRUE(PumpUntil([&] { return *shown; }));
    EXPECT_TRUE(offered.contains(QString::fromStdString("System (" + holder + ")"))) << offered.join("|").toStdString();
    EXPECT_FALSE(systemEnabled);
    EXPECT_FALSE(presetsEnabled);

    // The lock is let go: the presets are there and one is chosen from the tile.
    ASSERT_TRUE(studio->lines->SecondStationHoldsLock(0));
    ASSERT_TRUE(PumpUntil([&] { return Unit().GetQx4InfoBase()->configurationLockStation.GetValue() == 0u; }));
    const std::size_t before = studio->lines->Commands().size();
    QStringList presetTexts;
    auto chosen = std::make_shared<bool>(false);
    auto answered = std::make_shared<bool>(false);
    ActOnNextPopup(
        [&](QMenu& menu) {
            offered = TextsOf(menu);
            QAction* presets = ItemOf(menu, "Presets");
            ASSERT_NE(presets, nullptr);
            ClickItem(menu, presets);
            // The submenu opens on the next turns of the menu's loop.
            ActOnNextPopup(
                [&, parent = &menu](QMenu& submenu) {
                    presetTexts = TextsOf(submenu);
                    ScreenshotWithMenus({parent, &submenu}, "tile_context_menu_presets");
                    AnswerYes(answered);
                    ClickItem(submenu, ItemOf(submenu, "LATE"));
                },
                chosen);
        },
        std::make_shared<bool>(false));
    RightClickTile();
    ASSERT_TRUE(PumpUntil([&] { return *chosen && *answered; }));
    EXPECT_TRUE(offered.contains("System")) << offered.join("|").toStdString();
    EXPECT_EQ(presetTexts, (QStringList{"Save As ...", "&Manage Presets", "LATE", "MORNING", "NEWS"}));
    EXPECT_EQ(LoadedAtUnit(before), "A:LATE.CFG");
    EXPECT_TRUE(PumpUntil([&] { return ActiveAtUnit() == "A:LATE.CFG"; }));
}

// A preset name is shown as it is: its "&" is no mnemonic mark.
TEST_F(MainWindowMenusTest, PresetNamesWithAnAmpersandShowWholeAndLoadByTheirName)
{
    StartStudio();
    ASSERT_TRUE(studio->sync->PutPreset("A:R&B.CFG"));
    ASSERT_TRUE(studio->sync->PutPreset("A:A&B&&C.CFG"));
    ASSERT_TRUE(PumpUntil([&] { return Presets() == 5; }));
    QMenu* presets = OpenPresetsMenu();
    ASSERT_NE(presets, nullptr);
    QStringList shown;
    for (QAction* action : presets->actions())
        if (!action->isSeparator())
            shown << WithoutMnemonics(action->text());
    EXPECT_EQ(shown, (QStringList{"Save As ...", "Manage Presets", "A&B&&C", "LATE", "MORNING", "NEWS", "R&B"}));
    ScreenshotWithMenus({qobject_cast<QMenu*>(presets->parent()), presets}, "main_window_presets_menu_ampersand");

    const std::size_t before = studio->lines->Commands().size();
    auto answered = std::make_shared<bool>(false);
    AnswerYes(answered);
    ClickItem(*presets, ItemOf(*presets, "R&&B"));
    EXPECT_TRUE(PumpUntil([&] { return *answered; }));
    EXPECT_EQ(LoadedAtUnit(before), "A:R&B.CFG");
}

TEST_F(MainWindowMenusTest, ClickAtTheMenuBarsRightEndOpensTheSystemMonitor)
{
    StartStudio();
    QMenuBar& bar = *window->MenuBar();
    // Left of the last 175 pixels: nothing opens.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 180, bar.height() / 2));
    platform::PumpFor(300ms, [] { return false; });
    EXPECT_EQ(window->GetSystemMonitor(), nullptr);

    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 170, bar.height() / 2));
    ASSERT_TRUE(
        PumpUntil([&] { return window->GetSystemMonitor() != nullptr && window->GetSystemMonitor()->isVisible(); }));
    window->GetSystemMonitor()->close();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 2, 2));
    EXPECT_TRUE(PumpUntil([&] { return window->GetSystemMonitor()->isVisible(); }));
}

// The firmware download lists each unit as "slot : SIP account of its first line : name".
TEST_F(MainWindowMenusTest, FirmwareDownloadListsTheUnitWithItsFirstLinesSipAccount)
{
    std::string caption;
    units.dialogs.runFirmwareDownload = [&](CKplBase&, const FirmwareDownloadRequest& request) {
        if (request.units != nullptr)
            caption = request.units->GetSlotCaption(0);
    };
    SimUnit& unit = StartUnitFor(0, "STUDIO 1");
    unit.sync->EditConfiguration([](CQx4ConfigBase& config) { config.sipUsers.GetValue().SetPart(0, "desk1@studio"); });
    OpenWindow();
    ASSERT_TRUE(PumpUntil([&] { return Online(0); }));
    QMenu* administration = OpenMenuBarMenu("Administration");
    ASSERT_NE(administration, nullptr);
    ClickItem(*administration, ItemOf(*administration, "Firmware &Download"));
    ASSERT_TRUE(PumpUntil([&] { return !caption.empty(); }));
    EXPECT_EQ(caption, "01 : desk1@studio : STUDIO 1");
}

// "Local Settings" ended with Cancel stored nothing, so nothing is reloaded:
// the quick dials stay as shown until the sheet ends with OK.
TEST_F(MainWindowMenusTest, LocalSettingsCancelledReloadsNothing)
{
    UseUdpSlot(0, 9);
    OpenWindow();
    CLQdSelectorDlg* quickDials = window->Panels().QuickDials();
    ASSERT_NE(quickDials, nullptr);
    const int before = quickDials->GetCount();
    // A quick dial in the settings that the panel has not loaded yet.
    store.SetString("Settings\\QuickDials", "QdName0", "NEWS DESK");
    store.SetString("Settings\\QuickDials", "QdNumber0", "0301234");
    RunFromMenu<CpsLocalSettings>("Local Settings",
                                  [](CpsLocalSettings& sheet) { testsupport::Click(sheet.GetDlgItem(IDCANCEL)); });
    EXPECT_EQ(quickDials->GetCount(), before);
    RunFromMenu<CpsLocalSettings>("Local Settings",
                                  [](CpsLocalSettings& sheet) { testsupport::Click(sheet.GetDlgItem(IDOK)); });
    EXPECT_EQ(quickDials->GetCount(), before + 1);
}

TEST_F(MainWindowMenusTest, SaveAsWritesThePresetToTheUnitAndMakesItTheActiveOne)
{
    StartStudio();
    EXPECT_EQ(SaveAsPreset("EVENING"), "Preset EVENING successfully saved!");
    EXPECT_TRUE(studio->files->Store().Get("A:EVENING.CFG").has_value()) << "the unit holds the preset";
    EXPECT_TRUE(PumpUntil([&] { return ActiveAtUnit() == "A:EVENING.CFG"; }));
}

// The active preset deleted in Manage Presets leaves the title: the unit still
// reports it as the configuration it loaded last, but holds it no more.
TEST_F(MainWindowMenusTest, DeletingTheActivePresetTakesItsNameOutOfTheTitle)
{
    StartStudio();
    EXPECT_EQ(SaveAsPreset("EVENING SHOW"), "Preset EVENING SHOW successfully saved!");
    ASSERT_TRUE(PumpUntil([&] { return window->windowTitle().contains("(EVENING SHOW)"); }))
        << window->windowTitle().toStdString();

    QMenu* presets = OpenPresetsMenu();
    ASSERT_NE(presets, nullptr);
    auto deleted = std::make_shared<bool>(false);
    auto asked = std::make_shared<bool>(false);
    auto closed = std::make_shared<bool>(false);
    std::string question;
    testsupport::ActOnNextModal<CManagePresetsDlg>(
        [&](CManagePresetsDlg& dialog) {
            QListWidget* list = dialog.List();
            const QList<QListWidgetItem*> evening = list->findItems("EVENING SHOW", Qt::MatchExactly);
            ASSERT_EQ(evening.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(evening[0]).center());
            AnswerBox(IDYES, asked, &question);
            QTest::mouseClick(dialog.Button(CManagePresetsDlg::kDeleteId), Qt::LeftButton);
            // The window opens again after the delete; the operator closes it.
            testsupport::ActOnNextModal<CManagePresetsDlg>(
                [](CManagePresetsDlg& again) {
                    QTest::mouseClick(again.Button(CManagePresetsDlg::kResultClose), Qt::LeftButton);
                },
                closed);
        },
        deleted);
    ClickItem(*presets, ItemOf(*presets, "&Manage Presets"));
    ASSERT_TRUE(PumpUntil([&] { return *deleted && *asked && *closed; }));
    EXPECT_EQ(question, "Do you really want to delete the preset EVENING SHOW ?");
    ASSERT_TRUE(PumpUntil([&] { return !studio->files->Store().Get("A:EVENING SHOW.CFG").has_value(); }))
        << "the delete reached the unit";
    EXPECT_EQ(ActiveAtUnit(), "A:EVENING SHOW.CFG") << "the unit still names the preset it loaded last";
    EXPECT_TRUE(PumpUntil([&] { return !window->windowTitle().contains("EVENING SHOW"); }))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(window->windowTitle().contains("ROVAN QX4 Riredovo")) << window->windowTitle().toStdString();
}

TEST_F(MainWindowMenusTest, ManagePresetsSelectLoadsTheChosenPresetAtTheUnit)
{
    StartStudio();
    QMenu* presets = OpenPresetsMenu();
    ASSERT_NE(presets, nullptr);
    auto chosen = std::make_shared<bool>(false);
    testsupport::ActOnNextModal<CManagePresetsDlg>(
        [](CManagePresetsDlg& dialog) {
            QListWidget* list = dialog.List();
            const QList<QListWidgetItem*> late = list->findItems("LATE", Qt::MatchExactly);
            ASSERT_EQ(late.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(late[0]).center());
            QTest::mouseClick(dialog.Button(CManagePresetsDlg::kSelectId), Qt::LeftButton);
        },
        chosen);
    auto answered = std::make_shared<bool>(false);
    AnswerYes(answered); // "Do you really want to select the preset LATE ?"
    const std::size_t before = studio->lines->Commands().size();
    ClickItem(*presets, ItemOf(*presets, "&Manage Presets"));
    ASSERT_TRUE(PumpUntil([&] { return *chosen && *answered; }));
    EXPECT_EQ(LoadedAtUnit(before), "A:LATE.CFG");
    EXPECT_TRUE(PumpUntil([&] { return ActiveAtUnit() == "A:LATE.CFG"; }));
}

} // namespace
