// The file-system explorer as a service engineer uses it, against a simulated
// unit on UDP loopback: copies between the PC and the unit by button and by a
// dropped file, a deleted file, and a read that fails keeping the PC's file.
// Screenshots: screenshots/file_system_explorer.png, file_copy_progress.png.
#include "service/ui/file_system_explorer_dlg.h"

#include "app/settings_paths.h"
#include "app/ui/message_box_types.h"
#include "callerdb/ly_tel_book_base.h"
#include "link/control_interface_file.h"
#include "modal_script.h"
#include "platform/file_io.h"
#include "platform/registry.h"
#include "service/pc_file_folder.h"
#include "service/sip_log_recording.h"
#include "service/ui/unit_file_dialogs.h"
#include "support/killed_writes.h"
#include "support/message_box_hands.h"
#include "support/temp_dir.h"
#include "support/udp_unit_console.h"
#include "unit/file_system_info.h"
#include "unit/ftp_manager.h"
#include "unit/recorded_hold_signal.h"
#include "unit/system_config_transfer.h"
#include "unit/unit_file_transfers.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs `act` on the next modal window of the kind once it is up (polling, so it
// also finds a window opened from inside another modal loop).
template <class Window>
void WhenModal(const std::function<void(Window&)>& act)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto* window = dynamic_cast<Window*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*window);
        }
    });
    poll->start(20);
}

class FileSystemExplorerTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    static constexpr auto kBound = 30000ms; // the simulated unit answers at once; a bound for a loaded machine

    void SetUp() override
    {
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        files.Store().Put("A:NOTES.TXT", Bytes(3000, 1));
        files.Store().Put("C:QX4.SSW", Bytes(100, 9));
        // The program's own copies of a unit file (the SIP log's) run the explorer.
        configureServices = [](UnitServices& services) {
            AddUnitFileDialogs(services.dialogs, nullptr);
        };
        ASSERT_TRUE(sim.Start());
        ASSERT_TRUE(ConnectUnit(sim.UdpPort()));
        ASSERT_TRUE(platform::PumpFor(kBound, [&] { return unit->GetConnectionState() == CKplBase::kStateOnline; }));
        ASSERT_TRUE(
            platform::PumpFor(kBound, [&] { return unit->GetFileTransfers().Manager().GetTransferCount() == 0; }));
        explorer = std::make_unique<CFileSystemExplorerDlg>(*unit);
        explorer->SetMessageBoxRunner([this](const std::string& text, unsigned) {
            messages.push_back(text);
            return 6; // Yes
        });
    }
    void TearDown() override
    {
        explorer.reset();
        Close();
    }

    // Runs the explorer with the script and closes it afterwards.
    void Explore(const std::function<void()>& script)
    {
        windowtest::RunModalScript(
            *explorer, [&] { return explorer->Run(); },
            [&] {
                script();
                explorer->done(IDCANCEL);
            });
    }
    void ChooseDrive(char letter)
    {
        QTreeWidget& drives = explorer->Drives();
        for (int row = 0; row < drives.topLevelItemCount(); ++row) {
            QTreeWidgetItem* item = drives.topLevelItem(row);
            if (item->data(0, Qt::UserRole).toInt() == letter)
                QTest::mouseClick(drives.viewport(), Qt::LeftButton, {}, drives.visualItemRect(item).center());
        }
    }
    bool ChooseFile(const char* name)
    {
        QTreeWidget& list = explorer->Files();
        const auto found = list.findItems(QString::fromLatin1(name), Qt::MatchExactly, 0);
        if (found.isEmpty())
            return false;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(found.front()).center());
        return true;
    }
    QStringList Listed() const
    {
        QStringList names;
        for (int row = 0; row < explorer->Files().topLevelItemCount(); ++row)
            names << explorer->Files().topLevelItem(row)->text(0);
        return names;
    }
    // Copies the chosen unit file to `pcPath` through the paths window; a file
    // there is replaced with a click on Yes of the window's question.
    void CopyChosenFileTo(const std::filesystem::path& pcPath, bool replace = false)
    {
        WhenModal<CFilePathsDlg>([pcPath, replace](CFilePathsDlg& paths) {
            paths.PcPathEdit().setText(QString::fromStdString(pcPath.string()));
            if (replace)
                testsupport::AnswerNextMessageBox(IDYES, std::make_shared<bool>());
            QTest::keyClick(&paths, Qt::Key_Return);
        });
        QPushButton& copy = explorer->Button(CFileSystemExplorerDlg::kUnitToPcId);
        QTest::mouseClick(&copy, Qt::LeftButton, {}, copy.rect().center());
    }

    // Copies the chosen unit file to the PC path the paths window offers; that offer.
    QString CopyChosenFileAsOffered()
    {
        QString offered;
        WhenModal<CFilePathsDlg>([&offered](CFilePathsDlg& paths) {
            offered = paths.PcPathEdit().text();
            QTest::keyClick(&paths, Qt::Key_Return);
        });
        QPushButton& button = explorer->Button(CFileSystemExplorerDlg::kUnitToPcId);
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
        return offered;
    }

    // The home folder (HOME) with its documents folder, where copies are offered first.
    void UseHomeWithDocuments()
    {
        std::filesystem::create_directories(documents);
        homeVariable.emplace("HOME", home.string());
    }

    windowtest::LanguageResources resources;
    const std::filesystem::path home = folders.Root() / "home";
    const std::filesystem::path documents = home / "Documents";
    std::optional<testsupport::ScopedEnv> homeVariable;
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.tcp = false}};
    unitsim::UnitFileServer files{sim};
    unitsim::UnitSyncFiles syncFiles{files};
    std::unique_ptr<CFileSystemExplorerDlg> explorer;
    std::vector<std::string> messages;
};

