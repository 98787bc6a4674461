// The caller windows as the operator uses them, on a real SQLite caller
// database: the search bar, the telephone-book pane of the dial dialog with
// the caller editor, the last-calls panel with its filter, the number
// selection dialog and the database page. Timers run on a hand-stepped
// clock. Screenshots go to screenshots/caller_*.png.
#include "ui/operator/call_dlg.h"
#include "ui/operator/caller_db_notifications.h"
#include "ui/operator/edit_caller_dlg.h"
#include "ui/operator/filter_range_sel.h"
#include "ui/operator/last_calls_dlg.h"
#include "ui/operator/num_pad_rules.h"
#include "ui/operator/pp_database.h"
#include "ui/operator/search_bar_dlg.h"
#include "ui/operator/select_caller_dlg.h"
#include "ui/operator/select_number_dlg.h"
#include "ui/operator/subdlg_database_sql.h"
#include "ui/operator/tel_book_dlg.h"

#include "app/profile_storage.h"
#include "app/ui/button_menu_dlg.h"
#include "app/ui/message_box_types.h"
#include "app/ui/vex_tcx_msg_box.h"
#include "callerdb/call_history_text.h"
#include "callerdb/caller_form.h"
#include "callerdb/number_type_kinds.h"
#include "callerdb/number_type_text.h"
#include "callerdb/sql_caller_database.h"
#include "callerdb/sqlite_caller_database.h"
#include "callerdb/sqlite_connection.h"
#include "controls/drawing/rtf_reader.h"
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/report_list_classes.h"
#include "manual_clock.h"
#include "modal_script.h"
#include "platform/window.h"
#include "registers/qx4_config_base.h"
#include "support/operator_hands.h"
#include "support/temp_dir.h"
#include "unit/qx4.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace {

using namespace std::chrono_literals;
constexpr auto kBound = 20000ms; // a bound for a loaded machine

bool PumpUntil(const std::function<bool()>& done)
{
    return platform::PumpFor(kBound, done);
}

void Shoot(QWidget& window, const std::string& name)
{
    const std::string path = windowtest::ScreenshotPath("caller_" + name + ".png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(window.grab().save(QString::fromStdString(path))) << path;
}

// The SQLite back end with a window into what it is asked, and writes or
// deletes that can be made to fail.
class WatchedDatabase : public CQx4SqliteDatabase {
public:
    std::vector<std::string> searches;
    std::atomic<bool> failWrites{false};
    std::atomic<bool> failDeletes{false};
    std::string waitingText;

    std::string GetWaitingText() const override { return waitingText; }

    using CQx4SqliteDatabase::FillTelBookCombo;
    bool FillTelBookCombo(std::string_view text, std::vector<TelBookListRow>& rows, std::string& why) override
    {
        searches.emplace_back(text);
        return CDatabase::FillTelBookCombo(text, rows, why);
    }
    bool HandleWriteCaller(CDbMessageData& request) override
    {
        return !failWrites && CQx4SqliteDatabase::HandleWriteCaller(request);
    }
    // A search the database fails, with the reason a server gives.
    std::atomic<bool> failSearches{false};
    bool HandleFillTelBook(CDbMessageData& request) override
    {
        if (!failSearches)
            return CQx4SqliteDatabase::HandleFillTelBook(request);
        request.m_failure = "canceling statement due to statement timeout";
        return false;
    }
    // A list of the call history that fails as the server back end's does:
    // its rows go with it.
    std::atomic<bool> failHistoryLists{false};
    bool HandleFillCallHistory(CDbMessageData& request) override
    {
        if (!failHistoryLists)
            return CQx4SqliteDatabase::HandleFillCallHistory(request);
        request.TakeOwnedData().reset();
        return false;
    }
    bool HandleDeleteCaller(CDbMessageData& request) override
    {
        {
            const std::lock_guard lock(m_lock);
            m_deleted.push_back(request.m_value);
        }
        return !failDeletes && CQx4SqliteDatabase::HandleDeleteCaller(request);
    }
    std::vector<std::int32_t> Deleted()
    {
        const std::lock_guard lock(m_lock);
        return m_deleted;
    }

private:
    std::mutex m_lock;
    std::vector<std::int32_t> m_deleted;
};

// While it lives and is armed, each run of a statement whose text starts with
// the given one fails as an interrupted statement does, on every connection
// opened after it was made; all other statements run as they are.
class StatementFault {
public:
    explicit StatementFault(std::string textStart)
    {
        Start() = std::move(textStart);
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Install));
    }
    ~StatementFault()
    {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Install));
        armed = false;
    }
    StatementFault(const StatementFault&) = delete;
    StatementFault& operator=(const StatementFault&) = delete;

    static inline std::atomic<bool> armed{false};

private:
    static std::string& Start()
    {
        static std::string start;
        return start;
    }
    static int Install(sqlite3* db, char** /*error*/, const sqlite3_api_routines* /*api*/)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &OnStatement, nullptr);
        return SQLITE_OK;
    }
    // The engine looks for an interrupt right after the statement's start.
    static int OnStatement(unsigned /*kind*/, void* /*context*/, void* statement, void* text)
    {
        if (armed && std::string_view(static_cast<const char*>(text)).starts_with(Start()))
            sqlite3_interrupt(sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement)));
        return 0;
    }
};

// Keeps the commands (with their parameters) posted to it.
class CommandSink : public QWidget, public platform::Window {
public:
    std::vector<std::pair<std::uint32_t, std::intptr_t>> commands;
    std::function<void(std::uint32_t)> onCommand;

protected:
    void OnCommand(std::uint32_t id, std::intptr_t param) override
    {
        commands.emplace_back(id, param);
        if (onCommand)
            onCommand(id);
    }
};

class CallerWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
        gui.settings = &store;
        db.SetPath((folders.Root() / "caller.mdb").string(), 0);
        db.ApplyNumberTypes(CallerDbConfig{}, 0, 0);
        ASSERT_TRUE(db.Start());
        ASSERT_TRUE(PumpUntil([&] { return db.IsOpen(); }));
    }
    void TearDown() override { db.Stop(); }

    // The search bar on the database, as its parent window shows it, its
    // one-second wait on the test's clock.
    void ShowSearchBar(CommandSink& parent, CSearchBarDlg& bar)
    {
        parent.resize(400, 500);
        parent.show();
        bar.SetDatabase(&db);
        bar.SetTimerFactory(clock.TimerFactory());
        bar.setWindowFlags(Qt::Widget);
        ASSERT_TRUE(bar.Create(CSearchBarDlg::kTemplateId, &parent));
        bar.show();
    }

    std::int32_t AddCaller(const std::string& name, const std::string& firstName,
                           const std::vector<std::string>& numbers)
    {
        CCallerInfo caller;
        caller.m_name = name;
        caller.m_firstName = firstName;
        std::vector<CallerNumberEntry> entries;
        entries.reserve(numbers.size());
        for (const std::string& number : numbers)
            entries.push_back({number, "Private", number_type_id::kPrivate, 0});
        SetCallerNumbers(caller, entries);
        caller.m_number = numbers.front();
        caller.m_state = caller_record::kEdited;
        EXPECT_TRUE(db.WriteCallerSync(caller));
        return caller.m_callerId;
    }
    CCallerInfo Stored(std::int32_t callerId)
    {
        CCallerInfo found;
        db.FindCaller(db_lookup::kByCallerId, "", callerId, false, -1, found);
        return found;
    }
    // The pane as a child of parent, with the caller found by the search loaded.
    std::unique_ptr<CTelBookDlg> OpenBookOn(CommandSink& parent, const std::string& search)
    {
        auto book = std::make_unique<CTelBookDlg>(&parent, gui);
        book->SetDatabase(&db);
        book->SetTimerFactory(clock.TimerFactory());
        book->setWindowFlags(Qt::Widget);
        EXPECT_TRUE(book->Create(CTelBookDlg::kTemplateId, &parent));
        parent.resize(book->size());
        parent.show();
        book->show();
        // Focus moves between the form's fields only in the active window;
        // a window left active by an earlier test must not keep that.
        parent.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&parent));
        Type(book->SearchBar().SearchEdit(), search);
        clock.Advance(1000);
        EXPECT_TRUE(PumpUntil([&] { return book->IsDetailView(); }));
        return book;
    }
    void Type(QWidget& edit, const std::string& text)
    {
        for (const char c : text) {
            QTest::keyClick(&edit, c);
            clock.Advance(300);
        }
    }

    windowtest::LanguageResources resources;
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    GuiServices gui;
    WatchedDatabase db;
    testsupport::ManualClock clock;
};

std::intptr_t LastParam(const CommandSink& sink, std::uint32_t id)
{
    for (auto it = sink.commands.rbegin(); it != sink.commands.rend(); ++it) {
        if (it->first == id)
            return it->second;
    }
    return -1;
}

// ---- the search bar ----

TEST_F(CallerWindows, SearchBarSearchesOneSecondAfterTheLastKey)
{
    AddCaller("Meyer", "Anna", {"0301"});
    AddCaller("Meyer", "Bernd", {"0302"});
    const std::int32_t schulz = AddCaller("Schulz", "Carla", {"0303"});
    CommandSink parent;
    CSearchBarDlg bar(&parent, gui);
    ASSERT_NO_FATAL_FAILURE(ShowSearchBar(parent, bar));

    Type(bar.SearchEdit(), "Sch");
    clock.Advance(999 - 300);
    EXPECT_TRUE(db.searches.empty()) << "no search before a second has passed";
    clock.Advance(1);
    ASSERT_EQ(db.searches, std::vector<std::string>{"TEL|Sch"});
    ASSERT_TRUE(PumpUntil([&] { return LastParam(parent, CSearchBarDlg::kFoundOne) != -1; }));
    EXPECT_EQ(LastParam(parent, CSearchBarDlg::kFoundOne), schulz);

    // Typed while the bar is then hidden: the search waits until it is seen.
    bar.SearchEdit().clear();
    Type(bar.SearchEdit(), "Meyer");
    bar.hide();
    clock.Advance(3000);
    EXPECT_EQ(db.searches.size(), 1u);
    bar.show();
    clock.Advance(1000);
    ASSERT_TRUE(PumpUntil([&] { return LastParam(parent, CSearchBarDlg::kFoundCount) != -1; }));
    EXPECT_EQ(LastParam(parent, CSearchBarDlg::kFoundCount), 2);
    EXPECT_EQ(bar.List().count(), 2);
    Shoot(bar, "search_bar");

    // The operator picks one: the parent hears 40096 and the id is readable.
    QTest::mouseClick(bar.List().viewport(), Qt::LeftButton, {},
                      bar.List().visualItemRect(bar.List().item(1)).center());
    ASSERT_TRUE(PumpUntil([&] { return LastParam(parent, CSearchBarDlg::kPicked) != -1; }));
    EXPECT_EQ(bar.GetSelectedCallerId(), bar.List().GetItemData(1));

    // An empty text empties the list without asking the database.
    const std::size_t asked = db.searches.size();
    bar.SearchEdit().clear();
    clock.Advance(1000);
    EXPECT_EQ(db.searches.size(), asked);
    EXPECT_EQ(bar.List().count(), 0);
}

