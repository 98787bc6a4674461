/*
 * Lets the user pick three audio sources for both remote devices and moves the choices between the
 * combos and cmdLightLocations in the sheet's copy. Loading rebuilds the combo lists from the
 * copy, because the sources on offer are worked out from it, then greys the rows of devices not in
 * use. Storing goes the other way: Chosen collects a device's three selections and
 * StoreRemoteDevice puts them into its location.
 */
#include "ui/config/pp_cmd_light_audio.h"

#include "controls/lists/easy_combo_box.h"
#include "registers/qx4_config_base.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

void Fill(CEasyComboBox& combo, const std::vector<AudioSourceItem>& items, std::uint8_t stored)
{
    // The page is loaded again on activation, so without clearing first the items would pile up.
    combo.clear();
    for (const AudioSourceItem& item : items)
        combo.AddItem(item.text, item.source);
    // The stored byte is not selected directly: RemoteLightShownSource first turns it into the
    // source to show for this list.
    combo.SelectByData(RemoteLightShownSource(items, stored));
}

std::optional<int> Selected(const CEasyComboBox& combo)
{
    // An index of -1 means no item is current; the empty optional keeps that apart from a real
    // source numbered 0.
    if (combo.currentIndex() < 0)
        return std::nullopt;
    return static_cast<int>(combo.GetSelectedData());
}

} // namespace

CppCmdLightAudio::CppCmdLightAudio() : CConfigPropertyPage("Operation Settings::Remote Light Audio Assignment")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Remote Light Audio Assignment"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("PRETALK"), group), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Fader 1"), group), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Fader 2"), group), 0, 3);
    const std::array<const char*, kRemoteDeviceCount> labels{"Remote Device 1:  ", "Remote Device 2:  "};
    for (std::size_t d = 0; d < kRemoteDeviceCount; ++d) {
        DeviceControls& controls = m_devices[d];
        controls.label = WithControlId(new QLabel(QString::fromLatin1(labels[d]), group), kLabelIds[d]);
        controls.preTalk = WithControlId(new CEasyComboBox(group), kPreTalkIds[d]);
        controls.fader1 = WithControlId(new CEasyComboBox(group), kFader1Ids[d]);
        controls.fader2 = WithControlId(new CEasyComboBox(group), kFader2Ids[d]);
        // Row 0 holds the column headings, so device 0 goes into row 1 and device 1 into row 2.
        const int row = static_cast<int>(d) + 1;
        grid->addWidget(controls.label, row, 0);
        grid->addWidget(controls.preTalk, row, 1);
        grid->addWidget(controls.fader1, row, 2);
        grid->addWidget(controls.fader2, row, 3);
    }
    for (int column = 1; column <= 3; ++column)
        grid->setColumnStretch(column, 1);
    page->addWidget(group);
    page->addStretch(1);
}

void CppCmdLightAudio::LoadFromCopy()
{
    const CQx4ConfigBase& copy = Copy();
    const std::vector<AudioSourceItem> preTalk = RemoteLightPreTalkItems(copy);
    const std::vector<AudioSourceItem> faders = RemoteLightFaderItems(copy);
    for (std::size_t d = 0; d < kRemoteDeviceCount; ++d) {
        DeviceControls& controls = m_devices[d];
        const CCmdLightLocationDefinition& location = copy.cmdLightLocations.GetValue()[d];
        // Bytes 1, 2 and 3 of the location hold PRETALK, fader 1 and fader 2 in that order; byte 0
        // is not shown here.
        Fill(*controls.preTalk, preTalk, location.first[1]);
        Fill(*controls.fader1, faders, location.first[2]);
        Fill(*controls.fader2, faders, location.first[3]);
        const bool used = IsRemoteDeviceUsed(copy, d);
        // The state is set both ways on each load, so a device that comes into use is enabled
        // again.
        for (QWidget* control : {static_cast<QWidget*>(controls.label), static_cast<QWidget*>(controls.preTalk),
                                 static_cast<QWidget*>(controls.fader1), static_cast<QWidget*>(controls.fader2)})
            control->setEnabled(used);
    }
}

RemoteDeviceSources CppCmdLightAudio::Chosen(std::size_t device) const
{
    const DeviceControls& controls = m_devices[device];
    // The order matters: the three values have the same type, so the compiler would not notice two
    // swapped faders.
    return {Selected(*controls.preTalk), Selected(*controls.fader1), Selected(*controls.fader2)};
}

void CppCmdLightAudio::StoreToCopy()
{
    // Both devices are written as shown, a greyed one too: a source the audio
    // interface no longer carries shows as "not used", and the unit is told so.
    for (std::size_t d = 0; d < kRemoteDeviceCount; ++d)
        StoreRemoteDevice(Chosen(d), Copy().cmdLightLocations.GetValue()[d]);
}
