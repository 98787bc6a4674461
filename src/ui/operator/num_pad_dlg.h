#pragma once
// CNumPadDlg: the numeric keypad the dial dialog and the DTMF pad are built
// on: a title label, a number edit of at most 40 characters and the key
// buttons 0-9, *, #, C and AC. Keys typed while no edit has the focus act as
// the key buttons; a letter goes to the number edit.
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "controls/buttons/vex_button.h"
#include "controls/lists/label.h"
#include "controls/lists/vex_edit.h"
#include "ui/operator/num_pad_rules.h"

#include <array>
#include <string>
#include <string_view>

class OperatorLook;

class CNumPadDlg : public CBDialog {
public:
    static constexpr int kTitleId = 1478;
    static constexpr int kNumberEditId = 723;
    static constexpr int kNumberLimit = 40;
    static constexpr int kDefaultKeypadMode = 3;
    static constexpr int kWideKeypadMode = 10;

    CNumPadDlg(unsigned templateId, QWidget* parent, const GuiServices& gui);
    ~CNumPadDlg() override;

    // The number edit's text once the window exists (kept afterwards); before,
    // the number set with SetNumber.
    std::string GetNumber();
    // With a window a non-empty text replaces the edit's text; without one the
    // text is kept for the window to show.
    void SetNumber(std::string_view text);
    void SelectAll();

    void SetKeypadMode(int mode) { m_keypadMode = mode; }
    int GetKeypadMode() const { return m_keypadMode; }

    CLabel& Title() { return m_title; }
    CVexEdit& NumberEdit() { return m_numberEdit; }
    // The key button of the command id (numpad::kKeyIds).
    CVexButton& Key(int id);

protected:
    // Refreshes the dialog after the number changed.
    virtual void UpdateCaption() {}
    // A key: the character goes to the number edit as if typed there.
    virtual void KeyPressed(char c);
    // A key typed in the dialog before its target sees it: true when taken.
    virtual bool PreTranslateKey(QWidget& target, QKeyEvent& event);

    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    const GuiServices& Gui() const { return m_gui; }
    // Loads a button's image strip and caption fonts in the keypads' manner.
    void StyleButton(CVexButton& button, int bitmapId, int maskId, int width, int height, int captionHeight0,
                     int captionHeight1);

private:
    void DeleteLastCharacter();
    // The number field keeps its selection while a key button has the focus,
    // so that the next key replaces it (the "*" the dial dialog opens with).
    void KeepSelectionOnFocusOut();
    void RestoreKeptSelection();

    GuiServices m_gui;
    CLabel m_title;
    CVexEdit m_numberEdit;
    std::array<CVexButton, numpad::kKeyCount> m_keys;
    int m_keypadMode = kDefaultKeypadMode;
    std::string m_number;
    int m_keptStart = -1; // -1: nothing kept
    int m_keptLength = 0;
};
