/*
 * Shows a row or column of image buttons as a frameless pop-up and keeps the item chosen. Callers
 * first fill the slots and settings; creating the dialog then runs OnInitDialog, which measures a
 * common button size, dresses the buttons and places the window, in that order, since the later
 * steps use the size, spacing and gap found first. Slot n of m_slots describes button n of
 * m_items, and that shared index also links the control ids, the clicks and the placement. A
 * click, the auto-close timer, a lost activation or a cancel ends the modal run.
 */
#include "app/ui/button_menu_dlg.h"

#include "app/ui/current_resources.h"
#include "app/ui/message_box_types.h"
#include "app/ui/window_placement.h"
#include "platform/gui/dpi_scaler.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kCaptionPadding = 6;
// Changes of a button side this small keep the side as it is (no image rescaling).
constexpr int kSizeTolerance = 2;

int Rounded(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

CButtonMenuDlg::CButtonMenuDlg(QWidget* parent) : CBDialog(kButtonMenuTemplate, parent)
{
    ApplyShadowDialogClass(*this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The bindings have to stand before Create builds the template. Item ids run on from
    // kButtonMenuFirstItemId, and OnCommand turns them back into slots by subtraction.
    BindControl(IDCANCEL, &m_closeButton);
    for (int slot = 0; slot < kButtonMenuItemCount; ++slot)
        BindControl(kButtonMenuFirstItemId + slot, &m_items[static_cast<std::size_t>(slot)]);
}

// The buttons are members: they leave the dialog before it goes.
CButtonMenuDlg::~CButtonMenuDlg() = default;

// Empties the slots for a new set of items; the close button, layout, spacing and timer settings
// stay. Width and height are handed on with the image strips and also serve as the starting button
// size when there is no anchor.
void CButtonMenuDlg::ResetItems(int imageId, int maskId, int width, int height, COLORREF background)
{
    m_imageId = imageId;
    m_maskId = maskId;
    m_itemWidth = width;
    m_itemHeight = height;
    m_background = background;
    m_slots = {};
    m_itemCount = 0;
}

bool CButtonMenuDlg::FillNextSlot(int command, int normalImage, int pushedImage, std::string caption,
                                  COLORREF textColour, bool enabled, int extraImageId, int extraMaskId)
{
    // Slots fill from 0 upwards without gaps. A full menu refuses the item and stays unchanged. A
    // command of -1 makes the slot a separator, which takes up a slot like an item.
    if (m_itemCount >= kButtonMenuItemCount)
        return false;
    Slot& slot = m_slots[static_cast<std::size_t>(m_itemCount++)];
    slot.used = true;
    slot.enabled = enabled;
    slot.caption = std::move(caption);
    slot.command = command;
    slot.extraImageId = extraImageId;
    slot.extraMaskId = extraMaskId;
    slot.normalImage = normalImage;
    slot.pushedImage = pushedImage;
    slot.textColour = textColour;
    return true;
}

bool CButtonMenuDlg::AddItemEx(int command, int normalImage, int pushedImage, std::string caption, COLORREF textColour,
                               const ButtonMenuFont& font, bool enabled, int extraImageId, int extraMaskId)
{
    if (!FillNextSlot(command, normalImage, pushedImage, std::move(caption), textColour, enabled, extraImageId,
                      extraMaskId))
        return false;
    CDpiScaler dpi = ScreenDpi();
    m_items[static_cast<std::size_t>(m_itemCount - 1)].SetCaptionFont(font.height0, font.weight0, font.height1,
                                                                      font.weight1, font.face, font.colour,
                                                                      font.charset, &dpi);
    return true;
}

bool CButtonMenuDlg::AddItem(int command, std::string caption, int normalImage, int pushedImage, bool enabled)
{
    // No colour of its own and no extra images: kKeepColour leaves the button's text colour alone,
    // and LayOutButtons adds an extra strip only for an id above 0.
    return FillNextSlot(command, normalImage, pushedImage, std::move(caption), kKeepColour, enabled, 0, 0);
}

bool CButtonMenuDlg::AddItemWithImages(int command, std::string caption, int extraImageId, int extraMaskId,
                                       int normalImage, int pushedImage, bool enabled)
{
    return FillNextSlot(command, normalImage, pushedImage, std::move(caption), kKeepColour, enabled, extraImageId,
                        extraMaskId);
}

void CButtonMenuDlg::SetItems(int imageId, int maskId, int width, int height, COLORREF background,
                              const std::vector<ButtonMenuEntry>& entries)
{
    ResetItems(imageId, maskId, width, height, background);
    for (const ButtonMenuEntry& entry : entries) {
        if (!AddItem(entry.command, entry.caption, entry.normalImage, entry.pushedImage))
            break;
    }
}

void CButtonMenuDlg::SetCancelButton(int imageId, int maskId, int normalImage, int pushedImage, bool shown,
                                     std::string caption, COLORREF textColour)
{
    m_closeImageId = imageId;
    m_closeMaskId = maskId;
    m_closeNormalImage = normalImage;
    m_closePushedImage = pushedImage;
    // SetLayout writes the same flag, so the later of the two calls decides whether the button
    // shows.
    m_showCloseButton = shown;
    m_closeCaption = std::move(caption);
    m_closeTextColour = textColour;
}

void CButtonMenuDlg::SetItemFont(const ButtonMenuFont& font)
{
    CDpiScaler dpi = ScreenDpi();
    auto apply = [&](CVexButton& button) {
        button.SetCaptionFont(font.height0, font.weight0, font.height1, font.weight1, font.face, font.colour,
                              font.charset, &dpi);
    };
    // Only buttons in use at this moment get the font, so the items and the close button have to
    // be set up before this call.
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (m_slots[slot].used)
            apply(m_items[slot]);
    }
    if (m_showCloseButton)
        apply(m_closeButton);
}

void CButtonMenuDlg::SetLayout(bool horizontal, bool reportToParent, bool showCloseButton, bool closeOnDeactivate,
                               bool rightToLeft, bool limitHeightToAnchor, bool clampToScreen, bool)
{
    m_horizontal = horizontal;
    m_reportToParent = reportToParent;
    m_showCloseButton = showCloseButton;
    m_closeOnDeactivate = closeOnDeactivate;
    m_rightToLeft = rightToLeft;
    m_limitHeightToAnchor = limitHeightToAnchor;
    m_clampToScreen = clampToScreen;
}

void CButtonMenuDlg::SetSizeFactors(double spacing, double gap)
{
    // The spacing factor must stay above 0 because ButtonSize divides by it. A gap factor of 0 is
    // valid and gives a gap of 0.
    m_spacingFactor = spacing > 0 ? spacing : 1.4;
    m_gapFactor = gap >= 0 ? gap : 0.67;
}

void CButtonMenuDlg::SetSpacing(int spacing, int gap)
{
    // 0, which negative values become, means that ButtonSize works the value out from the factors.
    m_spacing = std::max(0, spacing);
    m_gap = std::max(0, gap);
}

void CButtonMenuDlg::SetAutoClose(int time, bool inSeconds)
{
    m_autoCloseTime = inSeconds ? time * 1000 : time;
}

void CButtonMenuDlg::SetRightClickCallback(RightClickCallback callback, std::intptr_t userValue)
{
    m_rightClick = std::move(callback);
    m_rightClickValue = userValue;
}

// Sorts the used slots by rising command; separators, with -1, move ahead of items with positive
// commands. Only the slots are swapped, so it has to run before the dialog is created, when
// LayOutButtons copies them to the buttons.
void CButtonMenuDlg::SortItems()
{
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        for (std::size_t j = i + 1; j < m_slots.size(); ++j) {
            if (m_slots[i].used && m_slots[j].used && m_slots[i].command > m_slots[j].command)
                std::swap(m_slots[i], m_slots[j]);
        }
    }
}

