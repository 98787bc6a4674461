/*
 * Keeps the items in a QListWidget but measures and paints them itself: a delegate forwards Qt's
 * size and paint requests to the virtual MeasureItem and DrawItem, which the two-font class
 * overrides. Mouse moves record the hovered row, a double click opens an edit over that row, and
 * CommitEdit writes the text back when focus returns to the list or a scroll bar is used. The edit
 * pointer and the edited row are set and cleared together, and the delegate reads that row to
 * leave it unpainted. Changes that affect item heights end in Relayout.
 */
#include "controls/lists/list_box_xp.h"

#include "platform/gui/colour_hls.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/gdi_font.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using platform::gui::ColorFromColorRef;

// Hands size and painting of every item to the list box.
class ItemPainter : public QStyledItemDelegate {
public:
    // The list box is also the QObject parent, so it deletes the delegate and the reference stays
    // valid for the delegate's life.
    explicit ItemPainter(CListBoxXP& owner) : QStyledItemDelegate(&owner), m_owner(owner) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {option.rect.width(), m_owner.MeasureItem(index.data(Qt::DisplayRole).toString())};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.row() == m_owner.GetEditIndex())
            return; // the in-place edit covers it
        // DrawItem changes the pen and the font, which must not leak into the next item's
        // painting.
        painter->save();
        m_owner.DrawItem(*painter, index.row(), option.rect, option.state & QStyle::State_Selected,
                         option.state & QStyle::State_HasFocus);
        painter->restore();
    }

private:
    CListBoxXP& m_owner;
};

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The height is negative because a LogFont then takes it as character height without internal
// leading. At 144 DPI, -14 becomes -21.
int ScaledFontHeight(CDpiScaler* dpi)
{
    CDpiScaler screen = dpi ? *dpi : ScreenDpiScaler();
    return screen.ScaleY(-14);
}

CAutoFont ItemFontAt(CDpiScaler* dpi)
{
    CAutoFont font("tahoma");
    font.SetHeight(ScaledFontHeight(dpi));
    font.SetBold(true);
    return font;
}

} // namespace

CListBoxXP::CListBoxXP(QWidget* parent, CDpiScaler* dpi) : QListWidget(parent), m_font(ItemFontAt(dpi))
{
    if (dpi)
        m_tabWidth = dpi->ScaleX(8);
    else
        m_tabWidth = ScreenDpiScaler().ScaleX(8);
    // setItemDelegate does not take ownership; the parent given to the delegate's constructor
    // does.
    setItemDelegate(new ItemPainter(*this));
    // A flat one-pixel border in place of the sunken client edge.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // Without tracking, moves arrive only while a button is held, and a double click would act on
    // an outdated hover row.
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFont(m_font.GetFont());
    // Brings the palette into line with the member's initial colour.
    SetBkColor(m_bkColour);
    // Scrolling with the bars takes an open in-place edit first.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        // This signal comes from user actions on the bar, not from a value set in code, so
        // scrolling done by the program leaves the edit open.
        connect(bar, &QScrollBar::actionTriggered, this, [this] {
            if (m_edit)
                CommitEdit(true);
        });
    }
    // Focus coming back from the in-place edit takes the edit; focus going from
    // the edit elsewhere leaves it open.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The viewport is tested as well because it is a widget of its own inside the list.
        // Passing false leaves the current row alone.
        if (m_edit && old == m_edit && (now == this || now == viewport()))
            CommitEdit(false);
    });
}

CListBoxXP::~CListBoxXP()
{
    // Qt would drop this connection only in the QObject destructor, after this class's members are
    // gone. A focus change during that teardown, for instance when the child edit is destroyed,
    // would run the lambda on dead members.
    disconnect(m_focusWatch);
}

int CListBoxXP::AddItem(std::string_view text, std::intptr_t data)
{
    auto* item = new QListWidgetItem(ToQString(text));
    // Stored as a 64-bit integer, the type GetItemData reads back, so a pointer-sized value
    // survives the round trip.
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(data));
    addItem(item);
    return row(item);
}

int CListBoxXP::DeleteItemByData(std::intptr_t data)
{
    for (int i = 0; i < count(); ++i) {
        if (GetItemData(i) == data) {
            // takeItem only detaches the item, so it has to be deleted here. The loop ends at once
            // because the following rows have moved up.
            delete takeItem(i);
            break;
        }
    }
    return count();
}