// A search the database fails shows that it failed and why in the list's
// place: no caller is the answer, and the line cannot be picked.
TEST_F(CallerWindows, SearchBarSaysASearchFailedAndWhy)
{
    AddCaller("Meyer", "Anna", {"0301"});
    CommandSink parent;
    CSearchBarDlg bar(&parent, gui);
    ASSERT_NO_FATAL_FAILURE(ShowSearchBar(parent, bar));

    db.failSearches = true;
    Type(bar.SearchEdit(), "Mey");
    clock.Advance(1000);
    ASSERT_TRUE(PumpUntil([&] { return LastParam(parent, CSearchBarDlg::kFoundCount) != -1; }));
    EXPECT_EQ(LastParam(parent, CSearchBarDlg::kFoundCount), 0);
    EXPECT_EQ(LastParam(parent, CSearchBarDlg::kFoundOne), -1);
    std::string shown;
    for (int row = 0; row < bar.List().count(); ++row)
        shown += (row == 0 ? "" : " ") + bar.List().item(row)->text().toStdString();
    EXPECT_EQ(shown, "Search failed: canceling statement due to statement timeout");
    Shoot(bar, "search_bar_failed");
    ASSERT_GE(bar.List().count(), 2);
    QTest::mouseClick(bar.List().viewport(), Qt::LeftButton, {},
                      bar.List().visualItemRect(bar.List().item(1)).center());
    // Nothing is posted for it: the events of the click are run and nothing comes.
    platform::PumpFor(200ms, [] { return false; });
    EXPECT_EQ(LastParam(parent, CSearchBarDlg::kPicked), -1);
    EXPECT_EQ(bar.GetSelectedCallerId(), -1);

    // The cause gone, the same search finds the caller.
    db.failSearches = false;
    Type(bar.SearchEdit(), "e");
    clock.Advance(1000);
    ASSERT_TRUE(PumpUntil([&] { return bar.List().count() == 1 && bar.List().GetItemData(0) > 0; }));
    EXPECT_EQ(bar.List().item(0)->text().toStdString(), "Meyer, Anna");
}

// ---- the telephone-book pane of the dial dialog ----

TEST_F(CallerWindows, PhoneBookLoadsASingleHitAndShowsSeveralAsAnEmptyForm)
{
    const std::int32_t schulz = AddCaller("Schulz", "Carla", {"0303", "0172555"});
    AddCaller("Meyer", "Anna", {"0301"});
    AddCaller("Meyer", "Bernd", {"0302"});
    CCallDlg dialog(CCallDlg::kTemplateWithPhoneBook, nullptr, gui);
    dialog.PhoneBook().SetDatabase(&db);
    dialog.PhoneBook().SetTimerFactory(clock.TimerFactory());
    windowtest::RunModalScript(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            ASSERT_TRUE(dialog.HasPhoneBook());
            CTelBookDlg& book = dialog.PhoneBook();
            // The dial dialog opens with "*" as number and search text.
            EXPECT_EQ(dialog.GetNumber(), "*");
            EXPECT_EQ(book.SearchBar().SearchEdit().text(), "*");
            book.SearchBar().SearchEdit().clear();
            Type(book.SearchBar().SearchEdit(), "Schulz");
            clock.Advance(1000);
            ASSERT_TRUE(PumpUntil([&] { return book.IsDetailView(); }));
            EXPECT_EQ(book.Record().m_callerId, schulz);
            EXPECT_EQ(book.Edit(CTelBookDlg::kNameId).text(), "Schulz");
            EXPECT_TRUE(book.NumberBar().isVisible());
            EXPECT_FALSE(book.SearchBar().isVisible());
            EXPECT_EQ(book.NumberBar().List().count(), 2);
            EXPECT_TRUE(book.Button(CTelBookDlg::kEditId).isEnabled());
            EXPECT_FALSE(book.Button(CTelBookDlg::kSaveId).isEnabled());
            Shoot(dialog, "dial_phone_book_detail");

            QTest::mouseClick(&book.Button(CTelBookDlg::kBackId), Qt::LeftButton);
            EXPECT_TRUE(book.SearchBar().isVisible());
            book.SearchBar().SearchEdit().clear();
            Type(book.SearchBar().SearchEdit(), "Meyer");
            clock.Advance(1000);
            ASSERT_TRUE(PumpUntil([&] { return book.Record().m_state == caller_record::kHasRecord; }));
            EXPECT_EQ(book.Edit(CTelBookDlg::kNameId).text(), "");
            Shoot(dialog, "dial_phone_book_search");

            // Picking a number in a loaded caller's number bar calls it.
            book.SearchBar().SearchEdit().clear();
            Type(book.SearchBar().SearchEdit(), "Schulz");
            clock.Advance(1000);
            ASSERT_TRUE(PumpUntil([&] { return book.IsDetailView(); }));
            CListBoxXP2F& numbers = book.NumberBar().List();
            QTest::mouseClick(numbers.viewport(), Qt::LeftButton, {}, numbers.visualItemRect(numbers.item(1)).center());
        });
    EXPECT_EQ(dialog.GetNumber(), "0172555");
}

// Right to left, the dial dialog opens mirrored: the phone book left of the
// keypad. The search follows the switches handed in only while HD is available.
TEST_F(CallerWindows, MirroredDialDialogAndItsSearchSwitches)
{
    store.SetInt("GUI", "RtlLayout", 1);
    CCallDlg dialog(CCallDlg::kTemplateWithPhoneBook, nullptr, gui);
    dialog.PhoneBook().SetDatabase(&db);
    dialog.PhoneBook().SetTimerFactory(clock.TimerFactory());
    dialog.Configure(true, 0, true, 0);
    windowtest::RunModalScript(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            EXPECT_EQ(dialog.GetTemplateId(), 929u);
            ASSERT_TRUE(dialog.HasPhoneBook());
            EXPECT_LE(dialog.PhoneBook().geometry().right(), dialog.Key(numpad::kKeyClear).geometry().left());
            EXPECT_LT(dialog.Key(901).x(), dialog.Key(903).x()); // the digits keep their order
            dialog.SetSearchMode(false, true);
            EXPECT_FALSE(dialog.PhoneBook().SearchBar().SearchesOrdinary());
            EXPECT_TRUE(dialog.PhoneBook().SearchBar().SearchesHd());
            Shoot(dialog, "dial_mirrored");
            dialog.done(CCallDlg::kResultClosed);
        });

    store.SetInt("GUI", "RtlLayout", 0);
    CCallDlg plain(CCallDlg::kTemplateWithPhoneBook, nullptr, gui);
    plain.PhoneBook().SetDatabase(&db);
    plain.PhoneBook().SetTimerFactory(clock.TimerFactory());
    windowtest::RunModalScript(
        plain, [&] { return plain.DoModal(); },
        [&] {
            EXPECT_EQ(plain.GetTemplateId(), 908u);
            plain.SetSearchMode(false, true); // without HD: by name only
            EXPECT_TRUE(plain.PhoneBook().SearchBar().SearchesOrdinary());
            EXPECT_FALSE(plain.PhoneBook().SearchBar().SearchesHd());
            plain.done(CCallDlg::kResultClosed);
        });
}

// The dial dialog opens its phone book with "*": every caller is listed, up to
// the search's row cap, before the operator types anything.
TEST_F(CallerWindows, DialDialogOpensItsPhoneBookListingEveryCaller)
{
    const std::int32_t meyer = AddCaller("Meyer", "Anna", {"0301"});
    const std::int32_t schulz = AddCaller("Schulz", "Carla", {"0303"});
    const std::int32_t adler = AddCaller("Adler", "Bernd", {"0172555"});
    CCallDlg dialog(CCallDlg::kTemplateWithPhoneBook, nullptr, gui);
    dialog.PhoneBook().SetDatabase(&db);
    dialog.PhoneBook().SetTimerFactory(clock.TimerFactory());
    const int result = windowtest::RunModalScript(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            CTelBookDlg& book = dialog.PhoneBook();
            ASSERT_EQ(book.SearchBar().SearchEdit().text(), "*");
            clock.Advance(1000);
            CListBoxXP& list = book.SearchBar().List();
            ASSERT_TRUE(PumpUntil([&] { return list.count() == 3; })) << list.count();
            EXPECT_EQ(db.searches, std::vector<std::string>{"TEL|*"});
            const std::vector<std::intptr_t> listed = {list.GetItemData(0), list.GetItemData(1), list.GetItemData(2)};
            EXPECT_EQ(listed, (std::vector<std::intptr_t>{adler, meyer, schulz}));
            Shoot(dialog, "dial_phone_book_everyone");

            // A wildcard inside a word narrows the list.
            book.SearchBar().SearchEdit().clear();
            Type(book.SearchBar().SearchEdit(), "M*er");
            clock.Advance(1000);
            ASSERT_TRUE(PumpUntil([&] { return book.IsDetailView(); }));
            EXPECT_EQ(book.Record().m_callerId, meyer);
            QTest::mouseClick(&dialog.CloseButton(), Qt::LeftButton);
        });
    EXPECT_EQ(result, CCallDlg::kResultClosed);
}

