#pragma once
// CEasyComboBox: the combo box the dialogs use for choices. Every item carries
// an integer (its item data, usually an enumeration value), and the dialogs
// fill, select and read the combo by that value rather than by index.
//
// The item data lives in the item's Qt::UserRole, so the functions below also
// work on a plain QComboBox that a dialog template made.
#include <QComboBox>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

class CEasyComboBox : public QComboBox {
public:
    explicit CEasyComboBox(QWidget* parent = nullptr);

    // Appends the item; returns its index.
    int AddItem(std::string_view text, std::intptr_t data);
    // AddItem for each pair up to the first empty text.
    void AddItems(std::initializer_list<std::pair<std::string_view, std::intptr_t>> items);
    // Puts text and data in place of the item at index; returns the index, -1
    // (and nothing added) when there is no item at index. A selection on the
    // replaced item is cleared.
    int ReplaceItem(int index, std::string_view text, std::intptr_t data);
    // Deletes the first item with the data; returns the number of items left.
    int DeleteItemByData(std::intptr_t data);
    // The first item with the data, or -1.
    int FindItemByData(std::intptr_t data) const;
    // The first item whose text contains text (case-sensitive), or -1.
    int FindItemContaining(std::string_view text) const;
    // The selected item's data; 0 while nothing is selected.
    std::intptr_t GetSelectedData() const;
    // Keeps a selection that already has the data; otherwise selects the first
    // item with it. Without such an item the selection is cleared and -1
    // returned; otherwise the selected index.
    int SelectByData(std::intptr_t data);
    // False only when something is selected and its data equals data.
    bool SelectionDiffersFrom(std::intptr_t data) const;
    // The open list becomes as wide as the widest item text in the combo's font,
    // plus an average character, the list's two edges and its scroll bar.
    void FitDroppedWidth();
    int GetDroppedWidth() const { return m_droppedWidth; }
    // Shows at most count items in the open list, and no more than fit on the
    // work area of the combo's screen (800 x 600 without one), less two when
    // four or more fit.
    void SetMinVisible(int count);

    // The same operations for any combo box.
    static std::intptr_t ItemData(const QComboBox& combo, int index);
    static int FindItemByData(const QComboBox& combo, std::intptr_t data);
    static int SelectByData(QComboBox& combo, std::intptr_t data);

private:
    int m_droppedWidth = 0;
};

// Dialog data exchange of a combo box by item data: the combo with controlId
// among the dialog's controls, and a member of the dialog.
struct CDataExchange {
    QWidget* dialog = nullptr;
    bool saveAndValidate = false; // true: control -> member; false: member -> control
};

// Saving stores the selected item's data (cut to the member's width) in value;
// with nothing selected the member keeps its value. Loading selects the item
// with value's data (SelectByData). A combo without items is left alone either
// way, and so is an id without a combo box.
void DDX_CBData(const CDataExchange& exchange, int controlId, std::uint8_t& value);
void DDX_CBData(const CDataExchange& exchange, int controlId, int& value);
void DDX_CBData(const CDataExchange& exchange, int controlId, long& value);
