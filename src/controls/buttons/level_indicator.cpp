/*
 * Paints a meter by laying down the unlit picture and copying parts of the lit one over it at the
 * same coordinates. SetBitmaps loads the pictures, fits them, sizes the window and starts the
 * timer; a later resize runs it again with the stored ids. Levels live in m_levels: the setters
 * change them and wake a resting timer, and each tick advances them until nothing moves. Painting
 * only reads this state, turning values into pixels through ScalePosition.
 */
#include "controls/buttons/level_indicator.h"

#include "controls/drawing/bitmap_mirror.h"
#include "controls/drawing/bitmap_stretch.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// The pictures keep these corners pixel for pixel when they are brought to the
// meter's size.
constexpr int kStretchCorner = 2;

} // namespace

CBmpLevelIndicator::CBmpLevelIndicator(QWidget* parent) : QWidget(parent)
{
    // The meter paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CBmpLevelIndicator::~CBmpLevelIndicator() = default;

bool CBmpLevelIndicator::SetBitmaps(bool vertical, bool normalDirection, int unlitId, int litId, int step,
                                    int marginLeft, int marginTop, int marginRight, int marginBottom)
{
    return SetBitmaps(vertical, normalDirection, unlitId, litId, -1, -1, step, marginLeft, marginTop, marginRight,
                      marginBottom);
}

bool CBmpLevelIndicator::SetBitmaps(bool vertical, bool normalDirection, int unlitId, int litId, int altLitId, int step,
                                    int marginLeft, int marginTop, int marginRight, int marginBottom)
{
    return SetBitmaps(vertical, normalDirection, unlitId, litId, -1, altLitId, step, marginLeft, marginTop, marginRight,
                      marginBottom);
}

bool CBmpLevelIndicator::SetBitmaps(bool vertical, bool normalDirection, int unlitId, int litId, int altUnlitId,
                                    int altLitId, int step, int marginLeft, int marginTop, int marginRight,
                                    int marginBottom)
{
    // The pictures are dropped first, so a failed load leaves a meter that PaintMeter fills with
    // black. The ids and geometry are stored only after the load has succeeded.
    m_pictures = {};
    // Reloading after a resize takes the pictures from the same library.
    if (!m_reloading)
        m_resources = m_bitmapSource ? m_bitmapSource() : platform::gui::ResourceLibrary();

    Pictures pictures;
    // This may rewrite the alternative ids, so they are stored after it.
    if (!LoadPictures(pictures, unlitId, litId, altUnlitId, altLitId)) {
        update();
        return false;
    }
    m_unlitId = unlitId;
    m_litId = litId;
    m_altUnlitId = altUnlitId;
    m_altLitId = altLitId;
    m_vertical = vertical;
    m_normalDirection = normalDirection;
    // A step of 0 would leave the scale without segments to count.
    m_step = std::max(step, 1);
    m_marginLeft = marginLeft;
    m_marginTop = marginTop;
    m_marginRight = marginRight;
    m_marginBottom = marginBottom;

    // Mirroring puts the start of the scale at the right edge of the picture, so PaintBar can
    // still copy each part from the place where it is drawn.
    if (!vertical && RightToLeft()) {
        for (QImage* picture : {&pictures.unlit, &pictures.lit, &pictures.altUnlit, &pictures.altLit})
            *picture = CreateMirroredBitmap(*picture, true);
    }
    // Sets m_width and m_height, which the resize below needs.
    FitPictures(pictures);
    m_pictures = std::move(pictures);

    // The resize can call resizeEvent at once, which would load everything again; the flag stops
    // that. The former value is put back because resizeEvent may itself be the caller and have set
    // it.
    const bool wasReloading = std::exchange(m_reloading, true);
    resize(m_width, m_height);
    m_reloading = wasReloading;
    RestartTimer();
    update();
    return true;
}

// An alternative id that does not load is replaced by the normal id, so later reloads ask for that
// one. An id of -1 stays -1, and its picture is a copy of the normal one.
bool CBmpLevelIndicator::LoadPictures(Pictures& pictures, int unlitId, int litId, int& altUnlitId, int& altLitId) const
{
    const platform::gui::ResourceLibrary library = m_resources.value_or(platform::gui::ResourceLibrary());
    pictures.unlit = library.Bitmap(unlitId);
    pictures.lit = library.Bitmap(litId);
    if (pictures.unlit.isNull() || pictures.lit.isNull())
        return false;
    const auto alternative = [&library](int& id, const QImage& normal, int normalId) {
        QImage picture = id == -1 ? QImage() : library.Bitmap(id);
        if (picture.isNull()) {
            if (id != -1)
                id = normalId;
            return normal;
        }
        return picture;
    };
    pictures.altUnlit = alternative(altUnlitId, pictures.unlit, unlitId);
    pictures.altLit = alternative(altLitId, pictures.lit, litId);
    return true;
}

// Differences of up to 2 pixels are not stretched: a picture of 100 x 20 in a window of 102 x 19
// keeps its size, while a width of 103 stretches it. The meter takes the window's size only when
// all four pictures could be stretched.
void CBmpLevelIndicator::FitPictures(Pictures& pictures)
{
    const QSize bitmap = pictures.unlit.size();
    const QSize client = size();
    // A window that has no size yet takes the pictures' size.
    const bool placed = testAttribute(Qt::WA_Resized) && client.width() > 0 && client.height() > 0;
    const bool differs =
        std::abs(client.width() - bitmap.width()) > 2 || std::abs(client.height() - bitmap.height()) > 2;
    m_width = bitmap.width();
    m_height = bitmap.height();
    if (!placed || !differs)
        return;
    bool fitted = true;
    for (QImage* picture : {&pictures.unlit, &pictures.lit, &pictures.altUnlit, &pictures.altLit}) {
        const QImage stretched =
            SharedStretchKeepCorners(*picture, picture->width(), kStretchCorner, client.width(), client.height(), false);
        if (stretched.isNull())
            fitted = false;
        else
            *picture = stretched;
    }
    if (fitted) {
        m_width = client.width();
        m_height = client.height();
    }
}

bool CBmpLevelIndicator::RightToLeft() const
{
    return layoutDirection() == Qt::RightToLeft;
}

void CBmpLevelIndicator::SetRange(int a, int b)
{
    if (m_levels.SetRange(a, b))
        update();
    ResumeTimer();
}

// Only OnTimer sets m_resting, after stopping a timer that exists, so m_timer is not null here. A
// meter that was never started or was ended by Stop is not woken.
void CBmpLevelIndicator::ResumeTimer()
{
    if (!m_resting)
        return;
    m_resting = false;
    m_timer->Start(kTimerPeriod);
}

int CBmpLevelIndicator::SetLevel(int level)
{
    const int shown = m_levels.SetLevel(level);
    ResumeTimer();
    update();
    return shown;
}

void CBmpLevelIndicator::SetLevels(int a, int b)
{
    m_levels.SetLevels(a, b);
    ResumeTimer();
    update();
}

void CBmpLevelIndicator::SetMarker(int distanceFromMaximum)
{
    if (m_levels.SetMarker(distanceFromMaximum))
        update();
}

void CBmpLevelIndicator::SetAlternateBitmaps(bool useAltUnlit, bool useAltLit)
{
    if (useAltUnlit == m_useAltUnlit && useAltLit == m_useAltLit)
        return;
    m_useAltUnlit = useAltUnlit;
    m_useAltLit = useAltLit;
    update();
}

bool CBmpLevelIndicator::LoadSymbolImages(int bitmapId, int symbolWidth, int symbolIndex)
{
    const platform::gui::ResourceLibrary library = m_bitmapSource ? m_bitmapSource() : platform::gui::ResourceLibrary();
    const QImage strip = library.Bitmap(bitmapId);
    if (strip.isNull() || symbolWidth <= 0)
        return false;
    // The new list is built aside, so a bitmap that cannot be cut leaves the former symbols and
    // index in place.
    controls::ImageList symbols(QSize(symbolWidth, strip.height()));
    if (symbols.AddMasked(strip, 0x000000) < 0)
        return false;
    m_symbols = std::move(symbols);
    m_symbolIndex = static_cast<std::int16_t>(symbolIndex);
    return true;
}

bool CBmpLevelIndicator::SetSymbolImageList(controls::ImageList* list, int symbolIndex, bool takeOver)
{
    if (!list)
        return false;
    // Taking over moves the images out and leaves the caller an empty list with the same cell
    // size. Either way the pointer is not kept, and the list object stays the caller's.
    if (takeOver)
        m_symbols = std::exchange(*list, controls::ImageList(list->CellSize()));
    else
        m_symbols = *list;
    m_symbolIndex = static_cast<std::int16_t>(symbolIndex);
    return true;
}

void CBmpLevelIndicator::RestartTimer()
{
    // The timer is made at the first start and reused afterwards. Its callback holds this object,
    // which owns the timer.
    if (!m_timer)
        m_timer = controls::MakeControlTimer(m_timerFactory, [this] { OnTimer(); });
    m_resting = false;
    m_timer->Start(kTimerPeriod);
}

void CBmpLevelIndicator::Stop()
{
    if (m_timer)
        m_timer->Stop();
    // Clearing the flag separates a stop from a rest: later levels do not start the timer again,
    // but RestartTimer or SetBitmaps does.
    m_resting = false;
    m_levels.ResetPeak();
    update();
}

QRect CBmpLevelIndicator::GetBarRect() const
{
    return geometry().adjusted(m_marginLeft, m_marginTop, -m_marginRight, -m_marginBottom);
}

void CBmpLevelIndicator::OnTimer()
{
    if (m_levels.Tick())
        update();
    // A meter at rest costs no wake-ups until its next level.
    if (m_levels.AtRest()) {
        // Stopping alone would look like Stop to the setters; the flag tells ResumeTimer that the
        // timer may run again.
        m_timer->Stop();
        m_resting = true;
    }
}

// Starts again from the library's pictures, so repeated resizing does not stretch pictures already
// stretched. Nothing happens before the first successful SetBitmaps or for an empty size. A window
// within 2 pixels of the picture's size is set back to that size.
void CBmpLevelIndicator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_reloading || m_unlitId == -1 || event->size().isEmpty())
        return;
    // Makes SetBitmaps keep m_resources and blocks the nested event from its own resize.
    m_reloading = true;
    SetBitmaps(m_vertical, m_normalDirection, m_unlitId, m_litId, m_altUnlitId, m_altLitId, m_step, m_marginLeft,
               m_marginTop, m_marginRight, m_marginBottom);
    m_reloading = false;
}

