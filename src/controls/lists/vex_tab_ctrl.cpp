/*
 * Draws a row of equally sized tabs and keeps a record of data and image for each, in m_items,
 * which must stay in step with Qt's own list of tabs. InsertItem leaves the new record in
 * m_pending, and Qt's tabInserted and tabRemoved calls then add to or erase from m_items. For
 * painting, paintEvent takes each tab through ItemRect and ItemState to DrawItem, which asks
 * LayoutItem where the parts go. A change of images or of the fixed size goes through Relayout, so
 * that Qt asks tabSizeHint again.
 */
#include "controls/lists/vex_tab_ctrl.h"

#include "controls/buttons/image_list.h"
#include "platform/gui/draw_text.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr unsigned kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
// The frame the tab bar draws around each tab's item rectangle.
const QColor kTabFrame(24, 24, 24);

// The text cut to the tab's text buffer, never in the middle of a character.
QString BufferedText(const QString& text)
{
    if (text.size() <= CVexTabCtrl::kMaxTextUnits)
        return text;
    // If the last unit kept, number 199, is the first half of a surrogate pair, the cut moves back
    // to 198 units.
    qsizetype length = CVexTabCtrl::kMaxTextUnits;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace

CVexTabCtrl::CVexTabCtrl(QWidget* parent) : QTabBar(parent)
{
    setDrawBase(false);
    // Tabs keep the width tabSizeHint gives them instead of being stretched to fill the bar.
    setExpanding(false);
    // Dragging must stay off: nothing here reorders m_items, so a moved tab would show another
    // tab's image and data.
    setMovable(false);
}

CVexTabCtrl::~CVexTabCtrl() = default;

void CVexTabCtrl::tabInserted(int index)
{
    // The clamp keeps the insert position inside the vector.
    m_items.insert(m_items.begin() + std::clamp<int>(index, 0, static_cast<int>(m_items.size())), m_pending);
    // Cleared after use, so a tab added directly through Qt gets data 0 and image -1 rather than
    // the values of the tab before it.
    m_pending = {};
    QTabBar::tabInserted(index);
}

void CVexTabCtrl::tabRemoved(int index)
{
    if (IsTab(index))
        m_items.erase(m_items.begin() + index);
    QTabBar::tabRemoved(index);
}

int CVexTabCtrl::InsertItem(int index, std::string_view text, int image, std::intptr_t data)
{
    // This has to be set before insertTab, which calls tabInserted before it returns.
    m_pending = {data, image};
    return insertTab(index, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

bool CVexTabCtrl::DeleteItem(int index)
{
    if (!IsTab(index))
        return false;
    removeTab(index);
    return true;
}

void CVexTabCtrl::DeleteAllItems()
{
    // Removing from the end means no remaining record has to move up.
    while (count() > 0)
        removeTab(count() - 1);
}

std::intptr_t CVexTabCtrl::GetItemData(int index) const
{
    return IsTab(index) ? m_items[static_cast<std::size_t>(index)].data : 0;
}

bool CVexTabCtrl::SetItemData(int index, std::intptr_t data)
{
    if (!IsTab(index))
        return false;
    m_items[static_cast<std::size_t>(index)].data = data;
    return true;
}

int CVexTabCtrl::GetItemImage(int index) const
{
    return IsTab(index) ? m_items[static_cast<std::size_t>(index)].image : -1;
}

bool CVexTabCtrl::SetItemImage(int index, int image)
{
    if (!IsTab(index))
        return false;
    m_items[static_cast<std::size_t>(index)].image = image;
    // Gaining or losing an image can change the width of all tabs, not just this one.
    Relayout();
    return true;
}

std::string CVexTabCtrl::GetItemText(int index) const
{
    return tabText(index).toStdString();
}

void CVexTabCtrl::SetImageList(std::shared_ptr<controls::ImageList> images)
{
    m_images = std::move(images);
    Relayout();
}

void CVexTabCtrl::SetItemSize(QSize size)
{
    m_itemSize = size;
    Relayout();
}

void CVexTabCtrl::Relayout()
{
    // Setting the icon size is how a tab bar is told its tab sizes changed.
    setIconSize(iconSize());
}

void CVexTabCtrl::SelectByData(std::intptr_t data)
{
    for (int i = 0; i < count(); ++i) {
        if (GetItemData(i) == data) {
            setCurrentIndex(i);
            return;
        }
    }
}

QRect CVexTabCtrl::ItemRect(int index) const
{
    const QRect tab = tabRect(index);
    // The selected tab stands out by a pixel, as the system draws it.
    return index == currentIndex() ? tab.adjusted(1, 1, -1, 0) : tab.adjusted(1, 2, -1, -1);
}

unsigned CVexTabCtrl::ItemState(int index) const
{
    if (index != currentIndex())
        return 0;
    return ODS_SELECTED | (hasFocus() ? ODS_FOCUS : 0u);
}

QSize CVexTabCtrl::ImageSizeOf(int index) const
{
    const int image = GetItemImage(index);
    // An index the list does not hold counts as no image. A valid size therefore also tells
    // DrawItem that m_images is set.
    if (!m_images || image < 0 || image >= m_images->Count())
        return QSize();
    return m_images->CellSize();
}

CVexTabCtrl::ItemLayout CVexTabCtrl::LayoutItem(const QRect& item, unsigned itemState, QSize imageSize)
{
    ItemLayout layout;
    layout.colour = itemState == ODS_SELECTED ? kSelectedColour : kUnselectedColour;
    layout.textLeft = 4;
    if (!imageSize.isValid() || imageSize.isEmpty())
        return layout;
    layout.drawImage = true;
    if (item.height() >= imageSize.height()) {
        // The margin that centres the image vertically is also used on its left and before the
        // text: an item 30 high with a 16 by 16 image gets a margin of 7 and text from 30. The
        // margin is at least 1, even when the heights are equal.
        const int margin = std::max(1, (item.height() - imageSize.height()) / 2);
        layout.imageRect = QRect(item.left() + margin, item.top() + margin, imageSize.width(), imageSize.height());
        layout.textLeft = 2 * margin + imageSize.width();
    } else {
        // A tab lower than its image shows the image's top part.
        layout.imageRect = QRect(item.left() + 2, item.top(), imageSize.width(), item.height());
        layout.textLeft = 4 + imageSize.width();
    }
    return layout;
}

void CVexTabCtrl::DrawItem(QPainter& painter, const QRect& item, unsigned itemState, int index)
{
    const QSize imageSize = ImageSizeOf(index);
    const ItemLayout layout = LayoutItem(item, itemState, imageSize);
    painter.fillRect(item, platform::gui::ColorFromColorRef(layout.colour));
    if (layout.drawImage) {
        painter.save();
        // The clip cuts off whatever part of the image reaches below the item, as it does when the
        // tab is lower than its image.
        painter.setClipRect(layout.imageRect.intersected(item));
        m_images->Draw(painter, GetItemImage(index), layout.imageRect.topLeft());
        painter.restore();
    }
    painter.setPen(Qt::black);
    const QRect textRect(item.left() + layout.textLeft, item.top(), std::max(0, item.width() - layout.textLeft),
                         item.height());
    ::DrawText(painter, font(), BufferedText(tabText(index)).toStdString(), textRect, kTextFormat);
}

void CVexTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), platform::gui::ColorFromColorRef(m_backgroundColour));
    for (int i = 0; i < count(); ++i) {
        const QRect tab = tabRect(i);
        if (!tab.isValid())
            continue;
        // The whole tab is filled with the frame colour first; DrawItem then covers all but the
        // edge, which remains as the frame.
        painter.fillRect(tab, kTabFrame);
        DrawItem(painter, ItemRect(i), ItemState(i), i);
    }
}

QSize CVexTabCtrl::tabSizeHint(int) const
{
    // A fixed size wins over the content.
    if (m_itemSize.isValid())
        return m_itemSize;
    // Fixed-width tabs: every tab as wide and high as the largest needs.
    const int lineHeight = TextCellHeight(font());
    QSize size(0, lineHeight + 8);
    for (int i = 0; i < count(); ++i) {
        const QSize image = ImageSizeOf(i);
        const int imageWidth = image.isValid() ? image.width() + 4 : 0;
        const QRect text = MeasureText(font(), BufferedText(tabText(i)).toStdString(), kTextFormat);
        // The width is 4 before the content, image plus 4, text, and 10 after it: a 16-pixel image
        // and a 50-pixel text give 84. The text is measured after the same cut that DrawItem
        // applies, so the two agree.
        size.setWidth(std::max(size.width(), 4 + imageWidth + text.width() + 10));
        if (image.isValid())
            size.setHeight(std::max(size.height(), image.height() + 6));
    }
    return size;
}

QSize CVexTabCtrl::minimumTabSizeHint(int index) const
{
    // With the minimum equal to the full size, Qt does not squeeze the tabs when the bar gets too
    // narrow.
    return tabSizeHint(index);
}
