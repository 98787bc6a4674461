// "Local Settings" from the main window's menu, as the operator uses it: the
// sheet opens over the main window, its pages are changed with the mouse and
// the keyboard, and OK stores what the pages show while Cancel stores nothing.
#include "menu_actions.h"
#include "modal_script.h"
#include "support/child_process.h"
#include "support/kept_settings_file.h"
#include "support/message_box_hands.h"
#include "support/temp_dir.h"
#include "window_test_support.h"

#include "app/application.h"
#include "app/local_settings.h"
#include "app/profile_storage.h"
#include "app/settings_data_file.h"
#include "app/single_instance.h"
#include "app/ui/gui_services.h"
#include "app/ui/local_settings_sheet.h"
#include "app/ui/message_box_types.h"
#include "app/unsaved_settings.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/easy_list_ctrl.h"
#include "link/control_interface_list.h"
#include "link/ui/ctrl_interface_settings_dlg.h"
#include "link/ui/multi_control_port_config.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/ini_file.h"
#include "support/operator_hands.h"
#include "ui/operator/main_window.h"
#include "ui/operator/main_window_commands.h"
#include "ui/operator/pp_database.h"
#include "ui/operator/pp_local_quick_dials.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

QWidget* Item(QWidget& page, int id)
{
    QWidget* control = platform::gui::FindControl(page, id);
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Clicks near the left end, where a check box or radio button has its mark.
void Click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(std::min(8, widget->width() / 2), widget->height() / 2));
}

void TypeInto(QWidget* widget, const QString& text)
{
    ASSERT_NE(widget, nullptr);
    Click(widget);
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(widget, text);
}

// Chooses the combo box item with the text as the operator does: focus, then arrow keys.
void Choose(QWidget* widget, const QString& text)
{
    auto* combo = dynamic_cast<QComboBox*>(widget);
    ASSERT_NE(combo, nullptr);
    const int wanted = combo->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    combo->setFocus();
    while (combo->currentIndex() != wanted)
        QTest::keyClick(combo, combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
}

QStringList Items(QWidget* widget)
{
    QStringList items;
    if (auto* combo = dynamic_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
    }
    return items;
}

void ClickTab(CpsLocalSettings& sheet, int index)
{
    QTabBar* tabs = sheet.GetTabControl();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

int LocationTab(const CpsLocalSettings& sheet)
{
    return sheet.GetPageIndex(&sheet.profileStorage);
}

CppLocalQuickDials& QuickDialsPage(CpsLocalSettings& sheet)
{
    auto* page = dynamic_cast<CppLocalQuickDials*>(sheet.QuickDialsPage());
    EXPECT_NE(page, nullptr);
    return *page;
}

// Selects a row of the unit list with a click, as the operator does.
void ClickRow(CMultiControlPortConfig& list, int row)
{
    QTest::mouseClick(list.ListCtrl()->viewport(), Qt::LeftButton, {}, list.ListCtrl()->GetCellRect(row, 3).center());
}

void Screenshot(QWidget& window, const std::string& name)
{
    EXPECT_TRUE(window.grab().save(QString::fromStdString(windowtest::ScreenshotPath(name))));
}

using menutest::FindAction;

class LocalSettingsCommandTest : public ::testing::Test {
protected:
    LocalSettingsCommandTest() : programDir("QX4_PROGRAM_DIR", program.Path().string())
    {
        iniPath = (folders.Root() / "settings.ini").string();
        platform::WriteProfileString(iniPath, "Global", "Global", "0");
        store.SetLocation(CProfileStorage::GetDefaultDataFilePath(false), 0);
        store.SetAdministratorCheck([this] { return administrator; });
        // One unit slot, so the main window has nothing of its own to store:
        // UDP to a port where nobody answers.
        store.SetInt("Interfaces\\0", "Used", 1);
        store.SetInt("Interfaces\\0", "InterfaceType", 4);
        store.SetString("Interfaces\\0\\UDP", "Address", "127.0.0.1");
        store.SetInt("Interfaces\\0\\UDP", "RemotePort", 9);
        services.settings = &store;
        services.blinkPhase = &blinkPhase;
        services.settingsIniPath = &iniPath;
    }
    void SetUp() override { ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText(); }

    // Chooses "Local Settings" in the main window's menu and runs `script` on
    // the sheet once it is up; a sheet still open afterwards is cancelled.
    void RunSheet(const std::function<void(CpsLocalSettings&)>& script)
    {
        UnitServices units;
        units.settings = services.settings;
        COperatorMainWindow window(services, units, [this](const std::string& text) { notices.push_back(text); });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QAction* action = FindAction(window.MenuBar()->actions(), "Local Settings");
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        bool ran = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* sheet = dynamic_cast<CpsLocalSettings*>(QApplication::activeModalWidget());
            if (ran || sheet == nullptr || !sheet->isVisible())
                return;
            ran = true;
            poll.stop();
            EXPECT_EQ(sheet->parentWidget(), &window);
            // The offscreen platform leaves activation to the program: focus moves
            // between the sheet's controls only in the active window.
            QApplication::setActiveWindow(sheet);
            EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
            script(*sheet);
            if (sheet->isVisible())
                sheet->done(IDCANCEL);
        });
        poll.start(5);
        action->trigger();
        EXPECT_TRUE(ran);
    }

    testsupport::IsolatedFolders folders;
    testsupport::TempDir program;
    testsupport::ScopedEnv programDir;
    windowtest::LanguageResources resources;
    std::string iniPath;
    CProfileStorage store;
    bool administrator = true;
    std::uint8_t blinkPhase = 0;
    GuiServices services;
    std::vector<std::string> notices;
};