void CButtonMenuDlg::SetResourceInstances(platform::gui::ResourceLibrary defaultResources,
                                          platform::gui::ResourceLibrary languageResources)
{
    m_defaultResources = defaultResources;
    m_languageResources = languageResources;
}

int CButtonMenuDlg::GetItemCommand(int slot) const
{
    if (slot < 0 || slot >= kButtonMenuItemCount || !m_slots[static_cast<std::size_t>(slot)].used)
        return -1;
    return m_slots[static_cast<std::size_t>(slot)].command;
}

// ---- layout ----

bool CButtonMenuDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    QSize size;
    {
        // The items' images come from the language library.
        std::optional<ScopedResourceLibrary> language;
        if (m_languageResources)
            language.emplace(*m_languageResources);
        size = ButtonSize();
        LayOutButtons(size);
    }
    PlaceWindow(size);
    for (CVexButton& button : m_items)
        button.installEventFilter(this);
    if (m_autoCloseTime > 0)
        m_closeTimer.Set(kButtonMenuCloseTimer, static_cast<std::uint32_t>(m_autoCloseTime), this);
    return true;
}

// Starts from the anchor's size or the item size, grows it to fit the captions and the template's
// button, then shrinks it if the row is too long for the screen. Returns the one size the shown
// buttons share and leaves the spacing and gap in members.
QSize CButtonMenuDlg::ButtonSize()
{
    // The size the template gives, before any button is resized.
    QSize templateSize = m_closeButton.size();
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (m_slots[slot].used) {
            templateSize = m_items[slot].size();
            break;
        }
    }
    QSize size = m_anchor ? m_anchor->size() : QSize(m_itemWidth, m_itemHeight);
    auto fitCaption = [&size](CVexButton& button, const std::string& caption) {
        if (caption.empty())
            return;
        button.SetCaptionText(caption);
        const QSize extent = button.GetTextExtent();
        size = size.expandedTo(QSize(extent.width() + kCaptionPadding, extent.height()));
    };
    for (std::size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (m_slots[slot].used && m_slots[slot].command != -1)
            fitCaption(m_items[slot], m_slots[slot].caption);
    }
    if (m_showCloseButton)
        fitCaption(m_closeButton, m_closeCaption);
    size = size.expandedTo(templateSize);
    if (m_limitHeightToAnchor && !m_horizontal && m_anchor)
        size.setHeight(std::min(size.height(), m_anchor->height()));

    int count = m_showCloseButton ? 1 : 0;
    for (const Slot& slot : m_slots)
        count += slot.used ? 1 : 0;
    int along = m_horizontal ? size.width() : size.height();
    // Spacing is the distance from one button's start to the next: a height of 100 with the factor
    // 1.4 gives 140.
    int spacing = m_spacing > 0 ? m_spacing : Rounded(m_spacingFactor * along);
    const QRect screen = ScreenArea();
    const int screenExtent = m_horizontal ? screen.width() : screen.height();
    // Eight buttons at 140 need 1120 on a screen 1080 high, so the spacing becomes 1079 / 8 = 134
    // and the button 134 / 1.4 = 95. Taking 1 off the extent keeps the row shorter than the
    // screen. A fixed spacing only caps the button's length. Separators are counted as full
    // places.
    if (count > 0 && screenExtent > 0 && count * spacing >= screenExtent) {
        // Shrunk along the row so that the whole row fits.
        spacing = std::max(1, (screenExtent - 1) / count);
        along = std::max(1, m_spacing > 0 ? std::min(along, spacing) : static_cast<int>(spacing / m_spacingFactor));
        if (m_horizontal)
            size.setWidth(along);
        else
            size.setHeight(along);
    }
    if (std::abs(size.width() - templateSize.width()) <= kSizeTolerance)
        size.setWidth(templateSize.width());
    if (std::abs(size.height() - templateSize.height()) <= kSizeTolerance)
        size.setHeight(templateSize.height());
    // Read again, since the template's side may have replaced the computed one. With a spacing of
    // 134 and a length of 95 the free 39 times 0.67 gives a gap of 26; a button longer than the
    // spacing gives 0.
    along = m_horizontal ? size.width() : size.height();
    m_effectiveSpacing = spacing;
    m_effectiveGap = m_gap > 0 ? m_gap : std::max(0, Rounded(m_gapFactor * (spacing - along)));
    return size;
}

