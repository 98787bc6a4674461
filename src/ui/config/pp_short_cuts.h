/*
 * Declares the quick-dials page as a set of parallel arrays, where one row number picks the
 * control ids, the widgets, the row as last shown and the type of its entry. Loading fills the
 * last two, and storing compares the widgets with them before bringing them up to date.
 */
#pragma once
// The sheet's quick-dials page ("System Settings::Quick Dials"): the ten quick
// dials of registers 128..137, each unused or loading one of the unit's presets
// (quick_dial_rows.h).
#include "ui/config/config_property_page.h"
#include "ui/config/quick_dial_rows.h"

#include <array>
#include <string>
#include <vector>

class CEasyComboBox;
class QComboBox;
class QLineEdit;

class CppShortCuts : public CConfigPropertyPage {
public:
    static constexpr int kRows = 10;
    static constexpr int kFirstRegister = 128;
    // Control ids by row: kind, preset, and the three controls of a type-3 entry.
    static constexpr std::array<int, kRows> kTypeIds{1213, 1214, 1215, 1216, 1217, 1218, 1219, 1220, 1221, 1222};
    static constexpr std::array<int, kRows> kPresetIds{1186, 1189, 1192, 1195, 1198, 1201, 1204, 1207, 1210, 1223};
    static constexpr std::array<int, kRows> kTypeThreeAIds{1561, 1512, 1513, 1514, 1515, 1516, 1517, 1585, 1588, 1591};
    static constexpr std::array<int, kRows> kTypeThreeBIds{1562, 1565, 1568, 1571, 1574, 1580, 1583, 1586, 1589, 1592};
    static constexpr std::array<int, kRows> kTypeThreeTextIds{1563, 1111, 1113, 1112, 1114,
                                                              1581, 1584, 1587, 1590, 1593};

    CppShortCuts();

    // at() throws std::out_of_range for a bad row. This covers negative rows too: -1 becomes a
    // huge value when cast to std::size_t.
    CEasyComboBox* TypeCombo(int row) const { return m_rows.at(static_cast<std::size_t>(row)).type; }
    QComboBox* PresetCombo(int row) const { return m_rows.at(static_cast<std::size_t>(row)).preset; }
    QLineEdit* TypeThreeText(int row) const { return m_rows.at(static_cast<std::size_t>(row)).typeThreeText; }

protected:
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }

private:
    // The widgets are children of the page's group box and are deleted by Qt along with it; these
    // pointers do not own them.
    struct RowControls {
        CEasyComboBox* type = nullptr;
        QComboBox* preset = nullptr;
        QComboBox* typeThreeA = nullptr;
        QComboBox* typeThreeB = nullptr;
        QLineEdit* typeThreeText = nullptr;
    };

    QuickDialRow Chosen(int row) const;
    void ShowRowKind(int row);
    void OnTypeChanged(int row);
    std::vector<std::string> UnitPresets() const;

    std::array<RowControls, kRows> m_rows{};
    std::array<QuickDialRow, kRows> m_shown{};
    // The type as the entry itself gives it, needed to recognise a type-3 entry, for which the
    // kind combo has no item.
    std::array<int, kRows> m_entryTypes{};
    // True only while LoadFromCopy fills the rows; OnTypeChanged does nothing meanwhile.
    bool m_loading = false;
};