TEST_F(LocalSettingsCommandTest, OkStoresWhatThePagesShow)
{
    store.SetString("GUI", "LabelPage1", "Studio A");
    RunSheet([&](CpsLocalSettings& sheet) {
        EXPECT_EQ(sheet.windowTitle(), "Local Settings");
        // The caller database's, the quick dials' and the streaming page come from the main window.
        ASSERT_EQ(sheet.GetPageCount(), 5);
        EXPECT_EQ(sheet.GetTabControl()->tabText(0), "Window Parameters");
        EXPECT_EQ(sheet.GetTabControl()->tabText(1), "Database");
        EXPECT_EQ(sheet.GetTabControl()->tabText(2), "Quick Dials");
        EXPECT_EQ(sheet.GetTabControl()->tabText(3), "PRETALK Streaming");
        EXPECT_EQ(sheet.GetTabControl()->tabText(4), "Settings Location");
        EXPECT_FALSE(sheet.GetDlgItem(ID_APPLY_NOW)->isVisible());
        EXPECT_FALSE(sheet.GetDlgItem(IDHELP)->isVisible());
        CppWindowSize& page = sheet.windowSize;
        EXPECT_EQ(dynamic_cast<QComboBox*>(Item(page, CppWindowSize::kResolution))->currentText(), "1024*768");
        EXPECT_EQ(Items(Item(page, CppWindowSize::kColumns)), QStringList{"1"});
        EXPECT_EQ(Items(Item(page, CppWindowSize::kLines)), (QStringList{"2", "3"}));
        EXPECT_FALSE(Item(page, CppWindowSize::kCustomWidth)->isVisible());
        EXPECT_EQ(platform::gui::ControlText(*Item(page, CppWindowSize::kFirstPageLabel)), "Studio A");
        Screenshot(sheet, "local_settings_window_parameters.png");

        Click(Item(page, CppWindowSize::kRtlLayout));
        Click(Item(page, CppWindowSize::kHideUnusedUnits));
        Choose(Item(page, CppWindowSize::kResolution), "Custom");
        ASSERT_TRUE(Item(page, CppWindowSize::kCustomWidth)->isVisible());
        TypeInto(Item(page, CppWindowSize::kCustomWidth), "3000");
        TypeInto(Item(page, CppWindowSize::kCustomHeight), "1200");
        // Leaving the size edits counts the tiles that fit: 3000 / 729 columns and
        // 1200 / 230 lines at 96 DPI, fewer on a denser screen.
        Click(Item(page, CppWindowSize::kFirstPageLabel + 2));
        const CDpiScaler dpi = ScreenDpiScaler();
        const QStringList columns = Items(Item(page, CppWindowSize::kColumns));
        const QStringList lines = Items(Item(page, CppWindowSize::kLines));
        EXPECT_EQ(columns.size(), ColumnRange(0, 3000, dpi.DpiX()).max);
        EXPECT_EQ(lines.size(), LineRange(0, 1200, dpi.DpiY()).max);
        ASSERT_GE(columns.size(), 2);
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(columns.front(), "1");
        EXPECT_EQ(lines.front(), "1");
        Choose(Item(page, CppWindowSize::kColumns), "2");
        Choose(Item(page, CppWindowSize::kLines), "4");
        TypeInto(Item(page, CppWindowSize::kFirstPageLabel), "News");
        TypeInto(Item(page, CppWindowSize::kFirstPageLabel + 9), "Sport");
        Screenshot(sheet, "local_settings_window_parameters_custom.png");

        ClickTab(sheet, sheet.GetPageIndex(sheet.DatabasePage()));
        Screenshot(sheet, "local_settings_database.png");
        // The database kind has no setting: its box is empty and greyed, also
        // after the group is switched off and on again.
        {
            auto* database = dynamic_cast<CppDatabase*>(sheet.DatabasePage());
            ASSERT_NE(database, nullptr);
            auto* kind = dynamic_cast<QComboBox*>(Item(*database, CppDatabase::kTypeComboId));
            ASSERT_NE(kind, nullptr);
            EXPECT_EQ(kind->count(), 0);
            EXPECT_FALSE(kind->isEnabled());
            for (int k = 0; k < 2; ++k)
                Click(Item(*database, CppDatabase::kActiveId));
            EXPECT_TRUE(Item(*database, CppDatabase::kCallerDbId)->isEnabled());
            EXPECT_FALSE(kind->isEnabled());
            // The "*" of "System Database*:" has its note, whole on the page.
            QWidget* note = Item(*database, CppDatabase::kNoteId);
            ASSERT_NE(note, nullptr);
            EXPECT_TRUE(note->isVisible());
            EXPECT_TRUE(platform::gui::ControlText(*note).starts_with("* ")) << platform::gui::ControlText(*note);
            EXPECT_TRUE(database->rect().contains(note->geometry())) << note->geometry().bottom();
            EXPECT_FALSE(note->geometry().intersects(Item(*database, CppDatabase::kHdNameId)->geometry()));
        }
        ClickTab(sheet, LocationTab(sheet));
        CppProfileStorage& location = sheet.profileStorage;
        ASSERT_TRUE(location.isVisible());
        EXPECT_TRUE(dynamic_cast<QAbstractButton*>(Item(location, CppProfileStorage::kCurrentUser))->isChecked());
        EXPECT_TRUE(dynamic_cast<QAbstractButton*>(Item(location, CppProfileStorage::kCrypted))->isChecked());
        EXPECT_FALSE(Item(location, CppProfileStorage::kIniFile)->isEnabled());
        Screenshot(sheet, "local_settings_settings_location.png");
        Click(Item(location, CppProfileStorage::kCustomPath));
        EXPECT_TRUE(Item(location, CppProfileStorage::kIniFile)->isEnabled());
        EXPECT_TRUE(Item(location, CppProfileStorage::kBrowse)->isEnabled());
        // "Browse" chooses the file: a new one may be named.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            answer.stop();
            EXPECT_EQ(dialog->defaultSuffix(), "data");
            EXPECT_EQ(dialog->nameFilters(), QStringList{"Local Settings Files (*.data)"});
            Screenshot(*dialog, "local_settings_browse_dialog.png");
            dialog->selectFile(QString::fromStdString((folders.Root() / "my").string()));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        answer.start(5);
        Click(Item(location, CppProfileStorage::kBrowse));
        EXPECT_EQ(platform::gui::ControlText(*Item(location, CppProfileStorage::kIniFile)),
                  (folders.Root() / "my.data").string());
        Click(Item(location, CppProfileStorage::kCrypted));
        Screenshot(sheet, "local_settings_settings_location_custom.png");
        Click(sheet.GetDlgItem(IDOK));
    });
    EXPECT_EQ(store.GetInt("GUI", "RtlLayout", 0), 1);
    EXPECT_EQ(store.GetInt("GUI", "HideUnusedUnits", 1), 0);
    EXPECT_EQ(store.GetInt("GUI", "Resolution", 3), 0);
    EXPECT_EQ(store.GetInt("GUI", "CustomWidth", 0), 3000);
    EXPECT_EQ(store.GetInt("GUI", "CustomHeight", 0), 1200);
    EXPECT_EQ(store.GetInt("GUI", "ColumnCount", 0), 2);
    EXPECT_EQ(store.GetInt("GUI", "LineCount", 0), 4);
    EXPECT_EQ(store.GetString("GUI", "LabelPage1", ""), "News");
    EXPECT_EQ(store.GetString("GUI", "LabelPage10", ""), "Sport");
    // The settings moved to the operator's file, unenciphered, and "settings.ini" says so.
    const std::string custom = (folders.Root() / "my.data").string();
    EXPECT_EQ(store.GetPath(), custom);
    EXPECT_EQ(store.mode, 2);
    EXPECT_FALSE(store.enciphered);
    EXPECT_TRUE(std::filesystem::exists(custom));
    EXPECT_EQ(platform::GetProfileString(iniPath, "Global", "IniFile", ""), custom);
    EXPECT_EQ(platform::GetProfileInt(iniPath, "Global", "Crypted", 1), 0);
    EXPECT_EQ(platform::GetProfileInt((program.Path() / "settings.ini").string(), "Global", "Global", 1), 2);
    EXPECT_TRUE(notices.empty());
}

