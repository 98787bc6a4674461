// Importing a configuration file from the PC into a unit online with the
// simulated unit: from a folder by name and through the file paths window. The
// unit file is read back from the unit; a refused file, a refused write and a
// unit gone tell why and leave the configuration as it was.
#include "config_sheet_fixture.h"
#include "service/ui/file_paths_dlg.h"
#include "support/temp_dir.h"
#include "ui/config/config_pc_file.h"
#include "ui/config/config_pc_import.h"
#include "ui/config/manage_presets_dlg.h"
#include "ui/operator/main_window_commands.h"
#include "ui/operator/main_window_configuration.h"
#include "unit/ftp_manager.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"

#include <QListWidget>
#include <QPushButton>

#include <fstream>

using namespace configtest;

namespace {

const ConfigImport kMorning{.name = "MORNING", .title = "Preset", .extension = "Q4P", .unitFile = "A:MORNING.CFG"};

class ConfigImportTest : public ConfigurationSheetTest {
protected:
    void SetUp() override
    {
        ConfigurationSheetTest::SetUp();
        unit = &OnlineUnit();
        fromFile.nightMode.GetValue()[0] = 1;
        ASSERT_TRUE(SaveConfigToPcFile(fromFile, dir / "MORNING.Q4P", kMorning.groupMask).ok);
        before = ImageOf(config, -1);
    }
    // Runs the import and returns the text of the box it showed (empty: none).
    std::string Shown(const std::function<bool()>& import, bool expected)
    {
        const windowtest::PopupReader popup(nullptr);
        EXPECT_EQ(import(), expected);
        return popup.Texts().body;
    }
    std::unique_ptr<CQx4ConfigBase> AtTheUnit(const std::string& name)
    {
        const std::optional<unitsim::FileBytes> bytes = files->Store().Get(name);
        if (!bytes)
            return nullptr;
        auto decoded = std::make_unique<CQx4ConfigBase>();
        std::uint32_t consumed = 0;
        EXPECT_EQ(decoded->LoadImage(RegisterBytes(bytes->data(), bytes->size()), consumed, nullptr), 0);
        return decoded;
    }

    CQx4* unit = nullptr;
    testsupport::TempDir dir;
    CQx4ConfigBase fromFile;
    CQx4ConfigBase config;
    std::vector<std::uint8_t> before;
};

TEST_F(ConfigImportTest, AFileFromAFolderReachesTheUnitAndTheConfiguration)
{
    const std::string path = dir / "MORNING.Q4P";
    const std::string text =
        Shown([&] { return ImportConfigFromFolder(*unit, config, dir.Path(), kMorning, nullptr); }, true);
    EXPECT_NE(text.find("Preset MORNING successfully imported from file " + path + "!"), std::string::npos) << text;
    EXPECT_EQ(ImageOf(config, -1), ImageOf(fromFile, -1));
    const std::unique_ptr<CQx4ConfigBase> written = AtTheUnit("A:MORNING.CFG");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->nightMode.GetValue()[0], 1);
    EXPECT_EQ(ImageOf(*written, 2), ImageOf(fromFile, 2));
}

TEST_F(ConfigImportTest, TheFilePathsWindowChoosesTheFile)
{
    const std::string path = dir / "MORNING.Q4P";
    std::string unitPath;
    std::unique_ptr<windowtest::PopupReader> popup;
    // The poll ends itself once the window came.
    WhenOpens<CFilePathsDlg>([&](CFilePathsDlg& window) {
        unitPath = window.UnitPathEdit().text().toStdString();
        window.PcPathEdit().setFocus();
        window.PcPathEdit().selectAll();
        QTest::keyClicks(&window.PcPathEdit(), QString::fromStdString(path));
        Save(window, "import_file_paths");
        // The import runs on once the window is gone; its box is read then.
        popup = std::make_unique<windowtest::PopupReader>(&window);
        QTest::mouseClick(qobject_cast<QPushButton*>(window.GetDlgItem(IDOK)), Qt::LeftButton);
    });
    const bool imported = ImportConfigWithDialog(*unit, config, kMorning, nullptr);
    EXPECT_TRUE(imported);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Texts().body, "Preset successfully imported from file " + path + "!");
    EXPECT_EQ(unitPath, "A:MORNING.CFG");
    EXPECT_EQ(ImageOf(config, -1), ImageOf(fromFile, -1));
    ASSERT_NE(AtTheUnit("A:MORNING.CFG"), nullptr);
}

