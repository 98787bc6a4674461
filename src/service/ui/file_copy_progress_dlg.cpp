/*
 * Copies one file between the PC and the unit in a modal window and tells how it ended. Run
 * creates the window; OnInitDialog starts the transfer or, while the unit is already moving that
 * file, retries by timer. BeginTransfer sets the progress watch before StartWrite or StartRead,
 * and the messages then run through OnProgress to OnEnded, where a watchdog also ends a silent
 * transfer. OnEnded pumps the event loop while it waits, so the unit can vanish in the middle, and
 * its life token is tested again after each wait.
 */
#include "service/ui/file_copy_progress_dlg.h"

#include "app/ui/rtf_message_box.h"
#include "platform/format.h"
#include "platform/gui/utf8_text.h"
#include "platform/pc_file.h"
#include "platform/tick.h"
#include "platform/window.h"
#include "service/file_explorer_rules.h"
#include "unit/file_system_info.h"
#include "unit/file_transfer_protocol.h"
#include "unit/kpl_base.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>
#include <utility>
#include <vector>

using platform::gui::Utf8;

namespace {

constexpr int kFileSystemListingFlag = 5;
constexpr long kExpectedSizeUnlisted = 1000;
constexpr long kResultSystemNotResponding = 5;
constexpr unsigned kYesNo = 4;
constexpr int kAnswerYes = 6;
constexpr platform::gui::COLORREF kSuccessBack = 0x006400; // RGB 0, 100, 0

} // namespace

CFileCopyProgressDlg::CFileCopyProgressDlg(CKplBase& unit, QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_unit(unit),
      m_unitAlive(unit.GetLifeToken()),
      m_text(new QLabel(this)),
      m_progress(new QProgressBar(this)),
      m_button(new QPushButton(this))
{
    BindControl(kTextId, m_text);
    BindControl(kProgressId, m_progress);
    BindControl(IDCANCEL, m_button);
}

CFileCopyProgressDlg::~CFileCopyProgressDlg()
{
    // The progress callback captures this window, so it has to be withdrawn before the window is
    // gone.
    StopWatching();
}

int CFileCopyProgressDlg::Run()
{
    if (!Create(kTemplateId, parentWidget()))
        return IDCANCEL;
    // The reason was already shown while the window was being created. Entering the modal loop now
    // would leave a window open for a copy that never started.
    if (m_startFailed)
        return IDCANCEL;
    return exec();
}

void CFileCopyProgressDlg::SetFiles(std::string source, std::string target)
{
    m_source = std::move(source);
    m_target = std::move(target);
}

std::uint32_t CFileCopyProgressDlg::Now() const
{
    return m_tick ? m_tick() : platform::GetTickCount();
}

void CFileCopyProgressDlg::StopWatching()
{
    // m_unit is a reference and must not be used once the unit is gone; there is then nothing left
    // to withdraw. Calling this again is harmless, as it only clears the watch, and several paths
    // do so.
    if (m_unitAlive.expired())
        return;
    m_unit.GetFileTransfers().WatchProgress({}, {});
    m_unit.SetProgressWindow({}, {});
}

bool CFileCopyProgressDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    m_text->setWordWrap(false);
    // The text starts at the top left of its place, as the template's left-aligned
    // static text does, so the "Copy file" and "to" lines stay above their paths.
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_button->setText(QStringLiteral("Cancel"));
    if (m_options.loadingText)
        m_text->setText(Utf8(platform::Format("\n\n\tLoading %s file ...\n", CopyDisplayName(m_target))));
    else
        m_text->setText(
            Utf8(platform::Format("Copy file\n\t%s\nto\n\t%s", CopyDisplayName(m_source), CopyDisplayName(m_target))));

    if (UnitFileBusy()) {
        // Its progress would be taken for this copy's: nothing is watched yet.
        m_waitingForStart = true;
        m_waitStart = Now();
        // Ticks until OnTimer starts the copy or gives up, or until the user cancels.
        SetTimer(kStartRetryTimerId, kStartRetryMs);
        return true;
    }
    m_startFailed = !BeginTransfer();
    return true;
}

