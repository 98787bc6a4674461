// The presets window: names by the naming rules, which buttons the selection
// allows, New with the overwrite question, exports from the store, and the import
// checks before anything changes.
#include "app/ui/message_box_types.h"
#include "config_sheet_fixture.h"
#include "service/pc_file_name.h"
#include "service/ui/file_paths_dlg.h"
#include "support/message_box_hands.h"
#include "support/temp_dir.h"
#include "ui/config/config_pc_file.h"
#include "ui/config/manage_presets_dlg.h"
#include "ui/config/preset_names.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

using namespace configtest;

namespace {

TEST(PresetNames, NewAndImportedNamesFollowOneRule)
{
    // The two long names mark the limit: SIXTEEN-CHARS-OK has exactly 16 characters and passes,
    // SEVENTEEN-CHARS-X has 17 and is refused. A refused name gives nullopt instead of a shortened
    // or repaired one, so a caller has to handle the empty result.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"morning", "MORNING"},
        {"News (late) #2", "NEWS (LATE) #2"},
        {"A+B-C!&%$,;", "A+B-C!&%$,;"},
        {"SIXTEEN-CHARS-OK", "SIXTEEN-CHARS-OK"},
        {"SEVENTEEN-CHARS-X", std::nullopt},
        {"", std::nullopt},
        {"morning.v2", std::nullopt},
        {"bad/name", std::nullopt},
        {"Über", std::nullopt},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ValidPresetName(name), expected) << name;
    // Only the folder and the extension are taken off here; the case stays as in the file name.
    // Upper-casing belongs to ValidPresetName, so an import needs both steps to get from
    // Morning.Q4P to MORNING.
    EXPECT_EQ(PresetNameOfPcFile("/tmp/x/Morning.Q4P"), "Morning");
    EXPECT_EQ(PresetUnitFileName("MORNING"), "A:MORNING.CFG");
}

TEST(PresetNames, ButtonsFollowTheSelection)
{
    // The arguments are the presets stored, the rows selected and the most the unit can hold: 3
    // stored, none selected, room for 5. Export All and New depend on the first and third, the
    // other buttons on the selection.
    const PresetButtons none = ComputePresetButtons(3, 0, 5);
    EXPECT_TRUE(none.exportAll);
    EXPECT_FALSE(none.exportSelected);
    EXPECT_FALSE(none.editDeleteSelect);
    EXPECT_TRUE(none.newImport);
    // Export works on several presets, while Edit, Delete and Select need exactly one, so 2
    // selected rows split the two groups.
    const PresetButtons two = ComputePresetButtons(3, 2, 5);
    EXPECT_TRUE(two.exportSelected);
    EXPECT_FALSE(two.editDeleteSelect);
    // With 5 of 5 presets stored a further one would not fit, so New and Import are off, while the
    // one selected preset can still be edited or deleted.
    const PresetButtons full = ComputePresetButtons(5, 1, 5);
    EXPECT_TRUE(full.editDeleteSelect);
    EXPECT_FALSE(full.newImport);
}