TEST_F(CallerWindows, EditorSavesACallerWithFiveNumbersAndReadsBackFive)
{
    const std::int32_t id = AddCaller("Kramer", "Eva", {"0401", "0402", "0403", "0404", "0405"});
    CommandSink parent;
    const std::unique_ptr<CTelBookDlg> pane = OpenBookOn(parent, "Kramer");
    ASSERT_TRUE(pane->IsDetailView());
    CTelBookDlg& book = *pane;
    ASSERT_EQ(book.Record().m_numbers.GetPartCount(), 5);

    book.SetEditorRunner([&](CEditCallerDlg& editor) {
        editor.setWindowFlags(Qt::Widget);
        editor.Create(CEditCallerDlg::kTemplateId, nullptr);
        editor.show();
        EXPECT_EQ(editor.NumberEdit(2).text(), "0403");
        // The topic takes line breaks: Enter starts a new line.
        editor.TopicEdit().setFocus();
        QTest::keyClicks(&editor.TopicEdit(), "calls on Fridays");
        QTest::keyClick(&editor.TopicEdit(), Qt::Key_Return);
        QTest::keyClicks(&editor.TopicEdit(), "quiz");
        QTest::keyClicks(&editor.NumberEdit(1), "9"); // 0402 becomes 04029
        Shoot(editor, "editor");
        QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
        return editor.result();
    });
    QTest::mouseClick(&book.Button(CTelBookDlg::kEditId), Qt::LeftButton);

    const CCallerInfo stored = Stored(id);
    ASSERT_EQ(stored.m_numbers.GetPartCount(), 5);
    for (const char* number : {"0401", "04029", "0403", "0404", "0405"})
        EXPECT_GE(stored.m_numbers.FindPart(number, true), 0) << number;
    EXPECT_LT(stored.m_numbers.FindPart("0402", true), 0);
    EXPECT_EQ(stored.m_topic, "calls on Fridays\nquiz");
    EXPECT_EQ(book.Record().m_state, caller_record::kFound);
    // The pane shows both lines, and the search finds the second as a word.
    EXPECT_EQ(book.TopicEdit().Text(), "calls on Fridays\nquiz");
    Shoot(parent, "phone_book_topic_lines");
    std::vector<TelBookListRow> rows;
    ASSERT_TRUE(db.FillTelBookCombo("TEL|quiz", rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].callerId, id);
}

// Edit shows each number's own type, and a slot without a number offers the
// type New offers there: Private, Mobile, Office.
TEST_F(CallerWindows, EditorShowsTheNumbersTypesAndOffersNewTypesForEmptySlots)
{
    const std::int32_t id = AddCaller("Kramer", "Eva", {"0401"});
    CommandSink parent;
    const std::unique_ptr<CTelBookDlg> pane = OpenBookOn(parent, "Kramer");
    ASSERT_TRUE(pane->IsDetailView());
    CTelBookDlg& book = *pane;
    const std::vector<std::string> offered = {"Private", "Mobile", "Office"};
    std::vector<std::vector<std::string>> shown;
    int runs = 0;
    book.SetEditorRunner([&](CEditCallerDlg& editor) {
        editor.setWindowFlags(Qt::Widget);
        editor.Create(CEditCallerDlg::kTemplateId, nullptr);
        editor.show();
        std::vector<std::string> captions;
        captions.reserve(kCallerFormNumberCount);
        for (int slot = 0; slot < kCallerFormNumberCount; ++slot)
            captions.push_back(editor.TypeButton(slot).GetWindowText());
        shown.push_back(captions);
        if (++runs > 1) {
            if (runs == 2)
                Shoot(editor, "editor_number_types");
            return static_cast<int>(IDCANCEL);
        }
        // The two empty slots get numbers of the types they offer.
        QTest::keyClicks(&editor.NumberEdit(1), "0402");
        QTest::keyClicks(&editor.NumberEdit(2), "0403");
        QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
        return editor.result();
    });
    QTest::mouseClick(&book.Button(CTelBookDlg::kEditId), Qt::LeftButton);
    const CCallerInfo stored = Stored(id);
    std::vector<std::string> storedTypes;
    storedTypes.reserve(static_cast<std::size_t>(stored.m_numberTypes.GetPartCount()));
    for (int i = 0; i < stored.m_numberTypes.GetPartCount(); ++i)
        storedTypes.push_back(stored.m_numberTypes.GetPart(i));
    EXPECT_EQ(storedTypes, offered);
    QTest::mouseClick(&book.Button(CTelBookDlg::kEditId), Qt::LeftButton);
    QTest::mouseClick(&book.Button(CTelBookDlg::kNewId), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], offered) << "one number";
    EXPECT_EQ(shown[1], offered) << "three numbers";
    EXPECT_EQ(shown[2], offered) << "new";
}