bool CListBoxXP::SelectByData(std::intptr_t data)
{
    for (int i = 0; i < count(); ++i) {
        if (GetItemData(i) == data) {
            setCurrentRow(i);
            return true;
        }
    }
    // Selection and current row are separate states in Qt, so both are reset when nothing matches.
    clearSelection();
    setCurrentRow(-1);
    return false;
}

std::intptr_t CListBoxXP::GetItemData(int index) const
{
    const QListWidgetItem* entry = item(index);
    // An index out of range gives 0, which a caller cannot tell from a stored 0.
    return entry ? static_cast<std::intptr_t>(entry->data(Qt::UserRole).toLongLong()) : 0;
}

std::string CListBoxXP::GetItemText(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text().toStdString() : std::string();
}

// DrawItem fills rows from the member, while the palette serves the area outside the items, so
// both must change together.
void CListBoxXP::SetBkColor(COLORREF colour)
{
    m_bkColour = colour;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, ColorFromColorRef(colour));
    // The one-pixel border is painted in the background colour too: the list
    // box shows no frame of its own.
    colours.setColor(QPalette::WindowText, ColorFromColorRef(colour));
    setPalette(colours);
}

void CListBoxXP::SetMinItemHeight(int height)
{
    m_minItemHeight = height;
    Relayout();
}

void CListBoxXP::SetLineScale(int scale)
{
    m_lineScale = scale;
    Relayout();
}

void CListBoxXP::SetTabWidth(int characters)
{
    // Tab stops do not enter into MeasureItem, so a repaint is enough and no new layout is needed.
    m_tabWidth = characters;
    viewport()->update();
}

// Must follow a change made through ItemFont(): drawing reads m_font directly, but the row heights
// stay as they were until this new layout.
void CListBoxXP::ApplyItemFont()
{
    setFont(m_font.GetFont());
    Relayout();
}

void CListBoxXP::Relayout()
{
    doItemsLayout();
    viewport()->update();
}

int CListBoxXP::CountLines(std::string_view text)
{
    // An empty text counts as one line, and a trailing LF adds an empty one: "a\nb\n" gives 3.
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

int CListBoxXP::GetVisibleItemCount() const
{
    const QRect client = viewport()->rect();
    const int first = indexAt(QPoint(client.left() + 5, client.top() + 5)).row();
    QModelIndex bottom = indexAt(QPoint(client.left() + 5, client.bottom() - 5));
    if (first < 0)
        return 0;
    // No item at the lower probe point means the list ends above it, so the last item is taken.
    // With rows 20 high in a client area 90 high, the probe at y = 84 hits row 4, whose bottom at
    // 99 lies beyond 89; rows 0 to 3 remain and the result is 4.
    int last = bottom.isValid() ? bottom.row() : count() - 1;
    if (last > 0 && visualRect(model()->index(last, 0)).bottom() > client.bottom())
        --last; // cut off
    return std::max(0, last - first + 1);
}

int CListBoxXP::MeasureItem(const QString& text) const
{
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    const int textHeight = platform::gui::TextMetricsOf(m_font.GetFont()).tmHeight;
    // The scale is a divisor: a text height of 17 gives 34 at scale 50 and 17 at 100. Zero is kept
    // out of the division.
    const int lineHeight = m_lineScale != 0 ? textHeight * 100 / m_lineScale : textHeight;
    return std::max(lines * lineHeight, m_minItemHeight > 0 ? m_minItemHeight : 0);
}

int CListBoxXP::TabStopPixels(const QFont& font) const
{
    // At least 1, since DrawTabbedLine divides by this value.
    return std::max(1, m_tabWidth * QFontMetrics(font).averageCharWidth());
}

// Works in two passes: the first places the runs between tabs and finds the total width, which the
// second needs to decide on right alignment and on cutting the text.
void CListBoxXP::DrawTabbedLine(QPainter& painter, const QFont& font, const QString& line, const QRect& rect,
                                Qt::Alignment alignment) const
{
    const QFontMetrics metrics(font);
    const int tabStop = TabStopPixels(font);
    // Tabs move to the next stop counted from the start of the line.
    std::vector<std::pair<int, QString>> runs; // x offset, text
    int width = 0;
    const QStringList parts = line.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // A tab moves on even from an exact stop: with stops every 50 pixels, a width of 30 goes
        // to 50 and a width of 50 goes to 100.
        if (i > 0)
            width = (width / tabStop + 1) * tabStop;
        runs.emplace_back(width, parts[i]);
        width += metrics.horizontalAdvance(parts[i]);
    }
    const bool fits = width <= rect.width();
    const int cell = platform::gui::TextMetricsOf(font).tmHeight;
    // A line that is too wide starts at the left even when right-aligned, so its beginning stays
    // readable and its end is cut.
    const int origin = (alignment & Qt::AlignRight) && fits ? rect.width() - width : 0;
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the text height
    // is taken off.
    const int y = (alignment & Qt::AlignBottom)    ? rect.bottom() + 1 - cell
                  : (alignment & Qt::AlignVCenter) ? rect.top() + (rect.height() - cell) / 2
                                                   : rect.top();
    painter.setFont(font);
    for (const auto& [offset, text] : runs) {
        const int room = rect.width() - origin - offset;
        if (room <= 0)
            break;
        // A line too long ends in "..." at the right edge.
        const QString shown = fits ? text : metrics.elidedText(text, Qt::ElideRight, room);
        painter.drawText(QRect(rect.left() + origin + offset, y, room, cell), Qt::AlignLeft | Qt::AlignTop, shown);
        // Once a run has been cut, later runs would land beyond the "...", so drawing stops.
        if (shown != text)
            break;
    }
}

