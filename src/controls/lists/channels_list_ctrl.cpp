/*
 * Draws a row of small channel images inside one column of a list and turns clicks on them into
 * callbacks. ChannelRect supplies the geometry for both painting and hit testing, so a click lands
 * on the image the user sees. Callbacks decide which image a channel shows and whether a click
 * calls for a repaint. Rows with negative item data are drawn as label rows and take no channel
 * clicks. Selection is refused in the selection model and also hidden when a row is painted.
 */
#include "controls/lists/channels_list_ctrl.h"

#include "platform/gui/dpi_scaler.h"
#include "platform/gui/draw_text.h"
#include "platform/gui/font_utils.h"
#include "platform/gui/gdi_font.h"

#include <QItemSelectionModel>
#include <QPainter>

#include <algorithm>

namespace {

// Lets no row become selected, whoever asks (the mouse, the keyboard, the program).
class RefusingSelectionModel : public QItemSelectionModel {
public:
    using QItemSelectionModel::QItemSelectionModel;
    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        QItemSelectionModel::select(index, Refused(command));
    }
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        QItemSelectionModel::select(selection, Refused(command));
    }

private:
    // Takes out the flags that could select something and leaves the rest, so ClearAndSelect still
    // clears. Both select overloads have to pass through here.
    static QItemSelectionModel::SelectionFlags Refused(QItemSelectionModel::SelectionFlags command)
    {
        return command & ~(QItemSelectionModel::Select | QItemSelectionModel::Toggle);
    }
};

} // namespace

CChannelsListCtrl::CChannelsListCtrl(QWidget* parent) : CEasyListCtrl(parent)
{
    // The view does not delete the model it had when a new one is set, so the old one is fetched
    // first and deleted after the exchange.
    QItemSelectionModel* previous = selectionModel();
    setSelectionModel(new RefusingSelectionModel(&Model(), this));
    delete previous;
    setSelectionMode(QAbstractItemView::NoSelection);
}

void CChannelsListCtrl::SetChannelLayout(int column, int count, int perGroup)
{
    channelColumn = column;
    channelCount = std::max(0, count);
    // Groups of no channels would divide by zero; they are groups of one.
    channelsPerGroup = std::max(1, perGroup);
    viewport()->update();
}

bool CChannelsListCtrl::LoadStateImages(int bitmapId, const QRect& rect)
{
    const QImage strip = m_bitmapSource ? m_bitmapSource().Bitmap(bitmapId) : QImage();
    return LoadStateImageStrip(strip, rect);
}

bool CChannelsListCtrl::LoadStateImageStrip(const QImage& strip, const QRect& rect)
{
    // Set before the strip is checked, so the channel geometry follows the rectangle even when
    // there is no image and false is returned.
    imageRect = rect;
    if (strip.isNull())
        return false;
    stateImages = ListImageList::FromStrip(strip, rect.size(), platform::gui::RGB(255, 255, 255));
    viewport()->update();
    return true;
}

void CChannelsListCtrl::AttachStateImages(ListImageList images)
{
    stateImages = std::move(images);
    // Reads the size from the member, because images has been moved from by now.
    imageRect = QRect(QPoint(0, 0), stateImages.Size());
    viewport()->update();
}

void CChannelsListCtrl::CreateListFont()
{
    const CDpiScaler screen = ScreenDpiScaler();
    const int dpiY = screen.DpiY() > 0 ? screen.DpiY() : 96;
    // A negative height asks for a character height rather than a cell height. It grows with the
    // screen: -9 at 96 DPI, -11 at 120.
    SetListFont("Arial", MulDiv(-9, dpiY, 96), 0);
}

void CChannelsListCtrl::SetListFont(std::string_view faceName, int height, int width)
{
    platform::gui::LogFont record;
    if (!FindFontCached(record, faceName, this)) {
        // Starts over from an empty record, so nothing a failed search may have left in it reaches
        // the font.
        record = {};
        record.lfFaceName = std::string(faceName);
        record.lfWeight = 400;
        record.lfCharSet = platform::gui::DEFAULT_CHARSET;
        record.lfPitchAndFamily = platform::gui::FF_SWISS;
    }
    record.lfHeight = height;
    record.lfWidth = width;
    listFont = platform::gui::FontFromLogFont(record);
    viewport()->update();
}

// Images stand one and a half widths apart, with another half width before each group. With images
// 16 wide, 4 to a group and the cell at 0, channel 3 starts at 72 + 8 = 80 and channel 4 at 96 +
// 16 = 112, a step of 32 instead of 24. Vertically the image is centred in the cell.
QRect CChannelsListCtrl::ChannelRect(int channel, const QRect& cell) const
{
    const int w = imageRect.width();
    const int h = imageRect.height();
    const int left = cell.left() + channel * (w + w / 2) + (w / 2) * (channel / channelsPerGroup + 1);
    const int cellBottom = cell.top() + cell.height(); // exclusive, as the list view counts
    const int top = cellBottom - cell.height() / 2 - h / 2;
    return QRect(left, top, w, h);
}