// Runs the real presets window on a store with three presets, while its questions, messages and
// folder choice go to callbacks instead of windows. The tests rely on the rows being 0 MORNING, 1
// NEWS and 2 SPORT, and read the questions and reports afterwards in the order they came.
class ManagePresetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"A:MORNING.CFG", "A:NEWS.CFG", "A:SPORT.CFG"}) {
            CQx4ConfigBase config;
            // A mark that the export tests read back from the PC file, to show that the stored
            // configuration was written and not just some loadable file.
            config.nightMode.GetValue()[0] = 1;
            store.Store(name, config, false);
        }
        dialog.SetStore(&store);
        // answerYes is read when the question comes, not when the callback is set, so a test can
        // change the answer between two button presses in one run.
        dialog.askYesNo = [this](const std::string& question) {
            questions.push_back(question);
            return answerYes;
        };
        dialog.report = [this](const std::string& text, bool error) {
            reports.push_back({text, error});
        };
        // Serves both Export All and an export of several rows. A test that needs another folder
        // replaces this callback before it runs the window.
        dialog.chooseFolder = [this] {
            return std::optional(dir.Path().string());
        };
    }
    // The script acts while exec() is running its modal loop, so it has to end the window itself,
    // by pressing Close or by an action that closes it. The value returned is the result code of
    // the window, such as kResultNew.
    int Run(const std::function<void()>& script)
    {
        return windowtest::RunModalScript(
            dialog, [this] { return dialog.exec(); }, script);
    }
    // Ctrl adds each row to the selection, where a plain click would drop the rows before it. Ctrl
    // on a row that is already selected takes it out again, so each row should be named once and
    // the selection should start empty.
    void SelectRows(std::initializer_list<int> rows)
    {
        QListWidget* list = dialog.List();
        for (const int row : rows) {
            // The rectangle is in viewport coordinates, so the click has to go to the viewport and
            // not to the list widget around it.
            const QRect rect = list->visualItemRect(list->item(row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
        }
    }
    void Press(int id) { QTest::mouseClick(dialog.Button(id), Qt::LeftButton); }

    // The file paths window keeps the folder last used in the registry stand-in.
    testsupport::IsolatedFolders folders;
    // Must stay declared before the dialog: members are destroyed in reverse order, and the dialog
    // is given a pointer to this store.
    CConfigStorage<CQx4ConfigBase> store;
    CManagePresetsDlg dialog;
    testsupport::TempDir dir;
    std::vector<std::string> questions;
    std::vector<std::pair<std::string, bool>> reports;
    bool answerYes = true;
};

TEST_F(ManagePresetsTest, NewUpperCasesTheNameAndAsksBeforeOverwriting)
{
    // One entry is used up by each call of askName, so the list must hold as many names as the
    // window is expected to ask for.
    std::vector<std::string> typed = {"morning", "evening"};
    dialog.askName = [&]() -> std::optional<std::string> {
        const std::string next = typed.front();
        typed.erase(typed.begin());
        return next;
    };
    answerYes = false; // MORNING exists: No asks again
    // A single press covers both rounds: "morning" becomes MORNING, which is stored, the answer No
    // brings the name prompt back, and "evening" becomes EVENING, which is free and closes the
    // window with kResultNew.
    EXPECT_EQ(Run([&] { Press(CManagePresetsDlg::kNewId); }), CManagePresetsDlg::kResultNew);
    // Exactly one question shows that EVENING, which is not in the store, was taken without
    // asking.
    EXPECT_EQ(questions, std::vector<std::string>{"Preset name already exists!\n\nOverwrite existing preset?"});
    EXPECT_EQ(dialog.GetPresetName(), "EVENING");
    EXPECT_EQ(dialog.GetPresetName(true), "A:EVENING.CFG");
}

TEST_F(ManagePresetsTest, TwoSelectedExportToAFolderAndDisableTheSingleActions)
{
    // Starts as true so that the check below fails if the script does not get as far as reading
    // the buttons.
    bool editEnabled = true;
    const int result = Run([&] {
        // Leaves out the middle row, so that the check for NEWS.Q4P can tell an export of the
        // selection from an export of the whole range.
        SelectRows({0, 2});
        // Joined by OR, so the result is false only if all three buttons are disabled.
        editEnabled = dialog.Button(CManagePresetsDlg::kEditId)->isEnabled() ||
                      dialog.Button(CManagePresetsDlg::kDeleteId)->isEnabled() ||
                      dialog.Button(CManagePresetsDlg::kSelectId)->isEnabled();
        EXPECT_TRUE(dialog.Button(CManagePresetsDlg::kExportId)->isEnabled());
        configtest::Save(dialog, "presets");
        // With two rows selected the export asks for a folder, here the temporary one, and names
        // the files itself. It leaves the window open, which is why Close has to follow.
        Press(CManagePresetsDlg::kExportId);
        Press(CManagePresetsDlg::kResultClose);
    });
    EXPECT_EQ(result, CManagePresetsDlg::kResultClose);
    EXPECT_FALSE(editEnabled);
    for (const char* file : {"MORNING.Q4P", "SPORT.Q4P"}) {
        CQx4ConfigBase loaded;
        EXPECT_TRUE(LoadConfigFromPcFile(loaded, dir / file).ok) << file;
        EXPECT_EQ(loaded.nightMode.GetValue()[0], 1) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "NEWS.Q4P"));
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0],
              (std::pair<std::string, bool>{"MORNING successfully exported.\n\nSaved as " + dir / "MORNING.Q4P",
                                            false}));
}