TEST_F(FileSystemExplorerTest, AUnitFileCopiedToThePcIsByteForByteTheSame)
{
    const auto pcFile = folders.Root() / "notes.txt";
    Explore([&] {
        EXPECT_EQ(explorer->Drives().topLevelItemCount(), 3); // A, C and R; never H or K
        ChooseDrive('A');
        EXPECT_TRUE(explorer->Statistics().text().contains(QStringLiteral("Files :")));
        ASSERT_TRUE(ChooseFile("NOTES.TXT")) << Listed().join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(explorer->Button(CFileSystemExplorerDlg::kUnitToPcId).isEnabled());
        EXPECT_TRUE(
            explorer->grab().save(QString::fromStdString(windowtest::ScreenshotPath("file_system_explorer.png"))));
        CopyChosenFileTo(pcFile);
    });
    EXPECT_EQ(ReadFile(pcFile), Bytes(3000, 1));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "File transfer successful!\n\nSaved as " + pcFile.string());
    EXPECT_FALSE(std::filesystem::exists(pcFile.string() + ".part"));
}

// A copy to the PC offers the file's name in a folder the engineer knows, in
// full: the folder last used for a copy, else the documents folder, else the
// home folder. The file lands there (a bare name typed lands in that folder
// too, a name after "~/" in the home folder), and the success box names the
// path written.
TEST_F(FileSystemExplorerTest, ACopyToThePcOffersAFullPathInAKnownFolderAndNamesIt)
{
    UseHomeWithDocuments();
    const auto show = folders.Root() / "evening show";
    std::filesystem::create_directories(show);
    // The name offered, then what the engineer types over it (nothing: OK as offered).
    struct Copy {
        bool foldersGone; // the folders used before are removed first
        std::string typed;
        std::filesystem::path offered;
        std::filesystem::path written;
    };
    const Copy copies[] = {
        {false, "", documents / "NOTES.TXT", documents / "NOTES.TXT"},
        {false, (show / "notes.txt").string(), documents / "NOTES.TXT", show / "notes.txt"},
        {false, "kept.txt", show / "NOTES.TXT", show / "kept.txt"},
        {true, "", home / "NOTES.TXT", home / "NOTES.TXT"},
        {false, "~/tilde.TXT", home / "NOTES.TXT", home / "tilde.TXT"}, // "~/" is the home folder
    };
    Explore([&] {
        ChooseDrive('A');
        for (const Copy& copy : copies) {
            SCOPED_TRACE(copy.written.string());
            if (copy.foldersGone) {
                std::filesystem::remove_all(show);
                std::filesystem::remove_all(documents);
            }
            messages.clear();
            QString offered;
            ASSERT_TRUE(ChooseFile("NOTES.TXT"));
            WhenModal<CFilePathsDlg>([&](CFilePathsDlg& paths) {
                QLineEdit& edit = paths.PcPathEdit();
                offered = edit.text();
                if (&copy == &copies[0])
                    EXPECT_TRUE(paths.grab().save(
                        QString::fromStdString(windowtest::ScreenshotPath("file_paths_unit_to_pc.png"))));
                if (!copy.typed.empty()) {
                    edit.setFocus();
                    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(&edit, QString::fromStdString(copy.typed));
                }
                QTest::keyClick(&paths, Qt::Key_Return);
            });
            QPushButton& button = explorer->Button(CFileSystemExplorerDlg::kUnitToPcId);
            QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
            EXPECT_EQ(offered.toStdString(), copy.offered.string());
            EXPECT_EQ(ReadFile(copy.written), Bytes(3000, 1));
            EXPECT_EQ(messages,
                      std::vector<std::string>{"File transfer successful!\n\nSaved as " + copy.written.string()});
        }
    });
}

