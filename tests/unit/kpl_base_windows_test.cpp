// The unit object's operations for its windows: the login checks, the
// configuration sheet under the configuration lock (against the simulated
// unit over UDP), old unit files and what windows register with the unit.
#include "unit_test_support.h"

#include "support/udp_unit_console.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "unit/config_lock_session.h"
#include "unit/file_system_info.h"
#include "unit/ftp_manager.h"
#include "unit/unit_definitions.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_observers.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace unittest;

namespace {

// Checks what the unit object asks of its windows: login dialogs, the configuration sheet,
// messages and the configuration lock. Dialogs are callbacks placed in the services before the
// unit is built; they record the request and return the answer a test has chosen. The fixture
// links a real unit object over UDP loopback to a simulated unit, whose file server and line model
// answer it. Lock claims pass from the unit through an observing window to a lock session. Most
// expectations stand in tables whose rows each get a fresh unit.
struct LoginCall {
    bool userAccepted = false;
    bool administratorRequired = false;
    bool operator==(const LoginCall&) const = default;
};

// A unit whose login dialog is recorded and answers as the test says.
struct LoginUnit {
    // The callback captures this object, so it must stay where it was built. The unit is declared
    // after the list of calls and is therefore destroyed first, while the list still exists.
    explicit LoginUnit(bool answer)
    {
        UnitServices services;
        // An accepted dialog sets both rights itself. A refused one changes none, so whatever
        // rights are left then is the doing of the login check.
        services.dialogs.runLogin = [this, answer](CKplBase& u, bool user, bool admin, const platform::WindowHandle&) {
            calls.push_back({user, admin});
            if (answer)
                u.SetRights(true, true);
            return answer;
        };
        unit = std::make_unique<CQx4>(std::move(services));
        unit->CreateDataModel();
    }
    void SetPasswords(const char* user, const char* admin)
    {
        unit->GetQx4ConfigBase()->userPassword.GetValue() = user;
        unit->GetQx4ConfigBase()->adminPassword.GetValue() = admin;
    }
    std::vector<LoginCall> calls;
    std::unique_ptr<CQx4> unit;
};

TEST(UnitLoginChecks, PasswordsDecideWhetherAndHowTheDialogAsks)
{
    // With both passwords set, the administrator check asks with {false, true} and the operator
    // check with {true, true}. With only a user password, both checks ask with {true, false}. With
    // none, nobody is asked.
    struct Case {
        const char* user;
        const char* admin;
        bool adminCheck;
        std::vector<LoginCall> dialog; // empty: granted without a dialog
    };
    const Case cases[] = {
        {"", "", true, {}},
        {"", "", false, {}},
        {"u", "", true, {{true, false}}},
        {"", "a", true, {{false, true}}},
        {"u", "a", true, {{false, true}}},
        {"", "a", false, {}}, // an administrator password alone asks no operator
        {"u", "", false, {{true, false}}},
        {"u", "a", false, {{true, true}}},
    };
    // Eight rows, two answers and two settings of keepRights make 32 runs. Each has its own unit,
    // so no rights carry over.
    for (const Case& c : cases) {
        for (const bool answer : {true, false}) {
            for (const bool keepRights : {true, false}) {
                LoginUnit login(answer);
                login.SetPasswords(c.user, c.admin);
                // Given beforehand so that their removal shows. Without them, a check that forgot
                // to drop rights would pass unnoticed.
                login.unit->SetRights(true, true); // rights of an earlier login
                const bool granted = c.adminCheck ? login.unit->CheckAdminLogin(keepRights, {})
                                                  : login.unit->CheckUserLogin(keepRights, {});
                const std::string where = std::string(c.user) + "/" + c.admin + (c.adminCheck ? " admin" : " user") +
                                          (answer ? " OK" : " cancel") + (keepRights ? " keep" : "");
                EXPECT_EQ(login.calls, c.dialog) << where;
                const bool asked = !c.dialog.empty();
                // A check that asks nobody is granted whatever the dialog would have answered;
                // otherwise the answer decides.
                EXPECT_EQ(granted, !asked || answer) << where;
                // Only a granted check that keeps them leaves rights (the dialog's or earlier ones).
                const bool rights = granted && keepRights;
                // With no password and keepRights true the earlier rights survive. With a refusal,
                // or with keepRights false, both are gone, even those held before the check.
                EXPECT_EQ(login.unit->HasAdministratorRights(), rights) << where;
                EXPECT_EQ(login.unit->HasUserRights(), rights) << where;
            }
        }
    }
}

TEST(UnitLoginChecks, DialogsBehindALoginAreNotOpenedWhenItIsRefused)
{
    LoginUnit login(false);
    // An administrator password alone makes only the administrator check ask. Three dialogs for
    // three operations therefore show that each goes through that check, and none opens its window
    // after the refusal.
    login.SetPasswords("", "a");
    EXPECT_FALSE(login.unit->ShowFirmwareDownloadDlg({}, 1, "x.ssw"));
    EXPECT_FALSE(login.unit->ShowRemoteCtrlConnectDlg({}));
    EXPECT_FALSE(login.unit->ShowFileSystemExplorer({}));
    EXPECT_EQ(login.calls.size(), 3u);
}

TEST(UnitWindowRegistrations, LevelMeterListenersAndFirmwareDialog)
{
    CQx4 unit;
    struct Meter : UnitObserver {
    } meter;
    // The last value tells whether the registration changed. Adding the same listener twice or
    // removing it twice gives false the second time, and null is turned down both ways. The list
    // ends with the meter removed, which matters because it is destroyed before the unit.
    const std::tuple<bool, UnitObserver*, bool> steps[] = {
        {true, &meter, true},   {true, &meter, false},  {false, &meter, true},
        {false, &meter, false}, {true, nullptr, false}, {false, nullptr, false},
    };
    for (const auto& [add, listener, changed] : steps)
        EXPECT_EQ(unit.RegisterLevelMeterListener(add, listener), changed) << add;

    EXPECT_FALSE(unit.IsFirmwareDownloadOpen());
    {
        // The window is destroyed at the end of this block without the unit being told, so the
        // unit has to find out by itself that the handle it kept is dead.
        TileWindow dialog;
        unit.SetFirmwareDownloadDlg(dialog.Handle());
        EXPECT_TRUE(unit.IsFirmwareDownloadOpen());
    }
    // A dialog that went without saying so does not count as open.
    EXPECT_FALSE(unit.IsFirmwareDownloadOpen());
    unit.SetFirmwareDownloadDlg({});
    EXPECT_FALSE(unit.IsFirmwareDownloadOpen());
    EXPECT_EQ(CKplBase::GetApplicationTitle(), "ROVAN QX4 Riredovo");
}

// The unit window as the unit sees it: it claims the lock with the tile's timer 40.
class LockWindow : public ConfigLockWindow {
public:
    LockWindow(CQx4& unit, platform::Window& window) : session(unit, window) {}
    // Claims are counted before the outcome is known, so a refused or unanswered claim counts too.
    // Without a result the holder's name is empty and writable is false, so the caller never reads
    // old values.
    bool AcquireConfigLock(std::string& holderName, bool& writable) override
    {
        ++claims;
        const auto result = session.Acquire();
        holderName = result ? result->holderName : "";
        writable = result && result->writable;
        return result && result->acquired;
    }
    void ReleaseConfigLock() override
    {
        ++releases;
        session.Release();
    }
    ConfigLockSession session;
    int claims = 0;
    int releases = 0;
};

// A product unit on UDP loopback to a simulated unit that serves its
// synchronisation files and answers the station commands.
class ConfigurationDialogTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    void SetUp() override
    {
        // The simulated unit has to run before its port is written to the settings. The section
        // "1\\UDP" fits the prefix "1\\" that MakeUnit hands to Connect, which is how the link
        // finds this address and port.
        ASSERT_TRUE(sim.Start());
        files = std::make_unique<unitsim::UnitFileServer>(sim);
        sync = std::make_unique<unitsim::UnitSyncFiles>(*files, unitsim::UnitSyncSettings{});
        lines = std::make_unique<unitsim::LineModel>(sim);
        WriteInterfaceProfileString("1\\UDP", "Address", "127.0.0.1", false, &store);
        WriteInterfaceProfileInt("1\\UDP", "RemotePort", sim.UdpPort(), false, &store);
    }
    void TearDown() override
    {
        // The observer is taken off while both objects still exist. Both are tested because a test
        // can end before MakeUnit has built them.
        if (unit && lockWindow)
            unit->RemoveObserver(*lockWindow);
        lockWindow.reset();
        // The unit goes before the simulated services it talks to. The sync files are built on the
        // file server, so they are released ahead of it.
        Close();
        lines.reset();
        sync.reset();
        files.reset();
    }
    // A unit with these dialogs, its unit window claiming the lock, connected
    // and read completely when asked to.
    void MakeUnit(UnitServices services, bool connect)
    {
        // A failed assertion in here leaves only this helper, not the test that called it. Callers
        // that go on to use the connection therefore look at HasFatalFailure first.
        services.settings = &store;
        unit = std::make_unique<CQx4>(std::move(services));
        unit->CreateDataModel();
        unit->SetMessageHistory(std::make_unique<KeptMessages>(messages));
        unit->SetNotifyTarget(tile.Handle(), CKplBase::kReceivedCommand, CKplBase::kChangedCommand);
        tile.unit = unit.get();
        lockWindow = std::make_unique<LockWindow>(*unit, tile);
        unit->AddObserver(*lockWindow);
        if (!connect)
            return;
        ASSERT_TRUE(unit->Connect(CCommInterface::kUdp, tile.Handle(), "1\\"));
        // Both conditions are needed: the unit can be online while transfers are still queued, and
        // those could disturb what a test does next.
        ASSERT_TRUE(PumpUntil(
            [&] {
                return unit->GetConnectionState() == CKplBase::kStateOnline &&
                       unit->GetFileTransfers().Manager().GetTransferCount() == 0;
            },
            30000ms));
        // Written after the unit has been read, so the synchronisation cannot put its own name
        // over it. Captions are checked against this name.
        unit->GetQx4ConfigBase()->unitName.GetValue() = "Studio";
    }
    // Mode -1 with no preset name or extension stands for the unit's own configuration.
    bool OpenOwnConfiguration() { return unit->OpenConfigurationDialog(-1, "", "", *unit->GetQx4ConfigBase(), {}); }
    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const UnitMessage& m : messages)
            texts.push_back(m.text);
        return texts;
    }

    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.tcp = false}};
    std::unique_ptr<unitsim::UnitFileServer> files;
    std::unique_ptr<unitsim::UnitSyncFiles> sync;
    std::unique_ptr<unitsim::LineModel> lines;
    std::unique_ptr<LockWindow> lockWindow;
};

