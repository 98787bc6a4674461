/*
 * Fills, searches and selects combo boxes by an integer stored with each item, and moves that
 * integer between a dialog's combo and a member variable. The static functions do the work on any
 * QComboBox; the member versions forward to them, and the DDX_CBData overloads share one template
 * that uses them too. Searches run from the top, so among items with equal data or matching text
 * the first one wins.
 */
#include "controls/lists/easy_combo_box.h"

#include "platform/gui/dialog_controls.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Stored as qlonglong because ItemData reads it back with toLongLong; both ends must keep the same
// form.
QVariant DataVariant(std::intptr_t data)
{
    return QVariant::fromValue<qlonglong>(static_cast<qlonglong>(data));
}

// Loading goes through SelectByData, so a value that no item carries clears the selection. Saving
// casts to the member's type: item data 300 saved into a std::uint8_t becomes 44.
template <typename Value>
void ExchangeByData(const CDataExchange& exchange, int controlId, Value& value)
{
    if (!exchange.dialog)
        return;
    auto* combo = qobject_cast<QComboBox*>(platform::gui::FindControl(*exchange.dialog, controlId));
    if (!combo || combo->count() == 0)
        return;
    if (!exchange.saveAndValidate) {
        CEasyComboBox::SelectByData(*combo, static_cast<std::intptr_t>(value));
        return;
    }
    // A combo with nothing selected has no value to give: the member keeps its
    // own rather than taking an error code.
    if (combo->currentIndex() < 0)
        return;
    value = static_cast<Value>(CEasyComboBox::ItemData(*combo, combo->currentIndex()));
}

} // namespace

CEasyComboBox::CEasyComboBox(QWidget* parent) : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
}

int CEasyComboBox::AddItem(std::string_view text, std::intptr_t data)
{
    addItem(ToQString(text), DataVariant(data));
    return count() - 1;
}

void CEasyComboBox::AddItems(std::initializer_list<std::pair<std::string_view, std::intptr_t>> items)
{
    for (const auto& [text, data] : items) {
        if (text.empty())
            break;
        AddItem(text, data);
    }
}

int CEasyComboBox::ReplaceItem(int index, std::string_view text, std::intptr_t data)
{
    if (index < 0 || index >= count())
        return -1;
    // Must be read before removeItem, which makes Qt move the current index to another item.
    const bool wasSelected = currentIndex() == index;
    removeItem(index);
    insertItem(index, ToQString(text), DataVariant(data));
    // A deleted selection is gone, not moved to a neighbour.
    if (wasSelected)
        setCurrentIndex(-1);
    return index;
}

int CEasyComboBox::DeleteItemByData(std::intptr_t data)
{
    if (const int index = FindItemByData(data); index >= 0)
        removeItem(index);
    return count();
}

int CEasyComboBox::FindItemByData(std::intptr_t data) const
{
    return FindItemByData(*this, data);
}

int CEasyComboBox::FindItemContaining(std::string_view text) const
{
    const QString wanted = ToQString(text);
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).contains(wanted, Qt::CaseSensitive))
            return i;
    }
    return -1;
}

std::intptr_t CEasyComboBox::GetSelectedData() const
{
    // An item whose data is 0 gives the same result as no selection; use currentIndex to tell them
    // apart.
    return currentIndex() < 0 ? 0 : ItemData(*this, currentIndex());
}

int CEasyComboBox::SelectByData(std::intptr_t data)
{
    return SelectByData(*this, data);
}

bool CEasyComboBox::SelectionDiffersFrom(std::intptr_t data) const
{
    return count() == 0 || currentIndex() < 0 || ItemData(*this, currentIndex()) != data;
}

void CEasyComboBox::FitDroppedWidth()
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const int edge = 2; // SM_CXEDGE
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // With a widest text of 100 pixels, an average character of 7 and a scroll bar of 17, the
    // width is 100 + 7 + 4 + 17 = 128.
    m_droppedWidth = widest + metrics.averageCharWidth() + 2 * edge + scrollBar;
    view()->setMinimumWidth(m_droppedWidth);
}

void CEasyComboBox::SetMinVisible(int count)
{
    if (count < 1)
        return; // the system refuses a count below one as well
    int areaHeight = 600;
    if (const QScreen* area = screen())
        areaHeight = area->availableGeometry().height();
    // The count parameter hides the member function, hence the qualified call. An empty combo has
    // no row to measure, so the font height stands in.
    int itemHeight = QComboBox::count() > 0 ? view()->sizeHintForRow(0) : QFontMetrics(font()).height();
    itemHeight = std::max(itemHeight, 8);
    // A 600 pixel area with 20 pixel items fits 30, less two is 28, so a request for 40 shows 28
    // and a request for 10 shows 10.
    int fitting = areaHeight / itemHeight;
    if (fitting >= 4)
        fitting -= 2;
    setMaxVisibleItems(std::max(1, std::min(count, fitting)));
}

std::intptr_t CEasyComboBox::ItemData(const QComboBox& combo, int index)
{
    // An item without data, or an index without an item, reads as 0.
    return static_cast<std::intptr_t>(combo.itemData(index).toLongLong());
}

int CEasyComboBox::FindItemByData(const QComboBox& combo, std::intptr_t data)
{
    for (int i = 0; i < combo.count(); ++i) {
        if (ItemData(combo, i) == data)
            return i;
    }
    return -1;
}

int CEasyComboBox::SelectByData(QComboBox& combo, std::intptr_t data)
{
    // Checked before the search so that, when several items share the data, a selected later one
    // is not swapped for the first.
    if (combo.currentIndex() >= 0 && ItemData(combo, combo.currentIndex()) == data)
        return combo.currentIndex();
    const int index = FindItemByData(combo, data);
    combo.setCurrentIndex(index);
    return index;
}

void DDX_CBData(const CDataExchange& exchange, int controlId, std::uint8_t& value)
{
    ExchangeByData(exchange, controlId, value);
}

void DDX_CBData(const CDataExchange& exchange, int controlId, int& value)
{
    ExchangeByData(exchange, controlId, value);
}

void DDX_CBData(const CDataExchange& exchange, int controlId, long& value)
{
    ExchangeByData(exchange, controlId, value);
}
