#pragma once
// The sheet's audio interface page ("System Settings::Audio Interface"): clock
// source of the digital output, nominal levels of the analogue XLR interfaces,
// handset gains and audio headroom, on the sheet's copy
// (audio_interface_page_values.h).
#include "ui/config/audio_interface_page_values.h"
#include "ui/config/config_property_page.h"

#include <array>

class CEasyComboBox;
class CEasySliderCtrl;
class CGroupCheck;
class QGroupBox;
class QLabel;
class QPushButton;

class CppAudioInterface : public CConfigPropertyPage {
public:
    static constexpr int kClockSourceId = 1065;
    // Nominal levels: XLR 1 in, XLR 1 out, XLR 2 in, XLR 2 out.
    static constexpr std::array<int, 4> kLevelIds{1229, 1230, 1238, 1239};
    static constexpr std::array<int, 4> kLevelTextIds{1213, 1214, 1222, 1223};
    // Handset gains: handset 1 in, out, handset 2 in, out.
    static constexpr std::array<int, 4> kGainIds{1234, 1235, 1236, 1237};
    static constexpr std::array<int, 4> kGainTextIds{1218, 1219, 1220, 1221};
    static constexpr int kHeadroomId = 1231;
    static constexpr int kHeadroomTextId = 1215;
    static constexpr int kDefaultSettingsId = 805;
    static constexpr int kAesFrameId = 1126;
    static constexpr int kXlr1FrameId = 1120;
    static constexpr int kXlr2FrameId = 1125;
    static constexpr int kHandset1FrameId = 1754;
    static constexpr int kHandset2FrameId = 1753;
    static constexpr int kHeadroomFrameId = 1273;

    CppAudioInterface();

    bool OnSetActive() override;

    CEasyComboBox* ClockSourceCombo() const { return m_clockSource; }
    CEasySliderCtrl* LevelSlider(int k) const { return m_levels.at(static_cast<std::size_t>(k)); }
    CEasySliderCtrl* GainSlider(int k) const { return m_gains.at(static_cast<std::size_t>(k)); }
    CEasySliderCtrl* HeadroomSlider() const { return m_headroom; }
    QPushButton* DefaultSettingsButton() const { return m_defaults; }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }

private:
    void Show(const AudioInterfacePageValues& values);
    AudioInterfacePageValues Shown() const;
    void OnDefaultSettings();

    CEasyComboBox* m_clockSource = nullptr;
    std::array<CEasySliderCtrl*, 4> m_levels{};
    std::array<CEasySliderCtrl*, 4> m_gains{};
    CEasySliderCtrl* m_headroom = nullptr;
    QPushButton* m_defaults = nullptr;
    QGroupBox* m_xlr1Frame = nullptr;
    // Not stored: they show their frames; the page keeps them checked.
    CGroupCheck* m_showClock = nullptr;
    CGroupCheck* m_showLevel = nullptr;
    CGroupCheck* m_showLevelRight = nullptr;
    CGroupCheck* m_showHandset2 = nullptr;
};
