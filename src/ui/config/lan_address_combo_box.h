#pragma once
// A configuration page's combo box as the LAN-address filling sees it
// (registers/lan_address_combo.h).
#include "registers/lan_address_combo.h"

class CEasyComboBox;

class CLanAddressComboBox : public ILanAddressCombo {
public:
    explicit CLanAddressComboBox(CEasyComboBox& combo) : m_combo(combo) {}

    void ResetContent() override;
    void AddItem(const std::string& text, std::uint32_t itemData) override;
    void FitDroppedWidth() override;
    bool SelectItemByData(std::uint32_t itemData) override;

private:
    CEasyComboBox& m_combo;
};
