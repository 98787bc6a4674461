// CVexButton: images, state, timers and input.
#include "controls/buttons/vex_button.h"

#include "controls/buttons/image_list.h"
#include "controls/drawing/bitmap_resample.h"
#include "controls/drawing/bitmap_stretch.h"
#include "platform/gui/image_cache.h"
#include "platform/gui/image_strip.h"
#include "platform/tick.h"
#include "util/tick_math.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

namespace {

std::int16_t Index(int value)
{
    // Limits an image number to 16 bits instead of letting it wrap: 40000 becomes 32767. Negative
    // numbers survive, as ImageIndexForState reads them as "no image".
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

} // namespace

CVexButton::CVexButton(QWidget* parent)
    : QAbstractButton(parent),
      m_background(platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE)),
      m_lastBlinkSwitch(platform::GetTickCount())
{
    // focusChanged exists only in QApplication, hence the cast. Passing this as the context ends
    // the connection together with the button.
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QObject::connect(application, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (now == this)
                m_previousFocus = old;
        });
    }
}

CVexButton::~CVexButton() = default;

// ---- state images ----

bool CVexButton::HasPlacedWindow() const
{
    // A button that has been given a size (by its template, its owner or a
    // layout) fits its images to it; one without takes the image cell's size.
    return testAttribute(Qt::WA_Resized);
}

// Stretches a whole strip so that one cell fills the button, and records the factors that
// ScaleOverlayStrip later applies to overlays. A 40 x 20 cell on an 80 x 30 button gives 2.0 and
// 1.5. The strip's height counts as the cell's height.
void CVexButton::FitImageToClient(QImage& strip, QSize& cell)
{
    const QSize client = size();
    // A difference of one pixel is not worth a stretch; strip and cell then stay as they are.
    if (std::abs(client.width() - cell.width()) <= 1 && std::abs(client.height() - strip.height()) <= 1) {
        m_scaleX = 1.0;
        m_scaleY = 1.0;
        return;
    }
    const int oldWidth = cell.width();
    const int oldHeight = strip.height();
    const QImage stretched =
        SharedStretchKeepCorners(strip, oldWidth, m_cornerSize, client.width(), client.height(), false);
    // On failure strip, cell and factors all keep their old values, so the caller goes on with the
    // unstretched images.
    if (stretched.isNull())
        return;
    const QSize fitted = client;
    strip = stretched;
    m_scaleX = static_cast<double>(fitted.width()) / oldWidth;
    m_scaleY = static_cast<double>(fitted.height()) / oldHeight;
    cell = fitted;
}

// The common end of the loaders that replace the state images. The new list is built aside and
// takes over only when the strip was added. A failure switches image drawing off but does not
// discard the list held before.
bool CVexButton::InstallStrip(QImage strip, int cellWidth, int cellHeight)
{
    if (strip.isNull() || cellWidth <= 0 || cellHeight <= 0) {
        m_imagesOn = false;
        return false;
    }
    QSize cell(cellWidth, cellHeight);
    if (HasPlacedWindow())
        FitImageToClient(strip, cell);
    auto list = std::make_shared<controls::ImageList>(cell);
    if (list->Add(strip) < 0) {
        m_imagesOn = false;
        return false;
    }
    m_ownImages = std::move(list);
    m_cell = cell;
    m_imagesOn = true;
    m_ownerDraw = true;
    // Without a given size the button is to take the cell's size; the flag leaves that to
    // ApplyPendingCellSize, called on showing and resizing.
    if (!HasPlacedWindow())
        m_sizeToCellPending = true;
    updateGeometry();
    update();
    return true;
}

// Adds further cells to the button's own list; a borrowed list is never extended. With no own list
// the call fails and changes nothing, whereas an unusable strip also switches the images off.
bool CVexButton::AppendStrip(QImage strip, int cellWidth)
{
    if (!m_ownImages)
        return false;
    if (strip.isNull() || cellWidth <= 0) {
        m_imagesOn = false;
        return false;
    }
    if (HasPlacedWindow()) {
        // Fitted like the first strip, so that the added cells match those already in the list.
        // This cell is a local copy: m_cell keeps the size InstallStrip gave it.
        QSize cell(cellWidth, strip.height());
        FitImageToClient(strip, cell);
    }
    if (m_ownImages->Add(strip) < 0) {
        m_imagesOn = false;
        return false;
    }
    update();
    return true;
}

