#pragma once
// A unit window on a UDP link on loopback to a simulated unit that serves its
// synchronisation files and answers the station commands. The unit's messages
// go through a real message history whose boxes are answered by the test;
// "version.ini" and the firmware files live in a program folder of the test.
#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "support/temp_dir.h"
#include "ui/operator/kpl_base_dialog.h"
#include "ui/operator/pop_up_message_manager_dlg.h"
#include "unit/ftp_manager.h"
#include "unit/kpl_base.h"
#include "unit/unit_file_transfers.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace unitwindowtest {

using namespace std::chrono_literals;

// The dialog template the unit window tests build their windows from.
inline constexpr unsigned kSampleTemplate = 9101;

// A unit window as the tile builds on it: it drains its unit on every received
// command; UpdateStatus and the phone-book file choices are counted.
class TestUnitWindow : public CKplBaseDialog {
public:
    using CKplBaseDialog::CKplBaseDialog;
    int statusUpdates = 0;
    int fileChoices = 0;
    // Like the tile, which handles 40007 itself: only the flags are cleared.
    bool replacesChangedHandler = false;

    void UpdateStatus() override { ++statusUpdates; }
    void Tick(std::uint32_t id) { OnTimer(id); }

protected:
    void OnTelegramsQueued() override
    {
        if (CKplBase* unit = GetUnit())
            unit->ProcessReceivedTelegrams();
    }
    void OnUnitChanged() override
    {
        if (!replacesChangedHandler) {
            CKplBaseDialog::OnUnitChanged();
            return;
        }
        if (CKplBase* unit = GetUnit()) {
            for (int flag = 1; flag < CUpdateObject::kFlagCount; ++flag)
                unit->GetUpdateObject().SetFlag(flag, false);
        }
    }
    std::optional<std::string> ChoosePhoneBookFile(bool save) override
    {
        ++fileChoices;
        return CKplBaseDialog::ChoosePhoneBookFile(save);
    }
};

// Runs `command` on the window while the file dialog it opens is answered with
// `path` (empty: cancelled); `inspect` sees each dialog first. A question about
// overwriting an existing file is answered Yes.
inline void RunWithFileDialog(TestUnitWindow& window, std::uint32_t command, const std::string& path,
                              const std::function<void(QFileDialog&)>& inspect)
{
    QPointer<QFileDialog> answered;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* question = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QMetaObject::invokeMethod(question->button(QMessageBox::Yes), "click", Qt::QueuedConnection);
            return;
        }
        auto* dialog = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || dialog == answered)
            return;
        answered = dialog;
        inspect(*dialog);
        if (path.empty()) {
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        } else {
            dialog->selectFile(QString::fromStdString(path));
            // Queued: a confirmation it opens runs its own loop, in which this poll must tick again.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    poll.start(5);
    ASSERT_TRUE(window.Handle().SendCommand(command));
}

// Runs `command` on the window while the operator, in the file dialog it
// opens, goes to the file's folder, types its name and presses Return. A
// dialog that stays open is a failure and is closed.
inline void RunWithTypedFileName(TestUnitWindow& window, std::uint32_t command, const std::filesystem::path& path)
{
    QPointer<QFileDialog> answered;
    bool opened = false;
    int ticksOpen = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        if (dialog == answered) {
            if (++ticksOpen == 2000) { // 10 s: a bound for a loaded machine
                ADD_FAILURE() << "the file dialog did not take the typed name";
                dialog->reject();
            }
            return;
        }
        answered = dialog;
        opened = true;
        dialog->setDirectory(QString::fromStdString(path.parent_path().string()));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClicks(name, QString::fromStdString(path.filename().string()));
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll.start(5);
    ASSERT_TRUE(window.Handle().SendCommand(command));
    EXPECT_TRUE(opened) << "no file dialog opened";
}

class UnitWindowTest : public ::testing::Test {
protected:
    static constexpr auto kBound = 30000ms; // a bound for a loaded machine; the unit answers at once

    UnitWindowTest() : programDir("QX4_PROGRAM_DIR", program.Path().string())
    {
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
    }
    void SetUp() override { ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText(); }
    void TearDown() override
    {
        windows.clear();
        lines.reset();
        sync.reset();
        files.reset();
        sim.reset();
    }

