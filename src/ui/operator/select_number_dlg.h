#pragma once
// CSelectNumberDlg: "Select Number", a keypad dialog in which the operator
// types a telephone number and confirms it with SELECT (result 1; the number
// then holds it without its leading blanks), CLEAR (3) or CLOSE (2). Its
// number edit takes only the characters of a dial string
// (CPhoneNumberEditMask); the text always keeps three leading blanks.
#include "controls/lists/edit_ex.h"
#include "ui/operator/num_pad_dlg.h"

#include <QObject>

#include <string>

class CSelectNumberDlg;

// The key filter of the number edit: "#", "*", "+", "," and the digits go to
// the dialog, every other character is dropped.
class CPhoneNumberEditMask : public QObject {
public:
    explicit CPhoneNumberEditMask(CSelectNumberDlg& dialog) : m_dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSelectNumberDlg& m_dialog;
};

class CSelectNumberDlg : public CNumPadDlg {
public:
    static constexpr unsigned kTemplateId = 964;
    static constexpr int kEditId = 1650;
    static constexpr int kSelectId = 1007;
    static constexpr int kClearId = 1009;
    static constexpr int kLimit = 40;

    CSelectNumberDlg(QWidget* parent, const GuiServices& gui);
    ~CSelectNumberDlg() override;

    // The start value before the run; the chosen number after SELECT.
    std::string number;

    void AppendDigit(char c);
    CEditEx& Edit() { return m_edit; }
    CVexButton& SelectButton() { return m_select; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void KeyPressed(char c) override;
    bool PreTranslateKey(QWidget& target, QKeyEvent& event) override;

private:
    CEditEx m_edit;
    CVexButton m_close;
    CVexButton m_select;
    CVexButton m_clear;
    CPhoneNumberEditMask m_mask{*this};
};
