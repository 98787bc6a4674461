#pragma once
// The sheet's signal processing page ("Operation Settings::Signal Processing"):
// AGC and expander per line in a list with an in-place combo, the AGC
// parameters, default volume, voice disguise, the echo canceller's parameters
// and the auto ducking of the caller, on the sheet's copy
// (signal_processing_page_values.h).
#include "controls/lists/list_notify.h"
#include "platform/window.h"
#include "ui/config/config_property_page.h"
#include "ui/config/signal_processing_page_values.h"

class CEasyComboBox;
class CEasyListCtrl;
class CEasySliderCtrl;
class CFocusEditExCtrl;
class CGroupCheck;
class QPushButton;

class CppSignalProcessing : public CConfigPropertyPage, public controls::NotifyTarget, public platform::Window {
public:
    static constexpr int kLineListId = 1056;
    static constexpr int kLineComboId = 1518;
    static constexpr int kAllAgcId = 1059;
    static constexpr int kAllExpanderId = 1058;
    static constexpr int kLevelId = 1231;
    static constexpr int kLevelTextId = 1234;
    static constexpr int kThresholdId = 1232;
    static constexpr int kThresholdTextId = 1233;
    static constexpr int kSpeedId = 1199;
    static constexpr int kActiveId = 1760;
    static constexpr int kAgcFrameId = 1759;
    static constexpr int kVolumeId = 1236;
    static constexpr int kVolumeTextId = 1217;
    static constexpr int kPitchId = 1200;
    static constexpr int kRatioId = 1201;
    static constexpr int kShowEchoId = 1676;
    static constexpr int kEchoFrameId = 1742;
    static constexpr int kDelayId = 1743;
    static constexpr int kAttenuationId = 1553;
    static constexpr int kAttenuationTextId = 1216;
    static constexpr int kDuckingId = 1202;
    static constexpr int kDuckingFrameId = 1126;
    static constexpr int kDefaultSettingsId = 805;
    // List columns.
    static constexpr int kAgcColumn = 1;
    static constexpr int kExpanderColumn = 2;

    CppSignalProcessing();

    bool OnSetActive() override;
    std::intptr_t OnNotify(int controlId, controls::NotifyHeader& header) override;

    CEasyListCtrl* LineList() const { return m_lines; }
    CEasySliderCtrl* LevelSlider() const { return m_level; }
    CFocusEditExCtrl* DelayEdit() const { return m_delay; }
    CGroupCheck* ActiveCheck() const { return m_active; }
    CGroupCheck* ShowEchoCheck() const { return m_showEcho; }
    QPushButton* AllAgcButton() const { return m_allAgc; }
    QPushButton* AllExpanderButton() const { return m_allExpander; }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }
    // The in-place combo's choice (CBN_SELCHANGE of 1518) comes as its command.
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    void Show(const SignalProcessingPageValues& values);
    SignalProcessingPageValues Shown() const;
    void OnListClick(int row, int column);
    void OnLineComboSelected();
    void OnToggleAll(int column);
    void OnDefaultSettings();

    CEasyListCtrl* m_lines = nullptr;
    QPushButton* m_allAgc = nullptr;
    QPushButton* m_allExpander = nullptr;
    CEasySliderCtrl* m_level = nullptr;
    CEasySliderCtrl* m_threshold = nullptr;
    CEasyComboBox* m_speed = nullptr;
    CGroupCheck* m_active = nullptr;
    CEasySliderCtrl* m_volume = nullptr;
    CEasyComboBox* m_pitch = nullptr;
    CEasyComboBox* m_ratio = nullptr;
    CGroupCheck* m_showEcho = nullptr;
    CFocusEditExCtrl* m_delay = nullptr;
    CEasySliderCtrl* m_attenuation = nullptr;
    CEasyComboBox* m_ducking = nullptr;
    QPushButton* m_defaults = nullptr;
    // The line switches as the list shows them.
    std::array<bool, kSignalLines> m_agc{};
    std::array<bool, kSignalLines> m_expander{};
    // The values loaded into sliders that cannot show them: stored back (with the
    // unit's correction) while the slider stays where it put them.
    SignalProcessingPageValues m_loaded;
};