    // Starts the simulated unit with these files.
    void StartUnit(unitsim::UnitSyncSettings settings = {})
    {
        lines.reset();
        sync.reset();
        files.reset();
        sim = std::make_unique<unitsim::SimulatedUnit>(unitsim::UnitOptions{.tcp = false});
        ASSERT_TRUE(sim->Start());
        files = std::make_unique<unitsim::UnitFileServer>(*sim);
        sync = std::make_unique<unitsim::UnitSyncFiles>(*files, std::move(settings));
        lines =
            std::make_unique<unitsim::LineModel>(*sim, unitsim::LineModelOptions{
                                                           .loadConfiguration = unitsim::ConfigurationLoader(*sync)});
        WriteInterfaceProfileString("1\\UDP", "Address", "127.0.0.1", false, &store);
        WriteInterfaceProfileInt("1\\UDP", "RemotePort", sim->UdpPort(), false, &store);
    }

    // The services of a unit window's own unit: these settings, a message
    // history that answers `boxAnswer`, the firmware download dialog recorded.
    UnitServices Services()
    {
        UnitServices services;
        services.settings = &store;
        services.makeMessageHistory = [this] {
            auto made = std::make_unique<CPopUpMessageManagerDlg>(nullptr, [this](const UnitMessage& m, QWidget*) {
                popUps.push_back(m);
                return boxAnswer;
            });
            history = made.get();
            return made;
        };
        services.dialogs.runFirmwareDownload = [this](CKplBase&, const FirmwareDownloadRequest& request) {
            downloads.push_back(request);
        };
        return services;
    }

    // A window that creates its unit (a tile), created on screen.
    TestUnitWindow& MakeOwningWindow(UnitServices services)
    {
        windows.push_back(std::make_unique<TestUnitWindow>(kSampleTemplate, nullptr, gui, std::move(services)));
        windows.back()->Create(kSampleTemplate);
        return *windows.back();
    }
    TestUnitWindow& MakeOwningWindow() { return MakeOwningWindow(Services()); }
    // A window that is handed its unit (the main window).
    TestUnitWindow& MakeViewingWindow()
    {
        windows.push_back(std::make_unique<TestUnitWindow>(kSampleTemplate, nullptr, gui));
        windows.back()->Create(kSampleTemplate);
        return *windows.back();
    }

    // Connects the window's unit and waits until it is read completely.
    bool ConnectAndSync(TestUnitWindow& window)
    {
        CKplBase* unit = window.GetUnit();
        if (unit == nullptr || !unit->Connect(CCommInterface::kUdp, window.Handle(), "1\\"))
            return false;
        return WaitOnline(*unit);
    }
    static bool WaitOnline(CKplBase& unit)
    {
        return platform::PumpFor(kBound, [&] {
            return unit.GetConnectionState() == CKplBase::kStateOnline &&
                   unit.GetFileTransfers().Manager().GetTransferCount() == 0;
        });
    }
    static bool PumpUntil(const std::function<bool()>& done) { return platform::PumpFor(kBound, done); }
    // How often the PC opened the unit file (reads and writes).
    long Opens(const std::string& name) const
    {
        const auto names = files->Stats().openNames;
        return std::count(names.begin(), names.end(), name);
    }
    // The texts of the recorded messages.
    std::vector<std::string> Recorded() const
    {
        std::vector<std::string> texts;
        if (history != nullptr) {
            for (const auto& entry : history->GetEntries())
                texts.push_back(entry.text);
        }
        return texts;
    }

    testsupport::IsolatedFolders folders;
    testsupport::TempDir program;
    testsupport::ScopedEnv programDir;
    windowtest::LanguageResources resources;
    CProfileStorage store;
    GuiServices gui;
    std::unique_ptr<unitsim::SimulatedUnit> sim;
    std::unique_ptr<unitsim::UnitFileServer> files;
    std::unique_ptr<unitsim::UnitSyncFiles> sync;
    std::unique_ptr<unitsim::LineModel> lines;
    std::vector<std::unique_ptr<TestUnitWindow>> windows;
    CPopUpMessageManagerDlg* history = nullptr; // the last unit's, owned by it
    int boxAnswer = 1;
    std::vector<UnitMessage> popUps;
    std::vector<FirmwareDownloadRequest> downloads;
};

} // namespace unitwindowtest
