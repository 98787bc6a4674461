#pragma once
// The sheet's predefined DHD functions page ("Operation Settings::GPIO::DHD"): the
// DHD logic ids of the dial-pad functions and, per control station, whether it
// shows the DHD dial information. Every edit goes into the sheet's copy at once.
#include "ui/config/config_property_page.h"

class QTableWidget;
class QTreeWidget;

class CppDhdPredefined : public CConfigPropertyPage {
public:
    static constexpr int kFunctionListId = 1818;
    static constexpr int kAssignmentListId = 1423;
    static constexpr int kIdColumn = 2;

    CppDhdPredefined();

    QTableWidget* FunctionList() const { return m_functions; }
    QTreeWidget* AssignmentList() const { return m_assignments; }

protected:
    void LoadFromCopy() override;
    void StoreToCopy() override {}
    bool ReloadsOnActivation() const override { return true; }

private:
    void OnIdEdited(int row, int column);
    // Opens the "DHD ID" editor `step` rows away from `row`, where there is one.
    void MoveEditor(int row, int step);
    void OnAssignmentClicked(int row);
    void ShowAssignments();

    QTableWidget* m_functions = nullptr;
    QTreeWidget* m_assignments = nullptr;
    bool m_loading = false;
};