bool CFileCopyProgressDlg::UnitFileBusy() const
{
    // The name on the unit's side: the target when writing, the source when reading. The watch and
    // the aborts choose it the same way, so all of them mean the same transfer.
    const std::string& name = m_options.pcToUnit ? m_target : m_source;
    // An empty name does not count as busy, so the copy goes on to its start, which reports the
    // bad name at once instead of after a wait.
    return !m_unitAlive.expired() && !name.empty() &&
           (m_unit.IsTransferName(name) || m_unit.GetFileTransfers().Manager().IsFileInTransfer(name));
}

bool CFileCopyProgressDlg::BeginTransfer()
{
    const std::string watched = m_options.pcToUnit ? m_target : m_source;
    // The watch is set before the start so that a report sent during it is not lost. A start that
    // fails takes the watch out again.
    m_unit.SetProgressWindow(Handle(), watched);
    m_unit.GetFileTransfers().WatchProgress(watched, [this](std::uint32_t message, int wParam, long lParam) {
        OnProgress(message, wParam, lParam);
    });

    if (!(m_options.pcToUnit ? StartWrite() : StartRead())) {
        StopWatching();
        return false;
    }
    SetTimer(kWatchdogTimerId, kWatchdogMs);
    // Silence is counted from the successful start until the first progress message arrives.
    m_lastActivity = Now();
    return true;
}

void CFileCopyProgressDlg::ShowStartError(const std::string& text)
{
    // A message handler, when set, takes the place of the boxes here and in the reports at the
    // end.
    if (m_messages) {
        m_messages(text, 0x30);
        return;
    }
    const std::string title = CKplBase::GetApplicationTitle();
    if (m_options.quietErrors)
        RtfMessageBoxEx(text, std::string_view(title), 0, 0x30, this);
    else
        RtfMessageBox(text, std::string_view(title), 0x30, this);
}

bool CFileCopyProgressDlg::StartWrite()
{
    if (m_target.empty()) {
        ShowStartError("Invalid target name!");
        return false;
    }
    // The checks go from the cheap to the costly: the file is read only once the
    // unit can take it.
    const platform::PcFileCheck source = platform::CheckPcFile(m_source);
    if (!source.Ok()) {
        ShowStartError(source.Refused() ? source.message : "Can't open source file");
        return false;
    }
    const CFileSystemInfo& listing = m_unit.GetFileSystemInfo();
    // The drive is the first character of the unit's file name. Going through unsigned char keeps
    // a byte above 0x7F from being sign-extended: 0xE9 stays 0xE9 and does not become 0xFFE9.
    const auto drive = static_cast<char16_t>(static_cast<unsigned char>(m_target.front()));
    if (!listing.HasDrive(drive)) {
        ShowStartError("Invalid target drive!");
        return false;
    }
    // A negative count of free bytes is taken as 0, as it would turn into a huge number in the
    // unsigned comparison. A file of exactly the free size still passes.
    if (static_cast<std::uintmax_t>(std::max(0, listing.GetBytesFree(drive))) < source.size) {
        ShowStartError("Not enough space on target drive!");
        return false;
    }
    std::vector<std::uint8_t> data;
    try {
        const platform::PcFileRead read = platform::ReadPcFile(m_source, platform::kUnitCopyFile, data);
        if (!read.Ok()) {
            ShowStartError(read.Refused() ? read.message : "Can't open source file");
            return false;
        }
    } catch (const std::bad_alloc&) {
        ShowStartError("memory allocation failed");
        return false;
    }
    m_progress->setRange(0, 100);
    // Set before the call, because a report that came during it may already clear the flag, and
    // setting it afterwards would undo that. A negative result takes it back.
    m_running = true;
    const int result = m_unit.WriteUnitFile(m_target, 0, false, data.data(), data.size());
    if (result < 0) {
        m_running = false;
        ShowStartError(platform::Format("Can't start file Download for %s\nError code: %s", m_target,
                                        FormatUnitErrorText(result)));
        return false;
    }
    return true;
}