TEST_F(ConfigurationDialogTest, AnotherStationHoldingTheLockKeepsTheSheetClosed)
{
    int sheets = 0;
    UnitServices services;
    services.dialogs.runConfigurationSheet = [&](CKplBase&, const ConfigurationSheetRequest&, CConfigBaseType&, bool,
                                                 bool&) {
        return ++sheets;
    };
    MakeUnit(std::move(services), true);
    ASSERT_TRUE(lines->SecondStationHoldsLock(4));
    // The foreign lock has to arrive in the information base first. Opening the dialog earlier
    // would race with that news.
    ASSERT_TRUE(PumpUntil([&] { return unit->GetQx4InfoBase()->configurationLockStation.GetValue() == 4u; }));
    EXPECT_FALSE(OpenOwnConfiguration());
    // The station's name depends on the operation mode, of which only the low four bits are used.
    // The expected text is built from the same mode the unit has.
    const int mode = static_cast<int>(unit->GetQx4ConfigBase()->operationMode.GetMode() & 0x0F);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                  "Configuration dialog is already open on " + GetStationName(4, mode) +
                                  "!\n\nIt is not allowed to open the configuration dialog on more than one place!"}));
    // The claim was made and refused. Nothing was acquired, so nothing is released, and the
    // sheet's callback never runs.
    EXPECT_EQ(lockWindow->claims, 1);
    EXPECT_EQ(lockWindow->releases, 0);
    EXPECT_EQ(sheets, 0);
}