void CButtonMenuDlg::LayOutButtons(const QSize& size)
{
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    const QImage strip = resources.Bitmap(m_imageId);
    const QImage mask = resources.Bitmap(m_maskId);
    if (m_showCloseButton) {
        m_closeButton.resize(size);
        m_closeButton.LoadImageStrip(resources.Bitmap(m_closeImageId), resources.Bitmap(m_closeMaskId), m_itemWidth,
                                     m_itemHeight, m_background);
        m_closeButton.SetImageIndices(m_closeNormalImage, m_closePushedImage, m_closePushedImage, -1, -1, -1);
        m_closeButton.SetCaptionText(m_closeCaption);
        if (m_closeTextColour != kKeepColour)
            m_closeButton.SetTextColor(m_closeTextColour);
        m_closeButton.show();
    } else {
        m_closeButton.hide();
    }
    for (std::size_t index = 0; index < m_slots.size(); ++index) {
        const Slot& slot = m_slots[index];
        CVexButton& button = m_items[index];
        if (!slot.used || slot.command == -1) {
            button.hide();
            continue;
        }
        button.resize(size);
        button.LoadImageStrip(strip, mask, m_itemWidth, m_itemHeight, m_background);
        if (slot.extraImageId > 0)
            button.AddImageStrip(resources.Bitmap(slot.extraImageId), resources.Bitmap(slot.extraMaskId), m_itemWidth);
        button.SetImageIndices(slot.normalImage, slot.pushedImage, slot.pushedImage, -1, slot.normalImage, -1);
        button.SetCaptionText(slot.caption);
        if (slot.textColour != kKeepColour)
            button.SetTextColor(slot.textColour);
        button.setEnabled(slot.enabled);
        button.show();
    }
}

