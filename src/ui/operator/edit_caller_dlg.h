#pragma once
// CEditCallerDlg: the modal form "Edit Caller Entry" in which an operator edits
// one caller: name, first name, street, ZIP, town, topic, the first three
// numbers each with its type, and the gender, mood and blocked marks (the
// birthday field is shown but takes nothing: the record keeps none). The
// telephone-book pane runs it for New and Edit and stores the record after OK;
// the editor reads only the number types from the database.
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "callerdb/caller_form.h"
#include "callerdb/caller_info.h"
#include "controls/buttons/vex_button.h"
#include "controls/buttons/vex_led.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "controls/lists/vex_edit.h"
#include "controls/lists/vex_text_edit.h"

#include <array>
#include <cstdint>
#include <string>

class CDatabase;

class CEditCallerDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 337;
    // The same window mirrored, for the "GUI" setting "RtlLayout".
    static constexpr unsigned kRtlTemplateId = 928;
    static constexpr std::array<int, kCallerFormNumberCount> kTypeButtonIds{1003, 1004, 1005};
    static constexpr std::array<int, kCallerFormNumberCount> kNumberEditIds{723, 1113, 1112};
    static constexpr int kGenderId = 1469;
    static constexpr int kMoodId = 1470;
    static constexpr int kBlockedId = 1471;
    static constexpr int kNameId = 1107;
    static constexpr int kFirstNameId = 1501;
    static constexpr int kStreetId = 1502;
    static constexpr int kZipId = 1503;
    static constexpr int kTownId = 1504;
    static constexpr int kBirthdayId = 1506;
    static constexpr int kTopicId = 1472;

    CEditCallerDlg(QWidget* parent, const GuiServices& gui);
    ~CEditCallerDlg() override;

    // Set before DoModal; after IDOK the record holds the edited values.
    CCallerInfo record;
    CDatabase* database = nullptr;
    std::int32_t unitIndex = -1;
    bool hdAllowed = false;
    platform::DateTime blockedUntil;

    // The mark's state (value + 1; blocked 1 no, 2 yes) as a menu choice sets it.
    void ChooseMark(int markId, int state);
    // The type of number slot 0..2 as the type menu sets it.
    void ChooseNumberType(int slot, std::int32_t typeId);
    // Takes the form into the record.
    void ReadForm();

    CFocusEditExCtrl& NameEdit() { return m_name; }
    CFocusEditExCtrl& FirstNameEdit() { return m_firstName; }
    CFocusEditExCtrl& NumberEdit(int slot) { return m_numbers.at(static_cast<std::size_t>(slot)); }
    CVexTextEdit& TopicEdit() { return m_topic; }
    CFocusEditExCtrl& BirthdayEdit() { return m_birthday; }
    CVexButton& TypeButton(int slot) { return m_typeButtons.at(static_cast<std::size_t>(slot)); }
    CVexMultiLed& Mark(int markId);
    CVexButton& OkButton() { return m_ok; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnOK() override;

private:
    void FillForm();
    void ShowMark(int markId, int state);
    void RunMarkMenu(int markId);
    void RunTypeMenu(int slot);
    void FollowExtendedNumbers();
    std::string TypeName(std::int32_t typeId) const;

    GuiServices m_gui;
    std::array<CVexButton, kCallerFormNumberCount> m_typeButtons;
    std::array<std::string, kCallerFormNumberCount> m_typeNames;
    std::array<std::int32_t, kCallerFormNumberCount> m_typeIds{};
    CVexButton m_ok;
    CVexButton m_cancel;
    CVexMultiLed m_gender;
    CVexMultiLed m_mood;
    CVexMultiLed m_blocked;
    CFocusEditExCtrl m_name;
    CFocusEditExCtrl m_firstName;
    CFocusEditExCtrl m_street;
    CFocusEditExCtrl m_zip;
    CFocusEditExCtrl m_town;
    std::array<CFocusEditExCtrl, kCallerFormNumberCount> m_numbers;
    CVexTextEdit m_topic;
    CFocusEditExCtrl m_birthday;
};
