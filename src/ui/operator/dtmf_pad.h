#pragma once
// CDtmfPad: the keypad that sends DTMF digits on a connected line of a unit.
// Every key goes to the unit at once as one DTMF command (160); the display
// shows the digits sent so far, at most the last 20, behind a margin of three
// blanks. A unit tile runs it modally for a connected line.
//
// CDtmfEditMask: the display's character filter. Characters typed into the
// display are sent through the pad (so "," pauses the dialling); the display
// itself changes only through the pad.
#include "controls/lists/edit_ex.h"
#include "ui/operator/num_pad_dlg.h"

#include <cstdint>

class CQx4;
class CDtmfPad;

class CDtmfEditMask : public CCharValidator {
public:
    explicit CDtmfEditMask(CDtmfPad& pad) : m_pad(pad) {}
    // Hands a DTMF character to the pad and refuses every character.
    bool IsValidChar(char32_t c) const override;

private:
    CDtmfPad& m_pad;
};

class CDtmfPad : public CNumPadDlg {
public:
    static constexpr unsigned kTemplateId = 922;
    static constexpr unsigned kWideTemplateId = 960;
    static constexpr int kDisplayId = 1650;

    CDtmfPad(QWidget* parent, const GuiServices& gui);
    ~CDtmfPad() override;

    void SetUnitAndLine(CQx4* unit, std::uint8_t line);
    void SetLine(std::uint8_t line);
    // Runs the pad modally (2 after CLOSE or cancel).
    int DoModal();
    // Creates the pad as a window that stays: CLOSE then only hides it.
    bool CreateModeless(CQx4* unit, QWidget* parent);
    // Showing clears the display first.
    void ShowPad(bool show);

    CEditEx& Display() { return m_display; }
    CVexButton& CloseButton() { return m_close; }
    std::string DisplayText() const;

    // Sends the character on the line and shows it (the keys and the display's filter).
    void KeyPressed(char c) override;

protected:
    void UpdateCaption() override;
    bool PreTranslateKey(QWidget& target, QKeyEvent& event) override;
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    unsigned TemplateForMode() const;
    void SetDisplayText(const std::string& text);

    CEditEx m_display;
    CVexButton m_close;
    CQx4* m_unit = nullptr;
    std::uint8_t m_line = 0;
    bool m_modal = true;
};
