#pragma once
// The dialog of one Ember+ input: a TTL-type port that is always an input, with its
// Ember+ identifier. On OK a port with a function gets default names where none
// are set.
#include "gpio/ui/ttl_cfg_dlg.h"

class QLineEdit;
class QString;
class QVBoxLayout;

class CEmberPGpiCfgDlg : public CTtlCfgDlg {
public:
    static constexpr int kIdentifierId = 1799;

    explicit CEmberPGpiCfgDlg(QWidget* parent = nullptr);

    void Init(int port, CQx4ConfigBase* copy, CQx4* unit, const CHardwareInformation* hardware) override;
    bool Apply(CQx4ConfigBase& copy) override;

    QLineEdit* IdentifierEdit() const { return m_identifier; }

protected:
    void LoadPort() override;

private:
    QLineEdit* m_identifier = nullptr;
};

// The identifier row of the Ember+ dialogs, added to `rows`; its edit takes letters,
// digits and "_", at most 21.
QLineEdit* AddEmberIdentifierRow(QWidget* parent, QVBoxLayout* rows, int id, const QString& label);