// ---- painting ----

float CBmpLevelIndicator::ScalePosition(int value) const
{
    const int length = m_vertical ? m_height - m_marginTop - m_marginBottom : m_width - m_marginLeft - m_marginRight;
    // Only whole segments count: a length of 205 with a step of 10 has 20, and the last 5 pixels
    // stay outside the scale. In the range 0 to 100 with an offset of 5, the value 50 lies at 105
    // and 53 at 111, so positions are not rounded to segments.
    const int segments = length / m_step;
    const float offset = static_cast<float>(m_vertical ? m_marginTop : m_marginLeft);
    return static_cast<float>(segments) * static_cast<float>(value - m_levels.Minimum()) /
               static_cast<float>(m_levels.Maximum() - m_levels.Minimum()) * static_cast<float>(m_step) +
           offset;
}

const QImage& CBmpLevelIndicator::UnlitPicture() const
{
    return m_useAltUnlit ? m_pictures.altUnlit : m_pictures.unlit;
}

const QImage& CBmpLevelIndicator::LitPicture() const
{
    return m_useAltLit ? m_pictures.altLit : m_pictures.lit;
}

namespace {

// One rectangle serves as source and target, so lit pixels fall exactly on their unlit
// counterparts. This relies on both pictures having the meter's size.
void DrawPart(QPainter& painter, const QImage& picture, const QRect& part)
{
    if (!part.isEmpty())
        painter.drawImage(part, picture, part);
}

} // namespace