TEST_F(ConfigurationDialogTest, SheetRunsUnderTheLockOrReadOnly)
{
    // An unanswered lock does not keep the sheet closed: it opens read only after a message.
    // Without a connection it also opens read only, but with no claim and no message. The result
    // is true in the rows answered with kConfigurationSheetOk, read only or not.
    struct Case {
        bool answerLock;
        bool connected;
        int sheetAnswer;
        bool sent;
        bool writable; // what the sheet is opened with
        int claims;    // lock claims through the unit window
        bool result;
        std::vector<std::string> messages;
    };
    const std::string silent = "System is not responding!\n\nConfiguration dialog can only opend READ ONLY!";
    const Case cases[] = {
        {true, true, kConfigurationSheetOk, true, true, 1, true, {}},
        {true, true, kConfigurationSheetApply, false, true, 1, false, {}},
        {true, true, 2, true, true, 1, false, {}}, // cancelled: nothing sent
        {false, true, kConfigurationSheetOk, true, false, 1, true, {silent}},
        {true, false, kConfigurationSheetOk, true, false, 0, true, {}}, // not connected: no claim
    };
    for (const Case& c : cases) {
        // The row's position in the table, used to name it in failures. It works because c refers
        // to the array element itself and not to a copy.
        const std::string where = std::to_string(&c - cases);
        std::vector<ConfigurationSheetRequest> sheets;
        UnitServices services;
        services.dialogs.runConfigurationSheet = [&](CKplBase&, const ConfigurationSheetRequest& request,
                                                     CConfigBaseType&, bool, bool& sent) {
            sheets.push_back(request);
            sent = c.sent;
            return c.sheetAnswer;
        };
        // The unit of the previous row is taken apart here, in the same order as in TearDown. The
        // messages are cleared too, as they belong to the fixture and would otherwise count for
        // the next row.
        if (unit && lockWindow)
            unit->RemoveObserver(*lockWindow);
        lockWindow.reset();
        Close();
        messages.clear();
        // Set before the unit connects, so the answer to the lock claim is already decided when
        // the sheet is opened.
        lines->Options([&](unitsim::LineModelOptions& o) { o.answerConfigLock = c.answerLock; });
        MakeUnit(std::move(services), c.connected);
        if (HasFatalFailure())
            return;
        // MakeUnit names the unit only when it connects. The row without a connection needs the
        // name for its caption as well.
        unit->GetQx4ConfigBase()->unitName.GetValue() = "Studio";
        EXPECT_EQ(OpenOwnConfiguration(), c.result) << where;
        ASSERT_EQ(sheets.size(), 1u) << where;
        EXPECT_EQ(sheets[0].writable, c.writable) << where;
        EXPECT_EQ(sheets[0].caption, "Studio - Configuration") << where;
        EXPECT_EQ(sheets[0].mode, -1) << where;
        EXPECT_EQ(lockWindow->claims, c.claims) << where;
        // With a silent system the claim gets no lock, yet the release still follows. Where
        // nothing was claimed, nothing is released.
        EXPECT_EQ(lockWindow->releases, c.claims) << where; // released whenever claimed
        // Once the sheet has closed, the session must have stopped renewing its claim, in every
        // row.
        EXPECT_FALSE(lockWindow->session.IsKeepAliveRunning()) << where;
        EXPECT_EQ(MessageTexts(), c.messages) << where;
    }
}

