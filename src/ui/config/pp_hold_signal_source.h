#pragma once
// The sheet's hold signal page ("Operation Settings::HOLD Signal"): what a caller
// on HOLD hears in each studio (hold_signal_values.h), and the unit's recorded
// hold signal, which the page records, plays as a test and saves on the unit at
// once, through the unit's information registers 66..69 and its hold-signal
// commands.
#include "ui/config/config_property_page.h"
#include "ui/config/hold_signal_values.h"

#include <cstdint>

class CEasyComboBox;
class CEasySliderCtrl;
class CGroupCheck;
class CQx4;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class CppHoldSignalSource : public CConfigPropertyPage {
public:
    static constexpr int kStudio1Id = 1165;
    static constexpr int kStudio2LabelId = 1762;
    static constexpr int kStudio2Id = 1166;
    static constexpr int kRecordingFrameId = 1324;
    static constexpr int kRecordingCheckId = 1000;
    static constexpr int kPauseId = 1230;
    static constexpr int kPauseTextId = 1231;
    static constexpr int kRecordSourceId = 1025;
    static constexpr int kStartRecordingId = 1161;
    static constexpr int kStopRecordingId = 1162;
    static constexpr int kSaveId = 1167;
    static constexpr int kProgressId = 1168;
    static constexpr int kLengthId = 1189;
    static constexpr int kStartTestId = 1163;
    static constexpr int kStopTestId = 1164;

    CppHoldSignalSource();
    ~CppHoldSignalSource() override;

    CEasyComboBox* Studio1Combo() const { return m_studio1; }
    CEasyComboBox* Studio2Combo() const { return m_studio2; }
    CEasyComboBox* RecordSourceCombo() const { return m_recordSource; }
    CEasySliderCtrl* PauseSlider() const { return m_pause; }
    QLabel* LengthText() const { return m_length; }
    QPushButton* Button(int id) const;
    CGroupCheck* RecordingCheck() const { return m_recordingCheck; }
    bool IsSaved() const { return m_saved; }

    bool OnKillActive() override;
    // Refreshes the page from outside while its window exists.
    void RefreshFromOutside();

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }

private:
    CQx4* Unit() const;
    HoldSignalChoice Chosen() const;
    void Refresh();
    void ShowLength();
    void OnSourceChanged();
    void StartRecording();
    void StopRecording();
    void StartTest();
    void StopTest();
    void OnPauseReleased();
    void Save();
    void OnRecordingTick();
    // Clears bit 0 of information register 66 (recording) or 69 (test) when set, and sends it.
    void StopWhenRunning();
    void SendInfoBit(bool recording, bool on);

    CEasyComboBox* m_studio1 = nullptr;
    QLabel* m_studio2Label = nullptr;
    CEasyComboBox* m_studio2 = nullptr;
    QWidget* m_recordingFrame = nullptr;
    CGroupCheck* m_recordingCheck = nullptr;
    CEasySliderCtrl* m_pause = nullptr;
    QLabel* m_pauseText = nullptr;
    CEasyComboBox* m_recordSource = nullptr;
    QPushButton* m_startRecording = nullptr;
    QPushButton* m_stopRecording = nullptr;
    QPushButton* m_save = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_length = nullptr;
    QPushButton* m_startTest = nullptr;
    QPushButton* m_stopTest = nullptr;
    QTimer* m_recordingTimer = nullptr; // every 100 ms while recording
    QTimer* m_lengthTimer = nullptr;    // every second while the page is active
    std::uint32_t m_recordingStart = 0;
    bool m_saved = true;
    bool m_refreshing = false;
    HoldSignalChoice m_shown;
};