// The area around a channel, beginning a quarter width before its image, so that neighbours meet
// without a gap. With the same numbers, channel 3 starts at 76. Widened as a group end it is 32
// wide and reaches 108, where channel 4 begins; unwidened it is 24 wide and leaves the group gap
// free.
QRect CChannelsListCtrl::ChannelRectEx(int channel, const QRect& cell, bool widenGroupEnd) const
{
    const int w = imageRect.width();
    const int h = imageRect.height();
    const int left = cell.left() + (w / 2) * (channel / channelsPerGroup) + channel * (w + w / 2) + w / 4;
    const bool groupEnd = channel % channelsPerGroup == channelsPerGroup - 1;
    // w & ~1 equals twice w / 2, so the widened area also meets the next group when w is odd.
    const int width = widenGroupEnd && groupEnd ? w + (w & ~1) : w + w / 2;
    const int height = h + 3;
    const int cellBottom = cell.top() + cell.height();
    const int top = cellBottom - cell.height() / 2 - height / 2;
    return QRect(left, top, width, height);
}

bool CChannelsListCtrl::OnReflectedClick(controls::ListNotify& notify)
{
    // The editors close on any click, even one below the last row, so this comes before the row is
    // checked.
    HideComboEditor();
    HideEditEditor();
    HideCustomEditor();
    const int row = notify.item;
    if (row < 0)
        return true;
    const std::intptr_t data = GetItemData(row);
    if (notify.subItem == channelColumn) {
        // Label rows have negative data and ignore clicks in this column; in the other columns
        // cellClick still receives them.
        if (!channelClick || data < 0)
            return true;
        const QRect cell = GetCellRect(row, channelColumn);
        for (int channel = 0; channel < channelCount; ++channel) {
            const QRect rect = ChannelRect(channel, cell);
            if (!rect.contains(notify.action))
                continue;
            // A true result means the channel's look has changed, and only its own rectangle is
            // repainted. The rectangles do not overlap, so the search ends at the first hit.
            if (channelClick(row, data, channel, callbackContext, callbackValue, parentWidget()))
                viewport()->update(rect);
            break;
        }
        return true;
    }
    if (cellClick && row < GetItemCount())
        cellClick(row, data, notify.subItem, callbackContext, callbackValue, parentWidget());
    return true;
}

void CChannelsListCtrl::OnColumnClick(int)
{
    HideComboEditor();
    HideEditEditor();
    HideCustomEditor();
}

// The order gives the layers: the first hook, the row itself, the channels over it, then the last
// hook on top of everything.
void CChannelsListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const std::intptr_t data = row >= 0 ? GetItemData(row) : -1;
    auto& self = const_cast<CChannelsListCtrl&>(*this); // the hook gets the list as the system hands it
    if (drawHook)
        drawHook(CDDS_ITEMPREPAINT, *painter, self, row, data, callbackContext, callbackValue);
    // Rows are never selected; neither do they show the focus.
    QStyleOptionViewItem plain = option;
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    CEasyListCtrl::drawRow(painter, plain, index);
    // Saved only after the base row is drawn. Painter settings left by the first hook therefore
    // carry into the row, while the font and pen set from here on, and whatever the last hook
    // changes, are undone by restore().
    painter->save();
    painter->setFont(listFont);
    DrawChannels(*painter, row, data);
    if (drawHook)
        drawHook(CDDS_ITEMPOSTPAINT, *painter, self, row, data, callbackContext, callbackValue);
    painter->restore();
}

void CChannelsListCtrl::DrawChannels(QPainter& painter, int row, std::intptr_t data) const
{
    const QRect cell = GetCellRect(row, channelColumn);
    if (cell.isEmpty())
        return;
    const int cellRight = cell.left() + cell.width(); // exclusive
    painter.setPen(palette().color(QPalette::Text));
    for (int channel = 0; channel < channelCount; ++channel) {
        const QRect rect = ChannelRect(channel, cell);
        // Only whole images are drawn. In a cell 100 wide with images of 16 in groups of 4,
        // channel 3 ends at 96 and is drawn, while channel 4 would end at 128 and stops the loop.
        if (rect.left() + rect.width() > cellRight)
            break; // the channels run left to right: none after this one fits either
        // A label row shows image 0 with the label centred over it, counting from 1 when no
        // callback supplies a text. Other rows draw nothing unless channelImage is set.
        if (data < 0) {
            const std::string text = channelLabel ? channelLabel(row, data, channel, callbackContext, callbackValue)
                                                  : std::to_string(channel + 1);
            stateImages.Draw(painter, 0, rect.topLeft());
            DrawText(painter, painter.font(), text, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        } else if (channelImage) {
            stateImages.Draw(painter, channelImage(row, data, channel, callbackContext, callbackValue), rect.topLeft());
        }
    }
}