// The main window's presets command carries out what the presets window chose:
// an imported file becomes the preset of its upper-cased name on the unit, and
// Delete erases it there.
TEST_F(ConfigImportTest, ThePresetsWindowImportsAFileAsAPresetAndDeletesIt)
{
    const std::string path = dir / "Evening.Q4P";
    ASSERT_TRUE(SaveConfigToPcFile(fromFile, path, kMorning.groupMask).ok);
    const auto runPresets = [&](const std::function<void(CManagePresetsDlg&)>& script) {
        std::unique_ptr<windowtest::PopupReader> popup;
        WhenOpens<CManagePresetsDlg>([&](CManagePresetsDlg& dialog) {
            dialog.askYesNo = [](const std::string&) {
                return true;
            };
            popup = std::make_unique<windowtest::PopupReader>(&dialog); // the box that tells the outcome
            script(dialog);
        });
        RunConfigurationCommand(maincmd::kManagePresets, *unit, window, window->Handle(), {});
        return popup ? popup->Texts().body : std::string("the presets window did not open");
    };

    const std::string imported = runPresets([&](CManagePresetsDlg& dialog) {
        dialog.chooseImportFile = [&](const std::string&) {
            return std::optional(path);
        };
        QTest::mouseClick(dialog.Button(CManagePresetsDlg::kImportId), Qt::LeftButton);
    });
    EXPECT_EQ(imported, "Preset EVENING successfully imported!");
    const std::unique_ptr<CQx4ConfigBase> written = AtTheUnit("A:EVENING.CFG");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(ImageOf(*written, 2), ImageOf(fromFile, 2));
    // The unit holds the file before the PC has closed its transfer, and the PC
    // then reads the unit's file list afresh and the presets changed on it,
    // this one too. An operator's next click comes after that, when the file is
    // free to erase; one that comes during the read is refused.
    ASSERT_TRUE(PumpUntil([&] { return unit->GetFileTransfers().Manager().GetTransferCount() == 0; }));

    bool listed = false;
    bool deleteEnabled = false;
    runPresets([&](CManagePresetsDlg& dialog) {
        const QList<QListWidgetItem*> found = dialog.List()->findItems(QStringLiteral("EVENING"), Qt::MatchExactly);
        listed = found.size() == 1;
        if (!listed)
            return;
        // A window shown a moment ago lays its list out first.
        EXPECT_TRUE(PumpUntil([&] { return !dialog.List()->visualItemRect(found.front()).isEmpty(); }));
        QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          dialog.List()->visualItemRect(found.front()).center());
        deleteEnabled = dialog.Button(CManagePresetsDlg::kDeleteId)->isEnabled();
        QTest::mouseClick(dialog.Button(CManagePresetsDlg::kDeleteId), Qt::LeftButton);
    });
    EXPECT_TRUE(listed);
    EXPECT_TRUE(deleteEnabled);
    EXPECT_TRUE(PumpUntil([&] { return !files->Store().Exists("A:EVENING.CFG"); }));
    EXPECT_EQ(unit->GetConfigStorage()->GetConfig("A:EVENING.CFG", false), nullptr);
}