// Answers Yes to the questions about the files named, No to the others.
class AnswersYesFor : public UnitMessageHistory {
public:
    // The list of questions belongs to the test and is held by reference, so it can be read after
    // the unit has taken over this object, and a later history can go on filling it.
    AnswersYesFor(std::vector<std::string> names, std::vector<std::string>& asked)
        : m_names(std::move(names)), m_asked(asked)
    {
    }
    // 6 is Yes and 7 is No, as in Windows message boxes. The name is searched for together with
    // its brackets, so a name that is only part of a longer one does not match.
    int ShowMessage(const UnitMessage& message) override
    {
        Record(message);
        m_asked.push_back(message.text);
        for (const std::string& name : m_names) {
            if (message.text.find("(" + name + ")") != std::string::npos)
                return 6;
        }
        return 7;
    }

private:
    std::vector<std::string> m_names;
    std::vector<std::string>& m_asked;
};

TEST_F(ConfigurationDialogTest, OldFilesOfAKindAreOfferedForDeletion)
{
    // Only the first two are old files of the kind: C:ZRD_TOP.XSW is the current one, C:OTHER.BIN
    // has another extension and A:OLD3.XSW is on another drive.
    for (const char* name : {"C:OLD1.XSW", "C:old2.xsw", "C:ZRD_TOP.XSW", "C:OTHER.BIN", "A:OLD3.XSW"})
        files->Store().Put(name, {1, 2, 3});
    MakeUnit({}, true);
    if (HasFatalFailure())
        return;
    // Compares the stored spelling letter by letter, lower case included.
    const auto old2Listed = [&] {
        const auto names = files->Store().Names();
        return std::find(names.begin(), names.end(), "C:old2.xsw") != names.end();
    };
    ASSERT_TRUE(old2Listed());
    std::vector<std::string> asked;
    // Swapped in after the connection is up, so only questions from the calls below are recorded.
    unit->SetMessageHistory(std::make_unique<AnswersYesFor>(std::vector<std::string>{"C:old2.xsw"}, asked));

    // Without asking: only whether there is one; nothing erased.
    EXPECT_TRUE(unit->DeleteOldUnitFiles("C", "XSW", "XILINX", "c:zrd_top.xsw", false));
    EXPECT_TRUE(asked.empty());
    // No file has this extension, and none is on drive Q in the next call. Both give false
    // although asking is allowed, and the list checked below shows that neither put a question.
    EXPECT_FALSE(unit->DeleteOldUnitFiles("C", "HEX", "XILINX", "C:ZRD_TOP.XSW", true));
    EXPECT_FALSE(unit->DeleteOldUnitFiles("Q", "XSW", "XILINX", "C:ZRD_TOP.XSW", true));

    // The extension in lower case finds both files, whatever their own spelling. True means that
    // an old file was found, not that all were erased: C:OLD1.XSW is answered with No and stays.
    EXPECT_TRUE(unit->DeleteOldUnitFiles("C", "xsw", "XILINX", "C:ZRD_TOP.XSW", true));
    EXPECT_EQ(asked, (std::vector<std::string>{
                         "There is an old XILINX file available (C:OLD1.XSW).\nDo you want to delete the old file "
                         "( recommended )?",
                         "There is an old XILINX file available (C:old2.xsw).\nDo you want to delete the old file "
                         "( recommended )?"}));
    // The erasure goes over the link and is not finished when the call returns, so the messages
    // are pumped until the name has left the store.
    ASSERT_TRUE(PumpUntil([&] { return !old2Listed(); }, 30000ms));
    EXPECT_TRUE(files->Store().Exists("C:OLD1.XSW"));
    EXPECT_TRUE(files->Store().Exists("C:ZRD_TOP.XSW"));
}