namespace {

// The strip with the mask's transparency; a strip without mask is taken as it is.
QImage WithMask(const QImage& strip, const QImage& mask)
{
    // A null strip stays null, which InstallStrip, AppendStrip and InstallOverlay take as a failed
    // load.
    if (mask.isNull())
        return strip.isNull() ? QImage() : strip.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Every tile loads the same few strips: each pair is combined once.
    return platform::gui::SharedMaskedImage(strip, mask);
}

} // namespace

QImage CVexButton::LoadBitmap(int id) const
{
    // With no source set the result is a null image, and the loaders fail as they do for a bitmap
    // that does not load.
    if (!m_bitmapSource)
        return QImage();
    return m_bitmapSource().Bitmap(id);
}

QImage CVexButton::MaskedBitmap(int bitmapId, int maskId) const
{
    // A missing mask makes the whole load fail here. In WithMask a null mask means that none is
    // wanted, so the two cases must not be mixed up.
    const QImage mask = LoadBitmap(maskId);
    if (mask.isNull())
        return QImage();
    return platform::gui::ApplyMask(LoadBitmap(bitmapId), mask);
}

bool CVexButton::LoadImages(int bitmapId, int maskId, int cellWidth, int cellHeight, COLORREF background)
{
    // The mask is already applied, hence the empty second image. If a bitmap is missing, the null
    // strip reaches InstallStrip and switches the images off, but the background colour is still
    // taken over.
    return LoadImageStrip(MaskedBitmap(bitmapId, maskId), QImage(), cellWidth, cellHeight, background);
}

bool CVexButton::LoadImagesMasked(int bitmapId, int cellWidth, int cellHeight, COLORREF maskColour, COLORREF background)
{
    return LoadImageStripMasked(LoadBitmap(bitmapId), cellWidth, cellHeight, maskColour, background);
}

bool CVexButton::AddImages(int bitmapId, int maskId, int cellWidth)
{
    // AppendStrip tests this too; asking first saves loading bitmaps that could not be added.
    if (!m_ownImages)
        return false;
    return AddImageStrip(MaskedBitmap(bitmapId, maskId), QImage(), cellWidth);
}

bool CVexButton::AddImagesMasked(int bitmapId, int cellWidth, COLORREF maskColour)
{
    if (!m_ownImages)
        return false;
    return AddImageStripMasked(LoadBitmap(bitmapId), cellWidth, maskColour);
}

bool CVexButton::LoadImageStrip(const QImage& strip, const QImage& mask, int cellWidth, int cellHeight,
                                COLORREF background)
{
    m_background = background;
    // Transparency is taken first, so fitting averages colour and alpha together.
    return InstallStrip(WithMask(strip, mask), cellWidth, cellHeight);
}

bool CVexButton::LoadImageStripMasked(const QImage& strip, int cellWidth, int cellHeight, COLORREF maskColour,
                                      COLORREF background)
{
    m_background = background;
    // The key colour has to be replaced before the strip is stretched: blending at the edges makes
    // colours that no longer equal the key and would stay visible.
    return InstallStrip(controls::ApplyKeyColour(strip, maskColour), cellWidth, cellHeight);
}

bool CVexButton::AddImageStrip(const QImage& strip, const QImage& mask, int cellWidth)
{
    return AppendStrip(WithMask(strip, mask), cellWidth);
}

bool CVexButton::AddImageStripMasked(const QImage& strip, int cellWidth, COLORREF maskColour)
{
    return AppendStrip(controls::ApplyKeyColour(strip, maskColour), cellWidth);
}

// Shares a list with its other holders. Its cells are not fitted to the button, and the given cell
// size counts only while the list is empty; otherwise the list's own size is used.
bool CVexButton::SetImageList(std::shared_ptr<controls::ImageList> list, int cellWidth, int cellHeight,
                              COLORREF background)
{
    if (!list)
        return false;
    m_cell = list->IsEmpty() ? QSize(cellWidth, cellHeight) : list->CellSize();
    m_borrowedImages = std::move(list);
    m_background = background;
    m_imagesOn = true;
    m_ownerDraw = true;
    if (!HasPlacedWindow())
        m_sizeToCellPending = true;
    updateGeometry();
    update();
    return true;
}

