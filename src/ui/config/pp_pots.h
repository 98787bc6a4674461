#pragma once
// The sheet's POTS interface pages ("System Settings::POTS Interface : PABX" and
// "... : Outside Line"): country, loop break, hook flash, the busy/drop tone with
// its measurement, filter and levels of one kind of POTS line, on the sheet's
// copy (pots_page_values.h). Each instance writes only its own kind's fields.
#include "ui/config/config_property_page.h"
#include "ui/config/pots_page_values.h"

#include <array>

class CEasyComboBox;
class CEasyItemSliderCtrl;
class CEasySliderCtrl;
class CGroupCheck;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class CppPots : public CConfigPropertyPage {
public:
    static constexpr int kGroupId = 1317;
    static constexpr int kCountryId = 1578;
    static constexpr int kWaitForClipId = 1573;
    static constexpr int kDropOnBusyToneId = 1582;
    static constexpr int kLoopBreakId = 1065;
    static constexpr int kLoopBreakValueId = 1314;
    static constexpr int kHookFlashId = 1072;
    static constexpr int kHookFlashValueId = 1330;
    static constexpr int kToneId = 1066;
    static constexpr int kToneValueId = 1321;
    static constexpr int kPauseId = 1067;
    static constexpr int kPauseValueId = 1323;
    static constexpr int kMeasureId = 1003;
    static constexpr int kExpertId = 1000;
    static constexpr int kExpertFrameId = 1758;
    static constexpr int kReceiveCutOffId = 1068;
    static constexpr int kReceiveCutOffValueId = 1324;
    static constexpr int kReceiveLevelId = 1070;
    static constexpr int kReceiveLevelValueId = 1326;
    static constexpr int kTransmitLevelId = 1071;
    static constexpr int kTransmitLevelValueId = 1327;
    static constexpr int kDefaultSettingsId = 805;

    // The page of the in-house lines behind a PBX, or of the exchange lines.
    explicit CppPots(PotsMode mode);

    PotsMode Mode() const { return m_mode; }
    CEasyComboBox* CountryCombo() const { return m_country; }
    CEasySliderCtrl* LoopBreakSlider() const { return m_loopBreak; }
    CEasySliderCtrl* HookFlashSlider() const { return m_hookFlash; }
    CEasySliderCtrl* ToneSlider() const { return m_tone; }
    CEasySliderCtrl* PauseSlider() const { return m_pause; }
    CEasyItemSliderCtrl* ReceiveCutOffSlider() const { return m_receiveCutOff; }
    CEasyItemSliderCtrl* ReceiveLevelSlider() const { return m_receiveLevel; }
    CEasyItemSliderCtrl* TransmitLevelSlider() const { return m_transmitLevel; }
    QCheckBox* WaitForClipCheck() const { return m_waitForClip; }
    CGroupCheck* ExpertCheck() const { return m_expert; }
    QPushButton* MeasureButton() const { return m_measure; }
    QPushButton* DefaultSettingsButton() const { return m_defaults; }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }

private:
    PotsPageValues ControlValues() const;
    void OnDefaultSettings();
    void OnMeasureValues();

    PotsMode m_mode;
    QGroupBox* m_group = nullptr;
    CEasyComboBox* m_country = nullptr;
    QCheckBox* m_waitForClip = nullptr;
    QCheckBox* m_dropOnBusyTone = nullptr;
    CEasySliderCtrl* m_loopBreak = nullptr;
    CEasySliderCtrl* m_hookFlash = nullptr;
    CEasySliderCtrl* m_tone = nullptr;
    CEasySliderCtrl* m_pause = nullptr;
    std::array<QLabel*, 4> m_millisecondTexts{};
    QPushButton* m_measure = nullptr;
    QGroupBox* m_expertFrame = nullptr;
    CGroupCheck* m_expert = nullptr;
    CEasyItemSliderCtrl* m_receiveCutOff = nullptr;
    CEasyItemSliderCtrl* m_receiveLevel = nullptr;
    CEasyItemSliderCtrl* m_transmitLevel = nullptr;
    std::array<QLabel*, 3> m_itemTexts{};
    QPushButton* m_defaults = nullptr;
    // What the controls showed after the last load: fields still showing it are
    // not written, so a visit keeps values the controls cannot show.
    PotsPageValues m_shown;
};
