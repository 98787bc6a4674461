/*
 * Draws a text label with its own background, frame, bitmap and flashing, and turns clicks into an
 * opened link or a callback. The font is kept as a record that the setters change in part and
 * RecreateFont turns into the widget's font; the colours reach the palette through ApplyColours.
 * Text flash and background flash share one timer, phase and state, so only one of them runs at a
 * time, and a text flash gives its saved text back before another flash begins. Link mode and
 * notify mode rule each other out.
 */
#include "controls/lists/label.h"

#include "controls/lists/control_message_box.h"
#include "controls/lists/frame_bitmap.h"
#include "platform/desktop_opener.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/resource_library.h"
#include "platform/utf.h"
#include "util/nothing_opens_text.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cstdlib>

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string CutFace(std::string_view face)
{
    // The limit counts UTF-16 units while face is UTF-8, so the cut is worked out as a number of
    // bytes. One unit is left for the ending null.
    const std::size_t bytes = platform::Utf8PrefixForUtf16Units(face, platform::gui::LF_FACESIZE - 1);
    return std::string(face.substr(0, bytes));
}

int ScaleHeight(int height, CDpiScaler* dpi)
{
    CDpiScaler screen;
    if (!dpi) {
        screen.Init();
        dpi = &screen;
    }
    return dpi->ScaleY(height);
}

} // namespace

CLabel::CLabel(QWidget* parent)
    : QLabel(parent),
      m_logFont(platform::gui::LogFontFromFont(QApplication::font())),
      m_textColour(platform::gui::GetSysColor(platform::gui::COLOR_WINDOWTEXT)),
      m_bkColour(platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE)),
      m_flashColour(platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE))
{
    setTextFormat(Qt::PlainText);
    ApplyColours();
}

CLabel::~CLabel() = default;

void CLabel::SetFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view face, std::uint8_t quality,
                     CDpiScaler* dpi)
{
    // Italic and underline are not touched by this method and carry over from the font before.
    m_logFont.lfHeight = ScaleHeight(height, dpi);
    m_logFont.lfWeight = weight;
    m_logFont.lfPitchAndFamily = pitchAndFamily;
    m_logFont.lfQuality = quality;
    m_logFont.lfFaceName = CutFace(face);
    RecreateFont();
}

void CLabel::SetFontFrom(const QFont& font)
{
    m_logFont = platform::gui::LogFontFromFont(font);
    RecreateFont();
}

void CLabel::SetFontName(std::string_view face)
{
    m_logFont.lfFaceName = CutFace(face);
    RecreateFont();
}

void CLabel::SetFontSize(int size, CDpiScaler* dpi)
{
    // In a log font a negative height means the character height, a positive one the cell height.
    // Taking the absolute value first makes 12 and -12 ask for the same size.
    m_logFont.lfHeight = ScaleHeight(-std::abs(size), dpi);
    RecreateFont();
}

void CLabel::SetFontSizeUnscaled(int size)
{
    m_logFont.lfHeight = -std::abs(size);
    RecreateFont();
}

void CLabel::SetFontBold(bool bold)
{
    m_logFont.lfWeight = bold ? platform::gui::FW_BOLD : platform::gui::FW_NORMAL;
    RecreateFont();
}

void CLabel::SetFontItalic(bool italic)
{
    m_logFont.lfItalic = italic ? 1 : 0;
    RecreateFont();
}

void CLabel::SetFontUnderline(bool underline)
{
    m_logFont.lfUnderline = underline ? 1 : 0;
    RecreateFont();
}

void CLabel::SetText(std::string_view text)
{
    SetTextIfChanged(text);
}

bool CLabel::SetTextIfChanged(std::string_view text)
{
    const QString wanted = ToQString(text);
    if (wanted == QLabel::text())
        return false;
    SetWindowText(wanted);
    return true;
}

