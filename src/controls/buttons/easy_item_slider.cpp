/*
 * Keeps a list of text and data pairs and uses the slider's value as the index into it. Changes to
 * the list end in ResetRange, which fits the range to the list and refreshes the buddy; after
 * deferred changes the caller has to call it. Until then range and list can differ, so lookups of
 * the selection go through SelectedItem, which checks the index.
 */
#include "controls/buttons/easy_item_slider.h"

#include <algorithm>
#include <cstddef>

void CEasyItemSliderCtrl::UpdateBuddy()
{
    if (QWidget* buddy = GetBuddy())
        SetBuddyText(buddy, GetSelectedItemText());
}

int CEasyItemSliderCtrl::AddItem(std::string_view text, int data, bool defer)
{
    m_items.push_back({std::string(text), data});
    if (!defer)
        ResetRange();
    return GetItemCount();
}

void CEasyItemSliderCtrl::AddItems(std::initializer_list<CSliderItemClass> items)
{
    for (const CSliderItemClass& item : items) {
        if (item.text.empty())
            break;
        m_items.push_back(item);
    }
    ResetRange();
}

// The position keeps its number unless the shorter range clamps it, so removing an earlier item
// makes the selection name the next one.
int CEasyItemSliderCtrl::RemoveItem(int data)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [data](const auto& i) { return i.data == data; });
    if (found != m_items.end())
        m_items.erase(found);
    ResetRange();
    return GetItemCount();
}

void CEasyItemSliderCtrl::RemoveAllItems(bool defer)
{
    m_items.clear();
    if (!defer)
        ResetRange();
}

// Step 1, offset 0 and no inversion make value, position and index the same number, which
// SelectedItem and SelectItemByData rely on.
void CEasyItemSliderCtrl::ResetRange()
{
    SetRangeAndStep(0, std::max(GetItemCount() - 1, 0), 1);
    SetOffset(0);
    SetInverted(false);
    SetStep(1);
    UpdateBuddy();
}

const CEasyItemSliderCtrl::CSliderItemClass* CEasyItemSliderCtrl::SelectedItem() const
{
    const int index = GetValue();
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return &m_items[static_cast<std::size_t>(index)];
}

int CEasyItemSliderCtrl::GetSelectedItemData() const
{
    const CSliderItemClass* item = SelectedItem();
    return item ? item->data : 0;
}

std::string CEasyItemSliderCtrl::GetSelectedItemText() const
{
    const CSliderItemClass* item = SelectedItem();
    return item ? item->text : std::string();
}

int CEasyItemSliderCtrl::SelectItemByData(int data)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [data](const auto& i) { return i.data == data; });
    if (found == m_items.end())
        return -1;
    const int index = static_cast<int>(found - m_items.begin());
    SetValue(index);
    return index;
}

bool CEasyItemSliderCtrl::DiffersFromSelection(int data) const
{
    return m_items.empty() || GetSelectedItemData() != data;
}

// ---- two buddies ----

void CEasyDoubleItemSliderCtrl::UpdateBuddy()
{
    const std::string text = GetSelectedItemText();
    const std::size_t bar = text.find('|');
    // "10|dB|x" gives "10" and "dB|x"; without a bar the second buddy is emptied, so no earlier
    // text stays in it.
    SetBuddyText(GetBuddy(), bar == std::string::npos ? text : text.substr(0, bar));
    SetBuddyText(m_secondBuddy.data(), bar == std::string::npos ? std::string() : text.substr(bar + 1));
}

void CEasyDoubleItemSliderCtrl::SetBuddies(QWidget* first, QWidget* second)
{
    // Stored first, because SetBuddyWindow calls UpdateBuddy, which writes both buddies.
    m_secondBuddy = second;
    SetBuddyWindow(first);
}
