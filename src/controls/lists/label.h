#pragma once
// CLabel: a static text with its own text and background colour, a font put
// together from parts (face, height at 96 DPI, weight, underline) and a
// hyperlink mode in which a click opens the target (a web address, "mailto:").
// This is the part the dialogs of the framework use; flashing, frame bitmaps
// and the size-fitting variant come with the windows that need them.
#include "platform/gui/colour.h"
#include "platform/gui/gdi_font.h"

#include <QLabel>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

class CDpiScaler;

class CLabel : public QLabel {
public:
    // Text COLOR_WINDOWTEXT on a solid COLOR_BTNFACE, the application's font.
    explicit CLabel(QWidget* parent = nullptr);

    // Face cut to the record's capacity (31 characters).
    void SetFontName(std::string_view face);
    // Character height -|size| at 96 DPI, scaled to the screen's vertical DPI
    // (the scaler's, or the screen read now).
    void SetFontSize(int size, CDpiScaler* dpi = nullptr);
    void SetFontBold(bool bold);
    void SetFontUnderline(bool underline);
    const platform::gui::LogFont& GetLogFont() const { return m_logFont; }

    // Sets the text only when it differs (no repaint otherwise).
    void SetText(std::string_view text);
    void SetTextColor(platform::gui::COLORREF colour);
    // A solid background of the colour; transparent or noBrush paint none (the
    // parent shows through).
    void SetBkColor(platform::gui::COLORREF colour, bool transparent = false, bool noBrush = false);
    bool IsTransparent() const { return !m_solidBackground; }

    // Hyperlink mode: a left click opens the target.
    void SetLink(bool enable, std::string target);
    bool IsLink() const { return m_linkMode; }
    const std::string& GetLinkTarget() const { return m_linkTarget; }
    // The pointer shown over the label. The resource library carries no
    // cursors, so every id gives the system's pointing hand.
    void SetLinkCursor(int cursorId);

    // What opens a link target, as the label's creator hands it; an empty
    // function (the start) opens it with the desktop's handler.
    using LinkOpener = std::function<void(const std::string& target)>;
    void SetLinkOpener(LinkOpener opener) { m_linkOpener = std::move(opener); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RecreateFont();
    void ApplyColours();

    platform::gui::LogFont m_logFont;
    platform::gui::COLORREF m_textColour;
    platform::gui::COLORREF m_bkColour;
    bool m_solidBackground = true;
    bool m_linkMode = false;
    bool m_pressed = false;
    std::string m_linkTarget;
    LinkOpener m_linkOpener;
};