// The band limits the bar across its direction, which is how two channels share the meter. A
// vertical meter uses its left and width, a horizontal one its top and height.
void CBmpLevelIndicator::PaintBar(QPainter& painter, int level, QRect band) const
{
    const int p = static_cast<int>(ScalePosition(level));
    if (m_vertical) {
        // Rows count from the top but the bar grows from the bottom: at a height of 200, position
        // 60 starts at row 140. Clamping keeps the part inside the picture.
        const int row = std::clamp(m_height - p, 0, m_height);
        DrawPart(painter, LitPicture(), QRect(band.left(), row, band.width(), m_height - row));
    } else if (RightToLeft()) {
        const int length = std::clamp(p, 0, m_width);
        DrawPart(painter, LitPicture(), QRect(m_width - length, band.top(), length, band.height()));
    } else {
        DrawPart(painter, LitPicture(), QRect(0, band.top(), std::clamp(p, 0, m_width), band.height()));
    }
}

// The bar grows from the opposite end here: from the top when vertical, from the right when
// horizontal, and from the left in a right-to-left window. Only the first level is drawn.
void CBmpLevelIndicator::PaintReversed(QPainter& painter) const
{
    const int p = static_cast<int>(ScalePosition(m_levels.Level()));
    if (m_vertical) {
        DrawPart(painter, LitPicture(), QRect(0, 0, m_width, std::clamp(p, 0, m_height)));
    } else {
        const int length = std::clamp(p, 0, m_width);
        DrawPart(painter, LitPicture(), QRect(RightToLeft() ? 0 : m_width - length, 0, length, m_height));
    }
}

