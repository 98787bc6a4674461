#pragma once
// The sheet's VLAN page ("System Settings::VLAN"): VLAN tagging on or off
// (register 384) and one 802.1Q tag per network service of the unit (register
// 385, vlan_page_values.h), edited in place in a list: a combo for the tag
// protocol and the priority, an edit for the VLAN identifier.
#include "controls/lists/list_notify.h"
#include "platform/window.h"
#include "ui/config/config_property_page.h"

class CGroupCheck;
class CEasyListCtrl;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class CppVLan : public CConfigPropertyPage, public platform::Window, public controls::NotifyTarget {
public:
    static constexpr int kVlanCheckId = 1000;
    static constexpr int kVlanGroupId = 1625;
    static constexpr int kListId = 1615;
    static constexpr int kComboEditorId = 1641;
    static constexpr int kEditEditorId = 1584;
    static constexpr int kWarningId = 1626;
    static constexpr int kServiceColumn = 0;
    static constexpr int kTpidColumn = 1;
    static constexpr int kPriorityColumn = 2;
    static constexpr int kVlanIdColumn = 3;

    CppVLan();
    ~CppVLan() override;

    CGroupCheck* VlanCheck() const { return m_check; }
    CEasyListCtrl* List() const { return m_list; }

    std::intptr_t OnNotify(int controlId, controls::NotifyHeader& header) override;

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    void Refresh();
    void OnCellClick(int row, int column);
    void OpenVlanIdEditor(int row);
    void OnComboChosen();
    void OnVlanIdEdited();
    void CommitVlanIdEditor();
    void MoveVlanIdEditor(int step);
    std::size_t ElementOfRow(int row) const;

    CGroupCheck* m_check = nullptr;
    QGroupBox* m_group = nullptr;
    CEasyListCtrl* m_list = nullptr;
    QLabel* m_warning = nullptr;
};