// Another program holds the registry file (where the folder last used is
// kept) open for writing: the copy window opens at once in the documents
// folder and says why it does not offer the folder last used; OK writes where
// the window offered and says that the folder is not remembered.
TEST_F(FileSystemExplorerTest, ACopyWindowBesideAHeldRegistryFileSaysItAndOffersTheDocumentsFolder)
{
    UseHomeWithDocuments();
    const auto show = folders.Root() / "evening show";
    std::filesystem::create_directories(show);
    const std::filesystem::path registry = platform::Registry(kCompanyFolderName, kApplicationName).FilePath();
    Explore([&] {
        ChooseDrive('A');
        std::vector<std::string> boxes;
        for (const bool held : {false, true}) {
            SCOPED_TRACE(held ? "held" : "first copy");
            const std::filesystem::path written = held ? documents / "NOTES.TXT" : show / "notes.txt";
            int holder = -1;
            if (held) {
                holder = ::open(registry.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                ASSERT_GE(holder, 0);
            }
            testsupport::EveryMessageBoxAnswered answered(IDOK);
            QString offered;
            ASSERT_TRUE(ChooseFile("NOTES.TXT"));
            std::chrono::steady_clock::duration tookToOpen{};
            const auto clicked = std::chrono::steady_clock::now();
            WhenModal<CFilePathsDlg>([&](CFilePathsDlg& paths) {
                tookToOpen = std::chrono::steady_clock::now() - clicked;
                offered = paths.PcPathEdit().text();
                if (!held)
                    paths.PcPathEdit().setText(QString::fromStdString(written.string()));
                QTest::keyClick(&paths, Qt::Key_Return);
            });
            QPushButton& button = explorer->Button(CFileSystemExplorerDlg::kUnitToPcId);
            QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
            if (held) {
                ::close(holder);
                // It waits for no writer: a wait for the holder's close would
                // last the whole writer wait, as the holder never closes while
                // the window opens. The bound is that wait (a loaded machine
                // opens the window in a fraction of it).
                EXPECT_LT(tookToOpen, platform::kWriterCloseWait);
                EXPECT_EQ(offered.toStdString(), (documents / "NOTES.TXT").string());
                ASSERT_EQ(answered.Texts().size(), 2u);
                EXPECT_EQ(answered.Texts()[0], "The folder last used for a copy is not known: the file \"" +
                                                   registry.string() +
                                                   "\" could not be read (another program may hold it open for "
                                                   "writing). The window offers the folder \"" +
                                                   documents.string() + "\".");
                EXPECT_NE(answered.Texts()[1].find("is not remembered for the next copy"), std::string::npos);
            } else {
                EXPECT_TRUE(answered.Texts().empty());
            }
            EXPECT_EQ(ReadFile(written), Bytes(3000, 1));
        }
    });
}

// Every file and folder under the folders and what each file holds.
std::map<std::string, std::string> Snapshot(const std::vector<std::filesystem::path>& roots,
                                            const std::filesystem::path& skipped)
{
    std::map<std::string, std::string> found;
    for (const std::filesystem::path& root : roots) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path() == skipped || entry.path().string().starts_with(skipped.string() + "/"))
                continue;
            found[entry.path().string()] = entry.is_regular_file() ? testsupport::FileBytesNow(entry.path()) : "<dir>";
        }
    }
    return found;
}