QRect CButtonMenuDlg::ScreenArea() const
{
    // The first answer counts: a set area, the screen under the anchor's centre, the parent's
    // screen, the primary one. An anchor centred off every screen falls through to the parent. The
    // empty rectangle at the end makes ButtonSize skip its shrinking.
    if (m_screenArea)
        return *m_screenArea;
    QScreen* screen = m_anchor ? QGuiApplication::screenAt(m_anchor->center()) : nullptr;
    if (!screen && parentWidget())
        screen = parentWidget()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void CButtonMenuDlg::PlaceWindow(const QSize& size)
{
    ButtonMenuGeometry geometry;
    geometry.horizontal = m_horizontal;
    geometry.rightToLeft = m_rightToLeft;
    geometry.closeLast = m_reportToParent;
    geometry.clampToScreen = m_clampToScreen;
    // The template position of the first item is read before any button moves, as the moves below
    // may shift that button.
    geometry.start = m_items.front().pos();
    geometry.buttonSize = size;
    geometry.spacing = m_effectiveSpacing;
    geometry.gap = m_effectiveGap;
    geometry.showClose = m_showCloseButton;
    geometry.anchor = m_anchor;
    geometry.screen = ScreenArea();
    // Starts as -1 with a close button and as slot 0 without one; an item carrying the current
    // command takes over, the last one if several do.
    geometry.anchorSlot = m_showCloseButton ? -1 : 0;
    for (std::size_t index = 0; index < m_slots.size(); ++index) {
        const Slot& slot = m_slots[index];
        if (!slot.used)
            continue;
        const int number = static_cast<int>(index);
        if (slot.command == -1) {
            geometry.items.push_back({ButtonMenuElement::Separator, number});
            continue;
        }
        geometry.items.push_back({ButtonMenuElement::Item, number});
        if (slot.command == m_currentCommand)
            geometry.anchorSlot = number;
    }
    // Without an anchor the menu opens in the middle of its screen.
    const QRect screen = geometry.screen;
    geometry.defaultWindowPos = screen.center() - QPoint(size.width(), size.height()) / 2;

    const ButtonMenuPlacement placement = PlaceButtonMenu(geometry);
    for (const auto& [slot, position] : placement.itemPositions)
        m_items[static_cast<std::size_t>(slot)].move(position);
    if (placement.closePosition)
        m_closeButton.move(*placement.closePosition);
    setFixedSize(placement.window.size());
    move(placement.window.topLeft());
}

// ---- input and ending ----

void CButtonMenuDlg::OnOK()
{
    // Enter chooses nothing.
}

void CButtonMenuDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    const int slot = static_cast<int>(id) - kButtonMenuFirstItemId;
    if (slot >= 0 && slot < kButtonMenuItemCount) {
        ClickItem(slot);
        return;
    }
    CBDialog::OnCommand(id, param);
}