// A tile grid the window size would not offer (stored by another version or
// by hand) is what the main window lays out with: the page shows it beside
// the size's range, and OK with it left alone stores nothing and lays
// nothing out again. Once another size is chosen the lists follow its range.
TEST_F(LocalSettingsCommandTest, TheWindowPageShowsTheTileGridTheWindowUses)
{
    store.SetInt("GUI", "Resolution", 3); // 1024*768: one column, two or three lines
    store.SetInt("GUI", "ColumnCount", 2);
    store.SetInt("GUI", "LineCount", 1);
    ASSERT_TRUE(store.Save(true));
    RunSheet([&](CpsLocalSettings& sheet) {
        CppWindowSize& page = sheet.windowSize;
        auto* columns = dynamic_cast<QComboBox*>(Item(page, CppWindowSize::kColumns));
        auto* lines = dynamic_cast<QComboBox*>(Item(page, CppWindowSize::kLines));
        ASSERT_TRUE(columns != nullptr && lines != nullptr);
        EXPECT_EQ(columns->currentText(), "2");
        EXPECT_EQ(Items(columns), (QStringList{"1", "2"}));
        EXPECT_EQ(lines->currentText(), "1");
        EXPECT_EQ(Items(lines), (QStringList{"1", "2", "3"}));
        Screenshot(sheet, "local_settings_tile_grid_in_use.png");
        TypeInto(Item(page, CppWindowSize::kFirstPageLabel), "News");
        Click(sheet.GetDlgItem(IDOK));
        EXPECT_FALSE(sheet.isVisible());
    });
    EXPECT_EQ(store.GetInt("GUI", "ColumnCount", 0), 2);
    EXPECT_EQ(store.GetInt("GUI", "LineCount", 0), 1);
    EXPECT_EQ(store.GetString("GUI", "LabelPage1", ""), "News");

    RunSheet([&](CpsLocalSettings& sheet) {
        CppWindowSize& page = sheet.windowSize;
        Choose(Item(page, CppWindowSize::kResolution), "1280*768");
        EXPECT_EQ(Items(Item(page, CppWindowSize::kColumns)), QStringList{"1"});
        EXPECT_EQ(Items(Item(page, CppWindowSize::kLines)), (QStringList{"2", "3"}));
        Click(sheet.GetDlgItem(IDOK));
    });
    EXPECT_EQ(store.GetInt("GUI", "Resolution", 0), 4);
    EXPECT_EQ(store.GetInt("GUI", "ColumnCount", 0), 1);
    EXPECT_EQ(store.GetInt("GUI", "LineCount", 0), 2);
}

TEST_F(LocalSettingsCommandTest, CancelStoresNothing)
{
    store.SetString("GUI", "LabelPage1", "Studio A");
    const SettingsValues before = store.Values();
    const std::string path = store.GetPath();
    RunSheet([&](CpsLocalSettings& sheet) {
        CppWindowSize& page = sheet.windowSize;
        Click(Item(page, CppWindowSize::kRtlLayout));
        Choose(Item(page, CppWindowSize::kResolution), "1920*1080");
        TypeInto(Item(page, CppWindowSize::kFirstPageLabel), "News");
        ClickTab(sheet, LocationTab(sheet));
        Click(Item(sheet.profileStorage, CppProfileStorage::kEveryUser));
        Click(Item(sheet.profileStorage, CppProfileStorage::kCrypted));
        ClickTab(sheet, sheet.GetPageIndex(sheet.QuickDialsPage()));
        TypeInto(QuickDialsPage(sheet).NumberEdit(0), "0301234");
        Click(sheet.GetDlgItem(IDCANCEL));
        EXPECT_FALSE(sheet.isVisible());
    });
    EXPECT_EQ(store.Values(), before);
    EXPECT_EQ(store.GetPath(), path);
    EXPECT_TRUE(store.enciphered);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(platform::GetProfileString(iniPath, "Global", "Crypted", "none"), "none");
}

// The quick dials' page sits between the window page and the settings
// location; OK writes the keys the operator changed, and only those.
TEST_F(LocalSettingsCommandTest, QuickDialsPageStoresTheChangedKeysOnOk)
{
    store.SetString("Settings\\QuickDials", "QdName0", "Desk");
    store.SetString("Settings\\QuickDials", "QdNumber0", " 0301234 ");
    store.SetInt("Settings\\QuickDials", "QdHd0", 1);
    RunSheet([&](CpsLocalSettings& sheet) {
        CppLocalQuickDials& page = QuickDialsPage(sheet);
        // After "Window Parameters" and the caller database's "Database".
        ASSERT_EQ(sheet.GetPageIndex(&page), 2);
        ClickTab(sheet, 2);
        ASSERT_TRUE(page.isVisible());
        // Shown as stored; no unit online offers HD calls, so the HD boxes are hidden.
        EXPECT_EQ(page.NameEdit(0)->text(), "Desk");
        EXPECT_EQ(page.NumberEdit(0)->text(), " 0301234 ");
        EXPECT_FALSE(page.GetShowHd());
        EXPECT_FALSE(page.HdCheck(0)->isVisible());
        TypeInto(page.NameEdit(1), "News desk");
        TypeInto(page.NumberEdit(1), "0891234");
        TypeInto(page.NumberEdit(9), "112");
        Screenshot(sheet, "local_settings_quick_dials.png");
        Click(sheet.GetDlgItem(IDOK));
        EXPECT_FALSE(sheet.isVisible());
    });
    EXPECT_EQ(store.GetString("Settings\\QuickDials", "QdName1", ""), "News desk");
    EXPECT_EQ(store.GetString("Settings\\QuickDials", "QdNumber1", ""), "0891234");
    EXPECT_EQ(store.GetString("Settings\\QuickDials", "QdNumber9", ""), "112");
    EXPECT_EQ(store.GetString("Settings\\QuickDials", "QdName9", "none"), "none"); // never changed, never written
    // The untouched entry keeps its blanks and its hidden HD flag.
    EXPECT_EQ(store.GetString("Settings\\QuickDials", "QdNumber0", ""), " 0301234 ");
    EXPECT_EQ(store.GetInt("Settings\\QuickDials", "QdHd0", 0), 1);
    EXPECT_TRUE(notices.empty());
}

