#pragma once
// CSystemMonitorDlg2: the modeless "System Monitor" of the main window. It
// shows the live state of one unit in a grid of named cells: the system and
// application alarms with their counters, DSP load and temperature, the
// Ethernet link of LAN 1 with its data rates and DHCP state, the IP jitter of
// a chosen line, the IP audio streams, the connected Ember+ consumers,
// remote-light clients and PCs, who holds the configuration dialog and when
// the counters were last reset. Everything comes from the unit object's
// information and configuration bases; it sends only the counter resets, the
// jitter line choice and the S0 log deletion. The main window gives it the
// selected unit and calls RefreshValues on every unit-changed notice; closing
// hides it. The layout is built in system_monitor_layout.cpp, the right-hand
// blocks refreshed in system_monitor_network.cpp.
#include "app/ui/b_dialog.h"
#include "controls/buttons/image_list.h"
#include "controls/lists/vex_grid.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class CEasyComboBox;
class CKplBase;
class QCheckBox;
class QPushButton;
struct AlarmRowFacts;
struct NetworkBlockFacts;

class CSystemMonitorDlg2 : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 365;
    static constexpr int kGridId = 1609;
    static constexpr int kAlarmCounterResetId = 801;
    static constexpr int kCounterResetId = 1184;
    static constexpr int kDeleteS0LogId = 778;
    static constexpr int kAudioMonitorId = 802;
    static constexpr int kSipStateMonitorId = 803;
    static constexpr int kJitterLineId = 1744;
    static constexpr std::array<int, 3> kIsdnLayerIds{791, 792, 793};
    static constexpr int kLedBitmapId = 10127;
    static constexpr int kLedMaskId = 10126;

    explicit CSystemMonitorDlg2(QWidget* parent = nullptr);
    ~CSystemMonitorDlg2() override;

    // What a main window does on 40058: makes its monitor on first use (owned
    // by `monitor`, a window of `owner`), hands it the unit and opens it.
    static void OpenFor(std::unique_ptr<CSystemMonitorDlg2>& monitor, CKplBase& unit, QWidget* owner);

    // Remembers the unit (null: none), creates the window when it does not
    // exist yet and sets the title from the unit's name. The window stays as
    // it is (shown or hidden).
    void Show(CKplBase* unit);
    // The operator opens the monitor: shown, brought to the top, refreshed,
    // and moved onto a screen when it lies outside all of them.
    void Open();
    // Refreshes every cell from the unit; nothing without a unit or window.
    void RefreshValues();

    CKplBase* GetUnit() const;
    CVexGrid& Grid() { return m_grid; }
    QPushButton& AlarmCounterResetButton() const { return *m_counterReset; }
    QPushButton& CloseButton() const { return *m_close; }
    QPushButton& CounterResetButton() const { return *m_counterResetTime; }
    QPushButton& DeleteS0LogButton() const { return *m_deleteS0Log; }
    QPushButton& AudioMonitorButton() const { return *m_audioMonitor; }
    QPushButton& SipStateMonitorButton() const { return *m_sipMonitor; }
    CEasyComboBox& JitterLineCombo() const { return *m_jitterLine; }
    QCheckBox& IsdnLayerCheck(std::size_t n) const { return *m_isdnLayers.at(n); }

    // The questions and error texts of the S0 log deletion go here when set
    // (tests); else to the message box. Returns the answer (6 Yes).
    using MessageBoxRunner = std::function<int(const std::string& text, unsigned type)>;
    void SetMessageBoxRunner(MessageBoxRunner runner) { m_messages = std::move(runner); }
    // What opens the audio-interface and SIP state monitors; their buttons are
    // greyed until an opener is handed in.
    void SetSubMonitorOpeners(std::function<void()> audioInterface, std::function<void()> sipState);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    void BuildImages();
    void BuildGrid();
    void BuildLanBlock();
    void BuildJitterBlock();
    void BuildStreamBlock();
    void BuildClientBlock(const char* title, const char* titleName, const char* cellFormat, int lines,
                          const char* separatorName);
    void BuildPcBlock();
    void BuildServiceBlock();
    void AddTitleLine(const char* text, const char* name = nullptr);
    void AddSeparatorLine(const char* name);
    void AddAlarmRow(int alarm, const char* extraName);
    void AddAlarmRowPair(int a, int b);
    void AddLabelledValue(const char* label, const char* name);
    int AddButtonLine(std::initializer_list<std::pair<QWidget*, const char*>> windows);
    void UpdateAlarmRow(int alarm, int pendingImage, bool enabled);
    void SetAlarmRowEnabled(int alarm, bool enable);
    // Whether the line holding the cell changed between shown and hidden.
    bool ShowLineOf(const std::string& cellName, bool show);
    void RefreshAlarms(CKplBase& unit, const AlarmRowFacts& facts, bool& linesChanged);
    void RefreshSystemState(CKplBase& unit);
    void RefreshLan(CKplBase& unit, int lanInterfaces, bool& linesChanged);
    void RefreshJitter(const NetworkBlockFacts& facts, bool& linesChanged);
    void RefreshStreams(const NetworkBlockFacts& facts, bool& linesChanged);
    void RefreshClients(const NetworkBlockFacts& facts, bool& linesChanged);
    void RefreshPcs(const NetworkBlockFacts& facts, bool& linesChanged);
    void UpdateTitle();
    // Sizes the window to the grid's shown lines.
    void FitToLines();
    CKplBase* UnitForCounterReset();
    void ResetAlarmCounters();
    void ResetLanCounters();
    void DeleteS0Log();
    void SendJitterLine();
    int Message(const std::string& text, unsigned type);

    CVexGrid m_grid;
    QPushButton* m_counterReset;
    QPushButton* m_close;
    QPushButton* m_counterResetTime;
    QPushButton* m_deleteS0Log;
    QPushButton* m_audioMonitor;
    QPushButton* m_sipMonitor;
    CEasyComboBox* m_jitterLine;
    std::array<QCheckBox*, 3> m_isdnLayers{};
    MessageBoxRunner m_messages;
    std::function<void()> m_openAudioMonitor;
    std::function<void()> m_openSipMonitor;
    std::unique_ptr<controls::ImageList> m_leds;
    CKplBase* m_unit = nullptr;
    std::weak_ptr<const bool> m_unitAlive;
    int m_ledList = -1;
    int m_titleFont = -1;
    int m_valueFont = -1;
};
