#pragma once
// CEditEx: a single-line edit with its own background and text colour, fonts
// given by height at 96 dpi, a cue text (a grey hint shown while the edit is
// empty), a background bitmap drawn as a frame, a character validator, a
// context menu from the language library and a remembered selection. A click
// can post the control's id to the parent window. The filtering edit builds
// on it.
#include "controls/lists/hidden_caret_ticks.h"
#include "controls/lists/painted_edit_support.h"
#include "platform/gui/colour.h"
#include "platform/gui/gdi_font.h"

#include <QImage>
#include <QLineEdit>

#include <memory>
#include <optional>
#include <utility>

class CDpiScaler;

namespace platform::gui {
class ResourceLibrary;
}

// Says whether a typed or pasted character may go in.
class CCharValidator {
public:
    virtual ~CCharValidator() = default;
    virtual bool IsValidChar(char32_t c) const = 0;
};

class CEditEx : public QLineEdit {
public:
    using COLORREF = platform::gui::COLORREF;
    using LogFont = platform::gui::LogFont;

    // Background COLOR_WINDOW, text COLOR_WINDOWTEXT, the parent's font.
    explicit CEditEx(QWidget* parent = nullptr);

    // Both return the previous colour and repaint.
    COLORREF SetBkColor(COLORREF colour);
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_bkColour; }
    COLORREF GetTextColor() const { return m_textColour; }

    // Replaces the control's font by one made from the record and repaints.
    void SetFontFromLogFont(const LogFont& record);
    // The text font: height at 96 dpi scaled by the vertical DPI of the scaler
    // (the screen when none); then the formatting rectangle is fitted to it.
    void SetTextFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                     std::uint8_t quality = platform::gui::DEFAULT_QUALITY, CDpiScaler* dpi = nullptr);
    // The same from a whole record; nothing without one.
    void SetTextFontIndirect(const LogFont* record);
    const std::optional<LogFont>& GetTextFont() const { return m_textFont; }

    // The hint's font (italic) and text; the hint shows only once both are set.
    void SetCueFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view faceName,
                    std::uint8_t quality = platform::gui::DEFAULT_QUALITY, CDpiScaler* dpi = nullptr);
    void SetCueText(std::string_view text, COLORREF colour);
    const QString& GetCueText() const { return m_cueText; }
    // Whether the hint is painted now: it is set up and the edit is empty.
    bool IsCueVisible() const { return m_showCue && text().isEmpty(); }

    // A click (press and release inside) posts the control's id to the parent.
    bool SetClickNotify(bool enable);

    // Fits the text area: characters < 0 one line high, vertically centred (or
    // inside the frame bitmap's border); otherwise a box of that many
    // characters, centred when it fits the control.
    void UpdateFormatRect(int characters);
    QRect GetFormatRect() const { return m_formatRect; }

    // Where bitmaps and menus come from.
    void SetResources(const platform::gui::ResourceLibrary* resources) { m_resources = resources; }
    // The frame bitmap of (2 x border + 1) pixels square: corners copied, the
    // middle row and column stretched along the edges; the text sits inside.
    void SetBkBitmap(int bitmapId, int border);
    void SetBkBitmap(const QImage& bitmap, int border);
    void SetSolidBackground(bool solid);
    // The menu whose first pop-up is the context menu; 0: the edit's own.
    void SetContextMenuId(int menuId) { m_contextMenuId = menuId; }
    // Owned; null accepts everything.
    void SetValidator(std::unique_ptr<CCharValidator> validator) { m_validator = std::move(validator); }

    // Takes background colour, text colour and text font of the other edit.
    void CopyStyleFrom(const CEditEx& other);
    // Selects the selection remembered after the last character and when the
    // focus went, and scrolls the caret into view.
    void RestoreSelection();
    std::pair<int, int> GetSavedSelection() const { return m_savedSelection; }

protected:
    // Recreates the background from the colour (a bitmap frame paints its own).
    virtual void UpdateBkBrush();
    // A command chosen from the context menu; posted to the parent window.
    virtual void OnContextCommand(int id);

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyColours();
    void SaveSelection();
    void UpdateShowCue();
    // Pastes what the validator lets in, as one undoable step.
    void PasteValidated();
    QRect ClientInsideBorder() const;
    void PaintFrameBitmap(QPainter& painter) const;
    void ApplyFormatRect(const QRect& rect);

    COLORREF m_bkColour;
    COLORREF m_textColour;
    std::unique_ptr<CCharValidator> m_validator;
    std::optional<LogFont> m_textFont;
    int m_contextMenuId = 0;
    QImage m_bkBitmap;
    int m_border = 0;
    bool m_solidBackground = true;
    controls::ClickTracker m_click;
    bool m_showCue = false;
    QString m_cueText;
    COLORREF m_cueColour = 0;
    std::optional<QFont> m_cueFont;
    std::pair<int, int> m_savedSelection{0, 0};
    QRect m_formatRect;
    int m_formatCharacters = -1;
    bool m_formatSet = false;
    const platform::gui::ResourceLibrary* m_resources = nullptr;
    controls::HiddenCaretTicks m_caretTicks;
};
