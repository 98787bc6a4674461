#pragma once
// CLabel: a static text with its own text and background colour, a font put
// together from parts (face, height at 96 DPI, weight, italic, underline), an
// optional frame bitmap as background, flashing text or background, and a
// hyperlink mode in which a click opens the target (a web address, "mailto:").
#include "controls/buttons/control_timer.h"
#include "platform/gui/colour.h"
#include "platform/gui/gdi_font.h"

#include <QCursor>
#include <QImage>
#include <QLabel>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class CDpiScaler;
namespace platform::gui {
class ResourceLibrary;
}

class CLabel : public QLabel {
public:
    // The flash period.
    static constexpr std::uint32_t kFlashMilliseconds = 500;

    // Text COLOR_WINDOWTEXT on a solid COLOR_BTNFACE, the application's font.
    explicit CLabel(QWidget* parent = nullptr);
    ~CLabel() override;

    // Font. Face cut to the record's capacity (31 characters).
    void SetFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view face, std::uint8_t quality,
                 CDpiScaler* dpi = nullptr);
    void SetFontFrom(const QFont& font);
    void SetFontName(std::string_view face);
    // Character height -|size| at 96 DPI, scaled to the screen's vertical DPI
    // (the scaler's, or the screen read now).
    void SetFontSize(int size, CDpiScaler* dpi = nullptr);
    void SetFontSizeUnscaled(int size);
    void SetFontBold(bool bold);
    void SetFontItalic(bool italic);
    void SetFontUnderline(bool underline);
    const platform::gui::LogFont& GetLogFont() const { return m_logFont; }

    // Sets the text only when it differs (no repaint otherwise).
    void SetText(std::string_view text);
    bool SetTextIfChanged(std::string_view text);
    void SetTextColor(platform::gui::COLORREF colour);
    platform::gui::COLORREF GetTextColor() const { return m_textColour; }
    // A solid background of the colour; transparent or noBrush paint none (the
    // parent shows through). Only the colour is kept while a frame bitmap is
    // set, and nothing happens when the colour is the same and both flags are off.
    void SetBkColor(platform::gui::COLORREF colour, bool transparent = false, bool noBrush = false);
    platform::gui::COLORREF GetBkColor() const { return m_bkColour; }
    bool IsTransparent() const { return !m_solidBackground; }
    // The background during the lit phase of a background flash (no repaint).
    void SetFlashColor(platform::gui::COLORREF colour);

    // A frame image of (2 border + 1) pixels square: its corners go to the
    // label's corners, its middle row and column are stretched along the edges.
    // The text keeps border pixels from the left and top edges.
    void SetBkBitmap(const QImage& bitmap, int border);
    void SetBkBitmap(int bitmapId, int border, const platform::gui::ResourceLibrary& resources);
    int GetBorder() const { return m_bitmapBorder; }

    void SetBorder(bool on);
    void SetSunken(bool on);
    void SetCentered(bool on);

    // Hyperlink mode: a left click opens the target (notify mode is cleared).
    void SetLink(bool enable, std::string target);
    bool IsLink() const { return m_linkMode; }
    const std::string& GetLinkTarget() const { return m_linkTarget; }
    // Notify mode: a click is reported (SetClickNotify) without opening a link.
    void SetNotify(bool enable);
    bool IsNotify() const { return m_notifyMode; }
    // The pointer shown over the label. The resource library carries no
    // cursors, so every id gives the system's pointing hand.
    void SetLinkCursor(int cursorId);
    void SetCursorHandle(const QCursor& cursor);

    // Flashing with a 500 ms period: the text blanks in its lit phase, or the
    // background takes the flash colour. Off puts the text back.
    void FlashText(bool enable);
    void FlashBackground(bool enable);
    bool IsFlashing() const { return m_flashing; }
    bool FlashPhase() const { return m_flashPhase; }

    // What opens a link target, as the label's creator hands it; an empty
    // function (the start) opens it with the desktop's handler.
    using LinkOpener = std::function<void(const std::string& target)>;
    void SetLinkOpener(LinkOpener opener) { m_linkOpener = std::move(opener); }
    // Told of a click while the label notifies or links (STN_CLICKED).
    using ClickNotify = std::function<void()>;
    void SetClickNotify(ClickNotify notify) { m_clickNotify = std::move(notify); }
    // Where the flash timer runs (tests step a clock by hand).
    void SetTimerFactory(controls::ControlTimerFactory factory);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void RecreateFont();
    // Every change of the window text goes through here; a derived label
    // follows it (the size-fitting label fits its font).
    void SetWindowText(const QString& text);
    virtual void OnTextSet() {}

private:
    // Hands the link target to the desktop's opener; says so when nothing opens it.
    void OpenLinkWithDesktop();
    void ApplyColours();
    void ApplyFrame();
    void StopFlash();
    void OnFlashTick();
    QColor BackgroundNow() const;
    controls::ControlTimer& FlashTimer();

    platform::gui::LogFont m_logFont;
    platform::gui::COLORREF m_textColour;
    platform::gui::COLORREF m_bkColour;
    platform::gui::COLORREF m_flashColour;
    bool m_solidBackground = true;
    QString m_savedText;
    bool m_flashPhase = false;
    bool m_flashing = false;
    int m_flashKind = 0; // 1 text, 2 background
    bool m_linkMode = false;
    bool m_notifyMode = false;
    bool m_pressed = false;
    bool m_border = false;
    bool m_sunken = false;
    std::string m_linkTarget;
    QImage m_bkBitmap;
    int m_bitmapBorder = 0;
    LinkOpener m_linkOpener;
    ClickNotify m_clickNotify;
    controls::ControlTimerFactory m_timerFactory;
    std::unique_ptr<controls::ControlTimer> m_flashTimer;
};