// A unit's file name is any bytes but NUL: one that holds a path ("../", a
// folder, an absolute path, "..") is offered as one plain name in the folder
// offered, OK writes it there, and nothing outside that folder changes; the
// next offer is in the same folder.
TEST_F(FileSystemExplorerTest, AUnitsNameThatHoldsAPathIsOfferedAndWrittenInTheOfferedFolder)
{
    UseHomeWithDocuments();
    const auto outside = folders.Root() / "outside";
    std::filesystem::create_directories(outside);
    std::ofstream(home / ".bashrc") << "the engineer's shell";
    std::string upToRoot;
    for (int level = 0; level < 30; ++level)
        upToRoot += "../";
    const std::pair<std::string, std::string> names[] = {
        {"../ESCAPE.TXT", "ESCAPE.TXT"},
        {upToRoot + outside.relative_path().string() + "/QX4A7ESC.TXT", "QX4A7ESC.TXT"},
        {"..", "UNITFILE"},
        {"../.bashrc", ".bashrc"},
        {"sub/../../x.txt", "x.txt"},
        {(outside / "passwd.TXT").string(), "passwd.TXT"},
    };
    for (std::size_t i = 0; i < std::size(names); ++i)
        files.Store().Put("A:" + names[i].first, Bytes(100 + i, static_cast<std::uint8_t>(i)));
    unit->ReadFileSystemInfo();
    ASSERT_TRUE(platform::PumpFor(kBound, [&] {
        const CDriveSection* drive = unit->GetFileSystemInfo().FindDrive(u'A');
        return drive != nullptr &&
               std::ranges::all_of(names, [&](const auto& name) { return drive->FindFile(name.first) != nullptr; });
    }));
    const auto before = Snapshot({folders.Root() / "home", outside}, documents);
    Explore([&] {
        ChooseDrive('A');
        for (std::size_t i = 0; i < std::size(names); ++i) {
            const auto& [unitName, pcName] = names[i];
            SCOPED_TRACE(unitName);
            messages.clear();
            ASSERT_TRUE(ChooseFile(unitName.c_str())) << Listed().join(QLatin1Char(',')).toStdString();
            QString offered;
            // No box may come (a question whether to replace a file outside
            // the folder above all): each is counted and answered No at once,
            // and a paths window left open by it is cancelled.
            testsupport::EveryMessageBoxAnswered boxes(IDNO);
            WhenModal<CFilePathsDlg>([&](CFilePathsDlg& paths) {
                offered = paths.PcPathEdit().text();
                QTest::keyClick(&paths, Qt::Key_Return);
                if (paths.isVisible())
                    paths.done(IDCANCEL);
            });
            QPushButton& button = explorer->Button(CFileSystemExplorerDlg::kUnitToPcId);
            QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
            EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
            EXPECT_EQ(offered.toStdString(), (documents / pcName).string());
            EXPECT_EQ(ReadFile(documents / pcName), Bytes(100 + i, static_cast<std::uint8_t>(i)));
            EXPECT_EQ(messages, std::vector<std::string>{"File transfer successful!\n\nSaved as " +
                                                         (documents / pcName).string()});
        }
    });
    EXPECT_EQ(Snapshot({folders.Root() / "home", outside}, documents), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(documents), std::filesystem::directory_iterator()),
              static_cast<std::ptrdiff_t>(std::size(names)));
}

// A copy to the PC onto a file that is there asks first, as a save window
// does, with No the default: Enter keeps the file and the window, Yes replaces
// it. A link at the path is replaced by the copy, and the file it points to
// stays as it was.
TEST_F(FileSystemExplorerTest, ACopyOntoAnExistingPcFileAsksFirstAndNeverWritesThroughALink)
{
    const auto keep = folders.Root() / "keep-me.DAT";
    std::ofstream(keep) << "precious";
    const auto victim = folders.Root() / "victim.txt";
    std::ofstream(victim) << "not the copy's";
    const auto link = folders.Root() / "link.DAT";
    std::filesystem::create_symlink(victim, link);
    std::string question;
    int defaultButton = 0;
    bool pathsWindowStayed = false;
    Explore([&] {
        ChooseDrive('A');
        ASSERT_TRUE(ChooseFile("NOTES.TXT"));
        WhenModal<CFilePathsDlg>([&](CFilePathsDlg& paths) {
            paths.PcPathEdit().setText(QString::fromStdString(keep.string()));
            testsupport::ActOnNextModal<CVexTcxMsgBox>(
                [&](CVexTcxMsgBox& box) {
                    question = box.TextControl()->toPlainText().trimmed().toStdString();
                    defaultButton = box.DefaultId();
                    EXPECT_TRUE(box.grab().save(
                        QString::fromStdString(windowtest::ScreenshotPath("replace_pc_file_question.png"))));
                    QTest::keyClick(&box, Qt::Key_Return); // the default answer
                },
                std::make_shared<bool>());
            QTest::keyClick(&paths, Qt::Key_Return);
            pathsWindowStayed = paths.isVisible();
            QTest::mouseClick(qobject_cast<QPushButton*>(paths.GetDlgItem(IDCANCEL)), Qt::LeftButton);
        });
        QPushButton& button = explorer->Button(CFileSystemExplorerDlg::kUnitToPcId);
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
        EXPECT_EQ(testsupport::FileBytesNow(keep), "precious");
        EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);

        CopyChosenFileTo(keep, true);
        CopyChosenFileTo(link, true);
    });
    EXPECT_EQ(question, keep.string() + " already exists.\n\nDo you want to replace it?");
    EXPECT_EQ(defaultButton, IDNO);
    EXPECT_TRUE(pathsWindowStayed);
    EXPECT_EQ(ReadFile(keep), Bytes(3000, 1));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(link)));
    EXPECT_EQ(ReadFile(link), Bytes(3000, 1));
    EXPECT_EQ(testsupport::FileBytesNow(victim), "not the copy's");
    EXPECT_EQ(messages, (std::vector<std::string>{"File transfer successful!\n\nSaved as " + keep.string(),
                                                  "File transfer successful!\n\nSaved as " + link.string()}));
}

