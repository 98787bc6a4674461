// The unit window's system configuration commands as the operator uses them:
// the file dialog, the file written or read, and the messages, against a
// simulated unit on a UDP link.
#include "unit_window_fixture.h"

#include "platform/file_io.h"
#include "support/temp_dir.h"
#include "unit/system_config_transfer.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace unitwindowtest;

namespace {

constexpr std::uint32_t kDarkGreen = 0x006400;
constexpr std::uint32_t kRed = 0x0000FF;

// Runs `command` on the window while its file dialog is answered with `path`
// (empty: cancelled); the dialog is grabbed into `screenshot` when one is named.
void RunWithFileDialog(TestUnitWindow& window, std::uint32_t command, const std::string& path,
                       const std::string& screenshot = {})
{
    int dialogs = 0;
    unitwindowtest::RunWithFileDialog(window, command, path, [&](QFileDialog& dialog) {
        ++dialogs;
        EXPECT_EQ(dialog.defaultSuffix().toStdString(), "QX4");
        EXPECT_EQ(dialog.nameFilters(), QStringList{"System Config File Files (*.QX4)"});
        if (!screenshot.empty()) {
            EXPECT_TRUE(dialog.grab().save(QString::fromStdString(windowtest::ScreenshotPath(screenshot))));
        }
    });
    EXPECT_EQ(dialogs, 1);
}

class SystemConfigCommandsTest : public UnitWindowTest {
protected:
    std::string Path(const char* name) const { return (program.Path() / name).string(); }
    static std::string FileText(const std::string& path)
    {
        std::string text;
        EXPECT_EQ(platform::ReadWholeFile(path, text), platform::ReadStatus::Ok);
        return text;
    }
};

TEST_F(SystemConfigCommandsTest, ExportWritesTheFileAndSaysSoOnlyWhenWritten)
{
    StartUnit();
    sync->PutPreset("A:MORNING.CFG");
    TestUnitWindow& window = MakeOwningWindow();
    ASSERT_TRUE(ConnectAndSync(window));
    popUps.clear(); // what the unit said while it was read

    RunWithFileDialog(window, CKplBaseDialog::kExportSystemConfigCommand, "");
    EXPECT_TRUE(popUps.empty());

    const std::string path = Path("studio.QX4");
    RunWithFileDialog(window, CKplBaseDialog::kExportSystemConfigCommand, path, "system_config_export_dialog.png");
    ASSERT_EQ(popUps.size(), 1u);
    EXPECT_EQ(popUps[0].text, "Settings successfully exported\n\nSaved as " + path); // the file written is named
    EXPECT_EQ(popUps[0].backgroundColour, kDarkGreen);
    EXPECT_EQ(popUps[0].boxType, 0u);
    const std::string text = FileText(path);
    EXPECT_TRUE(text.starts_with(";System Settings\r\n1;;"));
    EXPECT_NE(text.find("\r\n;Operation Presets\r\n1;MORNING;"), std::string::npos);

    // A file that cannot be written is no success, and what was there stays whole.
    std::filesystem::create_directories(Path("taken.QX4"));
    std::string message;
    EXPECT_FALSE(ExportSystemConfig(*window.GetUnit(), Path("taken.QX4"), message));
    EXPECT_NE(message.find("could not be written"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(Path("taken.QX4")));
    EXPECT_EQ(FileText(path), text);
}

TEST_F(SystemConfigCommandsTest, ImportSaysWhatTheUnitTookAndWhatItRefused)
{
    StartUnit();
    sync->PutPreset("A:MORNING.CFG");
    TestUnitWindow& window = MakeOwningWindow();
    ASSERT_TRUE(ConnectAndSync(window));
    const std::string path = Path("studio.QX4");
    RunWithFileDialog(window, CKplBaseDialog::kExportSystemConfigCommand, path);
    const std::string exported = FileText(path);
    ASSERT_TRUE(WaitOnline(*window.GetUnit()));

    // Its own configuration again: sent, and an identical preset is neither asked about nor written.
    popUps.clear();
    const long presetOpens = Opens("A:MORNING.CFG");
    RunWithFileDialog(window, CKplBaseDialog::kImportSystemConfigCommand, path, "system_config_import_dialog.png");
    ASSERT_EQ(popUps.size(), 1u);
    EXPECT_EQ(popUps[0].text, "System configuration successfully imported.");
    EXPECT_EQ(popUps[0].backgroundColour, kDarkGreen);
    EXPECT_GE(Opens("R:TMPCFGB.CFG"), 1);
    EXPECT_EQ(Opens("A:MORNING.CFG"), presetOpens);
    ASSERT_TRUE(WaitOnline(*window.GetUnit()));

    // Damaged lines are refused one by one with what is wrong; the rest is imported.
    std::string damaged = exported;
    damaged[damaged.find("\r\n\r\n;Operation Presets") - 1] = 'G';
    damaged += "1;;5\r\n1;EVENING;4;0102\r\nx;NIGHT;1;00\r\n";
    std::ofstream(Path("damaged.QX4"), std::ios::binary) << damaged;
    popUps.clear();
    RunWithFileDialog(window, CKplBaseDialog::kImportSystemConfigCommand, Path("damaged.QX4"));
    ASSERT_EQ(popUps.size(), 2u);
    EXPECT_EQ(popUps[0].caption, "Import");
    EXPECT_EQ(popUps[0].backgroundColour, kRed);
    EXPECT_EQ(popUps[0].text, "Line 2: Data string holds characters that are not hexadecimal digits!\n"
                              "Line 7: Missing data string!\n"
                              "Line 8: Data string length incorrect!\n"
                              "Line 9: Wrong file version!");
    EXPECT_EQ(popUps[1].text, "Problems occured during import of the system configuartion.");
    EXPECT_EQ(popUps[1].backgroundColour, kRed);

    // The messages as the unit's message history lists them.
    ASSERT_NE(history, nullptr);
    history->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
    EXPECT_TRUE(history->grab().save(QString::fromStdString(windowtest::ScreenshotPath("system_config_messages.png"))));
}

// A file that holds no configuration line is no import: the operator is told
// so in red and nothing reaches the unit, not even a re-read; a file whose
// every line was refused ends in the problems box. The name is typed into the
// file dialog as the operator types it.
TEST_F(SystemConfigCommandsTest, ImportOfAFileWithoutATakenLineIsNoSuccessAndSendsNothing)
{
    StartUnit();
    TestUnitWindow& window = MakeOwningWindow();
    ASSERT_TRUE(ConnectAndSync(window));

    // The first 20 kB of a program: this test's own executable.
    std::string program(20 * 1024, '\0');
    ASSERT_TRUE(std::ifstream("/proc/self/exe", std::ios::binary).read(program.data(), std::ssize(program)));

    struct Case {
        const char* file;
        std::string bytes;
        std::vector<std::string> messages; // the refused lines' box, when there is one
        std::string finalText;
    };
    const std::string none(kSystemConfigFileHoldsNone);
    const std::string problems(kSystemConfigImportProblems);
    const Case cases[] = {
        {"notes.QX4", "Shopping\r\nmilk; eggs\r\nbread\r\n", {}, none},
        {"program.QX4", program, {}, none},
        {"headings.QX4", ";System Settings\r\n\r\n;Operation Presets\r\n", {}, none},
        {"refused.QX4",
         ";System Settings\r\n\r\n;Operation Presets\r\n1;MORNING;406;0204\r\n1;EVENING;406;0204\r\n",
         {"Line 4: Data string length incorrect!\nLine 5: Data string length incorrect!"},
         problems},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(platform::WriteFileAtomically(Path(c.file), c.bytes));
        ASSERT_TRUE(WaitOnline(*window.GetUnit()));
        popUps.clear();
        const std::size_t opens = files->Stats().openNames.size();

        RunWithTypedFileName(window, CKplBaseDialog::kImportSystemConfigCommand, Path(c.file));

        ASSERT_EQ(popUps.size(), c.messages.size() + 1);
        for (std::size_t k = 0; k < c.messages.size(); ++k)
            EXPECT_EQ(popUps[k].text, c.messages[k]);
        EXPECT_EQ(popUps.back().text, c.finalText);
        EXPECT_EQ(popUps.back().backgroundColour, kRed);
        EXPECT_EQ(files->Stats().openNames.size(), opens) << "a file of the unit was read or written";
        EXPECT_EQ(window.GetUnit()->GetConnectionState(), CKplBase::kStateOnline) << "the unit is read again";
    }
}

// Export and Import open in the folder a copy between the PC and a unit
// offers: the documents folder at first, then the folder of the file chosen.
TEST_F(SystemConfigCommandsTest, ExportAndImportOpenInTheFolderLastUsedElseTheDocumentsFolder)
{
    const std::filesystem::path home = folders.Root() / "home";
    const std::filesystem::path documents = home / "Documents";
    const std::filesystem::path shows = folders.Root() / "shows";
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(shows);
    testsupport::ScopedEnv homeVariable("HOME", home.string());
    StartUnit();
    TestUnitWindow& window = MakeOwningWindow();
    ASSERT_TRUE(ConnectAndSync(window));
    std::vector<std::string> opened;
    const auto run = [&](std::uint32_t command, const std::string& path) {
        unitwindowtest::RunWithFileDialog(window, command, path, [&](QFileDialog& dialog) {
            opened.push_back(dialog.directory().absolutePath().toStdString());
        });
    };
    run(CKplBaseDialog::kExportSystemConfigCommand, (shows / "studio.QX4").string());
    run(CKplBaseDialog::kImportSystemConfigCommand, "");
    EXPECT_EQ(opened, (std::vector<std::string>{documents.string(), shows.string()}));
    EXPECT_TRUE(std::filesystem::is_regular_file(shows / "studio.QX4"));
}

} // namespace
