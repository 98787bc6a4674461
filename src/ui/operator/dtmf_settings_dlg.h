#pragma once
// CDtmfSettingsDlg: chooses the DTMF mode of a unit's lines ("Off",
// "Standard", "Game Show", "Event Mode"). Read-only shows the mode with a
// Close button alone.
//
// CEditAgcEcEnableDlg: switches AGC and expander of one line on or off in a
// configuration held in memory (bit n of each entry is line n).
#include "app/ui/b_dialog.h"
#include "controls/lists/easy_combo_box.h"

#include <cstdint>

class CQx4ConfigBase;

class CDtmfSettingsDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 236;
    static constexpr int kModeComboId = 1258;
    static constexpr int kUseDtmfId = 1259;
    static constexpr int kCloseId = 3;

    explicit CDtmfSettingsDlg(QWidget* parent = nullptr);

    int m_mode = 0;
    int m_useDtmf = 0; // the opener sets 1 when the mode is not 0
    bool m_readOnly = false;

    CEasyComboBox& ModeCombo() { return m_modeCombo; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    CEasyComboBox m_modeCombo;
};

class CEditAgcEcEnableDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 200;
    static constexpr int kAgcComboId = 1131;
    static constexpr int kExpanderComboId = 1132;
    static constexpr int kLabelId = 1133;
    static constexpr std::uint8_t kLineCount = 6;

    explicit CEditAgcEcEnableDlg(QWidget* parent = nullptr);

    void SetConfiguration(CQx4ConfigBase* config, std::uint8_t line)
    {
        m_config = config;
        m_line = line;
    }
    CEasyComboBox& AgcCombo() { return m_agcCombo; }
    CEasyComboBox& ExpanderCombo() { return m_expanderCombo; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CEasyComboBox m_agcCombo;
    CEasyComboBox m_expanderCombo;
    CQx4ConfigBase* m_config = nullptr;
    std::uint8_t m_line = 0;
};
