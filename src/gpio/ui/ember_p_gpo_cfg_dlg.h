#pragma once
// The dialog of one Ember+ output: a relay-type port with its Ember+ identifier. On
// OK a port with a function gets default names where none are set.
#include "gpio/ui/relay_cfg_dlg.h"

class QLineEdit;

class CEmberPGpoCfgDlg : public CRelayCfgDlg {
public:
    static constexpr int kIdentifierId = 1803;

    explicit CEmberPGpoCfgDlg(QWidget* parent = nullptr);

    void Init(int port, CQx4ConfigBase* copy, CQx4* unit, const CHardwareInformation* hardware) override;
    bool Apply(CQx4ConfigBase& copy) override;

    QLineEdit* IdentifierEdit() const { return m_identifier; }

protected:
    void LoadPort() override;

private:
    QLineEdit* m_identifier = nullptr;
};
