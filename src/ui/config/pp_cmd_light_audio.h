#pragma once
// The sheet's remote light audio assignment page ("Operation Settings::Remote
// Light Audio Assignment"): a PRE TALK source and two fader sources for each of
// the two remote devices of the remote light protocol (remote_light_audio_values.h).
#include "ui/config/config_property_page.h"
#include "ui/config/remote_light_audio_values.h"

#include <array>

class CEasyComboBox;
class QLabel;

class CppCmdLightAudio : public CConfigPropertyPage {
public:
    // Control ids by remote device.
    static constexpr std::array<int, kRemoteDeviceCount> kLabelIds{1823, 1816};
    static constexpr std::array<int, kRemoteDeviceCount> kPreTalkIds{1817, 1818};
    static constexpr std::array<int, kRemoteDeviceCount> kFader1Ids{1819, 1820};
    static constexpr std::array<int, kRemoteDeviceCount> kFader2Ids{1821, 1822};

    CppCmdLightAudio();

    CEasyComboBox* PreTalkCombo(std::size_t device) const { return m_devices.at(device).preTalk; }
    CEasyComboBox* Fader1Combo(std::size_t device) const { return m_devices.at(device).fader1; }
    CEasyComboBox* Fader2Combo(std::size_t device) const { return m_devices.at(device).fader2; }
    QLabel* DeviceLabel(std::size_t device) const { return m_devices.at(device).label; }

protected:
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }

private:
    struct DeviceControls {
        QLabel* label = nullptr;
        CEasyComboBox* preTalk = nullptr;
        CEasyComboBox* fader1 = nullptr;
        CEasyComboBox* fader2 = nullptr;
    };

    RemoteDeviceSources Chosen(std::size_t device) const;

    std::array<DeviceControls, kRemoteDeviceCount> m_devices{};
};
