#pragma once
// CTelBookDlg: the "Telephone Book" pane of the dial dialog. The operator
// searches the caller database (search bar), looks at one caller, edits it
// in the caller editor, creates or deletes callers and dials one of the
// caller's numbers (number bar). Without a database it shows and edits nothing.
//
// What the pane tells the dial dialog (posted): 40096 after a caller was
// loaded; 1007 (CALL) or 1022 (an HD number) when a number was chosen.
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "callerdb/caller_info.h"
#include "controls/buttons/control_timer.h"
#include "controls/buttons/vex_button.h"
#include "controls/buttons/vex_led.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "controls/lists/vex_edit.h"
#include "controls/lists/vex_text_edit.h"
#include "ui/operator/number_bar.h"
#include "ui/operator/search_bar_dlg.h"

#include <cstdint>
#include <functional>
#include <string>

class CDatabase;
class CEditCallerDlg;
class CVexTcxMsgBox;

class CTelBookDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 909;
    static constexpr int kNewId = 1003;
    static constexpr int kEditId = 1105;
    static constexpr int kSaveId = 1467;
    static constexpr int kUndoId = 1468;
    static constexpr int kDeleteId = 755;
    static constexpr int kBackId = 1520;
    static constexpr int kCallId = 1007;
    static constexpr int kPreviousId = 1525;
    static constexpr int kNextId = 1526;
    static constexpr int kTelephoneId = 1521;
    static constexpr int kHdId = 1522;
    static constexpr int kBarPlaceId = 1508;
    static constexpr int kNameId = 1107;
    static constexpr int kFirstNameId = 1501;
    static constexpr int kStreetId = 1502;
    static constexpr int kZipId = 1503;
    static constexpr int kTownId = 1504;
    static constexpr int kNumberId = 723;
    static constexpr int kTopicId = 1472;
    static constexpr int kBirthdayId = 1506;
    static constexpr int kGenderId = 1469;
    static constexpr int kMoodId = 1470;
    static constexpr int kBlockedId = 1471;
    static constexpr std::uint32_t kLoaded = 40096;
    static constexpr std::uint32_t kHdCall = 1022;
    // Results of the conflict box: the other callers' entries deleted, or the
    // numbers to be changed.
    static constexpr int kDeleteEntries = 1;
    static constexpr int kChangeNumbers = 2;

    CTelBookDlg(QWidget* parent, const GuiServices& gui) : CTelBookDlg(kTemplateId, parent, gui) {}
    ~CTelBookDlg() override;

    // Set before Create.
    void SetDatabase(CDatabase* database);
    bool HasDatabase() const { return m_database != nullptr; }
    void SetUnitIndex(std::int32_t index) { m_unitIndex = index; }
    void SetHdAllowed(bool allowed) { m_hdAllowed = allowed; }
    bool IsHdAllowed() const { return m_hdAllowed; }
    // The search delay's timers (tests step them).
    void SetTimerFactory(controls::ControlTimerFactory factory);
    // Runs a message box (the delete question, the conflict box, a failure)
    // and gives its result; tests answer in its place.
    void SetMessageRunner(std::function<int(CVexTcxMsgBox&)> runner) { m_runMessage = std::move(runner); }
    // Runs the caller editor (New and Edit): its modal result; tests fill it in.
    void SetEditorRunner(std::function<int(CEditCallerDlg&)> runner) { m_runEditor = std::move(runner); }

    // Asked before the dial dialog closes on OK: never vetoes.
    bool HandleOk() { return false; }
    // The form read into the record, and the record.
    void GetCallerInfo(CCallerInfo& record);
    void SetCallerInfo(const CCallerInfo& record);
    // A search text from the dial dialog: searched after the delay.
    void SetSearchText(const std::string& text);
    // Takes the edits into the record (also on leaving an edit).
    void ReadForm();

    const CCallerInfo& Record() const { return m_record; }
    bool IsDetailView() const { return m_detail; }
    CSearchBarDlg& SearchBar() { return m_searchBar; }
    CNumberBar& NumberBar() { return m_numberBar; }
    CVexButton& Button(int id);
    CFocusEditExCtrl& Edit(int id);
    CVexTextEdit& TopicEdit() { return m_topic; }
    CVexMultiLed& Mark(int id);

protected:
    // A template that holds the pane's controls and more.
    CTelBookDlg(unsigned templateId, QWidget* parent, const GuiServices& gui);
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    // Tells the dial dialog around the pane (kLoaded, CALL, HD CALL).
    virtual void NotifyOwner(std::uint32_t id);
    // The caller editor for a new caller or the one shown: 1 when it was stored, else 2.
    int RunEditor(bool isNew);

private:
    void RefreshForm(bool full);
    void LoadCaller(std::int32_t callerId, bool fromSingleHit);
    void OnSearchCount(std::intptr_t count);
    int ResolveConflicts(const CCallerInfo::NumberList& inUse, std::int32_t editedCallerId);
    // Runs the editor (when editFirst) until the caller's numbers are no other
    // caller's, then stores it: 1 when it was stored, else 2. A check or
    // write that failed is said and leaves the caller on the form, unsaved.
    int CheckAndStore(CCallerInfo edited, std::int32_t editedId, bool editFirst);
    void Save();
    void Delete();
    void Call();
    // A failed write or delete: the operator is told; the form stays.
    void ShowFailure(const std::string& what);
    int RunMessage(CVexTcxMsgBox& box);
    void StyleControls();

    GuiServices m_gui;
    CDatabase* m_database = nullptr;
    std::int32_t m_unitIndex = -1;
    bool m_hdAllowed = false;
    CCallerInfo m_record;
    CCallerInfo m_undo;
    bool m_detail = false;
    CCallerInfo::NumberList m_typeNames;
    std::function<int(CVexTcxMsgBox&)> m_runMessage;
    std::function<int(CEditCallerDlg&)> m_runEditor;

    CFocusEditExCtrl m_name;
    CFocusEditExCtrl m_firstName;
    CFocusEditExCtrl m_street;
    CFocusEditExCtrl m_zip;
    CFocusEditExCtrl m_town;
    CFocusEditExCtrl m_number;
    CVexTextEdit m_topic;
    CFocusEditExCtrl m_birthday;
    CVexMultiLed m_gender;
    CVexMultiLed m_mood;
    CVexMultiLed m_blocked;
    CVexButton m_new;
    CVexButton m_edit;
    CVexButton m_save;
    CVexButton m_undoButton;
    CVexButton m_delete;
    CVexButton m_back;
    CVexButton m_call;
    CVexButton m_previous;
    CVexButton m_next;
    CVexButton m_telephone;
    CVexButton m_hd;
    CSearchBarDlg m_searchBar;
    CNumberBar m_numberBar;
};