// The topic takes as many characters as a caller's row and the unit's record
// were made for: a paste adds what fits and says what it left out, typing
// stops at the bound, and the caller is saved with the topic the edit shows.
TEST_F(CallerWindows, TopicEditStopsAtItsBound)
{
    const std::int32_t id = AddCaller("Kramer", "Eva", {"0401"});
    CommandSink parent;
    const std::unique_ptr<CTelBookDlg> pane = OpenBookOn(parent, "Kramer");
    ASSERT_TRUE(pane->IsDetailView());
    CTelBookDlg& book = *pane;
    const std::string pasted = std::string(300, 'x') + "\n" + std::string(299, 'y');
    const std::string kept = pasted.substr(0, caller_record::kTopicLimit);

    book.SetEditorRunner([&](CEditCallerDlg& editor) {
        editor.setWindowFlags(Qt::Widget);
        editor.Create(CEditCallerDlg::kTemplateId, nullptr);
        editor.show();
        editor.TopicEdit().setFocus();
        QApplication::clipboard()->setText(QString::fromStdString(pasted));
        QTest::keyClick(&editor.TopicEdit(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(editor.TopicEdit().Text(), kept);
        // The cut is said beside the text.
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(),
                  QStringLiteral("Only 512 characters fit here: the last 88 characters of the text were left out."));
        QTest::keyClicks(&editor.TopicEdit(), "more");
        QTest::keyClick(&editor.TopicEdit(), Qt::Key_Return);
        EXPECT_EQ(editor.TopicEdit().Text(), kept);
        // Room made by deleting takes typing again.
        QTest::keyClick(&editor.TopicEdit(), Qt::Key_Backspace);
        QTest::keyClicks(&editor.TopicEdit(), "zz");
        EXPECT_EQ(editor.TopicEdit().Text(), kept.substr(0, kept.size() - 1) + "z");
        Shoot(editor, "editor_topic_bound");
        QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
        return editor.result();
    });
    QTest::mouseClick(&book.Button(CTelBookDlg::kEditId), Qt::LeftButton);
    EXPECT_EQ(Stored(id).m_topic, kept.substr(0, kept.size() - 1) + "z");

    // The pane's own topic edit keeps the same bound.
    book.TopicEdit().setFocus();
    book.TopicEdit().moveCursor(QTextCursor::End);
    QTest::keyClicks(&book.TopicEdit(), "more");
    EXPECT_EQ(book.TopicEdit().Text().size(), static_cast<std::size_t>(caller_record::kTopicLimit));
}

// The caller record keeps no birthday: the field of the editor and of the
// phone book's own form says so and takes neither typing nor a paste, so
// nothing the operator enters there is lost on OK, and the caller is stored
// as it was.
TEST_F(CallerWindows, BirthdayFieldSaysItIsNotStoredAndTakesNothing)
{
    const std::int32_t id = AddCaller("Kramer", "Eva", {"0401"});
    const CCallerInfo before = Stored(id);
    CommandSink parent;
    const std::unique_ptr<CTelBookDlg> pane = OpenBookOn(parent, "Kramer");
    ASSERT_TRUE(pane->IsDetailView());
    CTelBookDlg& book = *pane;
    const auto triesTheField = [](QWidget& form, CFocusEditExCtrl& birthday) {
        EXPECT_EQ(birthday.GetCueText().trimmed(), QStringLiteral("Not stored"));
        EXPECT_TRUE(birthday.toolTip().startsWith(QStringLiteral("Birthday: not stored")));
        QTest::mouseClick(&birthday, Qt::LeftButton);
        QTest::keyClicks(&birthday, "15.03.1990");
        QApplication::clipboard()->setText(QStringLiteral("15.03.1990"));
        QTest::keyClick(&birthday, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(birthday.text(), QString());
        EXPECT_NE(form.focusWidget(), &birthday);
    };
    triesTheField(book, book.Edit(CTelBookDlg::kBirthdayId));
    Shoot(book, "tel_book_birthday");
    book.SetEditorRunner([&](CEditCallerDlg& editor) {
        editor.setWindowFlags(Qt::Widget);
        editor.Create(CEditCallerDlg::kTemplateId, nullptr);
        editor.show();
        triesTheField(editor, editor.BirthdayEdit());
        Shoot(editor, "editor_birthday");
        QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
        return editor.result();
    });
    QTest::mouseClick(&book.Button(CTelBookDlg::kEditId), Qt::LeftButton);
    const CCallerInfo after = Stored(id);
    EXPECT_TRUE(after.IsEqual(before)) << after.m_name << " " << after.m_firstName << " " << after.m_topic;
}

// In the caller selection a caller stored through New or Edit is the one
// chosen: the dialog ends with 1 and gives that caller; an editor that is
// cancelled leaves the dialog open.
TEST_F(CallerWindows, SelectCallerEndsWithTheCallerStoredByNewOrEdit)
{
    const std::int32_t kramer = AddCaller("Kramer", "Eva", {"0401"});
    struct Case {
        int button;
        const char* name;
    };
    for (const Case c : {Case{CTelBookDlg::kNewId, "Neumann"}, Case{CTelBookDlg::kEditId, "Kramer-Lang"}}) {
        SCOPED_TRACE(c.name);
        CSelectCallerDlg dialog(nullptr, gui);
        dialog.SetDatabase(&db);
        dialog.SetTimerFactory(clock.TimerFactory());
        int editorRuns = 0;
        dialog.SetEditorRunner([&](CEditCallerDlg& editor) {
            // The first run is cancelled, the second stores the caller.
            if (++editorRuns == 1)
                return static_cast<int>(IDCANCEL);
            editor.record.m_name = c.name;
            if (c.button == CTelBookDlg::kNewId) {
                SetCallerNumbers(editor.record, {{"0409", "Private", number_type_id::kPrivate, 0}});
                editor.record.m_number = "0409";
            }
            return static_cast<int>(IDOK);
        });
        const int result = windowtest::RunModalScript(
            dialog, [&] { return dialog.DoModal(); },
            [&] {
                QTest::keyClicks(&dialog.SearchEdit(), "Kramer");
                ASSERT_TRUE(PumpUntil([&] {
                    clock.Advance(1000);
                    return dialog.SelectButton().isEnabled();
                }));
                QTest::mouseClick(&dialog.Button(c.button), Qt::LeftButton);
                EXPECT_TRUE(dialog.isVisible()) << "a cancelled editor chooses nothing";
                QTest::mouseClick(&dialog.Button(c.button), Qt::LeftButton);
            });
        EXPECT_EQ(result, CSelectCallerDlg::kResultSelected);
        CCallerInfo chosen;
        dialog.GetCallerInfo(chosen);
        EXPECT_EQ(chosen.m_name, c.name);
        EXPECT_GT(chosen.m_callerId, 0);
        EXPECT_EQ(chosen.m_callerId == kramer, c.button == CTelBookDlg::kEditId);
        EXPECT_EQ(Stored(chosen.m_callerId).m_name, c.name);
    }
}

// With the right-to-left setting the editor is the mirrored window: marks and
// names on the right, numbers on the left; it edits and saves as the other.
TEST_F(CallerWindows, EditorFollowsTheRightToLeftSetting)
{
    store.SetInt("GUI", "RtlLayout", 1);
    const std::int32_t id = AddCaller("Haddad", "Rana", {"0401"});
    CommandSink parent;
    const std::unique_ptr<CTelBookDlg> pane = OpenBookOn(parent, "Haddad");
    ASSERT_TRUE(pane->IsDetailView());
    unsigned shownTemplate = 0;
    pane->SetEditorRunner([&](CEditCallerDlg& editor) {
        shownTemplate = editor.GetTemplateId();
        editor.setWindowFlags(Qt::Widget);
        editor.Create(editor.GetTemplateId(), nullptr);
        editor.show();
        EXPECT_GT(editor.Mark(CEditCallerDlg::kGenderId).x(), editor.NameEdit().x());
        EXPECT_GT(editor.NameEdit().x(), editor.NumberEdit(0).x());
        EXPECT_EQ(editor.NameEdit().text(), "Haddad");
        editor.TopicEdit().setFocus();
        QTest::keyClicks(&editor.TopicEdit(), "morning show");
        Shoot(editor, "editor_rtl");
        // The mark's menu is mirrored too: the first state on the right.
        auto done = std::make_shared<bool>(false);
        testsupport::ActOnNextModal<CButtonMenuDlg>(
            [](CButtonMenuDlg& menu) {
                EXPECT_GT(menu.ItemButton(0).x(), menu.ItemButton(1).x());
                Shoot(menu, "editor_rtl_mark_menu");
                QTest::mouseClick(&menu.ItemButton(2), Qt::LeftButton);
            },
            done);
        QTest::mouseClick(&editor.Mark(CEditCallerDlg::kMoodId), Qt::LeftButton);
        EXPECT_TRUE(*done);
        QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
        return editor.result();
    });
    QTest::mouseClick(&pane->Button(CTelBookDlg::kEditId), Qt::LeftButton);
    EXPECT_EQ(shownTemplate, CEditCallerDlg::kRtlTemplateId);
    EXPECT_EQ(Stored(id).m_topic, "morning show");
    EXPECT_EQ(Stored(id).m_mood, 2) << "the third state, chosen in the mirrored menu";
}

TEST_F(CallerWindows, DeleteEntriesNeverDeletesTheEditedCaller)
{
    // Both own 0309 (an older file may hold such a pair); the look-up of the
    // number may name either of them.
    const std::int32_t kramer = AddCaller("Kramer", "Eva", {"0401", "0309"});
    const std::int32_t lang = AddCaller("Lang", "Udo", {"0309"});
    CommandSink parent;
    const std::unique_ptr<CTelBookDlg> pane = OpenBookOn(parent, "Kramer");
    ASSERT_TRUE(pane->IsDetailView());
    CTelBookDlg& book = *pane;

    std::string conflictText;
    book.SetMessageRunner([&](CVexTcxMsgBox& box) {
        conflictText = box.Message();
        return CTelBookDlg::kDeleteEntries;
    });
    book.SetEditorRunner([&](CEditCallerDlg& editor) {
        editor.Create(CEditCallerDlg::kTemplateId, nullptr);
        editor.ReadForm();
        return IDOK;
    });
    QTest::mouseClick(&book.Button(CTelBookDlg::kEditId), Qt::LeftButton);
    EXPECT_NE(conflictText.find("0309"), std::string::npos);
    for (const std::int32_t deleted : db.Deleted()) {
        EXPECT_GT(deleted, 0);
        EXPECT_NE(deleted, kramer);
    }
    EXPECT_EQ(Stored(kramer).m_callerId, kramer);
    (void)lang;
}

// The box for numbers in use names the numbers and their callers in bold, the
// rest plain; a "|" in a name shows as written.
TEST_F(CallerWindows, ConflictBoxShowsTheNumbersAndTheirCallersBold)
{
    AddCaller("Kramer", "Eva", {"0401"});
    AddCaller("Lang|Sohn", "Udo", {"0309"});
    AddCaller("Berg", "Ida", {"0310"});
    struct Case {
        std::vector<std::string> typed;
        std::string start;
        std::string numbers;
    };
    const Case cases[] = {
        {{"0309"}, "The number 0309 is already in use\nfor caller ", "0309"},
        {{"0309", "0310"}, "The numbers 0309 and 0310 are already in use\nfor caller ", "0309 and 0310"},
    };
    for (const Case& c : cases) {
        CommandSink parent;
        const std::unique_ptr<CTelBookDlg> pane = OpenBookOn(parent, "Kramer");
        ASSERT_TRUE(pane->IsDetailView());
        int runs = 0;
        pane->SetEditorRunner([&](CEditCallerDlg& editor) {
            if (runs++ > 0)
                return IDCANCEL; // back in the editor after "Change Number"
            editor.setWindowFlags(Qt::Widget);
            editor.Create(CEditCallerDlg::kTemplateId, nullptr);
            editor.show();
            for (std::size_t k = 0; k < c.typed.size(); ++k)
                QTest::keyClicks(&editor.NumberEdit(static_cast<int>(k) + 1), QString::fromStdString(c.typed[k]));
            QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
            return editor.result();
        });
        std::string rtf;
        pane->SetMessageRunner([&](CVexTcxMsgBox& box) {
            rtf = box.Message();
            return windowtest::RunModalScript(
                box, [&box] { return box.DoModal(); },
                [&] {
                    Shoot(box, "conflict_box_" + std::to_string(c.typed.size()));
                    box.done(CTelBookDlg::kChangeNumbers);
                });
        });
        QTest::mouseClick(&pane->Button(CTelBookDlg::kEditId), Qt::LeftButton);
        ASSERT_EQ(runs, 2);

        QTextDocument document;
        ASSERT_TRUE(SetDocumentFromRtf(document, rtf)) << rtf;
        const std::string plain = document.toPlainText().replace(QChar::ParagraphSeparator, '\n').toStdString();
        std::vector<std::string> bold;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                    bold.push_back(it.fragment().text().toStdString());
        ASSERT_EQ(bold.size(), 2u) << plain;
        EXPECT_EQ(bold[0], c.numbers);
        EXPECT_NE(bold[1].find("Lang|Sohn"), std::string::npos) << bold[1];
        EXPECT_EQ(plain.rfind(c.start + bold[1] +
                                  " !\n\nYou have to change the dial number or delete\nthe "
                                  "telephone book entr",
                              0),
                  0u)
            << plain;
        EXPECT_TRUE(plain.ends_with(" for " + bold[1] + " !")) << plain;
        EXPECT_EQ(document.begin().begin().fragment().charFormat().fontPointSize(), 16);
    }
}

TEST_F(CallerWindows, AFailedSaveOrDeleteIsShownAndTheFormStays)
{
    const std::int32_t id = AddCaller("Kramer", "Eva", {"0401"});
    CommandSink parent;
    const std::unique_ptr<CTelBookDlg> pane = OpenBookOn(parent, "Kramer");
    ASSERT_TRUE(pane->IsDetailView());
    CTelBookDlg& book = *pane;

    std::vector<std::string> shown;
    book.SetMessageRunner([&](CVexTcxMsgBox& box) {
        shown.push_back(box.Message());
        return IDYES;
    });
    // The operator changes the town and leaves the field: edited, Save enabled.
    QLineEdit& town = book.Edit(CTelBookDlg::kTownId);
    town.setFocus();
    QTest::keyClicks(&town, "Bonn");
    book.Edit(CTelBookDlg::kZipId).setFocus();
    // The focus leaves the field once the window system delivers it.
    ASSERT_TRUE(PumpUntil([&] { return book.Record().m_state == caller_record::kEdited; }));
    ASSERT_TRUE(book.Button(CTelBookDlg::kSaveId).isEnabled());

    db.failWrites = true;
    QTest::mouseClick(&book.Button(CTelBookDlg::kSaveId), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_NE(shown[0].find("could not be saved"), std::string::npos);
    EXPECT_EQ(town.text(), "Bonn");
    EXPECT_EQ(book.Record().m_state, caller_record::kEdited);
    EXPECT_TRUE(book.Button(CTelBookDlg::kSaveId).isEnabled());
    EXPECT_EQ(Stored(id).m_town, "");

    db.failWrites = false;
    QTest::mouseClick(&book.Button(CTelBookDlg::kSaveId), Qt::LeftButton);
    EXPECT_EQ(Stored(id).m_town, "Bonn");
    EXPECT_EQ(book.Record().m_state, caller_record::kFound);

    db.failDeletes = true;
    shown.clear();
    QTest::mouseClick(&book.Button(CTelBookDlg::kDeleteId), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 2U); // the question, then the failure
    EXPECT_NE(shown[0].find("Do you really want to delete"), std::string::npos);
    EXPECT_NE(shown[1].find("could not be deleted"), std::string::npos);
    EXPECT_EQ(book.Record().m_callerId, id);
    EXPECT_EQ(book.Edit(CTelBookDlg::kNameId).text(), "Kramer");
    EXPECT_EQ(Stored(id).m_callerId, id);
}

// The check for numbers in use fails, and only the check (its statement is
// stopped; a save would go through): nothing is stored, the operator is told
// why, and the edited caller stays on the form. Saving it again checks its
// numbers, so the number another caller holds brings the conflict question.
TEST_F(CallerWindows, AFailedNumberCheckStoresNothingAndTheEditedCallerStays)
{
    // The worker's connection is opened anew, with the fault in place.
    db.Stop();
    const StatementFault fault("SELECT 1 FROM QX4_PhoneNumbers WHERE PhoneNumber = ?");
    ASSERT_TRUE(db.Start());
    ASSERT_TRUE(PumpUntil([&] { return db.IsOpen(); }));
    const std::int32_t kramer = AddCaller("Kramer", "Eva", {"0401"});
    AddCaller("Lang", "Udo", {"0309"});
    CommandSink parent;
    const std::unique_ptr<CTelBookDlg> pane = OpenBookOn(parent, "Kramer");
    ASSERT_TRUE(pane->IsDetailView());
    CTelBookDlg& book = *pane;
    int runs = 0;
    book.SetEditorRunner([&](CEditCallerDlg& editor) {
        if (runs++ > 0)
            return IDCANCEL; // back in the editor after "Change Number"
        editor.setWindowFlags(Qt::Widget);
        editor.Create(CEditCallerDlg::kTemplateId, nullptr);
        editor.show();
        QTest::keyClicks(&editor.NumberEdit(1), "0309");
        QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
        return editor.result();
    });
    std::vector<std::string> shown;
    book.SetMessageRunner([&](CVexTcxMsgBox& box) {
        QTextDocument document;
        SetDocumentFromRtf(document, box.Message());
        shown.push_back(document.toPlainText().toStdString());
        return CTelBookDlg::kChangeNumbers;
    });
    const auto storedNumbers = [&] {
        std::vector<std::string> numbers;
        for (const CallerNumberEntry& entry : CallerNumbers(Stored(kramer)))
            numbers.push_back(entry.number);
        return numbers;
    };

    StatementFault::armed = true;
    QTest::mouseClick(&book.Button(CTelBookDlg::kEditId), Qt::LeftButton);
    StatementFault::armed = false;
    ASSERT_EQ(shown.size(), 1U) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0].rfind("The telephone book entry could not be saved.", 0), 0U) << shown[0];
    EXPECT_NE(shown[0].find("interrupted"), std::string::npos) << shown[0];
    EXPECT_EQ(book.Record().m_state, caller_record::kEdited);
    EXPECT_EQ(book.Record().m_numbers.GetPart(1), "0309");
    EXPECT_TRUE(book.Button(CTelBookDlg::kSaveId).isEnabled());
    Shoot(book, "tel_book_number_check_failed");
    EXPECT_EQ(storedNumbers(), std::vector<std::string>{"0401"});

    QTest::mouseClick(&book.Button(CTelBookDlg::kSaveId), Qt::LeftButton);
    ASSERT_EQ(shown.size(), 2U) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[1].rfind("The number 0309 is already in use", 0), 0U) << shown[1];
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(storedNumbers(), std::vector<std::string>{"0401"});
}