// Ends the run through QDialog::done, since OnOK does nothing in this class. A disabled item
// leaves the menu open; an empty slot cancels it.
void CButtonMenuDlg::ClickItem(int index)
{
    const Slot& slot = m_slots[static_cast<std::size_t>(index)];
    if (!slot.used) {
        QDialog::done(IDCANCEL);
        return;
    }
    if (!slot.enabled)
        return;
    const CVexButton& button = m_items[static_cast<std::size_t>(index)];
    // Noted in screen coordinates while the button is still showing, before done() hides the menu.
    m_chosenRect = QRect(button.mapToGlobal(QPoint(0, 0)), button.size());
    m_chosenItem = index;
    m_chosenCommand = slot.command;
    // With reporting on, the parent gets the command only if it is a platform::Window, and an item
    // with IDCANCEL ends as a cancel without a command. The choice stays in the members either
    // way.
    if (m_reportToParent) {
        if (slot.command == IDCANCEL) {
            QDialog::done(IDCANCEL);
            return;
        }
        if (auto* owner = dynamic_cast<platform::Window*>(parentWidget()))
            owner->Handle().PostCommand(static_cast<std::uint32_t>(slot.command));
    }
    QDialog::done(IDOK);
}

void CButtonMenuDlg::OnTimer(std::uint32_t id)
{
    if (id != kButtonMenuCloseTimer)
        return CBDialog::OnTimer(id);
    m_closeTimer.Kill();
    QDialog::done(kClosedByDeactivation);
}

void CButtonMenuDlg::changeEvent(QEvent* event)
{
    CBDialog::changeEvent(event);
    if (m_deactivation.Check(*this, *event, m_closeOnDeactivate))
        QDialog::done(kClosedByDeactivation);
}

bool CButtonMenuDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the item buttons, so the close button has no right-click callback. The
    // release is swallowed after the call, and the menu stays open unless the callback ends it.
    if (event->type() == QEvent::MouseButtonRelease && m_rightClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        for (std::size_t index = 0; index < m_items.size(); ++index) {
            CVexButton& button = m_items[index];
            if (watched != &button || !m_slots[index].used)
                continue;
            const QRect onScreen(button.mapToGlobal(QPoint(0, 0)), button.size());
            m_rightClick(static_cast<int>(index), m_slots[index].command, onScreen, *this, m_rightClickValue);
            return true;
        }
    }
    return CBDialog::eventFilter(watched, event);
}

bool CButtonMenuDlg::OnEraseBkgnd(QPainter& painter)
{
    // Replaces the base class's painting, so a bitmap or colour set through CBDialog does not
    // appear here.
    painter.fillRect(rect(), platform::gui::ColorFromColorRef(m_background));
    // The thin border of the pop-up window.
    painter.setPen(palette().color(QPalette::Shadow));
    // drawRect with a thin pen reaches one pixel past the given width and height; for 200 by 100
    // the shortened rectangle ends on column 199 and row 99, inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    return true;
}
