#pragma once
// Sliders whose positions are the items of a list of (text, data) pairs, in the
// order they were added; the buddy shows the item text.
//
// CEasyDoubleItemSliderCtrl splits an item text at its first "|" into two
// buddies (the part before into the first, the rest into the second).
#include "controls/buttons/easy_slider.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class CEasyItemSliderCtrl : public CEasySliderCtrl {
public:
    struct CSliderItemClass {
        std::string text;
        int data = 0;
    };

    using CEasySliderCtrl::CEasySliderCtrl;

    void UpdateBuddy() override;

    // Appends an item; unless deferred, the range follows. Returns the count.
    int AddItem(std::string_view text, int data, bool defer = false);
    // Appends the pairs up to the first empty text, then the range follows.
    void AddItems(std::initializer_list<CSliderItemClass> items);
    // Removes the first item with the data; returns the count.
    int RemoveItem(int data);
    void RemoveAllItems(bool defer = false);
    // Range 0 .. count - 1 (0 .. 0 without items), step 1, offset 0, not inverted.
    void ResetRange();

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const std::vector<CSliderItemClass>& Items() const { return m_items; }
    // Of the item at the slider's value; 0 and an empty text outside the list.
    int GetSelectedItemData() const;
    std::string GetSelectedItemText() const;
    // Moves to the first item with the data and returns its index; -1 (nothing
    // moves) when no item has it.
    int SelectItemByData(int data);
    // True when the list is empty or the selected item's data differs.
    bool DiffersFromSelection(int data) const;

private:
    const CSliderItemClass* SelectedItem() const;

    std::vector<CSliderItemClass> m_items;
};

class CEasyDoubleItemSliderCtrl : public CEasyItemSliderCtrl {
public:
    using CEasyItemSliderCtrl::CEasyItemSliderCtrl;

    void UpdateBuddy() override;
    // The second buddy, then the first as SetBuddyWindow.
    void SetBuddies(QWidget* first, QWidget* second);
    void ClearSecondBuddy() { m_secondBuddy = nullptr; }
    QWidget* GetSecondBuddy() const { return m_secondBuddy.data(); }

private:
    QPointer<QWidget> m_secondBuddy;
};
