#pragma once
// CHoldSignalDlg: the unit's recorded hold signal, which callers on HOLD hear.
// The operator loads a WAV file (16-bit mono PCM at 8 kHz, converted to A-law),
// sends it to the unit as "C:HOLD.ALW", reads the unit's signal back and
// exports it as a WAV file. The signal is drawn as its waveform.
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "controls/buttons/vex_button.h"
#include "unit/hold_signal_transfer.h"
#include "unit/recorded_hold_signal.h"

#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class CQx4;
class QLabel;

// The waveform of an A-law signal: the range of each column's samples.
class CHoldSignalWaveView : public QWidget {
public:
    explicit CHoldSignalWaveView(QWidget* parent = nullptr) : QWidget(parent) {}
    void SetSignal(const CRecordedHoldSignalBase* signal);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CRecordedHoldSignalBase* m_signal = nullptr;
};

class CHoldSignalDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 379;
    static constexpr int kLoadId = 1001;
    static constexpr int kExportId = 1002;
    static constexpr int kSendId = 1003;
    static constexpr int kReadId = 1004;
    static constexpr int kInfoId = 1005;
    static constexpr int kWaveId = 1006;
    static constexpr int kStatusId = 1007;

    // Chooses a file: to open (save false) or to write (save true); empty: cancelled.
    using FileChooser = std::function<std::filesystem::path(bool save)>;
    // Asks a Yes/No question; true for Yes.
    using Ask = std::function<bool(const std::string& question)>;
    // Shows a message; error marks a failure.
    using Notify = std::function<void(const std::string& text, bool error)>;

    CHoldSignalDlg(const GuiServices& services, CQx4& unit, QWidget* parent = nullptr);
    ~CHoldSignalDlg() override;

    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    void SetAsk(Ask ask) { m_ask = std::move(ask); }
    void SetNotify(Notify notify) { m_notify = std::move(notify); }

    // The signal the dialog holds (loaded, or read from the unit).
    const CRecordedHoldSignalBase& GetSignal() const { return m_signal; }
    // The last outcome shown in the status line.
    const std::string& GetStatusText() const { return m_status; }
    CVexButton& Button(int id);

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnCancel() override;

private:
    void LoadWav();
    void ExportWav();
    void SendToUnit();
    void ReadFromUnit();
    // A send or read runs on while the window keeps Close; the poll hears its end.
    void StartTransfer(int started, bool reading, const std::string& text);
    void OnTransferPoll();
    void SetTransferring(bool busy);
    void ShowSignal();
    void SetStatus(const std::string& text, bool error);

    GuiServices m_services;
    CQx4& m_unit;
    CRecordedHoldSignalBase m_signal;
    CVexButton m_load;
    CVexButton m_export;
    CVexButton m_send;
    CVexButton m_read;
    CVexButton m_close;
    CHoldSignalWaveView m_wave;
    QLabel* m_info = nullptr;
    QLabel* m_statusLine = nullptr;
    std::string m_status;
    std::unique_ptr<HoldSignalTransferRun> m_transfer;
    QTimer m_poll;
    bool m_reading = false;
    FileChooser m_chooser;
    Ask m_ask;
    Notify m_notify;
};