// The text changes made in this class run through here, so OnTextSet is also called when a text
// flash blanks the text and puts it back.
void CLabel::SetWindowText(const QString& text)
{
    QLabel::setText(text);
    OnTextSet();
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
    // Compared before the store, since afterwards the colours would match each time. With a bitmap
    // set the colour is only remembered: m_solidBackground and the palette stay as they are.
    const bool unchanged = colour == m_bkColour && !transparent && !noBrush;
    m_bkColour = colour;
    if (!m_bkBitmap.isNull() || unchanged)
        return;
    m_solidBackground = !transparent && !noBrush;
    ApplyColours();
}

void CLabel::SetFlashColor(platform::gui::COLORREF colour)
{
    m_flashColour = colour;
}

void CLabel::SetBkBitmap(const QImage& bitmap, int border)
{
    m_bkBitmap = bitmap;
    m_bitmapBorder = std::max(0, border);
    update();
}

void CLabel::SetBkBitmap(int bitmapId, int border, const platform::gui::ResourceLibrary& resources)
{
    SetBkBitmap(resources.Bitmap(bitmapId), border);
}

void CLabel::SetBorder(bool on)
{
    m_border = on;
    ApplyFrame();
}

void CLabel::SetSunken(bool on)
{
    m_sunken = on;
    ApplyFrame();
}

void CLabel::SetCentered(bool on)
{
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    setAlignment(vertical | (on ? Qt::AlignHCenter : Qt::AlignLeft));
}

void CLabel::SetLink(bool enable, std::string target)
{
    m_linkMode = enable;
    if (enable)
        m_notifyMode = false;
    // The target is replaced even when the link is switched off. A notify mode ended by enabling
    // the link does not come back then.
    m_linkTarget = std::move(target);
}

void CLabel::SetNotify(bool enable)
{
    m_notifyMode = enable;
    if (enable)
        m_linkMode = false;
}

void CLabel::SetLinkCursor(int)
{
    setCursor(Qt::PointingHandCursor);
}

void CLabel::SetCursorHandle(const QCursor& cursor)
{
    setCursor(cursor);
}

void CLabel::SetTimerFactory(controls::ControlTimerFactory factory)
{
    // The old timer came from the old factory, so it is dropped, and a running flash goes on with
    // a new one, its phase and saved text unchanged.
    const bool running = m_flashTimer && m_flashTimer->IsRunning();
    m_flashTimer.reset();
    m_timerFactory = std::move(factory);
    if (running)
        FlashTimer().Start(kFlashMilliseconds);
}

controls::ControlTimer& CLabel::FlashTimer()
{
    if (!m_flashTimer)
        m_flashTimer = controls::MakeControlTimer(m_timerFactory, [this] { OnFlashTick(); });
    return *m_flashTimer;
}

void CLabel::StopFlash()
{
    // Only a text flash has a text to put back; a background flash never saved one.
    if (m_flashing && m_flashKind == 1)
        SetWindowText(m_savedText);
    if (m_flashTimer)
        m_flashTimer->Stop();
    m_flashing = false;
}

void CLabel::FlashText(bool enable)
{
    // Ending the old flash first puts the real text back; otherwise a restart in the blank half
    // would save an empty text.
    if (m_flashing)
        StopFlash();
    if (!enable)
        return;
    m_savedText = QLabel::text();
    m_flashPhase = false;
    m_flashing = true;
    m_flashKind = 1;
    FlashTimer().Start(kFlashMilliseconds);
}

void CLabel::FlashBackground(bool enable)
{
    // A text flash that is running gives its text back before the background takes over.
    if (m_flashing && m_flashKind == 1)
        SetWindowText(m_savedText);
    if (m_flashTimer)
        m_flashTimer->Stop();
    // The phase starts unlit, so the flash colour first shows after one full interval.
    m_flashPhase = false;
    if (enable) {
        m_flashing = true;
        m_flashKind = 2;
        FlashTimer().Start(kFlashMilliseconds);
    } else {
        m_flashing = false;
        repaint();
    }
}