// The start could not read the data file and keeps it. OK on a sheet whose
// quick dials and caller database changed asks once, over the sheet: keeping
// working leaves the file as it is and the changes in force for the session
// (the exit names them); replacing writes them, and the sheet's other values,
// into the file.
TEST_F(LocalSettingsCommandTest, OkOnADataFileKeptUnreadAsksOnceToReplaceItOrToKeepWorking)
{
    for (const int button : {IDNO, IDYES}) {
        SCOPED_TRACE(button == IDYES ? "replace" : "keep working");
        const std::filesystem::path dataFile = CProfileStorage::GetDefaultDataFilePath(false);
        std::filesystem::remove(dataFile);
        ASSERT_TRUE(testsupport::LoadStoreOnKeptDataFile(store, dataFile, 0));
        store.SetInt("Interfaces\\0", "Used", 1);
        store.SetInt("Interfaces\\0", "InterfaceType", 4);
        store.SetString("Interfaces\\0\\UDP", "Address", "127.0.0.1");
        store.SetInt("Interfaces\\0\\UDP", "RemotePort", 9);
        testsupport::EveryMessageBoxAnswered boxes(button);
        RunSheet([&](CpsLocalSettings& sheet) {
            CppLocalQuickDials& quickDials = QuickDialsPage(sheet);
            ClickTab(sheet, sheet.GetPageIndex(&quickDials));
            TypeInto(quickDials.NameEdit(1), "News desk");
            TypeInto(quickDials.NumberEdit(1), "0891234");
            auto* database = dynamic_cast<CppDatabase*>(sheet.DatabasePage());
            ASSERT_NE(database, nullptr);
            ClickTab(sheet, sheet.GetPageIndex(database));
            TypeInto(Item(*database, CppDatabase::kNumberType1Id), "Home");
            Click(sheet.GetDlgItem(IDOK));
            EXPECT_FALSE(sheet.isVisible());
        });
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{store.KeptFileQuestion()});
        EXPECT_EQ(store.GetString("Settings\\QuickDials", "QdName1", ""), "News desk");
        EXPECT_EQ(store.GetString("Database", "NumberType1", ""), "Home");
        if (button == IDYES) {
            CProfileStorage written;
            written.SetLocation(dataFile.string(), 0);
            ASSERT_TRUE(written.Load(true));
            EXPECT_EQ(written.GetString("Settings\\QuickDials", "QdNumber1", ""), "0891234");
            EXPECT_EQ(written.GetString("Database", "NumberType1", ""), "Home");
            EXPECT_EQ(written.GetInt("Interfaces\\0\\UDP", "RemotePort", 0), 9);
            EXPECT_TRUE(UnsavedSettingsWarning(store).empty());
        } else {
            EXPECT_EQ(std::filesystem::file_size(dataFile), testsupport::kOversizedDataFileBytes);
            const std::string warning = UnsavedSettingsWarning(store);
            EXPECT_NE(warning.find("Database"), std::string::npos) << warning;
            EXPECT_NE(warning.find("Settings\\QuickDials"), std::string::npos) << warning;
        }
        // The place of the settings was not changed: it is not written.
        EXPECT_FALSE(std::filesystem::exists(program.Path() / "settings.ini"));
        EXPECT_TRUE(notices.empty());
    }
}

// Two stations' data files: the session works on station.data, which
// "settings.ini" named at the start; other.data holds another station's ten
// values.
class SettingsPlaceTest : public LocalSettingsCommandTest {
protected:
    SettingsPlaceTest()
    {
        platform::WriteProfileString(iniPath, "Global", "Global", "2");
        platform::WriteProfileString(iniPath, "Global", "IniFile", station.string());
        store.SetLocation(station.string(), 2);
        store.SetString("Station", "Own", "kept here");
        CProfileStorage another;
        another.SetLocation(other.string(), 2);
        for (int i = 0; i < 10; ++i)
            another.SetString("Other", "Value" + std::to_string(i), "other " + std::to_string(i));
        EXPECT_TRUE(another.Save(true));
    }
    void SetUp() override
    {
        LocalSettingsCommandTest::SetUp();
        ASSERT_TRUE(store.Save(true));
    }

    static SettingsValues ValuesOf(const std::filesystem::path& file)
    {
        CProfileStorage read;
        read.SetLocation(file.string(), 2);
        EXPECT_TRUE(read.Load(true));
        return read.Values();
    }
    // The ten values of other.data are all there.
    static void ExpectOthersValues(const SettingsValues& values)
    {
        for (int i = 0; i < 10; ++i) {
            const auto it = values.find("Other\\Value" + std::to_string(i));
            ASSERT_NE(it, values.end()) << i;
            EXPECT_EQ(it->second, "other " + std::to_string(i));
        }
    }
    // Renames the first page on the window page and presses OK.
    void RelabelAndOk(CpsLocalSettings& sheet, const QString& label)
    {
        ClickTab(sheet, sheet.GetPageIndex(&sheet.windowSize));
        TypeInto(Item(sheet.windowSize, CppWindowSize::kFirstPageLabel), label);
        Click(sheet.GetDlgItem(IDOK));
        EXPECT_FALSE(sheet.isVisible());
    }

    std::filesystem::path station = folders.Root() / "station.data";
    std::filesystem::path other = folders.Root() / "other.data";
};

// Another program names other.data in "settings.ini" while the session runs:
// the page shows the session's own file, and OK with the place left as shown
// saves there, leaving other.data and "settings.ini" as the other program
// wrote them.
TEST_F(SettingsPlaceTest, OkLeavesAFileAnotherProgramNamedMeanwhileAlone)
{
    testsupport::ChildProcess writer("/bin/sh",
                                     {"-c", "printf '[Global]\\nGlobal=2\\nIniFile=%s\\nCrypted=1\\n' \"$1\" > \"$2\"",
                                      "sh", other.string(), iniPath});
    ASSERT_EQ(writer.WaitForExit(std::chrono::seconds(60)), 0) << writer.Stderr();
    ASSERT_EQ(platform::GetProfileString(iniPath, "Global", "IniFile", ""), other.string());
    RunSheet([&](CpsLocalSettings& sheet) {
        ClickTab(sheet, LocationTab(sheet));
        CppProfileStorage& location = sheet.profileStorage;
        EXPECT_TRUE(dynamic_cast<QAbstractButton*>(Item(location, CppProfileStorage::kCustomPath))->isChecked());
        EXPECT_EQ(platform::gui::ControlText(*Item(location, CppProfileStorage::kIniFile)), station.string());
        Screenshot(sheet, "local_settings_location_of_the_session.png");
        RelabelAndOk(sheet, "NEWS");
    });
    EXPECT_EQ(store.GetPath(), station.string());
    const SettingsValues others = ValuesOf(other);
    EXPECT_EQ(others.size(), 10u);
    ExpectOthersValues(others);
    const SettingsValues own = ValuesOf(station);
    EXPECT_EQ(own.at("GUI\\LabelPage1"), "NEWS");
    EXPECT_EQ(own.at("Station\\Own"), "kept here");
    EXPECT_EQ(platform::GetProfileString(iniPath, "Global", "IniFile", ""), other.string());
    EXPECT_FALSE(std::filesystem::exists(program.Path() / "settings.ini"));
    EXPECT_TRUE(notices.empty());
}

