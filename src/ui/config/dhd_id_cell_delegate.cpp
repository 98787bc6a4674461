/*
 * Edits an id in place and draws the edit mark over its cell. The editor is stamped with its row
 * when it is created, and the key filter reads that row back to commit, close and then ask the
 * move callback for the neighbouring row. The callback opens the next editor, so the delegate
 * needs no knowledge of the view.
 */
#include "ui/config/dhd_id_cell_delegate.h"

#include "ui/config/dhd_predefined_values.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace {

constexpr const char* kRowProperty = "qx4Row";
constexpr char16_t kEditGlyph = 0xF044;
constexpr int kGlyphPixels = 13;
constexpr int kMarkWidth = 15;
constexpr int kMarkHeight = 20;

bool HasSymbolFont()
{
    // Looked up once, on the first paint, since listing the font families for every cell would be
    // slow.
    static const bool installed =
        QFontDatabase::families().contains(QStringLiteral("FontAwesome"), Qt::CaseInsensitive);
    return installed;
}

// A small pencil, for a machine without the symbol font.
void DrawPencil(QPainter& painter, const QRect& box, const QColor& colour)
{
    const QPointF centre = QRectF(box).center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    // The shape is laid out along the x axis with its tip at x = 6; the turn by -45 degrees points
    // the tip to the upper right.
    painter.rotate(-45);
    painter.setPen(QPen(colour, 1.2));
    painter.drawRect(QRectF(-4.5, -1.5, 8, 3));
    painter.drawPolygon(QPolygonF({QPointF(3.5, -1.5), QPointF(6, 0), QPointF(3.5, 1.5)}));
    painter.restore();
}

} // namespace

DhdIdCellDelegate::DhdIdCellDelegate(QObject* parent, MoveEditor move)
    : QStyledItemDelegate(parent), m_move(std::move(move))
{
}

QWidget* DhdIdCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("1584"));
    edit->setMaxLength(dhd_predefined::kIdDigits);
    // The editor owns the validator, so both go together. Empty text passes too, which lets a cell
    // be cleared.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edit));
    edit->setProperty(kRowProperty, index.row());
    return edit;
}

void DhdIdCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base class paints first, otherwise its background would cover the mark.
    QStyledItemDelegate::paint(painter, option, index);
    const QRect cell = option.rect;
    QRect box(0, 0, std::min(kMarkWidth, cell.width()), std::min(kMarkHeight, cell.height()));
    // Puts the box flush with the right edge: in a cell 40 pixels wide starting at x = 0, the
    // centre is 39 - 7 = 32 and the box spans 25 to 39.
    box.moveCenter(QPoint(cell.right() - box.width() / 2, cell.center().y()));
    const QColor colour =
        option.palette.color((option.state & QStyle::State_Selected) != 0 ? QPalette::HighlightedText : QPalette::Text);
    if (!HasSymbolFont()) {
        DrawPencil(*painter, box, colour);
        return;
    }
    QFont font(QStringLiteral("FontAwesome"));
    font.setPixelSize(kGlyphPixels);
    painter->save();
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawText(box, Qt::AlignCenter, QString(QChar(kEditGlyph)));
    painter->restore();
}

bool DhdIdCellDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Qt usually reports Shift+Tab as Key_Backtab, but Shift+Enter as the plain key with a
    // modifier, so both are tested.
    const bool back = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int row = edit->property(kRowProperty).toInt();
        // The commit must come before the close, because the view takes the text from the open
        // editor. NoHint keeps the view from choosing a next cell itself, which would compete with
        // m_move.
        Q_EMIT commitData(edit);
        Q_EMIT closeEditor(edit, NoHint);
        if (m_move)
            m_move(row, back ? -1 : 1);
        return true;
    }
    default:
        return QStyledItemDelegate::eventFilter(watched, event);
    }
}