// Takes over the other button's images, image numbers, cell, background and corner size, but not
// its overlay or blinking. Whichever list the other shows becomes a borrowed one here, and the
// shared pointer keeps it alive if that button goes first. Without a list to take, nothing
// changes.
bool CVexButton::CopyAppearance(const CVexButton* other)
{
    if (!other || !other->ImageList())
        return false;
    m_borrowedImages = other->ImageList();
    m_cell = other->m_cell;
    m_background = other->m_background;
    m_normalIndex = other->m_normalIndex;
    m_pushedIndex = other->m_pushedIndex;
    m_checkedIndex = other->m_checkedIndex;
    m_blinkIndex = other->m_blinkIndex;
    m_disabledIndex = other->m_disabledIndex;
    m_thirdStateIndex = other->m_thirdStateIndex;
    m_imagesOn = other->m_imagesOn;
    m_cornerSize = other->m_cornerSize;
    m_ownerDraw = true;
    if (!HasPlacedWindow())
        m_sizeToCellPending = true;
    updateGeometry();
    update();
    return true;
}

void CVexButton::SetImageIndices(int normal, int pushed, int checked, int blink, int disabled, int thirdState)
{
    // Compared before the members are overwritten, and after limiting to 16 bits, so repeating an
    // out-of-range number does not count as a change.
    const bool disabledChanged = Index(disabled) != m_disabledIndex;
    const bool changed = disabledChanged || Index(normal) != m_normalIndex || Index(pushed) != m_pushedIndex ||
                         Index(checked) != m_checkedIndex || Index(blink) != m_blinkIndex ||
                         Index(thirdState) != m_thirdStateIndex;
    m_normalIndex = Index(normal);
    m_pushedIndex = Index(pushed);
    m_checkedIndex = Index(checked);
    m_blinkIndex = Index(blink);
    m_disabledIndex = Index(disabled);
    m_thirdStateIndex = Index(thirdState);
    // A held button shows its state until it is let go; a disabled one only
    // looks different when its disabled image changed.
    if (changed && !IsPushed() && (isEnabled() || disabledChanged))
        update();
}

void CVexButton::SetToggleImageIndices(int pushedAndChecked, int normal, int blink, int thirdState, int disabled)
{
    // The arguments change places here, and the pushed image also serves as the checked one. (1,
    // 0, 2, 3, -1) becomes normal 0, pushed 1, checked 1, blink 2, disabled 0, third state 3: a
    // disabled number of -1 falls back to the normal image.
    SetImageIndices(normal, pushedAndChecked, pushedAndChecked, blink, disabled == -1 ? normal : disabled, thirdState);
}

void CVexButton::SetImagesEnabled(bool on)
{
    // Both flags are compared because a failed load clears only m_imagesOn; the two can differ.
    if (m_imagesOn == on && m_ownerDraw == on)
        return;
    m_imagesOn = on;
    m_ownerDraw = on;
    update();
}

void CVexButton::SetBkColor(COLORREF colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    update();
}

void CVexButton::SetBackgroundBitmap(const QImage* bitmap, int x, int y)
{
    if (!bitmap || bitmap->isNull()) {
        m_backgroundBitmap = QImage();
        update();
        return;
    }
    // The image is held by value, so the caller's pointer is needed only during the call.
    m_backgroundBitmap = *bitmap;
    // The ratio of bitmap to parent; 1 when the parent has no size yet.
    const QWidget* parent = parentWidget();
    const double ratioX = parent && parent->width() > 0 ? static_cast<double>(bitmap->width()) / parent->width() : 1.0;
    const double ratioY =
        parent && parent->height() > 0 ? static_cast<double>(bitmap->height()) / parent->height() : 1.0;
    // The button's place in its parent, converted to bitmap pixels, less the given shift. With a
    // bitmap 800 wide, a parent 400 wide, the button at 50 and x = 10, this is 2 * 50 - 10 = 90.
    // Position and parent size are those at the time of the call.
    m_backgroundOffset = QPoint(static_cast<int>(ratioX * pos().x()) - x, static_cast<int>(ratioY * pos().y()) - y);
    update();
}

