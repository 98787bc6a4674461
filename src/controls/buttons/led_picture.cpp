/*
 * Shows one of several pictures as a LED, picked by a state number, with optional masks and a
 * caption across its lower edge. The Subclass methods put the widget in the place of a dialog
 * control and hand over the pictures; SetState then picks one, directly or from the blink timer.
 * Painting goes through Compose, which builds the LED on an opaque canvas, and the caption is
 * drawn over it. The paint also stores the caption's measured size, which MakeRegion needs, so a
 * region that should include the caption has to be made after a paint.
 */
#include "controls/buttons/led_picture.h"

#include "platform/gui/dialog_controls.h"
#include "platform/gui/draw_text.h"
#include "platform/gui/gdi_font.h"

#include <QPainter>

#include <utility>

namespace {

// An id no dialog control answers to, for the control a LED replaced.
constexpr int kReplacedControlId = -1;

// Drops any alpha channel, so that transparency comes from the masks alone and the raster
// operations in Compose work on plain colour bits.
QImage Opaque(const QImage& image)
{
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
}

QFont CaptionFont()
{
    platform::gui::LogFont record;
    record.lfHeight = -11;
    record.lfWeight = 900;
    record.lfFaceName = "Arial";
    return platform::gui::FontFromLogFont(record);
}

} // namespace

CLed::CLed(QWidget* parent) : QWidget(parent) {}

CLed::~CLed() = default;

void CLed::SetPictures(std::vector<QImage> pictures, const QImage& mask, const QImage& secondMask)
{
    m_pictures.clear();
    for (const QImage& picture : pictures)
        m_pictures.push_back(Opaque(picture));
    m_pictureCount = static_cast<int>(m_pictures.size());
    m_mask = Opaque(mask);
    m_secondMask = Opaque(secondMask);
    // The first picture's size stands for all: Compose reads every picture and mask through a
    // source rectangle of this size.
    const QSize size = m_pictures.empty() ? QSize(0, 0) : m_pictures.front().size();
    m_pictureWidth = size.width();
    m_pictureHeight = size.height();
    updateGeometry();
    update();
}

// Takes over the control's parent, geometry, visibility and id. The old control is hidden, not
// deleted. A repeated call finds this widget under the id and changes nothing.
bool CLed::TakePlaceOf(int controlId, QWidget* parent)
{
    QWidget* control = parent ? platform::gui::FindControl(*parent, controlId) : nullptr;
    if (!control)
        return false;
    if (control == this)
        return true;
    if (parentWidget() != parent)
        setParent(parent);
    setGeometry(control->geometry());
    // Comes after setParent, which hides a widget, and before the old control is hidden, whose
    // flag it reads. isHidden also gives the right answer while the dialog itself is not yet on
    // screen.
    setVisible(!control->isHidden());
    // The old control gives up the id before the LED takes it, so that two children never share
    // it.
    platform::gui::SetControlId(*control, kReplacedControlId);
    control->hide();
    platform::gui::SetControlId(*this, controlId);
    return true;
}

// The pictures are set even when no control was found; the result tells only whether the LED was
// placed.
bool CLed::SubclassWithPictures(int controlId, std::vector<QImage> pictures, const QImage& mask,
                                const QImage& secondMask, QWidget* parent)
{
    const bool placed = TakePlaceOf(controlId, parent);
    SetPictures(std::move(pictures), mask, secondMask);
    return placed;
}

bool CLed::SubclassOneState(int controlId, const QImage& picture, const QImage& mask, QWidget* parent)
{
    return SubclassWithPictures(controlId, {picture}, mask, QImage(), parent);
}

bool CLed::SubclassThreeStates(int controlId, const QImage& picture0, const QImage& picture1, const QImage& picture2,
                               const QImage& mask, QWidget* parent)
{
    return SubclassWithPictures(controlId, {picture0, picture1, picture2}, mask, QImage(), parent);
}

