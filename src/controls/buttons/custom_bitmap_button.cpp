/*
 * Two buttons that paint from an image list: one shows a single icon inside frames that follow its
 * state, the other picks a cell of a strip for each state and can blink. The loaders end in
 * InstallOwnList or SetBorrowedList, which set the list, the cell size and the hit area together.
 * When the strip button paints, ImageIndexFor picks a cell from the state and the blink phase, and
 * DrawableIndex then checks it against the list's length.
 */
#include "controls/buttons/custom_bitmap_button.h"

#include "controls/buttons/image_list.h"
#include "controls/drawing/bitmap_stretch.h"
#include "platform/gui/draw_edge.h"
#include "platform/gui/image_strip.h"

#include <QPainter>

#include <algorithm>

namespace {

// Hover tracking of the family: the program never switches it on.
bool g_hoverTracking = false;

// Clamps rather than truncates: 40000 becomes 32767, where a plain cast would give a negative
// index, which stands for a state without a picture.
std::int16_t Index(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

QImage WithMask(const QImage& strip, const QImage& mask)
{
    // A null strip stays null, which InstallOwnList then refuses.
    if (strip.isNull())
        return QImage();
    if (mask.isNull())
        return strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return platform::gui::ApplyMask(strip, mask);
}

// The picture in the system's disabled look: grey and faded.
QImage Disabled(const QImage& image)
{
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Squeezes the grey into 128 (black) to 213 (white, 128 + 85). Alpha is kept, so
            // transparent parts stay transparent.
            const int level = 128 + qGray(line[x]) / 3;
            line[x] = qRgba(level, level, level, qAlpha(line[x]));
        }
    }
    return grey;
}

} // namespace

// ---- CCustomIconButton ----

CCustomIconButton::CCustomIconButton(QWidget* parent) : CCustomButton(parent) {}

CCustomIconButton::~CCustomIconButton() = default;

// One flag serves all buttons of the family, so a call on one changes what IsHoverTracking answers
// for the others.
void CCustomIconButton::SetHoverTrackingEnabled(bool on)
{
    g_hoverTracking = on;
}

bool CCustomIconButton::IsHoverTracking() const
{
    return g_hoverTracking;
}

QImage CCustomIconButton::LoadBitmap(int id) const
{
    // Without a bitmap source the result is a null image, which the loaders turn into a failed
    // load.
    return m_bitmapSource ? m_bitmapSource().Bitmap(id) : QImage();
}

bool CCustomIconButton::InstallOwnList(const QImage& strip, int width, int height)
{
    if (strip.isNull() || width <= 0 || height <= 0)
        return false;
    // The new list is filled before any member changes, so a strip that is refused leaves the
    // former picture, size and hit area in place.
    auto list = std::make_shared<controls::ImageList>(QSize(width, height));
    if (list->Add(strip) < 0)
        return false;
    m_ownList = std::move(list);
    m_useBorrowed = false;
    m_imageWidth = width;
    m_imageHeight = height;
    UpdateHitArea();
    update();
    return true;
}

void CCustomIconButton::SetBorrowedList(std::shared_ptr<controls::ImageList> list, int width, int height)
{
    // The own list is kept but no longer returned by ImageList(); a later InstallOwnList switches
    // back to an own one.
    m_borrowedList = std::move(list);
    m_useBorrowed = true;
    m_imageWidth = width;
    m_imageHeight = height;
    UpdateHitArea();
    update();
}

std::shared_ptr<controls::ImageList> CCustomIconButton::ImageList() const
{
    return m_useBorrowed ? m_borrowedList : m_ownList;
}

bool CCustomIconButton::LoadIcon(int bitmapId, int index, int width, int height)
{
    return LoadIconImage(LoadBitmap(bitmapId), index, width, height);
}

bool CCustomIconButton::LoadIconImage(const QImage& strip, int index, int width, int height)
{
    // The key is the button face colour at the time of loading; a later change of that system
    // colour does not reach a picture already loaded.
    const QImage keyed = controls::ApplyKeyColour(strip, platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE));
    if (!InstallOwnList(keyed, width, height))
        return false;
    // index counts from 1: with a strip of four, index 2 keeps Image(1) alone. Outside 1 to Count
    // the whole strip stays, and Draw then paints it only if it has exactly one cell.
    if (index >= 1 && index <= m_ownList->Count()) {
        auto single = std::make_shared<controls::ImageList>(QSize(width, height));
        single->Add(m_ownList->Image(index - 1));
        m_ownList = std::move(single);
    }
    update();
    return true;
}

QRect CCustomIconButton::ImageRect(const QRect& client) const
{
    // QRect::center() rounds down for even sizes, which the + 1 makes up for: a 32 pixel picture
    // in a width of 100 starts at 49 + 1 - 16 = 34 and leaves 34 pixels on both sides.
    return QRect(client.center().x() + 1 - m_imageWidth / 2, client.center().y() + 1 - m_imageHeight / 2, m_imageWidth,
                 m_imageHeight);
}