// A name in the unit's listing with control characters in it is asked about
// quoted on its line; Yes erases the file of the name as it is listed.
TEST_F(ConfigurationDialogTest, AnOldFileIsQuotedOnItsLineAndErasedByItsOwnName)
{
    const std::string hostile = "C:OLD\x1b[2J\tX.SSW";
    // The escape character and the tab each become a question mark, while the printable "[2J"
    // between them stays.
    const std::string quoted = "C:OLD?[2J?X.SSW";
    files->Store().Put(hostile, {1, 2, 3});
    files->Store().Put("C:NEW.SSW", {1, 2, 3});
    MakeUnit({}, true);
    if (HasFatalFailure())
        return;
    std::vector<std::string> asked;
    // The first round names no file, so it is answered with No. The file is still there to be
    // asked about in the second round.
    unit->SetMessageHistory(std::make_unique<AnswersYesFor>(std::vector<std::string>{}, asked));
    EXPECT_TRUE(unit->DeleteOldUnitFiles("C", "SSW", "firmware", "C:NEW.SSW", true));
    // The answer has to look for the quoted form, because that is what the question contains.
    unit->SetMessageHistory(std::make_unique<AnswersYesFor>(std::vector<std::string>{quoted}, asked));
    // A text of the caller's own replaces the usual question, and the quoted name takes the place
    // of %s.
    EXPECT_TRUE(unit->DeleteOldUnitFiles("C", "SSW", "firmware", "C:NEW.SSW", true,
                                         "There is an old firmware file available (%s).\nDo you want to delete the "
                                         "old file ?"));
    // Two rounds give one question each, so the current file C:NEW.SSW was never offered. The
    // count is asserted first because the entries are read by index.
    ASSERT_EQ(asked.size(), 2u) << testing::PrintToString(asked);
    EXPECT_EQ(asked[0], "There is an old firmware file available (" + quoted +
                            ").\nDo you want to delete the old file ( recommended )?");
    EXPECT_EQ(asked[1],
              "There is an old firmware file available (" + quoted + ").\nDo you want to delete the old file ?");
    // The file disappears under its raw name. Had the quoted form been sent to the unit, no file
    // would have matched and this wait would run out.
    ASSERT_TRUE(PumpUntil([&] { return !files->Store().Exists(hostile); }, 30000ms));
    EXPECT_TRUE(files->Store().Exists("C:NEW.SSW"));
}

