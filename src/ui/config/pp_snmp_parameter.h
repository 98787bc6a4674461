/*
 * Declares a settings page that keeps its controls as plain pointers, with the id of a control and
 * the control itself in matching slots: index n picks the same community, station or alias in the
 * id array, the pointer array and the accessor. Values pass from the sheet's copy into the
 * controls through LoadFromCopy and back through StoreToCopy, with CheckValues as the yes-or-no
 * test of the input. The trap list works by number rather than by row: each row's item data packs
 * a trap and a record index, so code that has a row can find both without reading the cell texts.
 */
#pragma once
// The sheet's SNMP page ("System Settings::SNMP"): the unit's SNMP agent on or
// off, version, communities, port, up to four network management stations with
// the unit address each is reached from, system description, contact and
// location, which alarm traps the unit sends and the category of each alarm trap
// (snmp_page_values.h). A link opens the folder of MIB files beside the program.
#include "ui/config/config_property_page.h"
#include "ui/config/snmp_page_values.h"

#include <array>

class CEasyComboBox;
class CEasyListCtrl;
class CFocusEditExCtrl;
class CGroupCheck;
class CLabel;
class QCheckBox;
class QPushButton;
class QTabWidget;

class CppSnmpParameter : public CConfigPropertyPage {
public:
    static constexpr int kSnmpCheckId = 1390;
    static constexpr int kSnmpGroupId = 1389;
    static constexpr int kVersionId = 1407;
    // The ids are not consecutive: the third community is 1401, not 1393. Go through the array and
    // never compute an id from the first one. An array with fewer ids than its count still
    // compiles and fills the rest with 0, so a larger count needs new ids here too.
    static constexpr std::array<int, kSnmpCommunityCount> kCommunityIds{1391, 1392, 1401};
    static constexpr int kPortId = 1394;
    static constexpr std::array<int, kSnmpNmsCount> kNmsLanIds{1553, 1554, 1555, 1556};
    // Address and port ids alternate for the first three stations (1395/1396, 1397/1398,
    // 1399/1400), then jump to 1405/1406 for the fourth. Slot n here, in kNmsLanIds and in
    // kNmsPortIds must mean the same station.
    static constexpr std::array<int, kSnmpNmsCount> kNmsAddressIds{1395, 1397, 1399, 1405};
    static constexpr std::array<int, kSnmpNmsCount> kNmsPortIds{1396, 1398, 1400, 1406};
    static constexpr int kDescriptionId = 1402;
    static constexpr int kContactId = 1403;
    static constexpr int kLocationId = 1404;
    static constexpr int kStartupId = 1000;
    static constexpr int kOnEnablingId = 1568;
    static constexpr int kSetAllId = 1003;
    static constexpr int kClearAllId = 1004;
    static constexpr int kTrapListId = 1418;
    static constexpr int kCategoryComboId = 1641;
    static constexpr std::array<int, kSnmpAliasCount> kAliasIds{1408, 1409, 1410, 1411};
    static constexpr int kMibLinkId = 1765;
    static constexpr int kTrapColumn = 0;
    static constexpr int kCategoryColumn = 1;

    explicit CppSnmpParameter(const SnmpTrapTable& traps = Qx4SnmpTrapTable());
    ~CppSnmpParameter() override;

    CGroupCheck* SnmpCheck() const { return m_check; }
    CEasyComboBox* VersionCombo() const { return m_version; }
    // The indexed accessors use at(), so an index outside the array throws std::out_of_range; a
    // negative n becomes a huge unsigned value in the cast and throws as well. A valid index gives
    // a null pointer as long as the control has not been created.
    CFocusEditExCtrl* CommunityEdit(int n) const { return m_communities.at(static_cast<std::size_t>(n)); }
    CFocusEditExCtrl* PortEdit() const { return m_port; }
    CEasyComboBox* NmsLanCombo(int n) const { return m_nmsLan.at(static_cast<std::size_t>(n)); }
    CFocusEditExCtrl* NmsAddressEdit(int n) const { return m_nmsAddress.at(static_cast<std::size_t>(n)); }
    CFocusEditExCtrl* NmsPortEdit(int n) const { return m_nmsPort.at(static_cast<std::size_t>(n)); }
    QCheckBox* StartupCheck() const { return m_startup; }
    QPushButton* SetAllButton() const { return m_setAll; }
    QPushButton* ClearAllButton() const { return m_clearAll; }
    CEasyListCtrl* TrapList() const { return m_list; }
    CFocusEditExCtrl* AliasEdit(int n) const { return m_aliases.at(static_cast<std::size_t>(n)); }
    CLabel* MibLink() const { return m_mibLink; }
    QTabWidget* Tabs() const { return m_tabs; }
    // The list row of that trap, -1 without one.
    int RowOfTrap(int trap) const;

    // The trap list's item data: record index in bits 0-9, trap number from bit 10 on.
    static std::intptr_t TrapItemData(int recordIndex, int trap);
    // Undoes the packing: item data 3077 is 3 * 1024 + 5, so the shift gives trap 3 and the mask
    // in RecordOfItemData gives record 5. A record index above 1023 would run into the trap
    // number.
    static int TrapOfItemData(std::intptr_t data) { return static_cast<int>(data >> 10); }
    static int RecordOfItemData(std::intptr_t data) { return static_cast<int>(data & 0x3FF); }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool CheckValues() override;
    bool ReloadsOnActivation() const override { return true; }

private:
    void BuildAgentTab(QWidget* tab);
    void BuildTrapsTab(QWidget* tab);
    void RebuildTrapList();
    const SnmpTrapRecord* RecordOfRow(int row) const;
    void OnCellClick(int row, int column);
    void OnCategoryChosen();
    void OnSetAll();
    void OnClearAll();

    // An object of the page's own, although the constructor takes a reference.
    SnmpTrapTable m_traps;
    QTabWidget* m_tabs = nullptr;
    CGroupCheck* m_check = nullptr;
    CEasyComboBox* m_version = nullptr;
    std::array<CFocusEditExCtrl*, kSnmpCommunityCount> m_communities{};
    CFocusEditExCtrl* m_port = nullptr;
    std::array<CEasyComboBox*, kSnmpNmsCount> m_nmsLan{};
    std::array<CFocusEditExCtrl*, kSnmpNmsCount> m_nmsAddress{};
    std::array<CFocusEditExCtrl*, kSnmpNmsCount> m_nmsPort{};
    CFocusEditExCtrl* m_description = nullptr;
    CFocusEditExCtrl* m_contact = nullptr;
    CFocusEditExCtrl* m_location = nullptr;
    QCheckBox* m_startup = nullptr;
    QCheckBox* m_onEnabling = nullptr;
    QPushButton* m_setAll = nullptr;
    QPushButton* m_clearAll = nullptr;
    CEasyListCtrl* m_list = nullptr;
    std::array<CFocusEditExCtrl*, kSnmpAliasCount> m_aliases{};
    CLabel* m_mibLink = nullptr;
    bool m_textsStored = true;
};
