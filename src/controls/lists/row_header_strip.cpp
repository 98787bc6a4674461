/*
 * Paints column 0 from the list's current state. The strip holds only a reference to the list and
 * asks it at every paint for the top row, the cell rectangles and the texts, so a change in the
 * list shows once the strip is repainted.
 */
#include "controls/lists/row_header_strip.h"

#include "controls/lists/easy_list_ctrl.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/draw_edge.h"
#include "platform/gui/draw_text.h"

#include <QHeaderView>
#include <QPainter>

namespace {

constexpr int kMaxHeadingLength = 24;

void DrawStripText(QPainter& painter, const QFont& font, const QString& text, const QRect& rect, bool singleLine)
{
    // DT_NOPREFIX keeps an ampersand in a text as a character.
    unsigned format = DT_END_ELLIPSIS | DT_NOPREFIX;
    if (singleLine)
        format |= DT_SINGLELINE | DT_VCENTER;
    DrawText(painter, font, text.toStdString(), rect, format);
}

} // namespace

RowHeaderStrip::RowHeaderStrip(CEasyListCtrl& list) : QWidget(&list), m_list(list)
{
    // Holds because paintEvent starts by filling the whole strip.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void RowHeaderStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_list.viewport()->palette().color(m_list.viewport()->backgroundRole()));
    painter.setPen(m_list.palette().color(QPalette::Text));

    // With the header hidden this is 0: no heading is drawn and the rows start at the top.
    const int headerHeight = m_list.isHeaderHidden() ? 0 : m_list.header()->height();
    if (headerHeight > 0) {
        QRect heading(0, 0, width(), headerHeight);
        painter.fillRect(heading, m_list.header()->palette().color(QPalette::Button));
        painter.setPen(m_list.header()->palette().color(QPalette::ButtonText));
        DrawStripText(painter, m_list.header()->font(),
                      QString::fromStdString(m_list.GetColumnHeading(0)).left(kMaxHeadingLength),
                      heading.adjusted(3, 0, -2, 0), true);
        DrawEdge(painter, heading, BDR_RAISEDINNER, BF_BOTTOM);
    }

    // Puts back the text colour after the heading changed the pen.
    painter.setPen(m_list.palette().color(QPalette::Text));
    const int inset = m_list.dpiScaler ? m_list.dpiScaler->ScaleX(3) : 3;
    const int top = m_list.GetTopIndex();
    const int page = m_list.GetCountPerPage() + 1; // the partly visible last row too
    // With top row 10 and 5 rows per page, rows 10 to 15 are drawn, or fewer when the items end
    // earlier.
    for (int row = top; row < m_list.GetItemCount() && row < top + page; ++row) {
        const QRect cell = m_list.GetCellRect(row, 0);
        // The strip begins level with the header, so the cell's top is moved down by the header
        // height; the cell's width and left edge play no part.
        QRect band(0, headerHeight + cell.top(), width(), cell.height());
        const QString text = QString::fromStdString(m_list.GetItemText(row, 0));
        // A text with a line break is drawn from the top over several lines, others are centred
        // vertically.
        DrawStripText(painter, m_list.font(), text, band.adjusted(inset, 0, -2, 0), !text.contains(QLatin1Char('\n')));
        DrawEdge(painter, band, BDR_RAISEDINNER, BF_BOTTOM | BF_RIGHT);
    }
}