TEST_F(ManagePresetsTest, OneSelectedExportsThroughTheFilePathsWindow)
{
    const windowtest::LanguageResources resources; // the window's template
    ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
    const std::string path = dir / "news-for-tonight.Q4P";
    std::string unitPath;
    std::string shownPcName;
    const int result = Run([&] {
        SelectRows({1});
        // Has to be set up before Export is pressed, because that press does not return until the
        // file paths window has closed.
        WhenOpens<CFilePathsDlg>([&](CFilePathsDlg& window) {
            unitPath = window.UnitPathEdit().text().toStdString();
            shownPcName = window.PcPathEdit().text().toStdString();
            window.PcPathEdit().setFocus();
            // The field already holds a proposed path; selecting it all makes the typed text
            // replace it instead of being added to it.
            window.PcPathEdit().selectAll();
            QTest::keyClicks(&window.PcPathEdit(), QString::fromStdString(path));
            Save(window, "preset_export_file_paths");
            QTest::mouseClick(qobject_cast<QPushButton*>(window.GetDlgItem(IDOK)), Qt::LeftButton);
        });
        Press(CManagePresetsDlg::kExportId);
        Press(CManagePresetsDlg::kResultClose);
    });
    EXPECT_EQ(result, CManagePresetsDlg::kResultClose);
    EXPECT_EQ(unitPath, "A:NEWS.CFG");
    // Looks only for the file name, since the proposed path may have any folder in front of it.
    EXPECT_NE(shownPcName.find("NEWS.Q4P"), std::string::npos) << shownPcName;
    CQx4ConfigBase loaded;
    EXPECT_TRUE(LoadConfigFromPcFile(loaded, path).ok);
    EXPECT_EQ(loaded.nightMode.GetValue()[0], 1);
    // The message names the preset as stored, NEWS, although the file was given a different name,
    // and quotes the path as typed.
    EXPECT_EQ(reports,
              (std::vector<std::pair<std::string, bool>>{{"NEWS successfully exported.\n\nSaved as " + path, false}}));
}

// An export over a file that is there asks first, No the default: Enter on
// the question keeps the file and the paths window, Yes replaces it; a link at
// the path is replaced by the export, never written through.
TEST_F(ManagePresetsTest, AnExportOverAFileAsksFirstAndNeverWritesThroughALink)
{
    const windowtest::LanguageResources resources; // the window's template
    ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
    const std::string notes = dir / "NEWS.Q4P";
    std::ofstream(notes) << "my own notes";
    const std::string victim = dir / "victim.txt";
    std::ofstream(victim) << "not a preset";
    const std::string link = dir / "link.Q4P";
    // The link has the preset extension but leads to a text file, so a plain write to its path
    // would end up in victim.txt.
    std::filesystem::create_symlink(victim, link);
    std::vector<std::string> asked;
    bool stayedAfterNo = false;
    bool keptAfterNo = false;
    const auto exportTo = [&](const std::string& path) {
        QListWidget* list = dialog.List();
        // A plain click, not Ctrl, keeps row 1 as the only selected row when this helper runs a
        // second time in the same window.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        WhenOpens<CFilePathsDlg>([&, path](CFilePathsDlg& window) {
            testsupport::Retype(&window.PcPathEdit(), QString::fromStdString(path));
            auto* ok = qobject_cast<QPushButton*>(window.GetDlgItem(IDOK));
            // Only the first target goes through the No round; both targets then go through the
            // Yes round below. For notes this means two presses of OK in the same paths window.
            if (path == notes) {
                // The answer is arranged before the click on OK, since that click returns only
                // once the question has been closed.
                testsupport::ActOnNextModal<CVexTcxMsgBox>(
                    [&](CVexTcxMsgBox& box) {
                        asked.push_back(box.TextControl()->toPlainText().trimmed().toStdString());
                        QTest::keyClick(&box, Qt::Key_Return); // the default answer
                    },
                    std::make_shared<bool>());
                QTest::mouseClick(ok, Qt::LeftButton);
                stayedAfterNo = window.isVisible();
                // Read between the two answers: after Yes the file is replaced and its old content
                // could no longer be checked.
                keptAfterNo = testsupport::FileBytesNow(notes) == "my own notes";
            }
            std::string text;
            testsupport::AnswerNextMessageBox(IDYES, std::make_shared<bool>(), &text);
            QTest::mouseClick(ok, Qt::LeftButton);
            asked.push_back(text);
        });
        Press(CManagePresetsDlg::kExportId);
    };
    Run([&] {
        exportTo(notes);
        exportTo(link);
        Press(CManagePresetsDlg::kResultClose);
    });
    EXPECT_TRUE(stayedAfterNo);
    EXPECT_TRUE(keptAfterNo);
    // Two questions for the notes file, one answered No and one Yes, then one for the link. The
    // text quotes the path of the link itself, not that of the file it leads to.
    EXPECT_EQ(asked, (std::vector<std::string>{ReplacePcFileQuestion(notes), ReplacePcFileQuestion(notes),
                                               ReplacePcFileQuestion(link)}));
    for (const std::string& path : {notes, link}) {
        CQx4ConfigBase loaded;
        EXPECT_TRUE(LoadConfigFromPcFile(loaded, path).ok) << path;
    }
    // symlink_status looks at the entry itself, whereas status would follow a link and report a
    // regular file even if the link were still there.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(link)));
    EXPECT_EQ(testsupport::FileBytesNow(victim), "not a preset");
    EXPECT_EQ(reports,
              (std::vector<std::pair<std::string, bool>>{{"NEWS successfully exported.\n\nSaved as " + notes, false},
                                                         {"NEWS successfully exported.\n\nSaved as " + link, false}}));
}