TEST_F(FileSystemExplorerTest, ACopyOfAFileTheProgramStillReadsWaitsForThatReadAndThenRuns)
{
    const auto pcFile = folders.Root() / "notes.txt";
    // The program's own read of the file (as after a change of the unit's
    // files) hangs until it is aborted.
    files.Faults([](unitsim::FileServerFaults& faults) { faults.silent = true; });
    ASSERT_EQ(unit->ReadUnitFile("A:NOTES.TXT"), 0);
    Explore([&] {
        ChooseDrive('A');
        ASSERT_TRUE(ChooseFile("NOTES.TXT"));
        WhenModal<CFileCopyProgressDlg>([&](CFileCopyProgressDlg&) {
            files.Faults([](unitsim::FileServerFaults& faults) { faults.silent = false; });
            unit->AbortTransferOfFile("A:NOTES.TXT");
        });
        CopyChosenFileTo(pcFile);
    });
    EXPECT_EQ(ReadFile(pcFile), Bytes(3000, 1));
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().starts_with("File transfer successful!")) << messages.back();
}

TEST_F(FileSystemExplorerTest, AFailedReadKeepsThePreviousPcFile)
{
    const auto pcFile = folders.Root() / "notes.txt";
    std::ofstream(pcFile) << "the engineer's old copy";
    files.Faults([](unitsim::FileServerFaults& faults) { faults.abortAfterParts = 2; });
    Explore([&] {
        ChooseDrive('A');
        ASSERT_TRUE(ChooseFile("NOTES.TXT"));
        CopyChosenFileTo(pcFile, true);
    });
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().starts_with("File transfer failed!")) << messages.back();
    std::ifstream file(pcFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "the engineer's old copy");
}

