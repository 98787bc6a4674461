#pragma once
// The sheet's general page: the unit's name (register 120).
#include "ui/config/config_property_page.h"

class QLineEdit;

class CppGeneral : public CConfigPropertyPage {
public:
    CppGeneral();

    QLineEdit* UnitNameEdit() const { return m_unitName; }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;

private:
    QLineEdit* m_unitName = nullptr;
};