bool CLed::SubclassTwoStates(int controlId, const QImage& picture0, const QImage& picture1, const QImage& mask0,
                             const QImage& mask1, QWidget* parent)
{
    const bool placed = SubclassWithPictures(controlId, {picture0, picture1}, mask0, mask1, parent);
    // The update in SetPictures only queues a paint, so the flag is in place before the pictures
    // are drawn.
    m_perStateMasks = true;
    return placed;
}

void CLed::SetState(int state)
{
    // A state outside the pictures has nothing to show (negative ones included).
    if (state == m_state || state < 0 || state >= m_pictureCount)
        return;
    m_state = state;
    update();
}

// Switching off a LED that has been on leads to state 2 rather than 0, and it stays there until
// ResetFromState2 or another state is set. This takes a third picture, since SetState ignores a
// state without one.
void CLed::SetOnOff(bool on)
{
    if (!on && (m_state == 1 || m_state == 2))
        SetState(2);
    else
        SetState(on ? 1 : 0);
}

void CLed::ResetFromState2()
{
    if (m_state == 2)
        SetState(0);
}

void CLed::SetBlinkStates(int first, int second)
{
    // One bad state rejects the pair, so blinking keeps its earlier two.
    if (first < 0 || second < 0 || first >= m_pictureCount || second >= m_pictureCount)
        return;
    m_blinkFirst = first;
    m_blinkSecond = second;
}

void CLed::StartBlink()
{
    if (!m_blinkTimer)
        m_blinkTimer = controls::MakeControlTimer(m_timerFactory, [this] { OnBlinkTimer(); });
    m_blinkTimer->Start(kBlinkPeriod);
}

void CLed::StopBlink(int state)
{
    if (m_blinkTimer)
        m_blinkTimer->Stop();
    SetState(state);
}

bool CLed::IsBlinking() const
{
    return m_blinkTimer && m_blinkTimer->IsRunning();
}

void CLed::OnBlinkTimer()
{
    // Any state other than the first leads to the first: blinking between 0 and 1 from state 2
    // runs 2, 0, 1, 0.
    SetState(m_state == m_blinkFirst ? m_blinkSecond : m_blinkFirst);
}

void CLed::StartFlash()
{
    // In this phase the caption is black on its black box, so flashing starts with the text
    // hidden.
    m_flashPhase = true;
    if (!m_flashTimer)
        m_flashTimer = controls::MakeControlTimer(m_timerFactory, [this] { OnFlashTimer(); });
    m_flashTimer->Start(kFlashPeriod);
    update();
}

void CLed::StopFlash()
{
    if (m_flashTimer)
        m_flashTimer->Stop();
    m_flashPhase = false;
}

void CLed::OnFlashTimer()
{
    m_flashPhase = !m_flashPhase;
    update();
}

bool CLed::SetLit(bool lit)
{
    const bool old = m_lit;
    if (lit != m_lit) {
        m_lit = lit;
        update();
    }
    return old;
}

void CLed::SetBackground(COLORREF colour)
{
    m_backgroundOn = true;
    m_background = colour;
    update();
}

void CLed::SetCaption(std::string_view caption)
{
    m_caption.assign(caption);
    update();
}

void CLed::SetCaptionColour(COLORREF colour)
{
    m_captionColour = colour;
    update();
}

void CLed::StretchToWindow()
{
    // The size is taken once; after a resize, call this again to fill the new window.
    m_windowWidth = width();
    m_windowHeight = height();
    m_stretch = true;
    update();
}

// Joins the picture's rectangle with the caption's and clips the widget to both. A 40 by 30
// picture with a 50 by 12 caption adds a box from x -5 to 45 and y 22 to 36.
bool CLed::MakeRegion()
{
    QRegion region(0, 0, m_pictureWidth, m_pictureHeight);
    const int left = m_pictureWidth / 2 - m_captionWidth / 2;
    const int top = static_cast<int>(m_pictureHeight - m_captionHeight / 1.5);
    const int right = m_pictureWidth / 2 + m_captionWidth / 2;
    const int bottom = m_pictureHeight + m_captionHeight / 2;
    region = region.united(QRegion(left, top, right - left, bottom - top));
    m_region = region;
    m_regionSet = !region.isEmpty();
    setMask(m_region);
    update();
    return m_regionSet;
}

