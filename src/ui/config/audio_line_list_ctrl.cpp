/*
 * Paints the rows of a report list from a RowLook that a callback supplies, adding no row state
 * beyond that callback and a pixmap of state images. A painted row asks the callback once, lets
 * the base class draw the cells in the chosen colours, then lays the arrow, images and label over
 * them. Cells are located through GetCellRect, and an empty rectangle skips the image or label.
 */
#include "ui/config/audio_line_list_ctrl.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSmallestFont = 5;

} // namespace

AudioLineListCtrl::AudioLineListCtrl(QWidget* parent) : CEasyListCtrl(parent) {}

void AudioLineListCtrl::SetStateImages(const QImage& strip)
{
    // A null strip clears the pixmap; DrawImage then paints no picture but still draws the red
    // frame.
    if (strip.isNull()) {
        m_images = QPixmap();
        return;
    }
    // White is the mask colour: those pixels let the row show through.
    QImage images = strip.convertToFormat(QImage::Format_ARGB32);
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < images.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(images.scanLine(y));
        for (int x = 0; x < images.width(); ++x) {
            if ((line[x] & 0x00FFFFFFu) == (white & 0x00FFFFFFu))
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    m_images = QPixmap::fromImage(images);
}

QRect AudioLineListCtrl::ImageRect(int row, int column) const
{
    const QRect cell = GetCellRect(row, column);
    if (cell.isEmpty())
        return {};
    // With kImageSize 19 the half is 9, so the image runs from 9 pixels before the centre to 9
    // after it.
    return {cell.center().x() - kImageSize / 2, cell.center().y() - kImageSize / 2, kImageSize, kImageSize};
}

void AudioLineListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const RowLook look = m_look ? m_look(index.row()) : RowLook{};
    QStyleOptionViewItem shown = option;
    if (look.background)
        painter->fillRect(option.rect, *look.background);
    const QColor text = look.red ? QColor(Qt::red) : option.palette.color(QPalette::Text);
    shown.palette.setColor(QPalette::Text, text);
    // Selected rows take their text colour from HighlightedText, so red must be set there too or
    // it would vanish on selection.
    shown.palette.setColor(QPalette::HighlightedText,
                           look.red ? text : option.palette.color(QPalette::HighlightedText));
    // The overlays follow the base drawing, which could otherwise paint its cells over them.
    CEasyListCtrl::drawRow(painter, shown, index);

    painter->save();
    const int row = index.row();
    if (look.arrow) {
        const QRect cell = GetCellRect(row, kInterfaceColumn);
        const int x = cell.right() - 12;
        const int y = cell.center().y() - 2;
        QPainterPath arrow;
        arrow.moveTo(x, y);
        arrow.lineTo(x + 8, y);
        arrow.lineTo(x + 4, y + 4);
        arrow.closeSubpath();
        painter->fillPath(arrow, text);
    }
    if (look.alarmImage)
        DrawImage(*painter, row, kAlarmColumn, *look.alarmImage, false);
    if (look.accessImage)
        DrawImage(*painter, row, kAccessColumn, *look.accessImage, look.accessRed);
    DrawLabel(*painter, row, look.label, text);
    painter->restore();
}

void AudioLineListCtrl::DrawImage(QPainter& painter, int row, int column, int image, bool red) const
{
    const QRect place = ImageRect(row, column);
    if (place.isEmpty())
        return;
    // Image 3, for example, is cut from x = 57, three cells of 19 into the strip.
    if (!m_images.isNull())
        painter.drawPixmap(place.topLeft(), m_images, QRect(image * kImageSize, 0, kImageSize, kImageSize));
    if (red) {
        painter.setPen(QPen(Qt::red, 2));
        painter.drawRect(place.adjusted(1, 1, -1, -1));
    }
}

void AudioLineListCtrl::DrawLabel(QPainter& painter, int row, const std::string& label, const QColor& colour) const
{
    if (label.empty())
        return;
    const QRect cell = GetCellRect(row, kLabelColumn).adjusted(4, 0, -4, 0);
    if (cell.isEmpty())
        return;
    const QString text = QString::fromStdString(label);
    // The font shrinks step by step until the text fits the cell.
    QFont font = this->font();
    // pointSize() is -1 for a font sized in pixels; the search then starts at 9 points.
    int size = font.pointSize() > 0 ? font.pointSize() : 9;
    font.setPointSize(size);
    // From 9 points this takes at most four steps; text still too wide at 5 points is cut with an
    // ellipsis below.
    while (size > kSmallestFont && QFontMetrics(font).horizontalAdvance(text) > cell.width()) {
        font.setPointSize(--size);
    }
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(cell, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, cell.width()));
}