// The operator names a file that exists: its settings stay, and only the
// session's unsaved change goes over them; "settings.ini" then names it.
TEST_F(SettingsPlaceTest, AMoveToAnExistingFilePutsOnlyTheSessionsChangesOverIt)
{
    RunSheet([&](CpsLocalSettings& sheet) {
        ClickTab(sheet, LocationTab(sheet));
        TypeInto(Item(sheet.profileStorage, CppProfileStorage::kIniFile), QString::fromStdString(other.string()));
        RelabelAndOk(sheet, "SPORT");
    });
    EXPECT_EQ(store.GetPath(), other.string());
    const SettingsValues moved = ValuesOf(other);
    ExpectOthersValues(moved);
    EXPECT_EQ(moved.at("GUI\\LabelPage1"), "SPORT");
    EXPECT_EQ(moved.count("Station\\Own"), 0u);
    EXPECT_EQ(ValuesOf(station).at("Station\\Own"), "kept here");
    EXPECT_EQ(platform::GetProfileString(iniPath, "Global", "IniFile", ""), other.string());
    EXPECT_TRUE(notices.empty());
}

TEST_F(LocalSettingsCommandTest, ASizeOutOfRangeKeepsTheSheetOpen)
{
    // Stored by other means; refused when the page is left, also while hidden.
    store.SetInt("GUI", "CustomWidth", 899);
    RunSheet([&](CpsLocalSettings& sheet) {
        EXPECT_FALSE(Item(sheet.windowSize, CppWindowSize::kCustomWidth)->isVisible());
        {
            windowtest::PopupReader reader(&sheet);
            Click(sheet.GetDlgItem(IDOK));
            ASSERT_TRUE(QTest::qWaitFor([&] { return reader.Texts().seen; }, 5000));
            EXPECT_NE(reader.Texts().body.find("Please enter an integer between 900 and 8000."), std::string::npos);
        }
        QApplication::processEvents();
        EXPECT_TRUE(sheet.isVisible());
        // The operator is shown the size to mend.
        QWidget* width = Item(sheet.windowSize, CppWindowSize::kCustomWidth);
        EXPECT_TRUE(width->isVisible());
        TypeInto(width, "1200");
        Click(sheet.GetDlgItem(IDOK));
        EXPECT_FALSE(sheet.isVisible());
    });
    EXPECT_EQ(store.GetInt("GUI", "CustomWidth", 0), 1200);
    // The resolution the operator left alone is not written.
    EXPECT_EQ(store.Values().count("GUI\\Resolution"), 0u);
}

TEST_F(LocalSettingsCommandTest, AMistypedCustomSizeIsRefusedWhenItsEditIsLeft)
{
    // The lists hold one item per column and line that fit: a size typed with
    // a few zeros too many must not reach them (2147483647 would make millions).
    RunSheet([&](CpsLocalSettings& sheet) {
        CppWindowSize& page = sheet.windowSize;
        Choose(Item(page, CppWindowSize::kResolution), "Custom");
        QWidget* width = Item(page, CppWindowSize::kCustomWidth);
        QWidget* elsewhere = Item(page, CppWindowSize::kFirstPageLabel);
        const CDpiScaler dpi = ScreenDpiScaler();
        const auto columns = [&] {
            return Items(Item(page, CppWindowSize::kColumns)).size();
        };

        // The edit takes no more digits than a valid size has.
        TypeInto(width, "1200000");
        Click(elsewhere);
        EXPECT_LE(columns(), ColumnRange(0, kCustomWidthMax, dpi.DpiX()).max);
        EXPECT_EQ(platform::gui::ControlText(*width), "1200");
        EXPECT_EQ(columns(), ColumnRange(0, 1200, dpi.DpiX()).max);

        // A size out of range is refused at once and kept to be mended.
        TypeInto(width, "9999");
        {
            windowtest::PopupReader reader(&sheet);
            Click(elsewhere);
            ASSERT_TRUE(QTest::qWaitFor([&] { return reader.Texts().seen; }, 5000));
            EXPECT_NE(reader.Texts().body.find("Please enter an integer between 900 and 8000."), std::string::npos);
        }
        EXPECT_EQ(platform::gui::ControlText(*width), "9999");
        EXPECT_EQ(columns(), ColumnRange(0, 1200, dpi.DpiX()).max);
        EXPECT_EQ(sheet.focusWidget(), width);
        Screenshot(sheet, "local_settings_size_refused.png");

        QApplication::setActiveWindow(&sheet);
        TypeInto(width, "2200");
        Click(elsewhere);
        EXPECT_EQ(columns(), ColumnRange(0, 2200, dpi.DpiX()).max);
        Click(sheet.GetDlgItem(IDOK));
        EXPECT_FALSE(sheet.isVisible());
    });
    EXPECT_EQ(store.GetInt("GUI", "CustomWidth", 0), 2200);
}

// The operator leaves a mistyped size by the mouse (OK) or the keyboard (Tab):
// one message, and the size stays to be mended.
TEST_F(LocalSettingsCommandTest, LeavingAMistypedSizeByOkOrTabGivesOneMessage)
{
    for (const bool byOk : {true, false}) {
        SCOPED_TRACE(byOk ? "OK" : "Tab");
        RunSheet([&](CpsLocalSettings& sheet) {
            CppWindowSize& page = sheet.windowSize;
            Choose(Item(page, CppWindowSize::kResolution), "Custom");
            QWidget* width = Item(page, CppWindowSize::kCustomWidth);
            TypeInto(width, "9999");
            // Every box that comes up is counted and closed.
            int boxes = 0;
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                QWidget* box = QApplication::activeModalWidget();
                if (box == nullptr || box == &sheet || !box->isVisible())
                    return;
                ++boxes;
                if (auto* dialog = qobject_cast<QDialog*>(box))
                    dialog->reject();
                else
                    box->close();
            });
            closer.start(10);
            if (byOk)
                Click(sheet.GetDlgItem(IDOK));
            else
                QTest::keyClick(width, Qt::Key_Tab);
            // A second box would come within the same click or key.
            QApplication::processEvents();
            closer.stop();
            EXPECT_EQ(boxes, 1);
            EXPECT_TRUE(sheet.isVisible());
            EXPECT_EQ(platform::gui::ControlText(*width), "9999");
        });
        EXPECT_NE(store.GetInt("GUI", "CustomWidth", 0), 9999);
    }
}