bool CLed::HitTest(QPoint point) const
{
    // The geometry is in the parent's coordinates, so the point must be too.
    return geometry().contains(point);
}

QSize CLed::sizeHint() const
{
    if (m_pictureCount == 0)
        return QWidget::sizeHint();
    return QSize(m_pictureWidth, m_pictureHeight);
}

QImage CLed::Compose(QSize size) const
{
    QImage canvas(size, QImage::Format_RGB32);
    // Without a background of its own the LED stands on its parent's colour.
    const QWidget* ground = parentWidget() ? parentWidget() : this;
    canvas.fill(m_backgroundOn ? platform::gui::ColorFromColorRef(m_background)
                               : ground->palette().color(ground->backgroundRole()));
    if (m_state < 0 || m_state >= m_pictureCount)
        return canvas;
    const QRect target(QPoint(0, 0), size);
    const QImage& picture = m_pictures[static_cast<std::size_t>(m_state)];
    const QRect source(0, 0, m_pictureWidth, m_pictureHeight);
    QPainter painter(&canvas);
    if (m_mask.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(target, picture, source);
        return canvas;
    }
    // With a mask for each state, state 0 uses the first and the others the second, or the first
    // if there is no second.
    const QImage& mask = m_perStateMasks && m_state != 0 && !m_secondMask.isNull() ? m_secondMask : m_mask;
    // The inverted mask is ORed in: black mask pixels turn the canvas white and white ones keep
    // the ground. The AND with the picture then puts its colours into the white area. Outside it
    // the picture must be white to leave the ground as it is: 0xC0C0C0 AND 0xFFFFFF stays
    // 0xC0C0C0.
    painter.setCompositionMode(QPainter::RasterOp_NotSourceOrDestination);
    painter.drawImage(target, mask, source);
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    painter.drawImage(target, picture, source);
    // Without state masks the second mask marks the unlit look: its black pixels turn the finished
    // LED white.
    if (!m_lit && !m_secondMask.isNull() && !m_perStateMasks) {
        painter.setCompositionMode(QPainter::RasterOp_NotSourceOrDestination);
        painter.drawImage(target, m_secondMask, source);
    }
    return canvas;
}

void CLed::paintEvent(QPaintEvent*)
{
    const QSize size = m_stretch ? QSize(m_windowWidth, m_windowHeight) : QSize(m_pictureWidth, m_pictureHeight);
    QPainter painter(this);
    if (!size.isEmpty())
        painter.drawImage(QPoint(0, 0), Compose(size));
    if (m_caption.empty())
        return;
    const QFont font = CaptionFont();
    // The spaces are measured too and widen the black box on both sides of the text.
    const std::string text = " " + m_caption + " ";
    const QRect measured = MeasureText(font, text, DT_SINGLELINE);
    m_captionWidth = measured.width();
    m_captionHeight = measured.height();
    // The caption starts half its height above the picture's lower edge: at picture height 30 and
    // text height 12 the band covers rows 24 to 29. The text is taller than the band, hence
    // DT_NOCLIP below.
    const QRect band(0, m_pictureHeight - m_captionHeight / 2, m_pictureWidth, m_captionHeight / 2);
    // Opaque on black: the text's own box is filled first.
    painter.fillRect(QRect(m_pictureWidth / 2 - m_captionWidth / 2, band.top(), m_captionWidth, m_captionHeight),
                     Qt::black);
    painter.setPen(m_flashPhase ? QColor(Qt::black) : platform::gui::ColorFromColorRef(m_captionColour));
    DrawText(painter, font, text, band, DT_CENTER | DT_NOCLIP);
}
