#pragma once
// The sheet's number page, in two instances: the ISDN numbers of the lines
// ("System Settings::MSN", or "Directory Numbers" with SPIDs under USA ISDN) and
// the POTS phone numbers ("System Settings::POTS Phone Numbers"); one number per
// line, edited cell by cell (msn_page_values.h).
#include "ui/config/config_property_page.h"
#include "ui/config/msn_page_values.h"

#include <cstdint>

class CCellEditList;
class QGroupBox;

class CppMsn : public CConfigPropertyPage {
public:
    static constexpr int kGroupId = 1239;
    static constexpr int kListId = 1625;

    // instance: kIsdnNumbersInstance or kPotsNumbersInstance.
    explicit CppMsn(int instance);

    CCellEditList& Cells() const { return *m_cells; }
    QGroupBox* Group() const { return m_group; }

protected:
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }

private:
    void LayOutList();
    void FitColumns();
    void BeginEdit(int row, int column);
    void Commit();
    void Navigate(std::uint32_t command);

    const int m_instance;
    MsnLayout m_layout = MsnLayout::kMsn;
    QGroupBox* m_group = nullptr;
    CCellEditList* m_cells = nullptr;
};
