#pragma once
// CVexTextEdit: the multi-line counterpart of CVexEdit for texts that hold
// line breaks (a caller's topic): the same colours, fonts by height at 96 dpi
// and cue text, Enter starts a new line, and leaving the edit is announced as
// a single-line edit announces the end of its editing.
#include "platform/gui/colour.h"

#include <QPlainTextEdit>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CDpiScaler;

class CVexTextEdit : public QPlainTextEdit {
public:
    using COLORREF = platform::gui::COLORREF;

    explicit CVexTextEdit(QWidget* parent = nullptr);

    void SetBkColor(COLORREF colour);
    void SetTextColor(COLORREF colour);
    void SetTextFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                     std::uint8_t quality, CDpiScaler* dpi = nullptr);
    void SetCueFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                    std::uint8_t quality, CDpiScaler* dpi = nullptr);
    void SetCueText(std::string_view text, COLORREF colour);

    // The text with its line breaks (LF); setting it is no edit of the user's.
    std::string Text() const;
    void SetText(const std::string& text);
    // At most this many characters (UTF-16 units, as the platform's edits
    // count): typing, pasting or dropping adds what still fits, and a paste or
    // drop that did not fit says in a tip beside the text how much was left
    // out. A longer text set by SetText stays whole; it takes no more until it
    // is shorter.
    void SetLimitText(int characters) { m_limit = characters; }
    // Called when the focus leaves the edit.
    void SetOnLeave(std::function<void()> onLeave) { m_onLeave = std::move(onLeave); }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyColours();
    // Characters that may still be added in place of the selection.
    int Room() const;

    COLORREF m_bkColour;
    COLORREF m_textColour;
    COLORREF m_cueColour = 0;
    QString m_cueText;
    QFont m_cueFont;
    bool m_hasCue = false;
    std::function<void()> m_onLeave;
    int m_limit = 0; // 0: no limit
};
