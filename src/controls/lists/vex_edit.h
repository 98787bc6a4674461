#pragma once
// CVexEdit: a single-line edit that paints its own background and cue text and
// can have a rounded frame: the four corners are painted in the colour of the
// surroundings and the text sits inside the rounded shape. Fonts are given by
// height at 96 dpi. A click can post the control's id to the parent window.
//
// CVexEditWithSpecialPaste and CVexEditWithUnicodeWa differ only in pasting:
// the first can move pasted characters into a symbol font's range, the second
// pastes the text itself into an edit that shows a symbol font.
//
// Setting the text and reading it back never go through the clipboard: the
// user's clipboard keeps what the user put there.
#include "controls/lists/hidden_caret_ticks.h"
#include "controls/lists/painted_edit_support.h"
#include "platform/gui/colour.h"
#include "platform/gui/gdi_font.h"

#include <QLineEdit>

#include <optional>
#include <string>
#include <string_view>

class CDpiScaler;

class CVexEdit : public QLineEdit {
public:
    using COLORREF = platform::gui::COLORREF;
    using LogFont = platform::gui::LogFont;

    // White background, black text, the parent's font, square frame.
    explicit CVexEdit(QWidget* parent = nullptr);

    // Each returns the old colour and repaints.
    COLORREF SetBkColor(COLORREF colour);
    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetCornerColor(COLORREF colour);
    COLORREF SetCueColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_bkColour; }

    void SetTextFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                     std::uint8_t quality = platform::gui::DEFAULT_QUALITY, CDpiScaler* dpi = nullptr);
    void SetTextFontIndirect(const LogFont* record);
    const std::optional<LogFont>& GetTextFont() const { return m_textFont; }
    void SetCueFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                    std::uint8_t quality = platform::gui::DEFAULT_QUALITY, CDpiScaler* dpi = nullptr);
    void SetCueText(std::string_view text, COLORREF colour);
    bool IsCueVisible() const { return m_showCue && text().isEmpty(); }
    bool SetClickNotify(bool enable);

    // characters < 0: one line high, vertically centred; otherwise a box of that
    // many "M" characters, centred when it fits the control.
    void UpdateFormatRect(int characters);
    QRect GetFormatRect() const { return m_formatRect; }

    // On: corners of cornerWidth x cornerHeight in cornerColour around a rounded
    // background, the text inset by cornerWidth at both sides and centred in
    // height. Off: square, the text over the whole control. Kept across resizes.
    void SetRoundedFrame(bool enable, int cornerWidth, int cornerHeight, COLORREF cornerColour);
    bool HasRoundedFrame() const { return m_roundedFrame; }
    int GetTextTop() const { return m_textTop; }

    // The height of "WXYwxygjM" in the text font.
    int GetLineHeight() const;

    // Replaces the whole text as one undoable step (an empty text empties the
    // edit) and leaves nothing selected.
    void SetTextViaClipboard(std::string_view text);
    // The whole text, at most size - 1 UTF-16 units of it; the selection stays.
    std::string CopyAllViaClipboard(int size) const;

protected:
    // Inserts the clipboard text in place of the selection (one undoable step).
    virtual void PasteText();

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void DefaultPaste() { QLineEdit::paste(); }

private:
    void ApplyColours();
    void ApplyFormatRect(const QRect& format);
    void PaintRoundedBackground(QPainter& painter) const;
    void UpdateShowCue();

    controls::ClickTracker m_click;
    COLORREF m_bkColour = 0xFFFFFF;
    COLORREF m_textColour = 0x000000;
    std::optional<LogFont> m_textFont;
    bool m_showCue = false;
    QString m_cueText;
    COLORREF m_cueColour = 0;
    std::optional<QFont> m_cueFont;
    bool m_roundedFrame = false;
    int m_cornerWidth = 0;
    int m_cornerHeight = 0;
    int m_textTop = 0;
    COLORREF m_cornerColour = 0xFFFFFF;
    QRect m_formatRect;
    controls::HiddenCaretTicks m_caretTicks;
};

class CVexEditWithSpecialPaste : public CVexEdit {
public:
    using CVexEdit::CVexEdit;
    // Pasted characters 32..255 move to 0xF020..0xF0FF, where symbol fonts keep them.
    void SetSymbolPaste(bool on) { m_symbolPaste = on; }

protected:
    void PasteText() override;

private:
    bool m_symbolPaste = false;
};

class CVexEditWithUnicodeWa : public CVexEdit {
public:
    using CVexEdit::CVexEdit;

protected:
    // With a symbol font the clipboard text goes in as it is; otherwise the
    // edit's own paste runs.
    void PasteText() override;
};
