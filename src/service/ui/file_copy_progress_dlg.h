#pragma once
// CFileCopyProgressDlg: runs one copy between a PC file and a unit file through
// the unit's file transfer, shows its progress and reports its end. A write
// (PC to unit) reads the PC file and sends it; a read (unit to PC) asks the
// unit for the file, whose data whoever holds the read (the explorer) writes;
// the copy counts as successful only when that write succeeded too. A copy
// without progress for 10 s is aborted and reported as failed.
#include "app/ui/b_dialog.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CKplBase;
class QLabel;
class QProgressBar;
class QPushButton;

class CFileCopyProgressDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 611;
    static constexpr int kTextId = 760;
    static constexpr int kProgressId = 766;
    static constexpr std::uint32_t kCloseTimerId = 1;
    static constexpr std::uint32_t kWatchdogTimerId = 5;
    static constexpr std::uint32_t kWatchdogMs = 1000;
    static constexpr std::uint32_t kSilenceLimitMs = 10000;
    // While the program itself still reads or writes the same unit file (the
    // presets are read again after every change of the unit's files), the copy
    // waits for it, looking this often, at most kSilenceLimitMs.
    static constexpr std::uint32_t kStartRetryTimerId = 6;
    static constexpr std::uint32_t kStartRetryMs = 100;
    // How long the end of a read waits for its data to be written on the PC.
    static constexpr std::chrono::milliseconds kSaveWait{10000};

    struct Options {
        bool pcToUnit = true;     // a write; a read otherwise
        bool loadingText = false; // "Loading %s file ..." and no PC file made in advance
        bool quiet = false;       // no success box; the window closes itself after the end
        bool offerReset = false;  // after a successful copy, offer to reset the unit
        bool quietErrors = false; // start errors in the box without fading
    };

    explicit CFileCopyProgressDlg(CKplBase& unit, QWidget* parent = nullptr);
    ~CFileCopyProgressDlg() override;

    void SetOptions(const Options& options) { m_options = options; }
    void SetFiles(std::string source, std::string target);
    // A read's data is written by another when the unit's read completes: it
    // tells how that write ended, 0 when it succeeded, else the system's error
    // number (nothing while it has not happened yet).
    void SetReceivedFileCheck(std::function<std::optional<int>()> check) { m_receivedFileSaved = std::move(check); }
    // What that write could not keep of the file it replaced (platform::WriteChosenFile),
    // said after the success; empty when it kept everything.
    void SetReceivedFileNote(std::function<std::string()> note) { m_receivedFileNote = std::move(note); }
    // Where its boxes go: (text, type) -> the answer; the program's message boxes when unset.
    using MessageBoxRunner = std::function<int(const std::string& text, unsigned type)>;
    void SetMessageBoxRunner(MessageBoxRunner runner) { m_messages = std::move(runner); }
    // The millisecond tick the watchdog reads (tests step it).
    void SetTickSource(std::function<std::uint32_t()> tick) { m_tick = std::move(tick); }

    // Builds the window, starts the copy and runs modally: IDOK or IDCANCEL
    // (at once when the copy cannot start, after its message).
    int Run();

    bool IsRunning() const { return m_running; }
    QProgressBar& Progress() const { return *m_progress; }
    QLabel& Text() const { return *m_text; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {} // Enter does nothing
    void OnCancel() override;
    void OnTimer(std::uint32_t id) override;

private:
    // Watches the file's progress and starts the transfer; false after the
    // message when it cannot start.
    bool BeginTransfer();
    bool UnitFileBusy() const;
    bool StartWrite();
    bool StartRead();
    void OnProgress(std::uint32_t message, int wParam, long lParam);
    void OnEnded(int wParam, long result);
    void ShowFailure(const std::string& reason);
    void ShowStartError(const std::string& text);
    void StopWatching();
    std::uint32_t Now() const;

    CKplBase& m_unit;
    std::weak_ptr<const bool> m_unitAlive;
    Options m_options;
    std::string m_source;
    std::string m_target;
    std::function<std::optional<int>()> m_receivedFileSaved;
    std::function<std::string()> m_receivedFileNote;
    std::function<std::uint32_t()> m_tick;
    MessageBoxRunner m_messages;
    QLabel* m_text;
    QProgressBar* m_progress;
    QPushButton* m_button;
    bool m_running = false;
    bool m_ended = false; // the transfer has ended: later notices of it are no second end
    bool m_startFailed = false;
    bool m_waitingForStart = false;
    std::uint32_t m_waitStart = 0;
    long m_expectedSize = 0;
    std::uint32_t m_lastActivity = 0;
};
