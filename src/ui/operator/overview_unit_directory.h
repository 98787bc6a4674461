#pragma once
// The overview's units as the firmware download sees them: the unit of a slot
// in use, the slot's caption and the selection of its tile.
#include "unit/unit_dialogs.h"

class CMultiControlOverviewDlg;

class OverviewUnitDirectory : public FirmwareUnitDirectory {
public:
    explicit OverviewUnitDirectory(CMultiControlOverviewDlg& overview) : m_overview(overview) {}
    CKplBase* GetUnitInSlot(int slot) const override;
    std::string GetSlotCaption(int slot) const override;
    void SelectSlot(int slot) override;

private:
    CMultiControlOverviewDlg& m_overview;
};
