/*
 * Paints the list in two passes. paintEvent lays down the background through EraseBackground, then
 * hands over to the base class, whose row painting comes back through drawRow to the virtual
 * DrawItem, the place where a subclass changes how a row looks. The setters store colours, bitmap
 * and border width, which the next paint reads. The border width works twice: it is the thickness
 * of the frame and also the inset of the row texts.
 */
#include "controls/lists/vex_list_ctrl.h"

#include "platform/gui/draw_text.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

using platform::gui::ColorFromColorRef;

CVexListCtrl::CVexListCtrl(QWidget* parent)
    : CEasyListCtrl(parent),
      m_bkColour(platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE)),
      m_textColour(platform::gui::GetSysColor(platform::gui::COLOR_WINDOWTEXT))
{
    // Qt's own fill of the viewport is off because EraseBackground lays down the background in
    // paintEvent.
    viewport()->setAutoFillBackground(false);
}

void CVexListCtrl::SetBkColor(COLORREF colour, bool transparent)
{
    m_bkColour = colour;
    m_solid = !transparent;
}

void CVexListCtrl::SetTextColor(COLORREF colour)
{
    m_textColour = colour;
}

bool CVexListCtrl::SetBkBitmap(int bitmapId, int borderWidth)
{
    // Without a bitmap source the image is null: the call returns false, but the previous bitmap
    // is replaced all the same and the new border width holds.
    const QImage bitmap = m_bitmapSource ? m_bitmapSource().Bitmap(bitmapId) : QImage();
    return SetBkBitmapImage(bitmap, borderWidth);
}

bool CVexListCtrl::SetBkBitmapImage(const QImage& bitmap, int borderWidth)
{
    m_border = std::max(0, borderWidth);
    m_bkBitmap = bitmap;
    viewport()->update();
    return !bitmap.isNull();
}

void CVexListCtrl::EraseBackground(QPainter& painter)
{
    const QRect client = viewport()->rect();
    const QRect inner = client.adjusted(m_border, m_border, -m_border, -m_border);
    const QColor base = viewport()->palette().color(viewport()->backgroundRole());
    if (!m_solid && m_bkBitmap.isNull()) {
        painter.fillRect(client, base);
        return;
    }
    // The palette's base colour goes under the whole client first, so the border strip has a
    // colour even where no frame image covers it.
    if (m_border > 0)
        painter.fillRect(client, base);
    if (m_solid)
        painter.fillRect(inner, ColorFromColorRef(m_bkColour));
    const int b = m_border;
    // The frame needs two corners and one middle pixel each way: with a border of 3 the bitmap
    // must be at least 7 by 7, otherwise only the fills above are shown.
    if (m_bkBitmap.isNull() || b <= 0 || m_bkBitmap.width() < 2 * b + 1 || m_bkBitmap.height() < 2 * b + 1)
        return;
    const int w = client.width();
    const int h = client.height();
    // Corners as they are, the middle column and row stretched along the edges.
    painter.drawImage(QRect(0, 0, b, b), m_bkBitmap, QRect(0, 0, b, b));
    // With b = 3, source columns 0 to 2 hold the left corner, column 3 the stretched middle, and
    // columns 4 to 6, starting at b + 1, the right corner. Rows divide the same way.
    painter.drawImage(QRect(w - b, 0, b, b), m_bkBitmap, QRect(b + 1, 0, b, b));
    painter.drawImage(QRect(0, h - b, b, b), m_bkBitmap, QRect(0, b + 1, b, b));
    painter.drawImage(QRect(w - b, h - b, b, b), m_bkBitmap, QRect(b + 1, b + 1, b, b));
    painter.drawImage(QRect(b, 0, w - 2 * b, b), m_bkBitmap, QRect(b, 0, 1, b));
    painter.drawImage(QRect(b, h - b, w - 2 * b, b), m_bkBitmap, QRect(b, b + 1, 1, b));
    painter.drawImage(QRect(0, b, b, h - 2 * b), m_bkBitmap, QRect(0, b, b, 1));
    painter.drawImage(QRect(w - b, b, b, h - 2 * b), m_bkBitmap, QRect(b + 1, b, b, 1));
}

void CVexListCtrl::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class paints, since Qt allows one
        // active painter on a widget at a time.
        QPainter painter(viewport());
        painter.setClipRegion(event->region());
        EraseBackground(painter);
    }
    CEasyListCtrl::paintEvent(event);
}

QRect CVexListCtrl::RowRect(int row) const
{
    const QRect first = GetCellRect(row, 0);
    // Scrolled right by 40 pixels, the row starts at -40, so its columns move along with the
    // header.
    return QRect(-horizontalOffset(), first.top(), header()->length(), first.height());
}

void CVexListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setFont(font());
    DrawItem(*painter, index.row(),
             QRect(-horizontalOffset(), option.rect.top(), header()->length(), option.rect.height()));
    painter->restore();
}

void CVexListCtrl::DrawItem(QPainter& painter, int row, const QRect& rowRect) const
{
    painter.setPen(ColorFromColorRef(m_textColour));
    QRect rect = rowRect.adjusted(m_border, m_border, -m_border, 0);
    int left = rect.left();
    for (int column = 0; column < GetColumnCount(); ++column) {
        const int width = GetColumnWidth(column);
        // The first column without width ends the row; columns after it are not drawn.
        if (width < 1)
            break;
        const std::string text = GetItemText(row, column);
        if (!text.empty())
            DrawText(painter, painter.font(), text, QRect(left, rect.top(), width, rect.height()),
                     DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
        // An empty text still takes up its column's width, so the columns after it keep their
        // places.
        left += width;
    }
}