TEST_F(FileSystemExplorerTest, ADroppedPcFileGoesToTheChosenDriveUnderItsShortName)
{
    const auto dropped = folders.Root() / "Recording01.wav";
    {
        const auto bytes = Bytes(5000, 3);
        std::ofstream(dropped, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    explorer->SetCopyWindowSetup([](CFileCopyProgressDlg& copy) {
        QObject::connect(&copy.Progress(), &QProgressBar::valueChanged, &copy, [&copy](int value) {
            if (value > 0 && value < 100)
                copy.grab().save(QString::fromStdString(windowtest::ScreenshotPath("file_copy_progress.png")));
        });
    });
    Explore([&] {
        ChooseDrive('A');
        explorer->DropFile(dropped.string());
        ASSERT_TRUE(platform::PumpFor(kBound, [&] { return files.Store().Exists("A:Recordin.wav"); }));
        ASSERT_TRUE(platform::PumpFor(kBound, [&] { return Listed().contains(QStringLiteral("Recordin.wav")); }))
            << Listed().join(QLatin1Char(',')).toStdString();
    });
    EXPECT_EQ(files.Store().Get("A:Recordin.wav"), Bytes(5000, 3));
}

// A write is checked against the unit's drive and its free space before the PC
// file is read, so a file too large for the PC's copy still gets the drive's answer.
TEST_F(FileSystemExplorerTest, AWriteChecksTheTargetDriveBeforeReadingTheFile)
{
    const auto big = folders.Root() / "big.bin";
    std::ofstream(big, std::ios::binary).put('x');
    std::filesystem::resize_file(big, 65 * 1024 * 1024); // sparse: more than a copy may read
    const std::pair<const char*, const char*> cases[] = {{"Q:BIG.BIN", "Invalid target drive!"},
                                                         {"A:BIG.BIN", "Not enough space on target drive!"}};
    for (const auto& [target, expected] : cases) {
        std::vector<std::string> shown;
        CFileCopyProgressDlg copy(*unit);
        copy.SetMessageBoxRunner([&](const std::string& text, unsigned) {
            shown.push_back(text);
            return 1;
        });
        copy.SetFiles(big.string(), target);
        EXPECT_EQ(copy.Run(), IDCANCEL) << target;
        EXPECT_EQ(shown, std::vector<std::string>{expected}) << target;
    }
    EXPECT_FALSE(files.Store().Exists("A:BIG.BIN"));
}

TEST_F(FileSystemExplorerTest, AFolderOfFilesCopiedToDriveAAndBackIsTheSame)
{
    const auto folder = folders.Root() / "presets";
    const auto back = folders.Root() / "back";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(back);
    const std::vector<std::string> names{"MORNING.CFG", "EVENING.CFG", "LATE.CFG"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto bytes = Bytes(700 + 900 * i, static_cast<std::uint8_t>(i));
        std::ofstream(folder / names[i], std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Explore([&] {
        ChooseDrive('A');
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            explorer->DropFile(entry.path().string());
        // A name shows as soon as its copy begins; the copies back start once
        // every dropped file arrived whole and its copy window closed. The
        // program reads the *.CFG files (presets) again meanwhile.
        ASSERT_TRUE(platform::PumpFor(kBound, [&] {
            return QApplication::activeModalWidget() == explorer.get() &&
                   std::ranges::all_of(names, [&](const std::string& name) {
                       return Listed().contains(QString::fromStdString(name)) && files.Store().Exists("A:" + name) &&
                              files.Store().Get("A:" + name) == ReadFile(folder / name);
                   });
        })) << Listed().join(QLatin1Char(',')).toStdString();
        for (const std::string& name : names) {
            ASSERT_TRUE(ChooseFile(name.c_str()));
            CopyChosenFileTo(back / name);
        }
    });
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(back / name), ReadFile(folder / name))
            << name << (messages.empty() ? std::string() : ": " + messages.back());
}

TEST_F(FileSystemExplorerTest, DeletingAFirmwareFileWarnsFirstAndTheListFollows)
{
    Explore([&] {
        ChooseDrive('C');
        ASSERT_TRUE(ChooseFile("QX4.SSW"));
        QPushButton& remove = explorer->Button(CFileSystemExplorerDlg::kDeleteId);
        QTest::mouseClick(&remove, Qt::LeftButton, {}, remove.rect().center());
        ASSERT_TRUE(platform::PumpFor(kBound, [&] { return !Listed().contains(QStringLiteral("QX4.SSW")); }));
    });
    EXPECT_FALSE(files.Store().Exists("C:QX4.SSW"));
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.front().starts_with("The selected file is a firmware file!!!"));
}

// A copy that does not run, or cannot write the PC's file, says why: a path
// left empty, a drive without a file, a board drive (H and K hold the board
// identification: nothing is copied to or from them), a PC folder that is
// missing, a folder in place of the file. It is said over the paths window,
// which stays open with both paths as typed and the one to mend in focus; the
// folder last used stays. Nothing reaches the unit's board drive.
TEST_F(FileSystemExplorerTest, ACopyThatDoesNotRunSaysWhyAndNamesThePath)
{
    const auto missing = folders.Root() / "missing" / "notes.txt";
    const auto folder = folders.Root() / "a folder";
    std::filesystem::create_directories(folder);
    const auto fifo = folders.Root() / "a pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    UseHomeWithDocuments();
    const platform::Registry registry(kCompanyFolderName, kApplicationName);
    const std::filesystem::path lastUsed = KnownPcFolder(registry);
    const int opensBefore = files.Stats().opens;
    struct Case {
        int button;
        std::string pcPath;
        const char* unitPath; // null: as the window offers it
        std::string said;
        bool unitPathToMend;
    };
    const Case cases[] = {
        {CFileSystemExplorerDlg::kPcToUnitId, "/etc/hostname", " k:BOARD.PCB",
         "The unit path \"k:BOARD.PCB\" is on drive K, which holds the board identification; no copy goes to or "
         "from it. Nothing was copied to the unit.",
         true},
        {CFileSystemExplorerDlg::kPcToUnitId, "/etc/hostname", "",
         "No unit path was given (a drive letter, a colon and the file name, as A:NAME.EXT). Nothing was copied to "
         "the unit.",
         true},
        {CFileSystemExplorerDlg::kPcToUnitId, "/etc/hostname", "A:",
         "The unit path \"A:\" names no file (a drive letter, a colon and the file name, as A:NAME.EXT). Nothing "
         "was copied to the unit.",
         true},
        {CFileSystemExplorerDlg::kUnitToPcId, "", nullptr,
         "No PC path was given to copy the unit file to. Nothing was copied to the PC.", false},
        {CFileSystemExplorerDlg::kUnitToPcId, missing.string(), nullptr,
         "Can't create target file \"" + missing.string() + "\": No such file or directory.", false},
        {CFileSystemExplorerDlg::kPcToUnitId, "/etc/hostname", "hello.txt",
         "The unit path \"hello.txt\" names no drive (a drive letter, a colon and the file name, as A:NAME.EXT). "
         "Nothing was copied to the unit.",
         true},
        // Refused before the unit's file is transferred for nothing.
        {CFileSystemExplorerDlg::kUnitToPcId, folder.string(), nullptr,
         "Can't create target file \"" + folder.string() + "\": Is a directory.", false},
        {CFileSystemExplorerDlg::kUnitToPcId, fifo.string(), nullptr,
         "Can't create target file \"" + fifo.string() + "\": it is a pipe, a device or a socket, not a file.", false},
        {CFileSystemExplorerDlg::kUnitToPcId, "/dev/null", nullptr,
         "Can't create target file \"/dev/null\": it is a pipe, a device or a socket, not a file.", false},
        {CFileSystemExplorerDlg::kUnitToPcId, "~", nullptr,
         "Can't create target file \"" + (home / "").string() + "\": Is a directory.", false}, // "~" is home
    };
    // Nothing there is a file to replace: a question whether to replace it
    // would be answered Yes, and counted.
    testsupport::EveryMessageBoxAnswered questions(IDYES);
    Explore([&] {
        ChooseDrive('A');
        for (const Case& c : cases) {
            SCOPED_TRACE(c.said);
            messages.clear();
            ASSERT_TRUE(ChooseFile("NOTES.TXT"));
            bool keptOpen = false;
            WhenModal<CFilePathsDlg>([&](CFilePathsDlg& paths) {
                for (auto [edit, text] :
                     {std::pair{&paths.PcPathEdit(), c.pcPath.c_str()}, std::pair{&paths.UnitPathEdit(), c.unitPath}}) {
                    if (text == nullptr)
                        continue;
                    edit->setFocus();
                    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClick(edit, Qt::Key_Delete);
                    QTest::keyClicks(edit, QString::fromStdString(text));
                }
                const QString pcTyped = paths.PcPathEdit().text();
                const QString unitTyped = paths.UnitPathEdit().text();
                QTest::keyClick(&paths, Qt::Key_Return);
                keptOpen = paths.isVisible();
                if (c.unitPath != nullptr && std::string_view(c.unitPath) == "A:")
                    EXPECT_TRUE(paths.grab().save(
                        QString::fromStdString(windowtest::ScreenshotPath("file_paths_kept_after_refusal.png"))));
                EXPECT_EQ(paths.PcPathEdit().text(), pcTyped);
                EXPECT_EQ(paths.UnitPathEdit().text(), unitTyped);
                EXPECT_EQ(QApplication::focusWidget(), c.unitPathToMend ? &paths.UnitPathEdit() : &paths.PcPathEdit());
                if (paths.isVisible())
                    QTest::keyClick(&paths, Qt::Key_Escape);
            });
            QPushButton& button = explorer->Button(c.button);
            QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
            EXPECT_TRUE(keptOpen);
            EXPECT_EQ(messages, std::vector<std::string>{c.said});
        }
    });
    EXPECT_EQ(KnownPcFolder(registry), lastUsed);
    EXPECT_FALSE(files.Store().Exists("K:BOARD.PCB"));
    EXPECT_FALSE(files.Store().Exists("hello.txt"));
    EXPECT_TRUE(questions.Texts().empty()) << ::testing::PrintToString(questions.Texts());
    EXPECT_EQ(files.Store().Get("A:NOTES.TXT"), Bytes(3000, 1));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(std::ranges::count(files.Stats().openNames, std::string("A:NOTES.TXT")), 0); // nothing was read
    EXPECT_EQ(files.Stats().opens, opensBefore); // nothing was sent, "A:" neither
}

// A unit file whose name is as long as a PC file name may be (up to 255
// bytes) is offered under that name and written there.
TEST_F(FileSystemExplorerTest, AUnitFileOfTheLongestNameIsCopiedUnderItsName)
{
    UseHomeWithDocuments();
    const std::vector<std::string> names = {std::string(229, 'L') + ".TXT", std::string(251, 'M') + ".TXT"};
    for (std::size_t i = 0; i < names.size(); ++i)
        files.Store().Put("A:" + names[i], Bytes(500 + i, 3));
    unit->ReadFileSystemInfo();
    ASSERT_TRUE(platform::PumpFor(kBound, [&] {
        const CDriveSection* drive = unit->GetFileSystemInfo().FindDrive(u'A');
        return drive != nullptr && drive->FindFile(names.back()) != nullptr;
    }));
    Explore([&] {
        ChooseDrive('A');
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i].size());
            messages.clear();
            ASSERT_TRUE(ChooseFile(names[i].c_str()));
            EXPECT_EQ(CopyChosenFileAsOffered().toStdString(), (documents / names[i]).string());
            EXPECT_EQ(messages, std::vector<std::string>{"File transfer successful!\n\nSaved as " +
                                                         (documents / names[i]).string()});
            EXPECT_EQ(ReadFile(documents / names[i]), Bytes(500 + i, 3));
        }
    });
}