void CLabel::OnFlashTick()
{
    m_flashPhase = !m_flashPhase;
    if (m_flashKind == 1)
        SetWindowText(m_flashPhase ? QString() : m_savedText);
    else
        update();
}

QColor CLabel::BackgroundNow() const
{
    const bool lit = m_flashing && m_flashPhase;
    return platform::gui::ColorFromColorRef(lit ? m_flashColour : m_bkColour);
}

void CLabel::paintEvent(QPaintEvent*)
{
    // Each step paints over the one before: fill, bitmap, frame, text. Without a solid background
    // only the lit half of a background flash fills anything; otherwise what lies behind the label
    // shows through.
    QPainter painter(this);
    // The border counts only with a bitmap; a border of 4 then moves left-aligned text 4 pixels
    // in.
    const int border = m_bkBitmap.isNull() ? 0 : m_bitmapBorder;
    if (m_solidBackground)
        painter.fillRect(rect().adjusted(border, border, -border, -border), BackgroundNow());
    else if (m_flashing && m_flashKind == 2 && m_flashPhase)
        painter.fillRect(rect(), platform::gui::ColorFromColorRef(m_flashColour));
    if (!m_bkBitmap.isNull())
        controls::DrawFrameBitmap(painter, rect(), m_bkBitmap, border);
    drawFrame(&painter);

    // The text keeps the frame's distance from the left and top edges unless it
    // is centred that way.
    QRect area = contentsRect();
    const Qt::Alignment align = alignment();
    if (!(align & Qt::AlignHCenter))
        area.setLeft(area.left() + border);
    if (!(align & Qt::AlignVCenter))
        area.setTop(area.top() + border);
    painter.setFont(font());
    painter.setPen(platform::gui::ColorFromColorRef(m_textColour));
    int flags = static_cast<int>(align);
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    painter.drawText(area, flags, text());
}

void CLabel::mousePressEvent(QMouseEvent* event)
{
    m_pressed = (m_linkMode || m_notifyMode) && event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void CLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release on the label.
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared wherever the button is released, so letting go outside the label ends the click and
    // a new press is needed.
    m_pressed = false;
    if (clicked && m_linkMode && !m_linkTarget.empty()) {
        if (m_linkOpener)
            m_linkOpener(m_linkTarget);
        else
            OpenLinkWithDesktop();
    }
    // Runs in link mode as well, after the link has been passed on.
    if (clicked && m_clickNotify)
        m_clickNotify();
    QLabel::mouseReleaseEvent(event);
}

void CLabel::OpenLinkWithDesktop()
{
    // No program may take the link on this machine: the operator is told so.
    const QPointer<CLabel> label(this);
    const std::string target = m_linkTarget;
    // The callback keeps its own copy of the target and a pointer that turns null with the label,
    // so it relies neither on m_linkTarget nor on the label still being there.
    platform::OpenWithDesktopOpener(target, [label, target](bool opened) {
        if (!opened)
            controls::ShowControlMessageBox({}, label.data(), NothingOpensText(target), {},
                                            controls::MB_OK | controls::MB_ICONEXCLAMATION);
    });
}

void CLabel::RecreateFont()
{
    // m_logFont is the source: whatever was set on the widget with setFont directly is overwritten
    // here.
    setFont(platform::gui::FontFromLogFont(m_logFont));
    update();
}

void CLabel::ApplyFrame()
{
    // Sunken wins over the plain border. Both flags are kept, so switching sunken off brings the
    // border back.
    if (m_sunken)
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else if (m_border)
        setFrameStyle(QFrame::Box | QFrame::Plain);
    else
        setFrameStyle(QFrame::NoFrame);
}

void CLabel::ApplyColours()
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, platform::gui::ColorFromColorRef(m_textColour));
    colours.setColor(QPalette::Window, platform::gui::ColorFromColorRef(m_bkColour));
    setPalette(colours);
    // The label paints its own background (paintEvent).
    setAutoFillBackground(false);
    update();
}