// Layers go from back to front: background, selection, focus frame, separator, text. The separator
// therefore covers the bottom edge of the focus frame.
void CListBoxXP::DrawItem(QPainter& painter, int index, const QRect& rect, bool selected, bool focused) const
{
    painter.fillRect(rect, ColorFromColorRef(m_bkColour));
    const platform::gui::COLORREF highlight = platform::gui::GetSysColor(platform::gui::COLOR_HIGHLIGHT);
    if (selected)
        painter.fillRect(rect, ColorFromColorRef(LightenTowardsWhite(highlight, 0.4)));
    if (focused) {
        painter.setPen(ColorFromColorRef(LightenTowardsWhite(highlight, 0.2)));
        // A one-pixel pen draws the right and bottom edges one pixel beyond the given size, so the
        // rectangle is shrunk to stay within the item.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.setPen(ColorFromColorRef(m_separatorColour));
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

    painter.setPen(ColorFromColorRef(m_font.GetFontColor()));
    const QString text = item(index) ? item(index)->text() : QString();
    const QRect textRect = rect.adjusted(5, 2, 0, 0);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // A single line is centred vertically; several lines are stacked from the top until one would
    // start below the item.
    if (lines.size() == 1) {
        DrawTabbedLine(painter, m_font.GetFont(), lines.front(), textRect, Qt::AlignVCenter);
        return;
    }
    const int lineHeight = platform::gui::TextMetricsOf(m_font.GetFont()).tmHeight;
    QRect lineRect(textRect.left(), textRect.top(), textRect.width(), lineHeight);
    for (const QString& line : lines) {
        if (lineRect.top() > textRect.bottom())
            break;
        DrawTabbedLine(painter, m_font.GetFont(), line, lineRect, Qt::AlignTop);
        lineRect.translate(0, lineHeight);
    }
}

void CListBoxXP::OnItemEdited(int) {}

void CListBoxXP::OnItemAdded(int) {}

// The hover row is frozen while an edit is open, and is -1 when the point is over no item. Both
// the row left and the row entered are repainted, so a DrawItem override that uses GetHoverIndex()
// stays current.
void CListBoxXP::HoverAt(const QPoint& point)
{
    if (m_edit)
        return;
    const int now = indexAt(point).row();
    if (now == m_hoverIndex)
        return;
    if (m_hoverIndex >= 0)
        viewport()->update(visualRect(model()->index(m_hoverIndex, 0)));
    m_hoverIndex = now;
    if (m_hoverIndex >= 0)
        viewport()->update(visualRect(model()->index(m_hoverIndex, 0)));
}

void CListBoxXP::mouseMoveEvent(QMouseEvent* event)
{
    QListWidget::mouseMoveEvent(event);
    HoverAt(event->position().toPoint());
}

void CListBoxXP::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    // The upper bound matters because items may have been removed since the last mouse move set
    // the hover row.
    if (m_editEnabled && !m_edit && m_hoverIndex >= 0 && m_hoverIndex < count())
        OpenEdit();
}

// Expects a valid hover row and no open edit, which the double-click handler checks. The edit is a
// child of the viewport because visualRect gives viewport coordinates.
void CListBoxXP::OpenEdit()
{
    const QRect rect = visualRect(model()->index(m_hoverIndex, 0));
    viewport()->update(rect);
    m_editIndex = m_hoverIndex;
    m_edit = new QPlainTextEdit(item(m_editIndex)->text(), viewport());
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setFont(m_font.GetFont());
    m_edit->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setGeometry(rect);
    m_edit->show();
    m_edit->setFocus();
}