TEST_F(LocalSettingsCommandTest, AStoredCustomSizeOutOfRangeIsShownWholeAndRefused)
{
    // Written by other means into the settings file. The main window's own
    // resolution stays a preset one, the page's "Custom" shows the stored size.
    struct Case {
        const char* key;
        int stored;
        int edit;
        const char* message;
    };
    const Case cases[] = {
        {"CustomWidth", 2000000000, CppWindowSize::kCustomWidth, "Please enter an integer between 900 and 8000."},
        {"CustomWidth", 12000, CppWindowSize::kCustomWidth, "Please enter an integer between 900 and 8000."},
        {"CustomHeight", 60000, CppWindowSize::kCustomHeight, "Please enter an integer between 520 and 6000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store.SetInt("GUI", "CustomWidth", 1280);
        store.SetInt("GUI", "CustomHeight", 800);
        store.SetInt("GUI", c.key, c.stored);
        RunSheet([&](CpsLocalSettings& sheet) {
            CppWindowSize& page = sheet.windowSize;
            Choose(Item(page, CppWindowSize::kResolution), "Custom");
            const CDpiScaler dpi = ScreenDpiScaler();
            EXPECT_LE(Items(Item(page, CppWindowSize::kColumns)).size(),
                      ColumnRange(0, kCustomWidthMax, dpi.DpiX()).max);
            EXPECT_LE(Items(Item(page, CppWindowSize::kLines)).size(), LineRange(0, kCustomHeightMax, dpi.DpiY()).max);
            QWidget* edit = Item(page, c.edit);
            EXPECT_EQ(platform::gui::ControlText(*edit), std::to_string(c.stored));
            {
                windowtest::PopupReader reader(&sheet);
                Click(sheet.GetDlgItem(IDOK));
                ASSERT_TRUE(QTest::qWaitFor([&] { return reader.Texts().seen; }, 5000));
                EXPECT_NE(reader.Texts().body.find(c.message), std::string::npos) << reader.Texts().body;
            }
            QApplication::processEvents();
            EXPECT_TRUE(sheet.isVisible());
            EXPECT_EQ(platform::gui::ControlText(*edit), std::to_string(c.stored));
        });
        EXPECT_EQ(store.GetInt("GUI", c.key, 0), c.stored);
    }
}

TEST_F(LocalSettingsCommandTest, SharedSettingsAreLockedForOtherUsers)
{
    store.SetLocation(CProfileStorage::GetDefaultDataFilePath(true), 1);
    platform::WriteProfileString(iniPath, "Global", "Global", "1");
    administrator = false;
    RunSheet([&](CpsLocalSettings& sheet) {
        EXPECT_FALSE(sheet.GetDlgItem(IDOK)->isEnabled());
        EXPECT_FALSE(sheet.windowSize.isEnabled());
        // The database page: the paths and names are the administrator's; the
        // switch and the browse buttons stay.
        ClickTab(sheet, sheet.GetPageIndex(sheet.DatabasePage()));
        auto* database = dynamic_cast<CppDatabase*>(sheet.DatabasePage());
        ASSERT_NE(database, nullptr);
        EXPECT_FALSE(Item(*database, CppDatabase::kCallerDbId)->isEnabled());
        EXPECT_FALSE(Item(*database, CppDatabase::kNumberType1Id)->isEnabled());
        EXPECT_TRUE(Item(*database, CppDatabase::kActiveId)->isEnabled());
        EXPECT_TRUE(Item(*database, CppDatabase::kBrowseCallerDbId)->isEnabled());
        ClickTab(sheet, LocationTab(sheet));
        EXPECT_FALSE(sheet.profileStorage.isEnabled());
        EXPECT_TRUE(
            dynamic_cast<QAbstractButton*>(Item(sheet.profileStorage, CppProfileStorage::kEveryUser))->isChecked());
        Screenshot(sheet, "local_settings_locked.png");
        Click(sheet.GetDlgItem(IDOK));
        QTest::keyClick(&sheet, Qt::Key_Return);
        EXPECT_TRUE(sheet.isVisible());
        Click(sheet.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(store.mode, 1);
}

// The operator's own data file, named by the program's "settings.ini", in
// the program's own form: the lines a save of it writes again byte for byte.
class HeldSettingsFileTest : public LocalSettingsCommandTest {
protected:
    HeldSettingsFileTest()
    {
        std::filesystem::copy_file(QX4_BUILT_RESOURCES_LIBRARY, program.Path() / "Resources.so");
        dataFile = folders.Root() / "operator.data";
        const std::string programIni = (program.Path() / "settings.ini").string();
        platform::WriteProfileString(programIni, "Global", "Global", "2");
        platform::WriteProfileString(programIni, "Global", "IniFile", dataFile.string());
        platform::WriteProfileString(programIni, "Global", "Crypted", "0");
        values = {
            {"GUI\\ColumnCount", "2"},
            {"GUI\\LineCount", "2"},
            {"GUI\\HideUnusedUnits", "0"},
            {"Interfaces\\0\\Used", "1"},
            {"Interfaces\\0\\InterfaceType", "4"},
            {"Interfaces\\0\\UDP\\Address", "127.0.0.1"},
            {"Interfaces\\0\\UDP\\RemotePort", "9"},
            {"Settings\\QuickDials\\QdName0", "Earlier Dial"},
            {"Settings\\QuickDials\\QdNumber0", "0301111111"},
            {"Marker\\Kept", "a line no window shows"},
        };
        EXPECT_TRUE(WriteSettingsDataFile(values, false, body));
        std::ofstream(dataFile, std::ios::binary) << body;
    }

    // A start with the guard it holds (which goes after it).
    struct Started {
        std::unique_ptr<CSingleInstanceGuard> guard = std::make_unique<CSingleInstanceGuard>();
        std::unique_ptr<CWx2App> app;
        CWx2App* operator->() const { return app.get(); }
    };

    // The start as the program makes it, its messages collected.
    Started Start(const std::function<void(const std::string&)>& onMessage)
    {
        Started started;
        started.app = std::make_unique<CWx2App>([this, onMessage](const std::string& text) {
            startMessages.push_back(text);
            onMessage(text);
        });
        started->SetInstanceGuard(started.guard.get());
        EXPECT_EQ(started->PrepareStartup(""), StartupResult::Run);
        services.settings = &started->Profile();
        iniPath = started->SettingsIniPath(); // the location page shows what the start read
        return started;
    }

    // Local Settings: quick dial 2 named so, then OK.
    void NameQuickDialAndOk(const char* name)
    {
        RunSheet([&](CpsLocalSettings& sheet) {
            CppLocalQuickDials& quickDials = QuickDialsPage(sheet);
            ClickTab(sheet, sheet.GetPageIndex(&quickDials));
            TypeInto(quickDials.NameEdit(1), name);
            Click(sheet.GetDlgItem(IDOK));
            EXPECT_FALSE(sheet.isVisible());
        });
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    std::string FileBytes() const
    {
        std::ifstream in(dataFile, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dataFile;
    SettingsValues values;
    std::string body;
    std::vector<std::string> startMessages;
    // A start that could not read the data file runs on the defaults, whose
    // unit slot 1 is on the serial port COM1: whenever its unit window tries
    // it, the refusal comes up. It is answered, and no question about the file.
    testsupport::AllowedMessageBox comPortRefused{"COM Port COM1 could not be opend!", IDOK};
};

// The start could not read the operator's data file (another program held it
// open for writing, or it was larger than any data file and was cut to its
// size later); the other program lets go when the refusal is shown. The
// session's defaults (the window's layout, the first unit's link) are no
// changes: OK after one quick dial changed puts that dial over the file, and
// every other line stays byte for byte.
TEST_F(HeldSettingsFileTest, OkAfterAStartThatCouldNotReadTheDataFilePutsOnlyTheOperatorsChangeOverIt)
{
    struct Case {
        const char* name;
        bool held;
        const char* said;
    };
    for (const Case& c : {Case{"held open for writing", true, "is held open for writing by another program"},
                          Case{"larger than the read limit, then cut", false, "larger than 64 MiB"}}) {
        SCOPED_TRACE(c.name);
        std::ofstream(dataFile, std::ios::binary | std::ios::trunc) << body;
        startMessages.clear();
        int holder = -1;
        if (c.held)
            holder = ::open(dataFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        else
            std::filesystem::resize_file(dataFile, platform::kMaxReadFileSize + 1);
        const auto app = Start([&](const std::string&) {
            if (holder >= 0)
                ::close(holder);
            holder = -1;
            if (!c.held)
                std::filesystem::resize_file(dataFile, body.size());
        });
        ASSERT_EQ(startMessages.size(), 1u);
        EXPECT_NE(startMessages.front().find(c.said), std::string::npos) << startMessages.front();
        testsupport::EveryMessageBoxAnswered boxes(IDNO);
        NameQuickDialAndOk("News desk");
        EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
        std::vector<std::string> expected = Lines(body);
        expected.push_back("Settings\\QuickDials\\QdName1\tNews desk\r");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Lines(FileBytes()), expected);
    }
}

// The same start, the holder letting go when the refusal is shown; then one
// change in "Control Interface": slot 1 removed from the unit list, or its
// link dialog set to UDP with another port (the list shows the session's
// default, RS-232, for it), the address left as the dialog shows it: the
// default, not the file's. Only what the operator changed goes over the
// file: the default slot and the fields the dialog showed and the operator
// left are no change, and every other line stays byte for byte.
TEST_F(HeldSettingsFileTest, ControlInterfaceOkAfterAStartThatCouldNotReadTheDataFilePutsOnlyTheOperatorsChangeOverIt)
{
    // Not the address the dialog shows by default, so a shown field written
    // over the file is seen.
    values["Interfaces\\0\\UDP\\Address"] = "127.0.0.2";
    body.clear();
    ASSERT_TRUE(WriteSettingsDataFile(values, false, body));
    struct Case {
        const char* name;
        std::function<void(CMultiControlPortConfig&)> change;
        SettingsValues changed;
    };
    const std::vector<Case> cases = {
        {"unit list: slot 1 removed",
         [](CMultiControlPortConfig& list) {
             ClickRow(list, 0);
             auto asked = std::make_shared<bool>(false);
             testsupport::AnswerNextMessageBox(IDYES, asked);
             testsupport::Click(list.GetDlgItem(CMultiControlPortConfig::kRemoveId));
             EXPECT_TRUE(*asked);
         },
         {{"Interfaces\\0\\Used", "0"}, {"Interfaces\\0\\InterfaceType", std::to_string(kListInterfaceUnused)}}},
        {"link dialog: slot 1's port",
         [](CMultiControlPortConfig& list) {
             auto edited = std::make_shared<bool>(false);
             testsupport::ActOnNextModal<CCtrlInterfaceSettingsDlg>(
                 [](CCtrlInterfaceSettingsDlg& link) {
                     EXPECT_EQ(link.InterfaceCombo()->currentText(), QStringLiteral("RS232"));
                     Choose(link.InterfaceCombo(), QStringLiteral("UDP"));
                     EXPECT_EQ(link.TcpIpPage().AddressEdit()->text(), QStringLiteral("127.0.0.1"));
                     testsupport::Retype(link.TcpIpPage().PortEdit(), QStringLiteral("10"));
                     testsupport::Click(link.GetDlgItem(IDOK));
                 },
                 edited);
             ClickRow(list, 0);
             QTest::mouseDClick(list.ListCtrl()->viewport(), Qt::LeftButton, {},
                                list.ListCtrl()->GetCellRect(0, 3).center());
             EXPECT_TRUE(*edited);
         },
         {{"Interfaces\\0\\UDP\\RemotePort", "10"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dataFile, std::ios::binary | std::ios::trunc) << body;
        startMessages.clear();
        int holder = ::open(dataFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        const auto app = Start([&](const std::string&) {
            if (holder >= 0)
                ::close(holder);
            holder = -1;
        });
        ASSERT_EQ(startMessages.size(), 1u);
        UnitServices units;
        units.settings = services.settings;
        COperatorMainWindow window(services, units, [this](const std::string& text) { notices.push_back(text); });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QAction* command = FindAction(window.MenuBar()->actions(), "&Control Interface");
        ASSERT_NE(command, nullptr);
        auto ran = std::make_shared<bool>(false);
        std::vector<std::string> asked;
        testsupport::ActOnNextModal<CMultiControlPortConfig>(
            [&](CMultiControlPortConfig& list) {
                c.change(list);
                testsupport::EveryMessageBoxAnswered boxes(IDNO);
                testsupport::Click(list.GetDlgItem(IDOK));
                asked = boxes.Texts();
                if (list.isVisible())
                    list.done(IDCANCEL);
            },
            ran);
        command->trigger();
        ASSERT_TRUE(*ran);
        EXPECT_TRUE(asked.empty()) << asked.front();
        SettingsValues expectedValues = values;
        for (const auto& [key, text] : c.changed)
            expectedValues[key] = text;
        std::string expected;
        ASSERT_TRUE(WriteSettingsDataFile(expectedValues, false, expected));
        EXPECT_EQ(Lines(FileBytes()), Lines(expected));
    }
}

// The shared "settings.ini", the only one, names where the settings live
// (the user's own file, or a data file it names, both plain) and another
// program holds it open for writing at the start: the place is not known,
// and the place its defaults give, the file of all users, is no place of the
// settings. OK on a changed quick dial asks. No writes nothing and says
// nothing was saved. Yes reads "settings.ini" again: still held, nothing is
// saved and that is said; let go while the question was up, only the change
// goes over the data file "settings.ini" names, plain as it says, and the
// session takes that file's values. Let go before OK, nothing is asked and
// the change goes there the same way. The file of all users and both
// "settings.ini" stay as they were, byte for byte, in every case.
TEST_F(HeldSettingsFileTest, OkAfterAStartThatCouldNotReadSettingsIniSavesOnlyWhereItSaysOnceItCanBeRead)
{
    namespace fs = std::filesystem;
    const fs::path programIni = program.Path() / "settings.ini";
    fs::remove(programIni);
    const fs::path sharedIni = folders.Root() / "common/OBN/ROVAN QX4/settings.ini";
    const fs::path allUsers = CProfileStorage::GetDefaultDataFilePath(true);
    const fs::path own = CProfileStorage::GetDefaultDataFilePath(false);
    const SettingsValues allUsersValues = {
        {"GUI\\ColumnCount", "1"},
        {"Settings\\QuickDials\\QdName0", "All Users Dial"},
        {"Marker\\AllUsers", "the file the defaults name"},
    };
    std::string allUsersBody;
    ASSERT_TRUE(WriteSettingsDataFile(allUsersValues, true, allUsersBody));
    const std::string ownIni = "[Global]\r\nGlobal=0\r\nCrypted=0\r\n";
    const std::string namedIni = "[Global]\r\nGlobal=2\r\nIniFile=" + dataFile.string() + "\r\nCrypted=0\r\n";
    // When the holder of "settings.ini" lets go: never, while the question
    // is up, or before OK (nothing is asked then).
    enum class LetGo { Never, AtTheQuestion, BeforeOk };
    struct Case {
        const char* name;
        const std::string& ini;
        fs::path named; // the data file "settings.ini" names
        int answer;
        LetGo letGo;
    };
    const Case cases[] = {
        {"Global=0, No", ownIni, own, IDNO, LetGo::Never},
        {"Global=0, Yes, still held", ownIni, own, IDYES, LetGo::Never},
        {"Global=0, Yes, let go", ownIni, own, IDYES, LetGo::AtTheQuestion},
        {"Global=0, let go before OK", ownIni, own, IDNO, LetGo::BeforeOk},
        {"Global=2 with IniFile, No", namedIni, dataFile, IDNO, LetGo::Never},
        {"Global=2 with IniFile, Yes, let go", namedIni, dataFile, IDYES, LetGo::AtTheQuestion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& file : {allUsers, own, dataFile, sharedIni}) {
            fs::remove(file);
            fs::create_directories(file.parent_path());
        }
        std::ofstream(c.named, std::ios::binary) << body;
        std::ofstream(allUsers, std::ios::binary) << allUsersBody;
        std::ofstream(sharedIni, std::ios::binary) << c.ini;
        startMessages.clear();
        int holder = ::open(sharedIni.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        const auto app = Start([](const std::string&) {});
        ASSERT_EQ(startMessages.size(), 1u);
        EXPECT_NE(startMessages.front().find("\"" + sharedIni.string() + "\" is held open for writing"),
                  std::string::npos)
            << startMessages.front();
        startMessages.clear();
        if (c.letGo == LetGo::BeforeOk) {
            ::close(holder);
            holder = -1;
        }
        // The question is the only box; any other is counted and closed.
        bool asked = false;
        testsupport::EveryMessageBoxAnswered boxes([&](const std::string&) {
            if (asked)
                return IDOK;
            asked = true;
            if (c.letGo == LetGo::AtTheQuestion && holder >= 0) {
                ::close(holder);
                holder = -1;
            }
            return c.answer;
        });
        NameQuickDialAndOk("News desk");
        if (holder >= 0)
            ::close(holder);
        const bool asks = c.letGo != LetGo::BeforeOk;
        EXPECT_EQ(boxes.Texts().size(), asks ? 1u : 0u) << ::testing::PrintToString(boxes.Texts());
        EXPECT_EQ(asked, asks);
        if (asked)
            EXPECT_NE(boxes.Texts().front().find("\"" + sharedIni.string() +
                                                 "\" could not be read when the program started"),
                      std::string::npos)
                << boxes.Texts().front();
        EXPECT_TRUE(testsupport::FileBytesNow(allUsers) == allUsersBody) << "the file of all users was written";
        EXPECT_EQ(testsupport::FileBytesNow(sharedIni), c.ini);
        EXPECT_FALSE(fs::exists(programIni));
        CProfileStorage& store = app->Profile();
        EXPECT_EQ(store.GetString("Settings\\QuickDials", "QdName1", ""), "News desk");
        if (c.letGo == LetGo::BeforeOk || (c.answer == IDYES && c.letGo == LetGo::AtTheQuestion)) {
            EXPECT_TRUE(startMessages.empty()) << startMessages.front();
            std::vector<std::string> expected = Lines(body);
            expected.push_back("Settings\\QuickDials\\QdName1\tNews desk\r");
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(Lines(testsupport::FileBytesNow(c.named)), expected);
            EXPECT_EQ(store.GetPath(), c.named.string());
            EXPECT_FALSE(store.enciphered);
            EXPECT_EQ(store.GetString("Marker", "Kept", ""), "a line no window shows");
            continue;
        }
        EXPECT_TRUE(testsupport::FileBytesNow(c.named) == body) << "the data file was written";
        if (c.answer == IDYES) {
            ASSERT_EQ(startMessages.size(), 1u) << ::testing::PrintToString(startMessages);
            EXPECT_NE(startMessages.front().find("still cannot be read"), std::string::npos) << startMessages.front();
        } else {
            EXPECT_TRUE(startMessages.empty()) << startMessages.front();
        }
    }
}

// With the data file still held, OK with nothing changed asks nothing; a
// change the operator chose to keep unsaved is not asked about again until
// there is a new one. The file is never written.
TEST_F(HeldSettingsFileTest, OkAsksAboutTheHeldFileOnlyForAChangeNotDeclinedYet)
{
    const int holder = ::open(dataFile.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    const auto app = Start([](const std::string&) {});
    testsupport::EveryMessageBoxAnswered boxes(IDNO);
    const auto changeQuickDial = [&](const char* name) {
        RunSheet([&](CpsLocalSettings& sheet) {
            if (name != nullptr) {
                CppLocalQuickDials& quickDials = QuickDialsPage(sheet);
                ClickTab(sheet, sheet.GetPageIndex(&quickDials));
                TypeInto(quickDials.NameEdit(1), name);
            }
            Click(sheet.GetDlgItem(IDOK));
            EXPECT_FALSE(sheet.isVisible());
        });
    };
    changeQuickDial(nullptr);
    EXPECT_TRUE(boxes.Texts().empty()) << "nothing changed, yet asked:\n" << boxes.Texts().front();
    changeQuickDial("News desk");
    EXPECT_EQ(boxes.Texts().size(), 1u);
    changeQuickDial(nullptr);
    EXPECT_EQ(boxes.Texts().size(), 1u) << "a declined change asked again";
    changeQuickDial("Sport desk");
    EXPECT_EQ(boxes.Texts().size(), 2u) << "a new change not asked about";
    ::close(holder);
    EXPECT_TRUE(FileBytes() == body);
    EXPECT_EQ(app->Profile().GetString("Settings\\QuickDials", "QdName1", ""), "Sport desk");
}

} // namespace