// ---- the last-calls panel ----

class LastCallsPanel : public CallerWindows, public ICallerDbNotificationTarget {
protected:
    void SetUp() override
    {
        CallerWindows::SetUp();
        sink.onCommand = [this](std::uint32_t id) {
            if (id == 40095)
                HandleCallerDbNotifications(db, *this);
        };
        db.SetNotifyTarget(sink.Handle(), 40095, 0);
    }
    void RequestCallerLookupOnAllLines() override {}
    void MergeCallerRecord(std::uint32_t, int, const CCallerInfo&) override {}
    void ShowDatabaseMessage(const std::string& text) override
    {
        if (!messagesExpected)
            ADD_FAILURE() << text;
        messages.push_back(text);
    }
    void RestartDatabase() override {}
    void ShowCallHistory(const std::vector<std::string>& rows, bool listed) override
    {
        if (panel)
            panel->ShowRows(rows, listed);
    }

    void AddCall(const std::string& number, const std::string& name, int seconds, int minutesAgo)
    {
        CallHistoryRecord record;
        record.number = number;
        record.name = name;
        record.end = platform::DateTime::Now().PlusDays(-minutesAgo / 1440.0);
        record.start = record.end.PlusDays(-seconds / 86400.0);
        ASSERT_TRUE(db.PostCallHistory(record));
    }

    CommandSink sink;
    std::unique_ptr<CLastCallsDlg> panel;
    bool messagesExpected = false;
    std::vector<std::string> messages; // the database's messages the operator saw
};

TEST_F(LastCallsPanel, ShowsTheCallsAndReloadsOnReports)
{
    AddCall("0301234", "Berger", 75, 30);
    AddCall("", "", 0, 20);
    AddCall("0171999", "", 3600 + 5, 1);
    std::vector<std::string> rows;
    ASSERT_TRUE(PumpUntil([&] { return db.FillCallHistory("", rows) && rows.size() == 3; }));

    panel = std::make_unique<CLastCallsDlg>(nullptr, gui);
    panel->SetDatabase(&db);
    panel->SetTimerFactory(clock.TimerFactory());
    std::string dialled;
    panel->SetDialTarget([&](const std::string& number) { dialled = number; });
    ASSERT_TRUE(panel->Create(CLastCallsDlg::kTemplateId, nullptr));
    panel->resize(320, 420);
    panel->show();
    panel->Reload(false);
    ASSERT_TRUE(PumpUntil([&] { return panel->List().count() == 3; }));
    // The latest start first.
    EXPECT_EQ(panel->RowTitle(0), "ANONYMOUS");
    EXPECT_NE(panel->RowDetail(0).find("\xCE\x94t: -"), std::string::npos);
    EXPECT_EQ(panel->RowTitle(1), "Berger");
    EXPECT_NE(panel->RowDetail(1).find("\xCE\x94t: 01:15"), std::string::npos);
    EXPECT_EQ(panel->RowTitle(2), "0171999");
    EXPECT_NE(panel->RowDetail(2).find("\xCE\x94t: 01:00:05"), std::string::npos);
    Shoot(*panel, "last_calls");

    QListWidget& list = panel->List();
    const QPoint berger = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, berger);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, berger);
    EXPECT_EQ(dialled, "0301234");

    // Another station's record: at once, and three more every 5 s.
    const int before = panel->RequestCount();
    panel->Reload(true);
    EXPECT_EQ(panel->RequestCount(), before + 1);
    EXPECT_TRUE(panel->IsTimerRunning());
    clock.Advance(5000);
    EXPECT_EQ(panel->RequestCount(), before + 2);
    clock.Advance(10000);
    EXPECT_EQ(panel->RequestCount(), before + 4);
    EXPECT_FALSE(panel->IsTimerRunning());
    clock.Advance(10000);
    EXPECT_EQ(panel->RequestCount(), before + 4);

    // With a filter chosen in the pop-up, another station's record changes nothing.
    panel->SetFilterRunner([&](CFilterRangeSel& popUp) {
        popUp.Create(CFilterRangeSel::kTemplateId, nullptr);
        popUp.show();
        Shoot(popUp, "last_calls_filter");
        QTest::mouseClick(&popUp.ModeButton(last_calls_filter::kYesterday), Qt::LeftButton);
        return popUp.result();
    });
    QTest::mouseClick(&panel->FilterButton(), Qt::LeftButton);
    EXPECT_EQ(panel->Filter().mode, last_calls_filter::kYesterday);
    EXPECT_EQ(panel->FilterLabel().text(), "Yesterday");
    // The list shows what the store has for yesterday (the test may run just after midnight).
    std::vector<std::string> yesterday;
    ASSERT_TRUE(db.FillCallHistory(panel->Filter().QueryText(false), yesterday));
    ASSERT_TRUE(PumpUntil([&] { return panel->List().count() == static_cast<int>(yesterday.size()); }));
    const int filtered = panel->RequestCount();
    panel->Reload(true);
    EXPECT_EQ(panel->RequestCount(), filtered);
    EXPECT_FALSE(panel->IsTimerRunning());
    panel->Reload(false);
    EXPECT_EQ(panel->RequestCount(), filtered + 1);

    // The shown panel keeps its place on the screen and its size when it goes.
    const QPoint at = panel->mapToGlobal(QPoint(0, 0));
    panel.reset();
    EXPECT_EQ(store.GetInt("GUI", "LastCX", -1), at.x());
    EXPECT_EQ(store.GetInt("GUI", "LastCY", -1), at.y());
    EXPECT_EQ(store.GetInt("GUI", "LastCCX", -1), 320);
    EXPECT_EQ(store.GetInt("GUI", "LastCCY", -1), 420);
}

// While the server is away, the panel says so and how many calls wait, in
// place of the filter's label; once all is written, the filter's label again.
TEST_F(LastCallsPanel, SaysWhileTheServerIsAwayAndHowManyCallsWait)
{
    panel = std::make_unique<CLastCallsDlg>(nullptr, gui);
    panel->SetDatabase(&db);
    panel->SetTimerFactory(clock.TimerFactory());
    ASSERT_TRUE(panel->Create(CLastCallsDlg::kTemplateId, nullptr));
    panel->resize(320, 420);
    panel->show();
    EXPECT_EQ(panel->FilterLabel().text(), "");

    db.waitingText = "Caller server away: 3 calls wait";
    clock.Advance(CLastCallsDlg::kStateMs);
    EXPECT_EQ(panel->FilterLabel().text().toStdString(), db.waitingText);
    Shoot(*panel, "last_calls_server_away");

    db.waitingText.clear();
    clock.Advance(CLastCallsDlg::kStateMs);
    EXPECT_EQ(panel->FilterLabel().text(), "");
}