void CListBoxXP::CommitEdit(bool select)
{
    if (!m_edit)
        return;
    // The members are cleared before anything else happens. Hiding the focused edit moves the
    // focus and triggers the focus watch, which would otherwise enter this method again;
    // OnItemEdited also finds the edit already closed.
    const int index = m_editIndex;
    QPlainTextEdit* edit = m_edit;
    m_edit = nullptr;
    m_editIndex = -1;
    // The edit held at most 4095 characters.
    const QString text = edit->toPlainText().left(4095);
    // The row may have vanished while the edit was open; its text is then dropped.
    if (index >= 0 && index < count()) {
        // The text is replaced; the item and its data stay.
        item(index)->setText(text);
        if (select)
            setCurrentRow(index);
        OnItemEdited(index);
    }
    edit->hide();
    // Deletion waits for the event loop, since this can run inside a focus change that still
    // involves the edit.
    edit->deleteLater();
    Relayout();
}

void CListBoxXP::keyReleaseEvent(QKeyEvent* event)
{
    if (m_editEnabled && event->key() == Qt::Key_Delete && !selectedItems().isEmpty()) {
        // Going from the end keeps the rows still to be visited at their old indexes while items
        // are removed.
        for (int i = count() - 1; i >= 0; --i) {
            if (item(i)->isSelected())
                delete takeItem(i);
        }
    } else if (m_editEnabled && event->key() == Qt::Key_Backspace) {
        const int c = currentRow();
        // Row 0 has nowhere to go, and -1 means there is no current row.
        if (c > 0 && item(c)->isSelected()) {
            // The same item object is taken out and put back, so its data moves with it. Taking it
            // out changes the current row, which is why that is set again afterwards.
            QListWidgetItem* moved = takeItem(c);
            insertItem(c - 1, moved);
            setCurrentRow(c - 1);
        }
    }
    QListWidget::keyReleaseEvent(event);
}

// The second font starts from the first one's description but is an object of its own, to be
// changed through SecondFont().
CListBoxXP2F::CListBoxXP2F(QWidget* parent, CDpiScaler* dpi)
    : CListBoxXP(parent, dpi), m_secondFont(m_font.GetLogFont())
{
    m_separatorColour = platform::gui::GetSysColor(platform::gui::COLOR_BTNSHADOW);
}

// The text is ignored: an item takes one line of each font, so items share one height and the line
// scale has no effect.
int CListBoxXP2F::MeasureItem(const QString&) const
{
    const int height = QFontMetrics(m_font.GetFont()).boundingRect(QStringLiteral("X")).height() +
                       QFontMetrics(m_secondFont.GetFont()).boundingRect(QStringLiteral("0")).height();
    return std::max(height, MinItemHeight() > 0 ? MinItemHeight() : 0);
}

void CListBoxXP2F::DrawItem(QPainter& painter, int index, const QRect& rect, bool selected, bool focused) const
{
    painter.fillRect(rect, ColorFromColorRef(m_bkColour));
    const platform::gui::COLORREF highlight = platform::gui::GetSysColor(platform::gui::COLOR_HIGHLIGHT);
    if (selected)
        painter.fillRect(rect, ColorFromColorRef(LightenTowardsWhite(highlight, 0.4)));
    if (focused) {
        painter.setPen(ColorFromColorRef(LightenTowardsWhite(highlight, 0.2)));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.setPen(ColorFromColorRef(m_separatorColour));
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

    // The text is black here whatever colour the item font carries.
    painter.setPen(Qt::black);
    const QString text = item(index) ? item(index)->text() : QString();
    const qsizetype feed = text.indexOf(QLatin1Char('\n'));
    const QString first = feed < 0 ? text : text.left(feed);
    const QString rest = feed < 0 ? QString() : text.mid(feed + 1);
    const QRect textRect = rect.adjusted(2, 0, -2, -1);
    DrawTabbedLine(painter, m_font.GetFont(), first, textRect, Qt::AlignTop);
    // Further line feeds become spaces, so "Name\n12\n34" shows "Name" at the top left and "12 34"
    // at the bottom right. Without a line feed the second text is empty.
    DrawTabbedLine(painter, m_secondFont.GetFont(), QString(rest).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                   textRect, Qt::AlignBottom | Qt::AlignRight);
}