// A copy over a file keeps its owner, group and mode, and says what it could
// not keep: a hard link of the old file keeps the old content. What a copy
// killed half-way left in the folder goes with the next copy into it.
TEST_F(FileSystemExplorerTest, ACopyOverAFileKeepsItsOwnerAndSaysWhatItCouldNotKeep)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs an administrator";
    const auto owned = folders.Root() / "owned.TXT";
    std::ofstream(owned) << "old";
    ASSERT_EQ(::chown(owned.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(owned.c_str(), 0640), 0);
    const auto linked = folders.Root() / "linked.TXT";
    const auto otherName = folders.Root() / "other name.TXT";
    std::ofstream(linked) << "linked";
    std::filesystem::create_hard_link(linked, otherName);
    const std::filesystem::path leftover = testsupport::PlaceKilledWriteLeftover(folders.Root() / "RECORDING.WAV", 0);
    Explore([&] {
        ChooseDrive('A');
        ASSERT_TRUE(ChooseFile("NOTES.TXT"));
        CopyChosenFileTo(owned, true);
        CopyChosenFileTo(linked, true);
    });
    struct stat info {};
    ASSERT_EQ(::stat(owned.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(owned), Bytes(3000, 1));
    EXPECT_EQ(ReadFile(linked), Bytes(3000, 1));
    EXPECT_EQ(testsupport::FileBytesNow(otherName), "linked");
    EXPECT_FALSE(std::filesystem::exists(leftover));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "File transfer successful!\n\nSaved as " + owned.string());
    EXPECT_EQ(messages[1], "File transfer successful!\n\nSaved as " + linked.string() +
                               "\n\nThe file replaced had 1 other name (a hard link), which keeps the old content: "
                               "the new content is written as a new file and put in place whole, so that a write "
                               "that fails never leaves half a file.");
}

