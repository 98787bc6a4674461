/*
 * Shows a label and two check boxes for each entry of kMonitoringSourceRows, and turns the ticks
 * into a list of source codes and back. The same index k is used for the table and for m_rows, so
 * both must keep one order. Loading takes the codes from the sheet's copy, ticks the matching
 * boxes and then hides what the copy's audio interface leaves unassigned. Storing compares the
 * ticked codes with m_loaded, the state of the last load or write, and writes only on a
 * difference.
 */
#include "ui/config/pp_recording_sources.h"

#include "registers/qx4_config_base.h"
#include "unit/unit_definitions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The result follows the order of the pairs, not the order of ticking: with codes 3, 5 and 9 and
// the first and last box ticked it is {3, 9}. Each box is dereferenced, so none may be null.
std::vector<std::uint8_t> CheckedCodes(const std::vector<std::pair<const QCheckBox*, std::uint8_t>>& boxes)
{
    std::vector<std::uint8_t> codes;
    codes.reserve(boxes.size());
    for (const auto& [box, code] : boxes) {
        if (box->isChecked())
            codes.push_back(code);
    }
    return codes;
}

bool Contains(const std::vector<std::uint8_t>& codes, std::uint8_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

CppRecordingSources::CppRecordingSources() : CConfigPropertyPage("Operation Settings::Monitoring Source")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Monitoring Sources"), this);
    auto* grid = new QGridLayout(group);
    for (std::size_t k = 0; k < kMonitoringSourceRows.size(); ++k) {
        const MonitoringSourceRow& row = kMonitoringSourceRows[k];
        RowControls& controls = m_rows[k];
        controls.label = WithControlId(new QLabel(QString::fromLatin1(row.label), group), row.labelId);
        controls.first = WithControlId(new QCheckBox(QString::fromLatin1(row.first.text), group), row.first.id);
        controls.second = WithControlId(new QCheckBox(QString::fromLatin1(row.second.text), group), row.second.id);
        // Rows keep their places while boxes of unassigned channels are hidden.
        for (QWidget* widget : {static_cast<QWidget*>(controls.label), static_cast<QWidget*>(controls.first),
                                static_cast<QWidget*>(controls.second)}) {
            // sizePolicy() returns a copy, so the changed policy has to be set back on the widget
            // to take effect.
            QSizePolicy keepRoom = widget->sizePolicy();
            keepRoom.setRetainSizeWhenHidden(true);
            widget->setSizePolicy(keepRoom);
        }
        const int gridRow = static_cast<int>(k);
        grid->addWidget(controls.label, gridRow, 0);
        grid->addWidget(controls.first, gridRow, 1);
        grid->addWidget(controls.second, gridRow, 2);
    }
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    page->addWidget(group);
    page->addStretch(1);
}

QCheckBox* CppRecordingSources::Box(int id) const
{
    for (std::size_t k = 0; k < kMonitoringSourceRows.size(); ++k) {
        if (kMonitoringSourceRows[k].first.id == id)
            return m_rows[k].first;
        if (kMonitoringSourceRows[k].second.id == id)
            return m_rows[k].second;
    }
    return nullptr;
}

void CppRecordingSources::SetUpControls()
{
    for (std::size_t k = 0; k < kMonitoringSourceRows.size(); ++k) {
        const MonitoringSourceRow& row = kMonitoringSourceRows[k];
        // Rows with an empty table label get the name of their channel's interface here; the
        // others keep the text set in the constructor.
        if (*row.label == '\0')
            m_rows[k].label->setText(QString::fromStdString(GetAudioInterfaceName(row.channel) + ":"));
    }
}

void CppRecordingSources::LoadFromCopy()
{
    m_loaded = ReadMonitoringSources(Copy().recordingSources);
    for (std::size_t k = 0; k < kMonitoringSourceRows.size(); ++k) {
        m_rows[k].first->setChecked(Contains(m_loaded, kMonitoringSourceRows[k].first.code));
        m_rows[k].second->setChecked(Contains(m_loaded, kMonitoringSourceRows[k].second.code));
    }
    ShowAssignedChannels();
}

void CppRecordingSources::StoreToCopy()
{
    // Boxes are read whether visible or not, since hiding a box leaves its tick as it is. The
    // pairs go row by row, first box before second, which fixes the order of the codes handed on.
    std::vector<std::pair<const QCheckBox*, std::uint8_t>> boxes;
    boxes.reserve(2 * kMonitoringSourceRows.size());
    for (std::size_t k = 0; k < kMonitoringSourceRows.size(); ++k) {
        boxes.emplace_back(m_rows[k].first, kMonitoringSourceRows[k].first.code);
        boxes.emplace_back(m_rows[k].second, kMonitoringSourceRows[k].second.code);
    }
    const std::vector<std::uint8_t> checked = CheckedCodes(boxes);
    // The unit's own order and codes no box stands for stay while nothing changed.
    if (MonitoringSourcesUnchanged(m_loaded, checked))
        return;
    WriteMonitoringSources(Copy().recordingSources, checked);
    // The written list becomes the new baseline, so the next store is compared with it and not
    // with the older load.
    m_loaded = checked;
}

void CppRecordingSources::ShowAssignedChannels()
{
    for (std::size_t k = 0; k < kMonitoringSourceRows.size(); ++k) {
        const MonitoringRowVisibility shown =
            MonitoringSourceVisibility(Copy().audioInterface, kMonitoringSourceRows[k].channel);
        m_rows[k].label->setVisible(shown.labelAndFirst);
        m_rows[k].first->setVisible(shown.labelAndFirst);
        m_rows[k].second->setVisible(shown.second);
    }
}