// Export All writes each preset as one plain name in the folder chosen, also
// one whose name from the unit is a path, and asks before a file there is
// replaced.
TEST_F(ManagePresetsTest, ExportAllKeepsEachPresetInTheFolderAndAsksBeforeReplacing)
{
    const std::filesystem::path folder = dir.Path() / "presets";
    const std::filesystem::path outside = dir.Path() / "outside";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(outside);
    CQx4ConfigBase config;
    // The part between "A:" and ".CFG" is an absolute path. Joined to the chosen folder as it
    // stands it would replace that folder, because a std::filesystem path joined with an absolute
    // one yields the absolute one.
    store.Store("A:" + (outside / "EVIL").string() + ".CFG", config, false);
    std::ofstream(folder / "MORNING.Q4P") << "my own notes";
    dialog.chooseFolder = [&] {
        return std::optional(folder.string());
    };
    answerYes = false;
    Run([&] {
        Press(CManagePresetsDlg::kExportAllId);
        Press(CManagePresetsDlg::kResultClose);
    });
    // Only MORNING.Q4P was there before, so one question is expected for four presets.
    EXPECT_EQ(questions, std::vector<std::string>{ReplacePcFileQuestion((folder / "MORNING.Q4P").string())});
    EXPECT_EQ(testsupport::FileBytesNow(folder / "MORNING.Q4P"), "my own notes");
    // No skips just the one preset: the others are still written, and the preset named by a path
    // ends up as EVIL.Q4P, its last part, inside the folder.
    for (const char* file : {"EVIL.Q4P", "NEWS.Q4P", "SPORT.Q4P"}) {
        CQx4ConfigBase loaded;
        EXPECT_TRUE(LoadConfigFromPcFile(loaded, (folder / file).string()).ok) << file;
    }
    EXPECT_TRUE(std::filesystem::is_empty(outside));
}

TEST_F(ManagePresetsTest, ImportChecksTheNameAndTheHeaderBeforeChoosing)
{
    const auto write = [&](const std::string& name, std::vector<std::uint8_t> bytes) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir / name;
    };
    // Both files hold the same three bytes, so only the name decides between them: the first has
    // 20 characters, over the limit of 16, and the second turns into MORNING, which is stored.
    std::vector<std::string> files = {write("a-name-much-too-long.Q4P", {2, 4, 50}), write("morning.Q4P", {2, 4, 50})};
    dialog.chooseImportFile = [&](const std::string& filter) -> std::optional<std::string> {
        EXPECT_EQ(filter, "Preset Files (*.Q4P)");
        const std::string next = files.front();
        files.erase(files.begin());
        return next;
    };
    // The refused file leaves the window open, so a second press is possible in the same run; the
    // accepted one closes it with kResultImport.
    const int result = Run([&] {
        Press(CManagePresetsDlg::kImportId); // the name breaks the rules: refused with a report
        Press(CManagePresetsDlg::kImportId); // MORNING exists: overwrite asked, yes
    });
    EXPECT_EQ(result, CManagePresetsDlg::kResultImport);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].first.find("no valid preset name"), std::string::npos);
    EXPECT_EQ(questions,
              std::vector<std::string>{"Preset MORNING already exists!\n\nDo you want to overwrite the file?"});
    EXPECT_EQ(dialog.GetChosenPath(), dir / "morning.Q4P");
}

