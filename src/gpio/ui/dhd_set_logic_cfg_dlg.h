#pragma once
// The dialog of one DHD set-logic port: the TTL-type port with the DHD logic id
// (at most 6 digits) and the port's alias (at most 14 characters).
#include "gpio/ui/ttl_cfg_dlg.h"

#include <cstdint>

class QLineEdit;

class CDhdSetLogicCfgDlg : public CTtlCfgDlg {
public:
    static constexpr int kIdId = 1780;
    static constexpr int kAliasId = 1782;

    explicit CDhdSetLogicCfgDlg(QWidget* parent = nullptr);

    void Init(int port, CQx4ConfigBase* copy, CQx4* unit, const CHardwareInformation* hardware) override;
    // Writes the record, the id and the alias, changed or not.
    bool Apply(CQx4ConfigBase& copy) override;

    QLineEdit* IdEdit() const { return m_id; }
    QLineEdit* AliasEdit() const { return m_alias; }

protected:
    void LoadPort() override;
    void StoreControls() override;

private:
    QLineEdit* m_id = nullptr;
    QLineEdit* m_alias = nullptr;
    std::uint32_t m_dhdId = 0;
};
