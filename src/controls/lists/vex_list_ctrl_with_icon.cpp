/*
 * Draws a row as state image, small image with overlay, and label in column 0, then the texts of
 * the further columns, then the focus frame. It takes the place of the base class's DrawItem and
 * is reached by the same path, so the background is already painted when it runs. IsRowGreyed
 * decides once per row whether the texts are etched in grey or drawn in the list's text colour.
 */
#include "controls/lists/vex_list_ctrl.h"

#include "platform/gui/draw_text.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionFocusRect>

CVexListCtrlWithIcon::CVexListCtrlWithIcon(QWidget* parent) : CVexListCtrl(parent) {}

void CVexListCtrlWithIcon::SetImageList(ListImageList images, int which)
{
    // Any value other than LVSIL_STATE sets the small images. The items are laid out again
    // afterwards, since the new images may differ in size from the old.
    if (which == LVSIL_STATE)
        m_state = std::move(images);
    else
        m_small = std::move(images);
    doItemsLayout();
}

bool CVexListCtrlWithIcon::IsRowGreyed(int row) const
{
    // The test for 0 or more keeps -1 meaning "none", so a row whose image is also -1 is not
    // greyed by it. A disabled control greys every row.
    return (m_greyedImage >= 0 && GetItemImage(row) == m_greyedImage) || !isEnabled();
}

void CVexListCtrlWithIcon::DrawItem(QPainter& painter, int row, const QRect& rowRect) const
{
    painter.save();
    const bool greyed = IsRowGreyed(row);
    const unsigned state = GetItemState(row, LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK | LVIS_FOCUSED);
    // The width of a space in the painter's font is the unit for the text margins below, so they
    // grow with the font.
    const int blank = painter.fontMetrics().horizontalAdvance(QLatin1Char(' '));
    const QColor text = platform::gui::ColorFromColorRef(TextColor());
    // Disabled text as the system draws it: an etched copy one pixel down and
    // right, then the text in grey; the etch is a lighter shade of the list's
    // background, so it reads on a dark list as on a light one.
    const QColor background = platform::gui::ColorFromColorRef(BkColor());
    const QColor etch = background.lightness() < 128 ? background.lighter(220) : QColor(Qt::white);
    const QColor grey =
        background.lightness() < 128
            ? QColor(0x80, 0x80, 0x80)
            : platform::gui::ColorFromColorRef(platform::gui::GetSysColor(platform::gui::COLOR_GRAYTEXT));
    const auto drawGreyed = [&](const std::string& value, const QRect& rect, unsigned format) {
        painter.setPen(etch);
        DrawText(painter, painter.font(), value, rect.translated(1, 1), format);
        painter.setPen(grey);
        DrawText(painter, painter.font(), value, rect, format);
    };

    // Column 0: state image, small image, the item text.
    const QRect first(rowRect.left(), rowRect.top(), GetColumnWidth(0), rowRect.height());
    // Images and label are clipped to column 0, so a narrow column does not let them run into the
    // next one.
    painter.setClipRect(first);
    int x = first.left();
    // The state bits hold a number counted from 1, with 0 for none: 0x2000 gives 2 and so image 1,
    // while 0 gives -1 and draws nothing.
    const int stateImage = static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12) - 1;
    if (!m_state.IsEmpty()) {
        if (stateImage >= 0)
            m_state.Draw(painter, stateImage, first.topLeft());
        // The width is added even when this row has no state image, which keeps the labels of all
        // rows in line.
        x += m_state.Size().width();
    }
    if (!m_small.IsEmpty()) {
        const QSize size = m_small.Size();
        m_small.Draw(painter, GetItemImage(row), QPoint(x, first.top() + (first.height() - size.height()) / 2));
        // The overlay number is also counted from 1: 0x0100 picks image 0 of the small list, drawn
        // over the item's own image at the same place.
        const int overlay = static_cast<int>((state & LVIS_OVERLAYMASK) >> 8) - 1;
        if (overlay >= 0)
            m_small.Draw(painter, overlay, QPoint(x, first.top() + (first.height() - size.height()) / 2));
        x += size.width();
    }
    // QRect's right edge is inclusive, hence the + 1. In a column from 0 to 99 with two 16-pixel
    // images the label starts at 32 and is 68 wide; images wider than the column leave it 0.
    const QRect label(x, first.top(), std::max(0, first.right() + 1 - x), first.height());
    const QRect labelText = label.adjusted(blank, 0, -2 * blank, 0);
    const unsigned lineFormat = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
    painter.setPen(text);
    if (greyed)
        drawGreyed(GetItemText(row, 0), labelText, lineFormat);
    else
        DrawText(painter, painter.font(), GetItemText(row, 0), labelText, lineFormat | DT_NOCLIP);
    painter.setClipping(false);

    // The further columns, aligned by their format.
    int left = first.right() + 1;
    for (int column = 1; column < GetHeaderColumnCount(); ++column) {
        const int width = GetColumnWidth(column);
        const QRect cell = QRect(left, rowRect.top(), width, rowRect.height()).adjusted(2 * blank, 0, -2 * blank, 0);
        // The position moves on before the skips below, so an empty or too narrow cell does not
        // shift the columns after it.
        left += width;
        const int justify = GetColumnFormat(column) & LVCFMT_JUSTIFYMASK;
        const unsigned align = justify == LVCFMT_RIGHT ? DT_RIGHT : justify == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        const std::string value = GetItemText(row, column);
        if (value.empty() || cell.width() <= 0)
            continue;
        if (greyed) {
            if (align == DT_LEFT)
                drawGreyed(value, cell, lineFormat);
            continue;
        }
        painter.setPen(text);
        DrawText(painter, painter.font(), value, cell, lineFormat | align);
    }

    // The frame goes round the label only, leaving out the images, and needs both the focused item
    // and a list that has the keyboard focus.
    if ((state & LVIS_FOCUSED) && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = label;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    painter.restore();
}