void CCustomIconButton::Draw(QPainter& painter, const QRect& rect, const CustomDrawState& state)
{
    if (!m_ownList || m_ownList->Count() != 1)
        return;
    const QRect image = ImageRect(rect);
    // The frames are nested around the picture: the checked well at 3 pixels, the focus line at 5,
    // the raised or sunken edge at 8 and the hover frame at 10. GetHitRect uses the outermost
    // distance, so a change here has to be made there too.
    QRect edge = image.adjusted(-8, -8, 8, 8);
    DrawEdge(painter, edge, state.pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    if (state.enabled) {
        if (state.checked) {
            QRect well = image.adjusted(-3, -3, 3, 3);
            const int colour = state.hover ? platform::gui::COLOR_INACTIVEBORDER : platform::gui::COLOR_BTNHIGHLIGHT;
            painter.fillRect(well, platform::gui::ColorFromColorRef(platform::gui::GetSysColor(colour)));
            DrawEdge(painter, well, BDR_SUNKENOUTER, BF_RECT);
        }
        m_ownList->Draw(painter, 0, image.topLeft());
    } else {
        painter.drawImage(image.topLeft(), Disabled(m_ownList->Image(0)));
    }
    if (state.focus) {
        painter.save();
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // drawRect with a one pixel pen reaches one pixel past the rectangle at the right and
        // bottom, so 4 there gives the same distance of 5 as on the other sides.
        painter.drawRect(image.adjusted(-5, -5, 4, 4));
        painter.restore();
    }
    if (state.hover) {
        QRect etched = image.adjusted(-10, -10, 10, 10);
        DrawEdge(painter, etched, EDGE_ETCHED, BF_RECT);
    }
}

bool CCustomIconButton::GetHitRect(const QRect& client, CHitRgn& out) const
{
    // Until a picture is loaded there is no size to go by; out is then left untouched.
    if (m_imageWidth <= 0 || m_imageHeight <= 0)
        return false;
    out.SetRect(ImageRect(client).adjusted(-10, -10, 10, 10));
    return true;
}

// ---- CCustomBitmapButton ----

CCustomBitmapButton::CCustomBitmapButton(QWidget* parent) : CCustomIconButton(parent) {}

CCustomBitmapButton::~CCustomBitmapButton() = default;

bool CCustomBitmapButton::LoadImages(int bitmapId, int maskId, int width, int height, COLORREF background)
{
    return LoadImageStrip(LoadBitmap(bitmapId), LoadBitmap(maskId), width, height, background);
}

bool CCustomBitmapButton::LoadImagesScaled(int bitmapId, int maskId, int cellWidth, int width, int height,
                                           COLORREF background)
{
    return LoadImageStripScaled(LoadBitmap(bitmapId), LoadBitmap(maskId), cellWidth, width, height, background);
}

bool CCustomBitmapButton::LoadImagesMasked(int bitmapId, int width, int height, COLORREF maskColour,
                                           COLORREF background)
{
    return LoadImageStripMasked(LoadBitmap(bitmapId), width, height, maskColour, background);
}

bool CCustomBitmapButton::LoadImageStrip(const QImage& strip, const QImage& mask, int width, int height,
                                         COLORREF background)
{
    // The background is taken over before the strip is checked, so it changes even when the load
    // returns false.
    m_background = background;
    return InstallOwnList(WithMask(strip, mask), width, height);
}

bool CCustomBitmapButton::LoadImageStripScaled(const QImage& strip, const QImage& mask, int cellWidth, int width,
                                               int height, COLORREF background)
{
    m_background = background;
    QImage image = strip;
    QImage maskImage = mask;
    QSize imageCell;
    QSize maskCell;
    // Image and mask are fitted separately and must arrive at the same cell size, or the mask
    // would not line up with the cells. The cell size that comes out, not the width and height
    // asked for, becomes the button's image size.
    if (image.isNull() || !FitBitmapToSize(imageCell, image, cellWidth, width, height, false))
        return false;
    if (!maskImage.isNull() &&
        (!FitBitmapToSize(maskCell, maskImage, cellWidth, width, height, true) || maskCell != imageCell))
        return false;
    return InstallOwnList(WithMask(image, maskImage), imageCell.width(), imageCell.height());
}

bool CCustomBitmapButton::LoadImageStripMasked(const QImage& strip, int width, int height, COLORREF maskColour,
                                               COLORREF background)
{
    m_background = background;
    return InstallOwnList(controls::ApplyKeyColour(strip, maskColour), width, height);
}

bool CCustomBitmapButton::SetImageList(std::shared_ptr<controls::ImageList> list, int width, int height,
                                       COLORREF background)
{
    // A null list is refused before anything changes, so the current pictures and background stay.
    if (!list)
        return false;
    m_background = background;
    SetBorrowedList(std::move(list), width, height);
    return true;
}

void CCustomBitmapButton::SetImageIndices(int normal, int pushed, int checked, int blink, int disabled, int hover)
{
    // The cell shown before is remembered so that a repaint happens only when the new indices
    // change the visible one.
    const int before = ImageIndexFor(DrawState());
    m_normalIndex = Index(normal);
    m_pushedIndex = Index(pushed);
    m_checkedIndex = Index(checked);
    m_blinkIndex = Index(blink);
    m_disabledIndex = Index(disabled);
    m_hoverIndex = Index(hover);
    if (ImageIndexFor(DrawState()) != before)
        update();
}

int CCustomBitmapButton::ImageIndexFor(const CustomDrawState& state) const
{
    // The order of the tests is the priority. Pushed, hover and checked are passed over when they
    // have no index, while disabled and blink win even then and fall back to normal at the end.
    // With normal 0, pushed -1, checked 2 and blink -1, a button both pushed and checked shows 2,
    // but 0 during the blink phase.
    int index = m_normalIndex;
    if (!state.enabled)
        index = m_disabledIndex;
    else if (m_blinkPhase)
        index = m_blinkIndex;
    else if (state.pushed && m_pushedIndex >= 0)
        index = m_pushedIndex;
    else if (state.hover && m_hoverIndex >= 0)
        index = m_hoverIndex;
    else if (state.checked && m_checkedIndex >= 0)
        index = m_checkedIndex;
    return index < 0 ? m_normalIndex : index;
}

int CCustomBitmapButton::DrawableIndex(const controls::ImageList& list, int index) const
{
    // An index past the end of a short strip gives the normal picture; the normal index itself is
    // passed on as it is.
    return index >= 0 && index < list.Count() ? index : m_normalIndex;
}

void CCustomBitmapButton::StartBlink(int elapse)
{
    if (!m_blinkTimer)
        m_blinkTimer = controls::MakeControlTimer(TimerFactory(), [this] { OnBlinkTimer(); });
    // Starting again restarts the same timer with the new period. The lower bound of 10 ms also
    // keeps a negative elapse from becoming a huge unsigned number.
    m_blinkTimer->Start(static_cast<std::uint32_t>(std::max(elapse, 10)));
}

void CCustomBitmapButton::StopBlink()
{
    if (m_blinkTimer)
        m_blinkTimer->Stop();
    // Without this reset a button stopped in mid-blink would stay on its blink picture.
    if (m_blinkPhase) {
        m_blinkPhase = false;
        update();
    }
}

void CCustomBitmapButton::OnBlinkTimer()
{
    // The timer runs on while the button is disabled, but the phase is held, so blinking resumes
    // by itself once it is enabled.
    if (!isEnabled())
        return;
    if (m_blinkSource) {
        // With a source the tick only copies its phase, so buttons reading the same value blink in
        // step; the period just decides how soon a change is noticed.
        const bool phase = *m_blinkSource != 0;
        if (phase == m_blinkPhase)
            return;
        m_blinkPhase = phase;
    } else {
        m_blinkPhase = !m_blinkPhase;
    }
    update();
}

void CCustomBitmapButton::SetBackgroundBitmap(const QImage* bitmap, int x, int y)
{
    // The QImage is copied, so the caller's object need not stay alive; null removes the bitmap.
    m_backgroundBitmap = bitmap ? *bitmap : QImage();
    m_backgroundOffset = QPoint(x, y);
    update();
}

void CCustomBitmapButton::SetBkColor(COLORREF colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    update();
}

void CCustomBitmapButton::DrawBackground(QPainter& painter, const QRect& rect) const
{
    painter.fillRect(rect, platform::gui::ColorFromColorRef(m_background));
    // The offset is the bitmap pixel that lands on the top left of rect: with (20, 10) the button
    // shows the part of the bitmap starting there. The colour filled in before shows through
    // wherever the bitmap is transparent.
    if (!m_backgroundBitmap.isNull())
        painter.drawImage(rect.topLeft(), m_backgroundBitmap, QRect(m_backgroundOffset, rect.size()));
}

void CCustomBitmapButton::Draw(QPainter& painter, const QRect& rect, const CustomDrawState& state)
{
    DrawBackground(painter, rect);
    const std::shared_ptr<controls::ImageList> list = ImageList();
    // The picture goes to the top left, not the centre as in the icon button; GetHitRect places
    // its rectangle the same way, so the two must stay in agreement.
    if (list)
        list->Draw(painter, DrawableIndex(*list, ImageIndexFor(state)), rect.topLeft());
}

bool CCustomBitmapButton::GetHitRect(const QRect& client, CHitRgn& out) const
{
    const QSize size = ImageSize();
    if (size.isEmpty())
        return false;
    out.SetRect(QRect(client.topLeft(), size));
    return true;
}