// Every writer of a file at a path the operator chose replaces a link there
// by the file and leaves what the link points to as it was.
TEST_F(FileSystemExplorerTest, EveryWriterOfAChosenFileReplacesALinkAndNeverWritesThroughIt)
{
    files.Store().Put(siplog::kUnitLogFile, Bytes(900, 6));
    unit->ReadFileSystemInfo();
    ASSERT_TRUE(platform::PumpFor(kBound, [&] { return unit->GetFileSystemInfo().FileExists(siplog::kUnitLogFile); }));
    CRecordedHoldSignalBase holdSignal;
    ASSERT_TRUE(holdSignal.Resize(800));
    const std::pair<const char*, std::function<bool(const std::filesystem::path&)>> writers[] = {
        {"System Settings export",
         [&](const std::filesystem::path& path) {
             std::string message;
             return ExportSystemConfig(*unit, path, message);
         }},
        {"phone-book export",
         [](const std::filesystem::path& path) {
             return CLyTelBookBase().Export(path);
         }},
        {"hold-signal export",
         [&](const std::filesystem::path& path) {
             return holdSignal.ExportWav(path).ok;
         }},
        {"control-interface list",
         [](const std::filesystem::path& path) {
             return SaveControlInterfaceFile(path, ControlInterfaceList());
         }},
        {"SIP log copy",
         [&](const std::filesystem::path& path) {
             return siplog::SipLogRecording(*unit).CopyLogFileTo(path);
         }},
    };
    for (const auto& [writer, write] : writers) {
        SCOPED_TRACE(writer);
        const std::filesystem::path victim = folders.Root() / (std::string(writer) + " victim");
        std::ofstream(victim) << "not yours";
        const std::filesystem::path link = folders.Root() / (std::string(writer) + " file");
        std::filesystem::create_symlink(victim, link);
        EXPECT_TRUE(write(link));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(link)));
        EXPECT_GT(std::filesystem::file_size(link), 0u);
        EXPECT_EQ(testsupport::FileBytesNow(victim), "not yours");
    }
}

// One copy ends once, with one box: the unit's answer to the end of a write
// that comes twice (the PC's resent FINISH crossed the first answer) arrives
// while the copy window waits for the unit's new listing, and is no second end.
TEST_F(FileSystemExplorerTest, ACopyThatTheUnitConfirmsTwiceShowsItsSuccessOnce)
{
    const auto pcFile = folders.Root() / "notes.txt";
    {
        const auto bytes = Bytes(2000, 5);
        std::ofstream(pcFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    files.Faults([](unitsim::FileServerFaults& faults) { faults.repeatFinishResponse = true; });
    Explore([&] {
        ChooseDrive('A');
        ASSERT_TRUE(ChooseFile("NOTES.TXT"));
        WhenModal<CFilePathsDlg>([pcFile](CFilePathsDlg& paths) {
            paths.PcPathEdit().setText(QString::fromStdString(pcFile.string()));
            QTest::keyClick(&paths, Qt::Key_Return);
        });
        QPushButton& copy = explorer->Button(CFileSystemExplorerDlg::kPcToUnitId);
        QTest::mouseClick(&copy, Qt::LeftButton, {}, copy.rect().center());
    });
    EXPECT_EQ(files.Store().Get("A:NOTES.TXT"), Bytes(2000, 5));
    EXPECT_EQ(std::ranges::count(messages, std::string("File transfer successful!")), 1)
        << ::testing::PrintToString(messages);
}

} // namespace