bool CFileCopyProgressDlg::StartRead()
{
    if (m_target.empty()) {
        ShowStartError("Invalid target name!");
        return false;
    }
    const CFileSystemInfo& listing = m_unit.GetFileSystemInfo();
    if (m_source.empty() || !listing.HasDrive(static_cast<char16_t>(static_cast<unsigned char>(m_source.front())))) {
        ShowStartError("Invalid source drive!");
        return false;
    }
    if (!m_options.loadingText) {
        // The PC file itself is written only when the whole file arrived; here
        // only what is at the path and whether the folder takes a file are
        // looked at, the old file stays. A folder, a pipe or a device there is
        // refused before the unit's file is transferred for nothing.
        if (const std::optional<std::string> refusal = ChosenPcTargetRefusal(m_target)) {
            ShowStartError(*refusal);
            return false;
        }
    }
    const int size = listing.GetFileSize(m_source);
    // A listed file keeps its size, even 0. Any other gets the stand-by value 1000, so that the
    // bar has a range to move in.
    m_expectedSize = size >= 0 && listing.FileExists(m_source) ? size : kExpectedSizeUnlisted;
    m_progress->setRange(0, static_cast<int>(m_expectedSize));
    m_running = true;
    const int result = m_unit.ReadUnitFile(m_source);
    if (result < 0) {
        m_running = false;
        ShowStartError(platform::Format("Can't start file Upload\nError code: %s", FormatUnitErrorText(result)));
        return false;
    }
    return true;
}

void CFileCopyProgressDlg::OnProgress(std::uint32_t message, int wParam, long lParam)
{
    if (message == kFtpProgressMessage) {
        // Every progress message counts as a sign of life for the watchdog, whatever its wParam.
        m_lastActivity = Now();
        // With wParam 2 the value is a percentage; with 1 it is measured against m_expectedSize.
        // If 5000 is expected, 2500 puts the bar in the middle.
        if (wParam == 2) {
            m_progress->setRange(0, 100);
            m_progress->setValue(static_cast<int>(std::clamp(lParam, 0L, 100L)));
            if (lParam >= 100) {
                // From here the watchdog no longer acts and closing the window aborts nothing.
                // Whether the copy succeeded is still decided by the finished message.
                m_running = false;
                m_button->setText(QStringLiteral("Close"));
            }
        } else if (wParam == 1) {
            // The value can pass the end of the bar: for an unlisted file with the range 1000, a
            // value of 1500 is shown as 1000.
            m_progress->setValue(static_cast<int>(std::clamp(lParam, 0L, static_cast<long>(m_progress->maximum()))));
            if (lParam >= m_expectedSize) {
                m_running = false;
                m_button->setText(QStringLiteral("Close"));
            }
        }
        return;
    }
    if (message == kFtpFinishedMessage)
        OnEnded(wParam, lParam);
}

void CFileCopyProgressDlg::OnEnded(int wParam, long result)
{
    // A transfer ends once. The waits below pump the event loop, in which the
    // unit's repeated answer to the end (its reply to a resent FINISH) or the
    // transfer's own end notice would end it again, each with its own box: the
    // watch stops here, before any wait.
    if (m_ended)
        return;
    m_ended = true;
    KillTimer(kWatchdogTimerId);
    StopWatching();
    // Only 1 stands for a transfer that ran to its end, and even then a result other than 0 is a
    // failure, reported below once the listing has been read again.
    if (wParam != 1) {
        ShowFailure(GetFtpResultName(static_cast<int>(result)));
        return;
    }
    const std::weak_ptr<const bool> alive = m_unitAlive;
    // The flag is lowered before the listing is requested, so that the wait ends on the new
    // listing and not on an earlier one.
    m_unit.GetUpdateObject().SetFlag(kFileSystemListingFlag, false);
    m_unit.ReadFileSystemInfo();
    m_unit.WaitPumping(kFileSystemListingFlag, 1, true);
    if (alive.expired())
        return;
    m_running = false;
    if (result != 0) {
        ShowFailure(GetFtpResultName(static_cast<int>(result)));
        return;
    }
    if (!m_options.pcToUnit && m_receivedFileSaved) {
        // The unit's read completes after its end is reported: wait for the PC's write.
        platform::PumpFor(kSaveWait, [this] { return m_receivedFileSaved().has_value(); });
        if (alive.expired())
            return;
        // No answer from the PC's write within the wait counts as error -1, so only a reported 0
        // is a success.
        if (const int error = m_receivedFileSaved().value_or(-1); error != 0) {
            ShowFailure(PcTargetRefusal(false, m_target, error));
            return;
        }
    }
    StopWatching();
    // A quiet copy shows no success box. The timer closes the window after a second through
    // OnCancel, which returns IDOK because m_running is already false.
    if (m_options.quiet) {
        if (!HasTimer(kCloseTimerId))
            SetTimer(kCloseTimerId, 1000);
        return;
    }
    const std::string title = CKplBase::GetApplicationTitle();
    if (m_options.offerReset) {
        const std::string question = "File transfer successful!\n\nDo you want to reset the system?";
        const int answer =
            m_messages ? m_messages(question, kYesNo) : RtfMessageBox(question, std::string_view(title), kYesNo, this);
        // The unit can disappear while the question is open, so the token is tested again before
        // the command is sent.
        if (answer == kAnswerYes && !alive.expired())
            m_unit.SendStringCommand("res");
    } else if (const std::string text =
                   CopySucceededText(m_options.pcToUnit, m_target, m_receivedFileNote ? m_receivedFileNote() : "");
               m_messages) {
        m_messages(text, 0x40);
    } else {
        RtfMessageBox(text, std::string_view(title), 0x40, this, 0xFFFFFF, kSuccessBack);
    }
    done(IDOK);
}