// A file name that is no preset name is quoted by its start, on its line and
// in its own direction, whatever characters the name holds.
TEST_F(ManagePresetsTest, ImportQuotesARefusedFileNameOnItsLine)
{
    struct Case {
        std::string fileName;
        std::string quoted;
    };
    // The extension is dropped and each control or direction character becomes one question mark,
    // while the printable rest of an escape sequence stays: ESC followed by [2J gives ?[2J. A long
    // name is cut to 20 characters plus an ellipsis, as the 200 letters x show.
    const Case cases[] = {
        {"Morning\nNews\x1b[2J.Q4P", "Morning?News?[2J"},
        // A right-to-left override would show the rest of the message reversed.
        {"70000\u202EEVIL.Q4P", "70000?EVIL"},
        {"A\u2028B\u2029C\u0085D\u009B.Q4P", "A?B?C?D?"},
        {"\u2066x\u2069\u200F.Q4P", "?x??"},
        {std::string(200, 'x') + ".Q4P", std::string(20, 'x') + "\u2026"},
    };
    std::vector<std::string> files;
    for (const Case& c : cases) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the window reads it. The length is passed because write does not stop at a
        // terminator.
        std::ofstream(dir / c.fileName, std::ios::binary).write("\x02\x04\x32", 3);
        files.push_back(dir / c.fileName);
    }
    dialog.chooseImportFile = [&](const std::string&) -> std::optional<std::string> {
        const std::string next = files.front();
        files.erase(files.begin());
        return next;
    };
    const int result = Run([&] {
        // One press for each file, all in one run, because a refusal reports and leaves the window
        // open. Close then gives the result code.
        for (std::size_t i = 0; i < std::size(cases); ++i)
            Press(CManagePresetsDlg::kImportId);
        Press(CManagePresetsDlg::kResultClose);
    });
    EXPECT_EQ(result, CManagePresetsDlg::kResultClose);
    // Stops the test on a wrong count, as the loop below reads reports by the index of the case.
    ASSERT_EQ(reports.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(reports[i].first, cases[i].quoted +
                                        " is no valid preset name!\n\nA preset name has at most 16 characters: "
                                        "letters, digits, space and #+-!&%$,;()");
        EXPECT_TRUE(reports[i].second);
    }
    // A refused name does not get as far as the overwrite question.
    EXPECT_TRUE(questions.empty());
}

// The open dialog of Import completes a name typed without extension with the
// preset extension.
TEST_F(ManagePresetsTest, ImportTakesATypedNameAsThePresetFile)
{
    {
        // The inner block closes the stream, so the bytes are on disk before the open dialog looks
        // at the folder.
        std::ofstream out(dir / "evening.Q4P", std::ios::binary);
        out.write("\x02\x04\x32", 3);
    }
    std::string suffix;
    const int result = Run([&] {
        // chooseImportFile is not replaced in this test, so the press opens the real file dialog.
        WhenOpens<QFileDialog>([&](QFileDialog& open) {
            suffix = open.defaultSuffix().toStdString();
            open.setDirectory(QString::fromStdString(dir.Path().string()));
            // This is the object name of the line edit inside Qt's own file dialog. A native
            // platform dialog has no such child, and the assertion below would then fail.
            auto* name = open.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setFocus();
            QTest::keyClicks(name, "evening");
            configtest::Save(open, "preset_import_open");
            QTest::keyClick(name, Qt::Key_Return);
        });
        Press(CManagePresetsDlg::kImportId);
    });
    EXPECT_EQ(suffix, "Q4P");
    EXPECT_EQ(result, CManagePresetsDlg::kResultImport);
    EXPECT_EQ(dialog.GetChosenPath(), dir / "evening.Q4P");
}

} // namespace

