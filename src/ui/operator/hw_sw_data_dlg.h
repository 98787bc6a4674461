#pragma once
// CHwSwDataDlg: a selector of a hardware and a software choice in two lists.
// The caller fills the lists (item data are the choices); on OK the results
// are the selected items' data, 0 for a list without selection. Until then
// both results are -1.
#include "app/ui/b_dialog.h"
#include "controls/lists/easy_combo_box.h"

#include <cstdint>

class CHwSwDataDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 614;
    static constexpr int kSoftwareId = 795;
    static constexpr int kHardwareId = 794;

    explicit CHwSwDataDlg(QWidget* parent = nullptr);

    bool Create(unsigned templateId, QWidget* parent = nullptr) override;

    CEasyComboBox& Hardware() { return m_hardware; }
    CEasyComboBox& Software() { return m_software; }
    std::intptr_t HardwareResult() const { return m_hardwareResult; }
    std::intptr_t SoftwareResult() const { return m_softwareResult; }

protected:
    void OnOK() override;

private:
    CEasyComboBox m_software;
    CEasyComboBox m_hardware;
    std::intptr_t m_hardwareResult = -1;
    std::intptr_t m_softwareResult = -1;
};