void CFileCopyProgressDlg::ShowFailure(const std::string& reason)
{
    const std::string text = platform::Format("File transfer failed!\n\n%s", reason);
    const std::string title = CKplBase::GetApplicationTitle();
    if (m_options.quiet) {
        if (m_messages)
            m_messages(text, 0);
        else
            RtfMessageBoxEx(text, std::string_view(title), 5, 0, this);
        // A timer already running is left alone, so that its second does not start over.
        if (!HasTimer(kCloseTimerId))
            SetTimer(kCloseTimerId, 1000);
        return;
    }
    StopWatching();
    if (m_messages)
        m_messages(text, 0x10);
    else
        RtfMessageBox(text, std::string_view(title), 0x10, this, kErrorTextColour, kErrorBackColour);
    done(IDOK);
}

void CFileCopyProgressDlg::OnTimer(std::uint32_t id)
{
    if (id == kCloseTimerId) {
        KillTimer(kCloseTimerId);
        OnCancel();
        return;
    }
    if (id == kStartRetryTimerId) {
        // Nothing is left to wait for, and the window ends as cancelled without touching the unit.
        if (m_unitAlive.expired()) {
            KillTimer(kStartRetryTimerId);
            m_waitingForStart = false;
            done(IDCANCEL);
            return;
        }
        // After the limit the copy is tried anyway, and says why it cannot start.
        if (UnitFileBusy() && Now() - m_waitStart <= kSilenceLimitMs)
            return;
        // The timer is stopped before the start, which may open an error box; a tick in that box's
        // event loop would otherwise start the copy a second time.
        KillTimer(kStartRetryTimerId);
        m_waitingForStart = false;
        if (!BeginTransfer())
            done(IDCANCEL);
        return;
    }
    // Acts only while data is still expected and only when the silence is longer than the limit,
    // not equal to it.
    if (id == kWatchdogTimerId && m_running && Now() - m_lastActivity > kSilenceLimitMs) {
        m_unit.AbortTransferOfFile(m_options.pcToUnit ? m_target : m_source);
        // Takes the same way out as an end reported by the unit; the 2 marks it as a failure and
        // the result supplies the reason shown.
        OnEnded(2, kResultSystemNotResponding);
        return;
    }
    CBDialog::OnTimer(id);
}

void CFileCopyProgressDlg::OnCancel()
{
    KillTimer(kWatchdogTimerId);
    KillTimer(kCloseTimerId);
    KillTimer(kStartRetryTimerId);
    // A copy that still waited for its start ends as cancelled and leaves the
    // program's own transfer of the file alone.
    const bool wasWaiting = std::exchange(m_waitingForStart, false);
    // Remembered before the flag is cleared, since both the abort and the return value depend on
    // it.
    const bool wasRunning = m_running;
    StopWatching();
    if (!m_unitAlive.expired()) {
        // The watch is already withdrawn here, so a notice caused by the abort does not come back
        // into OnEnded.
        if (wasRunning)
            m_unit.AbortTransferOfFile(m_options.pcToUnit ? m_target : m_source);
        m_unit.ReadFileSystemInfo();
    }
    m_running = false;
    // A copy that was under way or still waiting gives IDCANCEL. Once the transfer is over the
    // same button reads "Close" and gives IDOK.
    done(wasRunning || wasWaiting ? IDCANCEL : IDOK);
}