// A list the database fails (the file's history table away while another
// program rebuilds it, or the server's answer without rows) empties the panel:
// the calls of the list before are not shown as if current. The label says
// the list failed until the next list comes.
TEST_F(LastCallsPanel, AFailedListEmptiesThePanelAndSaysSo)
{
    AddCall("0301234", "Berger", 75, 30);
    std::vector<std::string> rows;
    ASSERT_TRUE(PumpUntil([&] { return db.FillCallHistory("", rows) && rows.size() == 1; }));
    panel = std::make_unique<CLastCallsDlg>(nullptr, gui);
    panel->SetDatabase(&db);
    panel->SetTimerFactory(clock.TimerFactory());
    ASSERT_TRUE(panel->Create(CLastCallsDlg::kTemplateId, nullptr));
    panel->show();
    messagesExpected = true;
    const auto renameHistory = [&](const char* from, const char* to) {
        SqliteConnection other;
        ASSERT_TRUE(other.Open((folders.Root() / "caller.mdb").string(), false));
        ASSERT_TRUE(other.Execute(std::string("ALTER TABLE ") + from + " RENAME TO " + to));
    };
    const struct {
        const char* what;
        std::function<void(bool)> fail;
        std::string reason; // the database's message beside it
    } cases[] = {
        {"the file's table away",
         [&](bool on) {
             if (on)
                 renameHistory("QX4_History", "QX4_HistoryRebuilt");
             else
                 renameHistory("QX4_HistoryRebuilt", "QX4_History");
         },
         "no such table: QX4_History"},
        {"the server's answer", [&](bool on) { db.failHistoryLists = on; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        panel->Reload(false);
        ASSERT_TRUE(PumpUntil([&] { return panel->List().count() == 1; }));
        EXPECT_EQ(panel->FilterLabel().text(), "");

        c.fail(true);
        panel->Reload(false);
        EXPECT_TRUE(PumpUntil([&] { return panel->List().count() == 0; }));
        EXPECT_TRUE(PumpUntil([&] { return panel->FilterLabel().text() == "The call history could not be listed."; }))
            << panel->FilterLabel().text().toStdString();
        if (!c.reason.empty())
            EXPECT_TRUE(PumpUntil([&] {
                return std::ranges::any_of(messages, [&](const std::string& m) { return m.find(c.reason) != m.npos; });
            })) << ::testing::PrintToString(messages);
        Shoot(*panel, "last_calls_not_listed");
        c.fail(false);
        messages.clear();
    }
    panel->Reload(false);
    ASSERT_TRUE(PumpUntil([&] { return panel->List().count() == 1; }));
    EXPECT_EQ(panel->FilterLabel().text(), "");
}

TEST_F(LastCallsPanel, ABackwardsCustomRangeIsSwapped)
{
    panel = std::make_unique<CLastCallsDlg>(nullptr, gui);
    panel->SetDatabase(&db);
    ASSERT_TRUE(panel->Create(CLastCallsDlg::kTemplateId, nullptr));
    panel->SetFilterRunner([&](CFilterRangeSel& popUp) {
        popUp.Create(CFilterRangeSel::kTemplateId, nullptr);
        popUp.StartDay().setDate(QDate(2026, 12, 10));
        popUp.EndDay().setDate(QDate(2026, 12, 1));
        QTest::mouseClick(&popUp.CustomRangeButton(), Qt::LeftButton);
        return popUp.result();
    });
    QTest::mouseClick(&panel->FilterButton(), Qt::LeftButton);
    ASSERT_EQ(panel->Filter().mode, last_calls_filter::kCustomRange);
    EXPECT_TRUE(panel->Filter().start == platform::DateTime::FromParts(2026, 12, 1, 0, 0, 0));
    EXPECT_TRUE(panel->Filter().end == platform::DateTime::FromParts(2026, 12, 10, 23, 59, 59));
    // The range in the locale's date-and-time form.
    EXPECT_EQ(panel->FilterLabel().text().toStdString(),
              "From " + FormatLocaleDate(panel->Filter().start) + " to " + FormatLocaleDate(panel->Filter().end));
    EXPECT_NE(FormatLocaleDate(panel->Filter().start), FormatRecordDate(panel->Filter().start));
    panel.reset();
}

// ---- the number selection dialog ----

TEST_F(CallerWindows, SelectNumberKeepsItsBlanksAndTakesOnlyDialCharacters)
{
    CSelectNumberDlg dialog(nullptr, gui);
    const int result = windowtest::RunModalScript(
        dialog, [&] { return dialog.DoModal(); },
        [&] {
            QTest::mouseClick(&dialog.Key(numpad::kKeyClear), Qt::LeftButton);
            EXPECT_EQ(dialog.Edit().text(), "   ");
            QTest::keyClicks(&dialog.Edit(), "0a3+");
            EXPECT_EQ(dialog.Edit().text(), "   03+");
            QTest::mouseClick(&dialog.Key(905), Qt::LeftButton);
            // Pasted letters are dropped as typed ones are.
            dialog.Edit().insert("7b-9"); // as a paste inserts it
            EXPECT_EQ(dialog.Edit().text(), "   03+579");
            QTest::keyClick(&dialog.Edit(), Qt::Key_Backspace);
            QTest::keyClick(&dialog.Edit(), Qt::Key_Backspace);
            Shoot(dialog, "select_number");
            QTest::mouseClick(&dialog.SelectButton(), Qt::LeftButton);
        });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.number, "03+5");
}

// ---- the database page ----

class CountingStore : public CProfileStorage {
public:
    int saves = 0;
    bool Save(bool showErrors) override
    {
        ++saves;
        return CProfileStorage::Save(showErrors);
    }
};

TEST_F(CallerWindows, DatabasePageStoresOnlyWhatChanged)
{
    CountingStore settings;
    settings.SetLocation((folders.Root() / "page.dat").string(), 0);
    settings.Load(false);
    {
        CppDatabase page(&settings, 1);
        page.resize(460, 380);
        page.show();
        page.OnSetActive();
        // The first apply stores the default paths the page showed.
        EXPECT_TRUE(page.OnApply());
        EXPECT_EQ(settings.saves, 1);
        EXPECT_NE(settings.GetString("Database", "CallerDb", "").find("caller.mdb"), std::string::npos);
        Shoot(page, "database_page");
        EXPECT_TRUE(page.OnApply());
        EXPECT_EQ(settings.saves, 1) << "nothing changed, nothing saved";
        auto* path = dynamic_cast<QLineEdit*>(page.GetDlgItem(CppDatabase::kCallerDbId));
        ASSERT_NE(path, nullptr);
        path->clear();
        EXPECT_TRUE(page.OnApply());
        EXPECT_EQ(settings.GetString("Database", "CallerDb", "x"), "");
        EXPECT_EQ(settings.saves, 2);
    }
    CppDatabase again(&settings, 1);
    again.resize(460, 380);
    again.show();
    again.OnSetActive();
    auto* path = dynamic_cast<QLineEdit*>(again.GetDlgItem(CppDatabase::kCallerDbId));
    ASSERT_NE(path, nullptr);
    EXPECT_NE(path->text().toStdString().find("caller.mdb"), std::string::npos);

    // The switch greys the group's browse buttons; the five texts follow only
    // the rule for settings kept for all users, so they can be set while it is off.
    auto* active = dynamic_cast<QAbstractButton*>(again.GetDlgItem(CppDatabase::kActiveId));
    ASSERT_NE(active, nullptr);
    ASSERT_TRUE(active->isChecked());
    QTest::mouseClick(active, Qt::LeftButton);
    EXPECT_FALSE(active->isChecked());
    Shoot(again, "database_page_off");
    for (const int id : {CppDatabase::kCallerDbId, CppDatabase::kSystemDbId, CppDatabase::kNumberType1Id,
                         CppDatabase::kNumberType2Id, CppDatabase::kNumberType3Id})
        EXPECT_TRUE(again.GetDlgItem(id)->isEnabled()) << id;
    for (const int id : {CppDatabase::kBrowseCallerDbId, CppDatabase::kBrowseSystemDbId})
        EXPECT_FALSE(again.GetDlgItem(id)->isEnabled()) << id;
    auto* type1 = dynamic_cast<QLineEdit*>(again.GetDlgItem(CppDatabase::kNumberType1Id));
    ASSERT_NE(type1, nullptr);
    type1->selectAll();
    QTest::keyClicks(type1, "Home");
    EXPECT_TRUE(again.OnApply());
    EXPECT_EQ(settings.GetString("Database", "NumberType1", ""), "Home");
    EXPECT_EQ(settings.GetInt("Database", "Active", 1), 0);
}

// The child-window twin of the page: placed where its owner says, no switch
// ("Active" stays as read), the same browse buttons and storing.
TEST_F(CallerWindows, DatabaseMdbSubDialogStoresWhatChangedAndKeepsActive)
{
    CountingStore settings;
    settings.SetLocation((folders.Root() / "subdlg.dat").string(), 0);
    settings.Load(false);
    settings.SetInt("Database", "Active", 0);
    settings.SetString("Database", "CallerDb", "/data/caller.db");
    QWidget owner;
    owner.resize(560, 440);
    CSubdlgDatabaseMdb sub(&settings, 1);
    sub.SetFileChooser([](int button, const std::string&) {
        return button == CSubdlgDatabaseMdb::kBrowseSystemDbId ? std::string("/data/work.mdw") : std::string();
    });
    sub.Create(&owner, QPoint(12, 16));
    owner.show();
    EXPECT_EQ(sub.parentWidget(), &owner);
    EXPECT_EQ(sub.pos(), QPoint(12, 16));
    ASSERT_NE(sub.GetDlgItem(CSubdlgDatabaseMdb::kNoteId), nullptr);
    EXPECT_EQ(sub.GetDlgItem(CSubdlgDatabaseMdb::kActiveId), nullptr);
    auto* path = dynamic_cast<QLineEdit*>(sub.GetDlgItem(CSubdlgDatabaseMdb::kCallerDbId));
    auto* type1 = dynamic_cast<QLineEdit*>(sub.GetDlgItem(CSubdlgDatabaseMdb::kNumberType1Id));
    ASSERT_NE(path, nullptr);
    ASSERT_NE(type1, nullptr);
    EXPECT_EQ(path->text(), "/data/caller.db");
    EXPECT_TRUE(path->isEnabled()) << "no switch turns the edits off";

    QTest::mouseClick(dynamic_cast<QAbstractButton*>(sub.GetDlgItem(CSubdlgDatabaseMdb::kBrowseSystemDbId)),
                      Qt::LeftButton);
    type1->selectAll();
    QTest::keyClicks(type1, "Home");
    Shoot(owner, "database_mdb_subdialog");
    const int savesBefore = settings.saves;
    sub.Save();
    EXPECT_EQ(settings.saves, savesBefore + 1);
    EXPECT_EQ(settings.GetString("Database", "SystemDb", ""), "/data/work.mdw");
    EXPECT_EQ(settings.GetString("Database", "NumberType1", ""), "Home");
    EXPECT_EQ(settings.GetString("Database", "CallerDb", ""), "/data/caller.db");
    EXPECT_EQ(settings.GetInt("Database", "Active", 1), 0);
    sub.Save();
    EXPECT_EQ(settings.saves, savesBefore + 1) << "nothing changed, nothing saved";
}

// The server settings of a unit: shown from its registers, written back, and
// the connection test runs through the window's own back end.
TEST_F(CallerWindows, DatabaseSqlSubDialogEditsTheUnitsSettingsAndTestsTheConnection)
{
    CQx4 unit;
    ASSERT_TRUE(unit.CreateDataModel());
    CQx4ConfigBase& config = *unit.GetQx4ConfigBase();
    CCustomQx4OperationConfig& operation = config.GetCustomOperationConfig();
    const char* stored[] = {"db.example", "callers", "studio", "secret", "net=dbmssocn;"};
    for (std::size_t k = 0; k < 5; ++k)
        operation.dbTexts[k].GetValue().SetPart(0, stored[k]);
    operation.dbOperationParam.GetValue()[0] = 0x4000 | 12 | 0x8000;
    QWidget owner;
    owner.resize(560, 420);
    CSubdlgDatabaseSql sub(unit, config);
    std::vector<std::string> said;
    sub.SetSay([&said](const std::string& text, const std::string& caption) { said.push_back(caption + ": " + text); });
    sub.Create(&owner, QPoint(8, 8));
    owner.show();
    auto* server = dynamic_cast<QLineEdit*>(sub.GetDlgItem(CSubdlgDatabaseSql::kServerId));
    auto* library = dynamic_cast<QComboBox*>(sub.GetDlgItem(CSubdlgDatabaseSql::kNetworkLibraryId));
    auto* lock = dynamic_cast<QComboBox*>(sub.GetDlgItem(CSubdlgDatabaseSql::kAutoLockId));
    auto* cleared = dynamic_cast<QAbstractButton*>(sub.GetDlgItem(CSubdlgDatabaseSql::kShowClearedId));
    ASSERT_TRUE(server && library && lock && cleared);
    EXPECT_EQ(server->text(), "db.example");
    EXPECT_EQ(library->currentText(), "TCP/IP");
    EXPECT_EQ(lock->currentText(), "12 Hours");
    EXPECT_TRUE(cleared->isChecked());
    Shoot(owner, "database_sql_subdialog");

    server->selectAll();
    QTest::keyClicks(server, "nowhere.invalid");
    library->setFocus();
    QTest::keyClick(library, Qt::Key_Up); // TCP/IP -> Named Pipes
    lock->setFocus();
    QTest::keyClick(lock, Qt::Key_Down); // 12 Hours -> 1 Day
    QTest::mouseClick(cleared, Qt::LeftButton);
    QTest::mouseClick(dynamic_cast<QAbstractButton*>(sub.GetDlgItem(CSubdlgDatabaseSql::kTestConnectionId)),
                      Qt::LeftButton);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("Database: Connection failed!\n\n", 0), 0u) << said[0];
    EXPECT_EQ(operation.dbTexts[0].GetValue().GetPart(0), "nowhere.invalid");
    EXPECT_EQ(operation.dbTexts[4].GetValue().GetPart(0), "net=dbnmpntw");
    auto* backEnd = dynamic_cast<CSqlDatabase*>(sub.Holder().GetFirstDatabase());
    ASSERT_NE(backEnd, nullptr);
    EXPECT_EQ(backEnd->GetKind(), caller_db_kind::kSqlServer);

    sub.Save();
    EXPECT_EQ(operation.dbOperationParam.GetValue()[0], 0x4000 | 24) << "1 Day, cleared info not shown";
}