// Enlarges or shrinks an overlay by the factors of the last fitted state strip, so the state
// images have to be loaded first for it to have an effect. Strip and cell change together or not
// at all.
void CVexButton::ScaleOverlayStrip(QImage& strip, QSize& cell, bool twoLevel) const
{
    if (m_scaleX == 1.0 && m_scaleY == 1.0)
        return;
    const int width = static_cast<int>(cell.width() * m_scaleX);
    const int height = static_cast<int>(cell.height() * m_scaleY);
    // If either side would change by two pixels or less, the overlay keeps its size in both
    // directions. The width test also protects the division below.
    if (std::abs(width - cell.width()) <= 2 || std::abs(height - cell.height()) <= 2 || cell.width() <= 0)
        return;
    // With factors 2.0 and 1.5, four cells of 16 x 16 go from a 64 x 16 strip to 128 x 24. The
    // product is formed in 64 bits and limited to 65535 before it becomes an int again.
    const long long frames = strip.width() / cell.width();
    const QImage resized =
        ResizeBitmap(strip, static_cast<int>(std::min<long long>(frames * width, 0xFFFF)), height, twoLevel);
    if (resized.isNull())
        return;
    strip = resized;
    cell = QSize(width, height);
}

// Replaces the own overlay only once the new list is complete. Unlike InstallStrip, a failure
// leaves the former overlay in place and image drawing on.
bool CVexButton::InstallOverlay(QImage strip, int cellWidth, int cellHeight)
{
    if (strip.isNull() || cellWidth <= 0 || cellHeight <= 0)
        return false;
    auto list = std::make_shared<controls::ImageList>(QSize(cellWidth, cellHeight));
    if (list->Add(strip) < 0)
        return false;
    m_ownOverlay = std::move(list);
    update();
    return true;
}

bool CVexButton::LoadOverlayImagesMasked(int bitmapId, int cellWidth, int cellHeight, COLORREF maskColour)
{
    return LoadOverlayStripMasked(LoadBitmap(bitmapId), cellWidth, cellHeight, maskColour);
}

bool CVexButton::LoadOverlayImages(int bitmapId, int maskId, int cellWidth, int cellHeight)
{
    return LoadOverlayStrip(MaskedBitmap(bitmapId, maskId), QImage(), cellWidth, cellHeight);
}

bool CVexButton::LoadOverlayImage(int bitmapId, int maskThreshold, int cellWidth, int cellHeight)
{
    return LoadOverlayStripThreshold(LoadBitmap(bitmapId), maskThreshold, cellWidth, cellHeight);
}

bool CVexButton::LoadOverlayStripMasked(const QImage& strip, int cellWidth, int cellHeight, COLORREF maskColour)
{
    // Keyed first and then resized with its alpha: levelling a coloured picture
    // to two levels would lose its colours.
    QImage keyed = controls::ApplyKeyColour(strip, maskColour);
    QSize cell(cellWidth, cellHeight);
    if (!keyed.isNull())
        ScaleOverlayStrip(keyed, cell, false);
    return InstallOverlay(keyed, cell.width(), cell.height());
}

bool CVexButton::LoadOverlayStrip(const QImage& strip, const QImage& mask, int cellWidth, int cellHeight)
{
    // The cells are taken at the size given; the factors of the state images are not applied on
    // this path.
    return InstallOverlay(WithMask(strip, mask), cellWidth, cellHeight);
}

bool CVexButton::LoadOverlayStripThreshold(const QImage& strip, int maskThreshold, int cellWidth, int cellHeight)
{
    if (strip.isNull())
        return false;
    QImage image = strip;
    // The mask is made from a second copy of the picture, since MakeMaskFromBitmap works on the
    // image it is given and the colours are still needed.
    QImage mask = strip;
    if (!MakeMaskFromBitmap(mask, maskThreshold))
        return false;
    QSize imageCell(cellWidth, cellHeight);
    QSize maskCell(cellWidth, cellHeight);
    ScaleOverlayStrip(image, imageCell, false);
    ScaleOverlayStrip(mask, maskCell, true);
    // The two are resized separately. If only one succeeded, the cells differ and the mask would
    // not line up with the picture, so the overlay is refused.
    if (imageCell != maskCell)
        return false;
    return InstallOverlay(platform::gui::ApplyMask(image, mask), imageCell.width(), imageCell.height());
}

void CVexButton::SetOverlayImageList(std::shared_ptr<controls::ImageList> list)
{
    // An empty pointer gives up the borrowed overlay, and OverlayImageList returns to the button's
    // own.
    m_borrowedOverlay = std::move(list);
    update();
}

std::shared_ptr<controls::ImageList> CVexButton::ImageList() const
{
    // A borrowed list goes before the button's own, which stays stored beneath it.
    return m_borrowedImages ? m_borrowedImages : m_ownImages;
}

std::shared_ptr<controls::ImageList> CVexButton::OverlayImageList() const
{
    return m_borrowedOverlay ? m_borrowedOverlay : m_ownOverlay;
}

