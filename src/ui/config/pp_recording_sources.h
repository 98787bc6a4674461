#pragma once
// The sheet's monitoring source page ("Operation Settings::Monitoring Source"):
// one check box per input and output of the audio interface and the handsets
// (monitoring_source_values.h).
#include "ui/config/config_property_page.h"
#include "ui/config/monitoring_source_values.h"

#include <array>

class QCheckBox;
class QLabel;

class CppRecordingSources : public CConfigPropertyPage {
public:
    CppRecordingSources();

    // The box of that control id, null for another id.
    QCheckBox* Box(int id) const;
    QLabel* RowLabel(std::size_t row) const { return m_rows.at(row).label; }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }

private:
    struct RowControls {
        QLabel* label = nullptr;
        QCheckBox* first = nullptr;
        QCheckBox* second = nullptr;
    };

    void ShowAssignedChannels();

    std::array<RowControls, kMonitoringSourceRows.size()> m_rows{};
    // The list as loaded: a page left without a change keeps it as it stands.
    std::vector<std::uint8_t> m_loaded;
};