// New and Edit in the presets window open the sheet on the preset: OK writes it
// to the unit, and a New ended with Cancel leaves no preset behind.
TEST_F(ConfigImportTest, ANewPresetIsWrittenOnOkAndForgottenOnCancelAndEditWritesIt)
{
    const auto fromPresets = [&](int command, const std::string& name, int button) {
        WhenOpens<CManagePresetsDlg>([&](CManagePresetsDlg& dialog) {
            dialog.askName = [name] {
                return std::optional(name);
            };
            if (command == CManagePresetsDlg::kEditId) {
                const auto found = dialog.List()->findItems(QString::fromStdString(name), Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                ASSERT_TRUE(PumpUntil([&] { return !dialog.List()->visualItemRect(found.front()).isEmpty(); }));
                QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  dialog.List()->visualItemRect(found.front()).center());
            }
            QTest::mouseClick(dialog.Button(command), Qt::LeftButton);
        });
        std::string caption;
        WhenSheetOpens([&](CpsQx4& sheet) {
            caption = sheet.windowTitle().toStdString();
            if (button == IDOK)
                sheet.GetCopy().nightMode.GetValue()[0] = command == CManagePresetsDlg::kNewId ? 1 : 2;
            Click(sheet, button);
        });
        RunConfigurationCommand(maincmd::kManagePresets, *unit, window, window->Handle(), {});
        return caption;
    };
    const auto storedNightMode = [&]() -> std::optional<int> {
        const CQx4ConfigBase* preset = unit->GetConfigStorage()->GetConfig("A:LATE.CFG", false);
        return preset != nullptr ? std::optional<int>(preset->nightMode.GetValue()[0]) : std::nullopt;
    };

    EXPECT_NE(fromPresets(CManagePresetsDlg::kNewId, "late", IDCANCEL).find("Preset: LATE"), std::string::npos);
    EXPECT_EQ(storedNightMode(), std::nullopt);
    EXPECT_FALSE(files->Store().Exists("A:LATE.CFG"));

    fromPresets(CManagePresetsDlg::kNewId, "late", IDOK);
    ASSERT_TRUE(PumpUntil([&] { return files->Store().Exists("A:LATE.CFG"); }));
    EXPECT_EQ(storedNightMode(), 1);
    ASSERT_TRUE(PumpUntil([&] { return unit->GetFileTransfers().Manager().GetTransferCount() == 0; }));

    fromPresets(CManagePresetsDlg::kEditId, "LATE", IDOK);
    EXPECT_TRUE(PumpUntil([&] {
        const std::unique_ptr<CQx4ConfigBase> written = AtTheUnit("A:LATE.CFG");
        return written != nullptr && written->nightMode.GetValue()[0] == 2;
    }));
    EXPECT_EQ(storedNightMode(), 2);
}

TEST_F(ConfigImportTest, RefusedFilesTellWhyAndWriteNothing)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes; // none: no such file
        std::string message;
    };
    const std::string folder = dir.Path().string();
    const std::vector<Case> cases = {
        {"SHORT", {2, 4}, folder + "/SHORT.Q4P is no config file!"}, // too short for the head: said too
        {"NOCONFIG", {3, 4, 50, 0}, folder + "/NOCONFIG.Q4P is no config file!"},
        {"ISDN", {2, 4, 57}, "File " + folder + "/ISDN.Q4P is not valid for this software application!"},
        {"BROKEN", {2, 4, 50, 0x81}, FormatUnitErrorText(kImageOverrun)},
        {"MISSING", {}, folder + "/MISSING.Q4P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) {
            std::ofstream out(dir / (std::string(c.name) + ".Q4P"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        }
        ConfigImport import = kMorning;
        import.name = c.name;
        import.unitFile = std::string("A:") + c.name + ".CFG";
        const std::string text =
            Shown([&] { return ImportConfigFromFolder(*unit, config, folder, import, nullptr); }, false);
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_EQ(ImageOf(config, -1), before);
        EXPECT_FALSE(files->Store().Exists(import.unitFile));
    }
}

TEST_F(ConfigImportTest, AUnitThatRefusesTheWriteOrIsGoneLeavesTheConfigurationAsItWas)
{
    files->Store().SetDriveSpace('A', 0, 0);
    std::string text =
        Shown([&] { return ImportConfigFromFolder(*unit, config, dir.Path(), kMorning, nullptr); }, false);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(ImageOf(config, -1), before);
    EXPECT_FALSE(files->Store().Exists("A:MORNING.CFG"));

    sim->Stop();
    text = Shown([&] { return ImportConfigFromFolder(*unit, config, dir.Path(), kMorning, nullptr); }, false);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(ImageOf(config, -1), before);
}

} // namespace