// Gives a button without a size of its own the size of its image cell, once for each request. The
// resize marks the widget as sized, so HasPlacedWindow holds from then on and later strips are
// stretched to this size.
void CVexButton::ApplyPendingCellSize()
{
    const auto images = ImageList();
    if (!m_sizeToCellPending || !images || images->IsEmpty())
        return;
    // Cleared before the resize, because resizeEvent calls this method again.
    m_sizeToCellPending = false;
    if (size() != m_cell && m_cell.isValid())
        resize(m_cell);
}

QSize CVexButton::sizeHint() const
{
    const auto images = ImageList();
    if (images && !images->IsEmpty() && m_cell.isValid())
        return m_cell;
    EnsureSynced();
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(QAbstractButton::text()) + 16, metrics.height() + 10);
}

// ---- state ----

unsigned CVexButton::GetState() const
{
    // Reports only pushed and focus; a checked or third state never comes from here.
    return (isDown() ? BST_PUSHED : 0u) | (hasFocus() ? BST_FOCUS : 0u);
}

unsigned CVexButton::ItemState() const
{
    return (isDown() ? ODS_SELECTED : 0u) | (isEnabled() ? 0u : ODS_DISABLED) | (hasFocus() ? ODS_FOCUS : 0u);
}

bool CVexButton::IsPushed() const
{
    // A disabled button does not count as pushed even when it is down, because GetDrawState looks
    // at the enabled state first.
    return GetDrawState(GetState()) == kDrawPushed;
}

// The order of the tests is the order of precedence: disabled, pushed, then the check state. The
// mask 3 cuts out the two check-state bits, so a focus bit does not disturb the comparison.
int CVexButton::GetDrawState(unsigned stateBits) const
{
    if (!isEnabled())
        return kDrawDisabled;
    if (stateBits & BST_PUSHED)
        return kDrawPushed;
    if ((stateBits & 3u) == BST_CHECKED)
        return kDrawChecked;
    if ((stateBits & 3u) == BST_INDETERMINATE)
        return kDrawThirdState;
    return kDrawNormal;
}

// Chooses the cell to draw. A disabled image goes before the blink image, and the blink image
// before the pushed, checked and normal ones. A disabled button without an image of its own blinks
// or shows the normal image.
int CVexButton::ImageIndexForState(int drawState) const
{
    if (drawState == kDrawDisabled && m_disabledIndex >= 0)
        return m_disabledIndex;
    if (m_blinkPhase && m_blinkIndex >= 0)
        return m_blinkIndex;
    int index = m_normalIndex;
    if (drawState == kDrawPushed)
        index = m_pushedIndex;
    else if (drawState == kDrawChecked)
        index = m_checkedIndex;
    else if (drawState == kDrawThirdState)
        index = m_thirdStateIndex;
    // A state without an image shows cell 0, which need not be the normal image.
    return index < 0 ? 0 : index;
}

int CVexButton::CurrentImageIndex() const
{
    return ImageIndexForState(GetDrawState(ItemState()));
}

// ---- blinking ----

bool CVexButton::StartBlink(int onMilliseconds, int offMilliseconds)
{
    // Own blinking and following a source both write m_blinkPhase, so the source has to be let go
    // first.
    StopBlinkSource();
    m_blinkOn = onMilliseconds;
    m_blinkOff = offMilliseconds;
    if (!m_blinkTimer)
        m_blinkTimer = controls::MakeControlTimer(m_timerFactory, [this] { OnBlinkTimer(); });
    // If the timer already runs, only the two durations change and the rhythm goes on undisturbed.
    // A fresh start begins in the off phase.
    if (!m_blinkTimer->IsRunning()) {
        if (m_blinkPhase) {
            m_blinkPhase = false;
            update();
        }
        m_blinkTimer->Start(kBlinkCheckPeriod);
    }
    return m_blinkTimer->IsRunning();
}

void CVexButton::StopBlink()
{
    // Read before Stop, after which it could no longer be told whether blinking was under way.
    const bool running = m_blinkTimer && m_blinkTimer->IsRunning();
    if (m_blinkTimer)
        m_blinkTimer->Stop();
    if (running || m_blinkPhase) {
        m_blinkPhase = false;
        update();
    }
}