// Presets whose names give one PC name: Export All writes the second and
// third under numbered names beside the first, passing over a number another
// preset's own name holds, and never asks about a file it has just written
// itself. Exporting again gives each preset the same file, asking before it
// is replaced, and adds no file.
TEST_F(ManagePresetsTest, ExportAllGivesPresetsOfOnePcNameNumberedNamesThatStay)
{
    CQx4ConfigBase config;
    config.nightMode.GetValue()[0] = 1;
    // The characters ?, | and * each become an underscore in a PC name, so the first three all
    // want NEWS_.Q4P. The fourth owns NEWS_ (2).Q4P by its own name, which leaves numbers 3 and 4
    // for the two that have to give way.
    for (const char* name : {"A:NEWS?.CFG", "A:NEWS|.CFG", "A:NEWS*.CFG", "A:NEWS_ (2).CFG"})
        store.Store(name, config, false);
    const auto listing = [&] {
        // A sorted set, because directory_iterator gives the entries in no fixed order.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> expected = {"NEWS_.Q4P",   "NEWS_ (2).Q4P", "NEWS_ (3).Q4P", "NEWS_ (4).Q4P",
                                            "MORNING.Q4P", "NEWS.Q4P",      "SPORT.Q4P"};
    // A question in the first round would be answered No and leave its file out, so a clash among
    // the files just written would also show in the listing.
    answerYes = false;
    Run([&] {
        Press(CManagePresetsDlg::kExportAllId);
        EXPECT_TRUE(questions.empty()) << ::testing::PrintToString(questions);
        EXPECT_EQ(listing(), expected);
        // Copied now, since the second export adds its messages to the same vector.
        const std::vector<std::pair<std::string, bool>> firstReports = reports;
        answerYes = true;
        Press(CManagePresetsDlg::kExportAllId);
        EXPECT_EQ(listing(), expected);
        std::set<std::string> asked;
        for (const std::string& file : expected)
            asked.insert(ReplacePcFileQuestion((dir.Path() / file).string()));
        // The set shows that each file was asked about, and the count below that none was asked
        // about twice: 7 questions for 7 files.
        EXPECT_EQ(std::set<std::string>(questions.begin(), questions.end()), asked);
        EXPECT_EQ(questions.size(), expected.size());
        // Each preset went to the file it had before.
        EXPECT_EQ(std::vector(reports.begin() + static_cast<std::ptrdiff_t>(firstReports.size()), reports.end()),
                  firstReports);
        Press(CManagePresetsDlg::kResultClose);
    });
    for (const std::string& file : expected) {
        CQx4ConfigBase loaded;
        EXPECT_TRUE(LoadConfigFromPcFile(loaded, (dir.Path() / file).string()).ok) << file;
    }
    EXPECT_EQ(reports.size(), 2 * expected.size());
}

// Export All's folder window opens where the program's other file windows
// open (the documents folder, at first), not in the folder the program was
// started in; the folder chosen is where the presets go.
TEST_F(ManagePresetsTest, ExportAllsFolderWindowOpensInTheDocumentsFolder)
{
    const std::filesystem::path home = folders.Root() / "home";
    const std::filesystem::path chosen = home / "Documents" / "shows";
    // Also creates Documents on the way, the folder the window is expected to open in.
    std::filesystem::create_directories(chosen);
    // Set before the window is created and kept until the test ends, so that the documents folder
    // is looked up below the temporary home and not in that of the user running the test.
    testsupport::ScopedEnv homeVariable("HOME", home.string());
    CManagePresetsDlg window; // its own folder window
    window.SetStore(&store);
    window.report = [this](const std::string& text, bool error) {
        reports.push_back({text, error});
    };
    QString opened;
    // The click on Export All blocks while the folder window is open, so the window has to be
    // handled by a timer, which keeps firing inside the nested event loop.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        auto* files = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (files == nullptr || !files->isVisible())
            return;
        // Stopped before the Return key closes the window, so that the handler does not run again
        // on the same window.
        poll->stop();
        poll->deleteLater();
        opened = files->directory().absolutePath();
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // An absolute path, so the choice does not depend on the folder the window opened in,
        // which has been noted just before.
        name->setText(QString::fromStdString(chosen.string()));
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll->start(20);
    windowtest::RunModalScript(
        window, [&] { return window.exec(); },
        [&] {
            // Returns once the folder window is closed and the export is done; only then is Close
            // pressed.
            QTest::mouseClick(window.Button(CManagePresetsDlg::kExportAllId), Qt::LeftButton);
            QTest::mouseClick(window.Button(CManagePresetsDlg::kResultClose), Qt::LeftButton);
        });
    EXPECT_EQ(opened.toStdString(), (home / "Documents").string());
    for (const char* file : {"MORNING.Q4P", "NEWS.Q4P", "SPORT.Q4P"})
        EXPECT_TRUE(std::filesystem::exists(chosen / file)) << file;
}