// The number types and the location of a server database, edited by an
// operator: a type added, named and made HD, saved through the back end; a
// change left unsaved is asked about; the location texts reach the unit's
// configuration, the country code from the chosen country.
TEST_F(CallerWindows, DatabaseSqlSubDialogEditsNumberTypesAndLocation)
{
    RegisterReportListClasses(); // as the program does at its start
    {
        SqliteConnection sql;
        ASSERT_TRUE(sql.Open((folders.Root() / "caller.mdb").string(), false));
        ASSERT_TRUE(sql.Execute("INSERT INTO QX4_Countries (ID, Name, DialCode) VALUES (1, 'Germany', '49'), "
                                "(2, 'Austria', '43');"
                                "INSERT INTO QX4_Cities (ID, Name, AreaCode, CountryID, Mobile) VALUES "
                                "(10, 'Berlin', '30', 1, 0), (11, 'Wien', '1', 2, 0);"));
    }
    CQx4 unit;
    ASSERT_TRUE(unit.CreateDataModel());
    CQx4ConfigBase& config = *unit.GetQx4ConfigBase();
    CCustomQx4OperationConfig& operation = config.GetCustomOperationConfig();
    operation.dbCheck.GetValue() = 0x05; // active, server kind
    QWidget owner;
    owner.resize(1140, 500);
    CSubdlgDatabaseSql sub(unit, config);
    std::vector<std::string> asked;
    CSubdlgDatabaseSql::Answer answer = CSubdlgDatabaseSql::Answer::Cancel;
    sub.SetAsk([&](const std::string& text, const std::string& caption) {
        asked.push_back(caption + ": " + text);
        return answer;
    });
    sub.UseBackEnd(&db);
    sub.Create(&owner, QPoint(8, 8));
    owner.show();
    auto* list = dynamic_cast<CEasyListCtrl*>(sub.GetDlgItem(CSubdlgDatabaseSql::kTypeListId));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isEnabled());
    ASSERT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(3, 0), "HD");
    EXPECT_EQ(list->GetItemText(3, 1), "ISDN HD");
    EXPECT_EQ(list->GetItemText(0, 1), "Telephone");

    QTest::mouseClick(dynamic_cast<QAbstractButton*>(sub.GetDlgItem(CSubdlgDatabaseSql::kAddTypeId)), Qt::LeftButton);
    ASSERT_EQ(list->GetItemCount(), 5);
    QLineEdit* name = list->EditEditor();
    ASSERT_TRUE(name != nullptr && name->isVisible());
    QTest::keyClicks(name, "Studio");
    EXPECT_EQ(list->GetItemText(4, 0), "Studio");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetCellRect(4, 1).center());
    QComboBox* kind = list->ComboEditor();
    ASSERT_TRUE(kind != nullptr && kind->isVisible());
    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_Down); // Telephone -> ISDN HD
    EXPECT_EQ(list->GetItemText(4, 1), "ISDN HD");
    Shoot(owner, "database_sql_number_types");

    QTest::mouseClick(dynamic_cast<QAbstractButton*>(sub.GetDlgItem(CSubdlgDatabaseSql::kSaveTypesId)), Qt::LeftButton);
    EXPECT_FALSE(sub.NumberTypes().IsModified());
    NumberTypeInfo studio;
    ASSERT_TRUE(db.GetNumberTypeInfo(5, studio)) << "the back end holds the saved type";
    EXPECT_EQ(studio.name, "Studio");
    EXPECT_EQ(studio.kind, number_type_kind::kHd);
    EXPECT_TRUE(sub.CanLeave()) << "nothing left unsaved";
    EXPECT_TRUE(asked.empty());

    // A rename left unsaved: Cancel stays, No drops it, Yes saves it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetCellRect(4, 0).center());
    name->selectAll();
    QTest::keyClicks(name, "Booth");
    EXPECT_FALSE(sub.CanLeave());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Database: You have modified the Phone Type list.\n\nDo you want to save your "
                        "modifications?");
    answer = CSubdlgDatabaseSql::Answer::No;
    EXPECT_TRUE(sub.CanLeave());
    EXPECT_EQ(list->GetItemText(4, 0), "Studio");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetCellRect(4, 0).center());
    name->selectAll();
    QTest::keyClicks(name, "Booth");
    answer = CSubdlgDatabaseSql::Answer::Yes;
    EXPECT_TRUE(sub.CanLeave());
    EXPECT_EQ(db.GetNumberTypeName(5), "Booth");

    // An added type goes again with Delete; the fixed ones stay.
    list->SelectOnly(0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->GetItemCount(), 5);
    list->SelectOnly(4);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_TRUE(sub.NumberTypes().IsModified());

    // Location details: the defaults first, then the operator's choices.
    auto* label = dynamic_cast<QLineEdit*>(sub.GetDlgItem(CSubdlgDatabaseSql::kInHouseLabelId));
    auto* city = dynamic_cast<QComboBox*>(sub.GetDlgItem(CSubdlgDatabaseSql::kCityId));
    auto* country = dynamic_cast<QComboBox*>(sub.GetDlgItem(CSubdlgDatabaseSql::kCountryComboId));
    auto* countryCode = dynamic_cast<QLineEdit*>(sub.GetDlgItem(CSubdlgDatabaseSql::kCountryCodeId));
    auto* noFormatting = dynamic_cast<QAbstractButton*>(sub.GetDlgItem(CSubdlgDatabaseSql::kNoFormattingId));
    ASSERT_TRUE(label && city && country && countryCode && noFormatting);
    EXPECT_EQ(label->text(), "<in-house>");
    EXPECT_EQ(city->currentText(), "<local>");
    ASSERT_EQ(country->count(), 2);
    EXPECT_TRUE(country->isVisible());
    EXPECT_FALSE(sub.GetDlgItem(CSubdlgDatabaseSql::kCountryEditId)->isVisible());
    EXPECT_TRUE(countryCode->isReadOnly());
    city->setFocus();
    QTest::keyClick(city, Qt::Key_Down); // the first city, Berlin
    EXPECT_EQ(city->currentText(), "Berlin");
    EXPECT_EQ(dynamic_cast<QLineEdit*>(sub.GetDlgItem(CSubdlgDatabaseSql::kAreaCodeId))->text(), "30");
    country->setFocus();
    QTest::keyClick(country, Qt::Key_Down); // Austria -> Germany
    EXPECT_EQ(country->currentText(), "Germany (49)");
    EXPECT_EQ(countryCode->text(), "49");
    label->selectAll();
    QTest::keyClicks(label, "House");
    QTest::mouseClick(noFormatting, Qt::LeftButton);
    Shoot(owner, "database_sql_location");
    sub.Save();
    const auto& texts = operation.phoneNumberTypes[0].GetValue();
    const char* expected[] = {"House", "Berlin", "Germany", "1", "30", "49", "1"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(texts.GetPart(i), expected[i]) << i;
}

