#include "controls/lists/label.h"

#include "platform/gui/dpi_scaler.h"
#include "platform/utf.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include <cstdlib>

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CLabel::CLabel(QWidget* parent)
    : QLabel(parent),
      m_logFont(platform::gui::LogFontFromFont(QApplication::font())),
      m_textColour(platform::gui::GetSysColor(platform::gui::COLOR_WINDOWTEXT)),
      m_bkColour(platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE))
{
    setTextFormat(Qt::PlainText);
    ApplyColours();
}

void CLabel::SetFontName(std::string_view face)
{
    const std::size_t bytes = platform::Utf8PrefixForUtf16Units(face, platform::gui::LF_FACESIZE - 1);
    m_logFont.lfFaceName = std::string(face.substr(0, bytes));
    RecreateFont();
}

void CLabel::SetFontSize(int size, CDpiScaler* dpi)
{
    CDpiScaler screen;
    if (!dpi) {
        screen.Init();
        dpi = &screen;
    }
    m_logFont.lfHeight = dpi->ScaleY(-std::abs(size));
    RecreateFont();
}

void CLabel::SetFontBold(bool bold)
{
    m_logFont.lfWeight = bold ? platform::gui::FW_BOLD : platform::gui::FW_NORMAL;
    RecreateFont();
}

void CLabel::SetFontUnderline(bool underline)
{
    m_logFont.lfUnderline = underline ? 1 : 0;
    RecreateFont();
}

void CLabel::SetText(std::string_view text)
{
    const QString wanted = ToQString(text);
    if (wanted != QLabel::text())
        setText(wanted);
}

void CLabel::SetTextColor(platform::gui::COLORREF colour)
{
    if (colour == m_textColour)
        return;
    m_textColour = colour;
    ApplyColours();
}

void CLabel::SetBkColor(platform::gui::COLORREF colour, bool transparent, bool noBrush)
{
    const bool solid = !transparent && !noBrush;
    if (colour == m_bkColour && solid == m_solidBackground)
        return;
    m_bkColour = colour;
    m_solidBackground = solid;
    ApplyColours();
}

void CLabel::SetLink(bool enable, std::string target)
{
    m_linkMode = enable;
    m_linkTarget = std::move(target);
}

void CLabel::SetLinkCursor(int)
{
    setCursor(Qt::PointingHandCursor);
}

void CLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = m_linkMode && event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void CLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release on the label.
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (clicked && m_linkMode && !m_linkTarget.empty()) {
        if (m_linkOpener)
            m_linkOpener(m_linkTarget);
        else
            QDesktopServices::openUrl(QUrl(ToQString(m_linkTarget)));
    }
    QLabel::mouseReleaseEvent(event);
}

void CLabel::RecreateFont()
{
    setFont(platform::gui::FontFromLogFont(m_logFont));
    update();
}

void CLabel::ApplyColours()
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, platform::gui::ColorFromColorRef(m_textColour));
    colours.setColor(QPalette::Window, platform::gui::ColorFromColorRef(m_bkColour));
    setPalette(colours);
    setAutoFillBackground(m_solidBackground);
    update();
}
