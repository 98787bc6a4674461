/*
 * Forwards the LAN-address filling to a combo box held by reference, so that combo must outlive
 * the adapter.
 */
#include "ui/config/lan_address_combo_box.h"

#include "controls/lists/easy_combo_box.h"

void CLanAddressComboBox::ResetContent()
{
    m_combo.clear();
}

void CLanAddressComboBox::AddItem(const std::string& text, std::uint32_t itemData)
{
    m_combo.AddItem(text, static_cast<std::intptr_t>(itemData));
}

void CLanAddressComboBox::FitDroppedWidth()
{
    m_combo.FitDroppedWidth();
}

bool CLanAddressComboBox::SelectItemByData(std::uint32_t itemData)
{
    // Index 0 counts as found; a negative result does not.
    return m_combo.SelectByData(static_cast<std::intptr_t>(itemData)) >= 0;
}