// Window 979 on the fixture's back end, the unit's caller database active
// with the server kind, as the database page shows it.
struct TypeListWindow {
    explicit TypeListWindow(CDatabase& db)
    {
        RegisterReportListClasses(); // as the program does at its start
        if (!unit.CreateDataModel()) {
            ADD_FAILURE() << "no data model";
            return;
        }
        CQx4ConfigBase& config = *unit.GetQx4ConfigBase();
        config.GetCustomOperationConfig().dbCheck.GetValue() = 0x05; // active, server kind
        owner.resize(1140, 500);
        sub = std::make_unique<CSubdlgDatabaseSql>(unit, config);
        sub->UseBackEnd(&db);
        sub->Create(&owner, QPoint(8, 8));
        owner.show();
        list = dynamic_cast<CEasyListCtrl*>(sub->GetDlgItem(CSubdlgDatabaseSql::kTypeListId));
    }

    CQx4 unit;
    QWidget owner;
    std::unique_ptr<CSubdlgDatabaseSql> sub;
    CEasyListCtrl* list = nullptr;
};

// Save replaces every number type the database keeps with the list: the types
// beyond the 16 rows shown and a fixed type whose name the operator cleared
// come through it, and a type added takes an id no kept type has.
TEST_F(CallerWindows, DatabaseSqlSubDialogSaveKeepsEveryNumberType)
{
    NumberTypeMapPayload stored;
    stored.map = CDatabase::MakeNumberTypes({"Private", "Mobile", "Office", "HD"});
    for (std::int32_t id = 5; id <= 18; ++id)
        stored.map[id] = FormatNumberTypeText("Type " + std::to_string(id), number_type_kind::kOrdinary, 0, 0);
    ASSERT_TRUE(db.WriteNumberTypes(stored)) << db.GetLastError();
    TypeListWindow window(db);
    ASSERT_NE(window.list, nullptr);
    CSubdlgDatabaseSql& sub = *window.sub;
    CEasyListCtrl* const list = window.list;
    ASSERT_EQ(list->GetItemCount(), 16);

    // "Private" cleared, "Type 16" removed, a type added in its place.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->GetCellRect(0, 0).center());
    QLineEdit* name = list->EditEditor();
    ASSERT_TRUE(name != nullptr && name->isVisible());
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(list->GetItemText(0, 0), "");
    list->SelectOnly(15);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(list->GetItemCount(), 15);
    QTest::mouseClick(dynamic_cast<QAbstractButton*>(sub.GetDlgItem(CSubdlgDatabaseSql::kAddTypeId)), Qt::LeftButton);
    ASSERT_EQ(list->GetItemCount(), 16);
    name->selectAll();
    QTest::keyClicks(name, "Booth");
    Shoot(window.owner, "database_sql_many_number_types");
    QTest::mouseClick(dynamic_cast<QAbstractButton*>(sub.GetDlgItem(CSubdlgDatabaseSql::kSaveTypesId)), Qt::LeftButton);

    EXPECT_FALSE(sub.NumberTypes().IsModified());
    EXPECT_EQ(db.GetNumberTypeName(1), "Private") << "a cleared name keeps the stored one";
    NumberTypeInfo removed;
    EXPECT_FALSE(db.GetNumberTypeInfo(16, removed)) << "removed";
    EXPECT_EQ(db.GetNumberTypeName(17), "Type 17") << "beyond the rows shown";
    EXPECT_EQ(db.GetNumberTypeName(18), "Type 18");
    EXPECT_EQ(db.GetNumberTypeName(19), "Booth");
    CDatabase::NumberTypeMap after;
    db.CopyNumberTypes(after);
    EXPECT_EQ(after.size(), 18u);
    EXPECT_EQ(list->GetItemText(0, 0), "Private");
}

// A back end whose map still holds the default types when the window is
// filled (a server back end that connected before its types were loaded):
// the list shows the types the database stores, and a Save keeps them.
TEST_F(CallerWindows, DatabaseSqlSubDialogShowsTheStoredTypesOfABackEndNotYetLoaded)
{
    NumberTypeMapPayload stored;
    stored.map = CDatabase::MakeNumberTypes({"Privat", "Handy", "Büro", "HD"});
    stored.map[5] = FormatNumberTypeText("Studio", number_type_kind::kOrdinary, 0, 0);
    ASSERT_TRUE(db.WriteNumberTypes(stored)) << db.GetLastError();
    db.SetNumberTypes(CDatabase::MakeNumberTypes({"Private", "Mobile", "Office", "HD"}));
    TypeListWindow window(db);
    ASSERT_NE(window.list, nullptr);
    CSubdlgDatabaseSql& sub = *window.sub;
    CEasyListCtrl* const list = window.list;
    ASSERT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetItemText(0, 0), "Privat");
    EXPECT_EQ(list->GetItemText(4, 0), "Studio");
    Shoot(window.owner, "database_sql_stored_number_types");
    QTest::mouseClick(dynamic_cast<QAbstractButton*>(sub.GetDlgItem(CSubdlgDatabaseSql::kSaveTypesId)), Qt::LeftButton);
    EXPECT_EQ(db.GetNumberTypeName(1), "Privat");
    EXPECT_EQ(db.GetNumberTypeName(3), "Büro");
    EXPECT_EQ(db.GetNumberTypeName(5), "Studio");
}

// What the window edits reaches the server back end it opens: the location
// texts as parameter set 0, the auto-lock hours and "show cleared info" in
// parameter set 3, from the configuration being edited, not the unit's.
TEST_F(CallerWindows, DatabaseSqlSubDialogHandsItsEditsToTheServerBackEnd)
{
    CQx4 unit;
    ASSERT_TRUE(unit.CreateDataModel());
    // The owning sheet edits a copy of the unit's configuration.
    CQx4ConfigBase config;
    config = *unit.GetQx4ConfigBase();
    const std::uint16_t unitWord = config.GetCustomOperationConfig().dbOperationParam.GetValue()[0];
    CCustomQx4OperationConfig& operation = config.GetCustomOperationConfig();
    operation.dbCheck.GetValue() = 0x05; // active, server kind
    operation.dbTexts[0].GetValue().SetPart(0, "no-such-source");
    QWidget owner;
    owner.resize(1140, 500);
    CSubdlgDatabaseSql sub(unit, config);
    std::vector<std::string> said;
    sub.SetSay([&said](const std::string& text, const std::string&) { said.push_back(text); });
    sub.Create(&owner, QPoint(8, 8));
    owner.show();
    auto* lock = dynamic_cast<QComboBox*>(sub.GetDlgItem(CSubdlgDatabaseSql::kAutoLockId));
    auto* cleared = dynamic_cast<QAbstractButton*>(sub.GetDlgItem(CSubdlgDatabaseSql::kShowClearedId));
    auto* label = dynamic_cast<QLineEdit*>(sub.GetDlgItem(CSubdlgDatabaseSql::kInHouseLabelId));
    ASSERT_TRUE(lock && cleared && label);
    ASSERT_EQ(lock->currentText(), "4 Hours (Default)");
    lock->setFocus();
    QTest::keyClick(lock, Qt::Key_Down); // 6 Hours
    QTest::mouseClick(cleared, Qt::LeftButton);
    label->selectAll();
    QTest::keyClicks(label, "Studio A");
    QTest::mouseClick(dynamic_cast<QAbstractButton*>(sub.GetDlgItem(CSubdlgDatabaseSql::kTestConnectionId)),
                      Qt::LeftButton);
    ASSERT_EQ(said.size(), 1u);

    auto* backEnd = dynamic_cast<CSqlDatabase*>(sub.Holder().GetFirstDatabase());
    ASSERT_NE(backEnd, nullptr);
    EXPECT_EQ(backEnd->GetParamSet(3), (sqlwrap::Texts{"64", "6", "1"}));
    EXPECT_EQ(backEnd->GetParamSet(0), (sqlwrap::Texts{"Studio A", "<local>", "<national>", "", "", "", "0"}));
    EXPECT_EQ(unit.GetQx4ConfigBase()->GetCustomOperationConfig().dbOperationParam.GetValue()[0], unitWord)
        << "the unit's own configuration is not touched";
}

// Without an open back end the list cannot be edited and the country is typed.
TEST_F(CallerWindows, DatabaseSqlSubDialogWithoutBackEndTypesTheCountry)
{
    CQx4 unit;
    ASSERT_TRUE(unit.CreateDataModel());
    CQx4ConfigBase& config = *unit.GetQx4ConfigBase();
    config.GetCustomOperationConfig().phoneNumberTypes[0].GetValue().SetPart(2, "Sweden");
    QWidget owner;
    owner.resize(1140, 500);
    CSubdlgDatabaseSql sub(unit, config);
    sub.Create(&owner, QPoint(8, 8));
    owner.show();
    EXPECT_FALSE(sub.GetDlgItem(CSubdlgDatabaseSql::kTypeListId)->isEnabled());
    EXPECT_FALSE(sub.GetDlgItem(CSubdlgDatabaseSql::kSaveTypesId)->isEnabled());
    EXPECT_FALSE(sub.GetDlgItem(CSubdlgDatabaseSql::kCountryComboId)->isVisible());
    auto* country = dynamic_cast<QLineEdit*>(sub.GetDlgItem(CSubdlgDatabaseSql::kCountryEditId));
    ASSERT_TRUE(country != nullptr && country->isVisible());
    EXPECT_EQ(country->text(), "Sweden");
    country->selectAll();
    QTest::keyClicks(country, "Norway");
    sub.Save();
    EXPECT_EQ(config.GetCustomOperationConfig().phoneNumberTypes[0].GetValue().GetPart(2), "Norway");
    EXPECT_EQ(config.GetCustomOperationConfig().phoneNumberTypes[0].GetValue().GetPart(0), "<in-house>");
}

} // namespace