TEST(ConfigurationSheetCaption, NamesTheUnitAndThePreset)
{
    struct Case {
        const char* unitName;
        const char* preset;
        const char* caption;
    };
    const Case cases[] = {
        {"", "", "Configuration"},
        {"Studio", "", "Studio - Configuration"},
        {"", "EVENING.CFG", "Preset: EVENING.CFG"},
        {"Studio", "EVENING.CFG", "Studio - Preset: EVENING.CFG"},
    };
    for (const Case& c : cases) {
        std::string caption;
        UnitServices services;
        services.dialogs.runConfigurationSheet = [&](CKplBase&, const ConfigurationSheetRequest& request,
                                                     CConfigBaseType&, bool, bool&) {
            caption = request.caption;
            // An answer other than kConfigurationSheetOk, so the call below returns false. Only
            // the caption matters here.
            return 2;
        };
        CQx4 unit(std::move(services));
        unit.CreateDataModel();
        // The name in the caption comes from the configuration handed over, not from the unit's
        // own, whose name is not set here.
        CQx4ConfigBase preset;
        preset.unitName.GetValue() = c.unitName;
        // An empty preset name goes with mode -1, the unit's own configuration, and any other with
        // mode 2. The extension is "CFG" in both cases and does not show in the caption by itself.
        EXPECT_FALSE(unit.OpenConfigurationDialog(std::string(c.preset).empty() ? -1 : 2, c.preset, "CFG", preset, {}));
        EXPECT_EQ(caption, c.caption);
    }
}

} // namespace
