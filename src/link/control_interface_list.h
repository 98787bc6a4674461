#pragma once
// ControlInterfaceList: what the control-interface list dialog edits, without
// a widget. One row per unit slot (row n is slot n, shown as n + 1), each with
// its interface type, the texts of its columns and whether the operator
// changed it. Only changed rows are written back to the settings: a slot the
// list cannot show (ISDN) or a setting the list does not hold stays as it was.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CProfileStorage;
class SettingsSaver;

inline constexpr int kControlInterfaceRows = 30;

// The interface types a row holds (the settings' "InterfaceType").
enum ControlInterfaceType : int {
    kListInterfaceUnused = -1,
    kListInterfaceRs232 = 1,
    kListInterfaceIsdn = 2, // in the settings only; the list shows it as unused with "?"
    kListInterfaceTcp = 3,
    kListInterfaceUdp = 4,
};

struct ControlInterfaceRow {
    int type = kListInterfaceUnused;
    std::string typeText = " ";
    std::string status = " ";
    std::string parameter;
    bool changed = false;

    bool operator==(const ControlInterfaceRow&) const = default;
};

// "RS232", "TCP/IP", "UDP", or " " for any other type.
std::string InterfaceTypeText(int type);
// The slot column's text of a row: "%2d" of row + 1.
std::string SlotText(int row);
// The settings section of slot n: "Interfaces\<n>".
std::string InterfaceSection(int slot);

class ControlInterfaceList {
public:
    ControlInterfaceList() = default;

    static constexpr int RowCount() { return kControlInterfaceRows; }
    // Row 0..29; any other index reads as an unused row.
    const ControlInterfaceRow& Row(int row) const;
    bool AnyChanged() const;
    // The slots (0..29, ascending) of the rows the operator changed: the links
    // that OK writes and that the console connects anew.
    std::vector<int> ChangedSlots() const;

    // Reads every slot from the settings: a used slot of type 1, 3 or 4 shows its
    // link's parameters and the link's state (linkOpen(slot): "open" or "error"),
    // a used slot of another type shows "?"; an unused slot is empty. No row is
    // changed afterwards.
    void Fill(CProfileStorage& settings, const std::function<bool(int slot)>& linkOpen);

    // The settings dialog's result for a row: a new type or parameter text marks
    // it changed and "modified". False when nothing changed or the row is out of range.
    bool Edit(int row, int type, std::string_view parameter);
    // A row of type 1, 3 or 4 becomes unused and changed.
    bool CanRemove(int row) const;
    bool Remove(int row);
    void RemoveAll();
    // Swaps type and texts with the next (previous) row; both become changed.
    bool CanMoveDown(int row) const { return row >= 0 && row < RowCount() - 1; }
    bool CanMoveUp(int row) const { return row >= 1 && row < RowCount(); }
    bool MoveDown(int row);
    bool MoveUp(int row);
    // Sets a row as a loaded file gives it, changed and "modified".
    void SetLoadedRow(int row, int type, std::string_view parameter);

    // Writes the changed rows to their slots' settings and saves them once
    // through the window's saver; rows the operator left alone are not touched.
    // False when the save failed: the settings then hold again what they held
    // before. A save the operator chose to skip (the data file is kept unread)
    // keeps the values for the session.
    bool ApplyToSettings(CProfileStorage& settings, SettingsSaver& saver) const;

private:
    void MarkChanged(int row);
    bool InRange(int row) const { return row >= 0 && row < RowCount(); }

    std::array<ControlInterfaceRow, kControlInterfaceRows> m_rows{};
};
