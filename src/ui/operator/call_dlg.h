#pragma once
// CCallDlg: the modal dial dialog. The operator types a number on its keypad
// or picks one of the recent numbers and confirms with SELECT (or HD CALL);
// the opener then takes the number and the call kind.
//
// Modal results: 1 after SELECT, CALL or HD CALL, 2 after CLOSE or cancel,
// 3 after CLEAR.
//
// With the caller database open the opener uses the template with the phone
// book (908): the telephone-book pane sits beside the keypad; while the
// database is configured but away, a line in the pane's place says that the
// phone book is away; without a database the dialog is narrowed to the
// keypad (339). With the store's "RtlLayout" set the
// template with the phone book is the mirrored one (929).
#include "ui/operator/num_pad_dlg.h"
#include "ui/operator/tel_book_dlg.h"
#include "util/history_list.h"

#include <cstdint>
#include <string>

class QLabel;

class CCallDlg : public CNumPadDlg {
public:
    static constexpr unsigned kTemplateWithoutPhoneBook = 339;
    static constexpr unsigned kTemplateWithPhoneBook = 908;
    // A line panel's SELECT: the same controls, CLEAR shown.
    static constexpr unsigned kSelectTemplateWithPhoneBook = 965;
    static constexpr unsigned kSelectTemplateWithoutPhoneBook = 966;
    static constexpr int kPhoneBookPlaceId = 1509;
    static constexpr int kSelectId = 1008;
    static constexpr int kCallId = 1007;
    static constexpr int kHdCallId = 1745;
    static constexpr int kHdPhoneBookCallId = 1022;
    static constexpr int kRecentId = 1021;
    static constexpr int kClearId = 1009;
    static constexpr int kRecentCount = 10;
    static constexpr std::uint8_t kNoAudioSource = 255;
    static constexpr int kResultSelected = 1;
    static constexpr int kResultClosed = 2;
    static constexpr int kResultCleared = 3;

    CCallDlg(unsigned templateId, QWidget* parent, const GuiServices& gui);
    ~CCallDlg() override;

    // kind 0: the call kind becomes the value, HD is available with hdA and hdB;
    // kinds 1 and 6: a normal call without HD; others change nothing.
    void Configure(bool hdA, int kind, bool hdB, int value);
    // The call kind chosen (2 HD) while HD is available, else 0.
    int GetCallKind() const { return m_callKind.Kind(); }

    // The recent numbers, newest first (the opener copies its own in).
    CHistoryList& RecentNumbers() { return m_recent; }
    void SetAudioSource(std::uint8_t source) { m_audioSource = source; }
    // Line mode colours the SELECT caption by the line's audio source; select
    // mode shows CLEAR and takes a preset number.
    void SetLineMode(bool on) { m_lineMode = on; }
    void SetSelectMode(bool on) { m_selectMode = on; }

    // What the phone book's search looks for: both switches with HD available,
    // else by name only.
    void SetSearchMode(bool byName, bool byNumber);

    // The telephone-book pane: its database and HD flag are set through it
    // before the run.
    CTelBookDlg& PhoneBook() { return m_phoneBook; }
    bool HasPhoneBook() const { return m_phoneBookShown; }
    // Set before the run instead of the database: the phone book is away, and
    // the text says so in its place.
    void SetPhoneBookAway(std::string text) { m_phoneBookAwayText = std::move(text); }
    // The line shown in the phone book's place; null while none is.
    const QLabel* PhoneBookAwayLine() const { return m_phoneBookAway; }

    CVexButton& SelectButton() { return m_select; }
    CVexButton& HdCallButton() { return m_hdCall; }
    CVexButton& RecentButton() { return m_recentButton; }
    CVexButton& CloseButton() { return m_close; }
    CVexButton& ClearButton() { return m_clear; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void UpdateCaption() override;
    bool PreTranslateKey(QWidget& target, QKeyEvent& event) override;

private:
    void StyleActionButtons();
    void ChooseRecentNumber();
    // Creates the pane beside the keypad, or the line that says it is away,
    // or narrows the dialog without either.
    void CreatePhoneBook();
    void ShowPhoneBookAway(const QWidget& place);
    // The number shown, and with the phone book its search text.
    void ShowNumber(const std::string& number);

    CVexButton m_close;
    CVexButton m_select;
    CVexButton m_recentButton;
    CVexButton m_hdCall;
    CVexButton m_clear;
    bool m_lineMode = false;
    bool m_selectMode = false;
    std::uint8_t m_audioSource = kNoAudioSource;
    CHistoryList m_recent{kRecentCount, "", false, false, nullptr};
    bool m_suppressCaption = false;
    numpad::CallKindChoice m_callKind;
    CTelBookDlg m_phoneBook;
    bool m_phoneBookShown = false;
    std::string m_phoneBookAwayText;
    QLabel* m_phoneBookAway = nullptr; // a child of the dialog
};