void CBmpLevelIndicator::PaintStrip(QPainter& painter, int value) const
{
    const int p = static_cast<int>(ScalePosition(value));
    if (m_vertical) {
        // The strip is the topmost segment of a bar at this value: at height 200, position 60 and
        // step 5 it covers rows 140 to 144. At position 0 it falls below the window and vanishes.
        DrawPart(painter, LitPicture(), QRect(0, m_height - p, m_width, m_step).intersected(rect()));
        return;
    }
    // The strip is the last segment below the position.
    const int width = std::max(m_step, 2);
    const int left = std::max(0, p - width);
    // Mirrors the strip to match the bar: in a meter 300 wide with step 5, position 60 gives 55 to
    // 59 from the left, or 240 to 244 in a right-to-left window.
    const int x = RightToLeft() ? m_width - left - width : left;
    DrawPart(painter, LitPicture(), QRect(x, 0, width, m_height).intersected(rect()));
}

// A negative index means no symbol. Horizontal meters show it at the far end of the bar, centred
// in height; vertical ones only with two channels, at the top over the line between them.
void CBmpLevelIndicator::PaintSymbol(QPainter& painter) const
{
    if (m_symbolIndex < 0)
        return;
    const QSize symbol = m_symbols.CellSize();
    if (!m_vertical) {
        const int x = RightToLeft() ? 0 : m_width - symbol.width();
        m_symbols.Draw(painter, m_symbolIndex, QPoint(x, (m_height - symbol.height()) / 2));
    } else if (m_levels.TwoChannels()) {
        m_symbols.Draw(painter, m_symbolIndex, QPoint(m_width / 2 - symbol.width() / 2, 0));
    }
}

void CBmpLevelIndicator::PaintMeter(QPainter& painter) const
{
    if (UnlitPicture().isNull() || LitPicture().isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // The widget is declared opaque, so Qt does not clear it; whatever the pictures do not cover
    // has to be filled here.
    if (size() != QSize(m_width, m_height))
        painter.fillRect(rect(), Qt::black);
    // Unlit everywhere first (an odd middle row or column of a two-channel meter
    // stays unlit), then the lit parts.
    painter.drawImage(QPoint(0, 0), UnlitPicture());
    // A reversed meter ends here, without symbol, peak or marker.
    if (!m_normalDirection) {
        PaintReversed(painter);
        return;
    }
    if (!m_levels.TwoChannels()) {
        PaintBar(painter, m_levels.Level(), QRect(0, 0, m_width, m_height));
    } else if (m_vertical) {
        // Halves are rounded down and the second is placed from the far edge: a width of 101 gives
        // columns 0 to 49 and 51 to 100, with column 50 left unlit.
        PaintBar(painter, m_levels.Level(), QRect(0, 0, m_width / 2, m_height));
        PaintBar(painter, m_levels.Level2(), QRect(m_width - m_width / 2, 0, m_width / 2, m_height));
    } else {
        PaintBar(painter, m_levels.Level(), QRect(0, 0, m_width, m_height / 2));
        PaintBar(painter, m_levels.Level2(), QRect(0, m_height - m_height / 2, m_width, m_height / 2));
    }
    // The symbol goes over the bars, and the peak and marker strips go over the symbol.
    PaintSymbol(painter);
    if (m_levels.PeakShown())
        PaintStrip(painter, m_levels.Peak());
    if (m_levels.MarkerOn())
        PaintStrip(painter, m_levels.MarkerValue());
}

void CBmpLevelIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintMeter(painter);
}