bool CVexButton::IsBlinking() const
{
    // True in the off phase as well: it asks for a running timer, not for what is shown.
    return (m_blinkTimer && m_blinkTimer->IsRunning()) || (m_blinkSourceTimer && m_blinkSourceTimer->IsRunning());
}

void CVexButton::OnBlinkTimer()
{
    const std::uint32_t now = platform::GetTickCount();
    const std::uint32_t elapsed = TickDiff(m_lastBlinkSwitch, now);
    // Each phase has its own duration, and the switch comes at the first check after it has
    // passed, so a phase can last up to about one check period longer. The time counts from the
    // last switch, not from StartBlink, so the first change may come at once.
    const int limit = m_blinkPhase ? m_blinkOn : m_blinkOff;
    if (static_cast<long long>(elapsed) > limit) {
        m_blinkPhase = !m_blinkPhase;
        m_lastBlinkSwitch = now;
        update();
    }
}

void CVexButton::StopBlinkSource()
{
    if (m_blinkSourceTimer)
        m_blinkSourceTimer->Stop();
    // With the pointer cleared, OnBlinkSourceTimer no longer reads the caller's byte.
    m_blinkSource = nullptr;
}

// Follows a phase kept by the caller, so that several buttons can blink in step. Only the address
// is stored and it is read at each check: the byte must stay alive until another source, null or
// StartBlink replaces it. Null gives false, just like a timer that did not start.
bool CVexButton::SetBlinkSource(const std::uint8_t* phase)
{
    StopBlink();
    if (!phase) {
        // Not following any longer: the phase the caller owned may be gone.
        StopBlinkSource();
        return false;
    }
    m_blinkSource = phase;
    // Taken over at once, so the button is in step before the first check.
    const bool newPhase = *phase != 0;
    if (newPhase != m_blinkPhase) {
        m_blinkPhase = newPhase;
        update();
    }
    if (!m_blinkSourceTimer)
        m_blinkSourceTimer = controls::MakeControlTimer(m_timerFactory, [this] { OnBlinkSourceTimer(); });
    m_blinkSourceTimer->Start(kBlinkCheckPeriod);
    return m_blinkSourceTimer->IsRunning();
}

void CVexButton::OnBlinkSourceTimer()
{
    if (!m_blinkSource)
        return;
    const bool phase = *m_blinkSource != 0;
    if (phase == m_blinkPhase)
        return;
    // The phase is recorded even while the button is held; only the repaint is left out.
    m_blinkPhase = phase;
    if (!IsPushed())
        update();
}

// ---- auto-repeat ----

void CVexButton::SetAutoRepeat(bool on, int periodMilliseconds)
{
    // Switching on merely prepares the repeat: the timer starts with the next press, and a new
    // period counts from then too. Switching off ends a repeat in progress.
    m_autoRepeat = on;
    m_autoRepeatPeriod = periodMilliseconds;
    if (!on && m_autoRepeatTimer)
        m_autoRepeatTimer->Stop();
}

void CVexButton::OnAutoRepeatTimer()
{
    if (!isEnabled()) {
        m_autoRepeatTimer->Stop();
        return;
    }
    // Emits the signal directly, without pressing or releasing the button, so its down state stays
    // as it is.
    Q_EMIT clicked(false);
}

void CVexButton::mousePressEvent(QMouseEvent* event)
{
    if (m_autoRepeat && event->button() == Qt::LeftButton && m_autoRepeatPeriod > 0) {
        if (!m_autoRepeatTimer)
            m_autoRepeatTimer = controls::MakeControlTimer(m_timerFactory, [this] { OnAutoRepeatTimer(); });
        // Started before the base class emits pressed, so a handler that calls
        // SetAutoRepeat(false) finds the timer running and stops it.
        m_autoRepeatTimer->Start(static_cast<std::uint32_t>(m_autoRepeatPeriod));
    }
    QAbstractButton::mousePressEvent(event);
}

void CVexButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Stopped before the base class emits the click of the release, so no repeat arrives while its
    // handlers run. That click comes in addition to the repeated ones.
    if (event->button() == Qt::LeftButton && m_autoRepeatTimer)
        m_autoRepeatTimer->Stop();
    QAbstractButton::mouseReleaseEvent(event);
}

void CVexButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    ApplyPendingCellSize();
}

void CVexButton::showEvent(QShowEvent* event)
{
    SyncWindowText();
    // A button that got its images before it was shown takes the cell's size here.
    ApplyPendingCellSize();
    QAbstractButton::showEvent(event);
}
