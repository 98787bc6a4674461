/*
 * Lets an operator start and stop a unit's SIP log, set its user filter, and save or view the
 * recorded file. The log state is not kept here: a SipLogRecording is built on the unit for each
 * action, and UpdateControls derives the buttons and texts from it. Commands are sent without
 * waiting; AwaitAnswers notes them, and OnConsoleText later matches the unit's output against them
 * to show a refusal. The unit can vanish while the window lives, so it is reached through Unit(),
 * which checks a life token. The holder at the end owns the dialog on the unit's behalf.
 */
#include "service/ui/record_logfile_dlg.h"

#include "app/ui/desktop_open.h"
#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "platform/format.h"
#include "platform/gui/utf8_text.h"
#include "service/sip_log_recording.h"
#include "unit/kpl_base.h"
#include "util/field_excerpt.h"
#include "util/nothing_opens_text.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <ctime>

using platform::gui::Utf8;

namespace {

constexpr const char* kCueText = "No SIP User filter active";
// Pairs of label and pattern split by bars, as handed to an installed chooser; the Qt dialog gets
// its own filter text in ChooseSaveFile.
constexpr const char* kSaveFilter = "SIP Log Files (*.LOG)|*.LOG||";
constexpr const char* kSaveExtension = "LOG";
constexpr platform::gui::COLORREF kWhite = 0xFFFFFF;
constexpr platform::gui::COLORREF kSuccessGreen = 0x006400;

std::tm LocalTimeNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // Writes into the caller's own struct, where localtime would return a shared buffer.
    localtime_r(&now, &local);
    return local;
}

} // namespace

// The controls are children of the dialog, so Qt deletes them with it. The temporary folder ends
// in a separator because ViewLogfile appends the file name directly.
CRecordLogfileDlg::CRecordLogfileDlg(QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_state(new QLabel(this)),
      m_filter(new QLineEdit(this)),
      m_start(new QPushButton(this)),
      m_stop(new QPushButton(this)),
      m_register(new QPushButton(this)),
      m_save(new QPushButton(this)),
      m_view(new QPushButton(this)),
      m_temporaryFolder(QDir::toNativeSeparators(QDir::tempPath() + QLatin1Char('/')).toStdString())
{
    BindControl(kStateId, m_state);
    BindControl(kFilterId, m_filter);
    BindControl(kStartLoggingId, m_start);
    BindControl(kStopLoggingId, m_stop);
    BindControl(kStartRegisteringId, m_register);
    BindControl(kSaveLogfileId, m_save);
    BindControl(kViewLogfileId, m_view);
}

CKplBase* CRecordLogfileDlg::Unit() const
{
    // The raw pointer is handed out only while the unit's token lives; after that callers get null
    // and do nothing with the unit.
    return m_unitAlive.expired() ? nullptr : m_unit;
}

QPushButton* CRecordLogfileDlg::Button(int id) const
{
    switch (id) {
    case kStartLoggingId:
        return m_start;
    case kStopLoggingId:
        return m_stop;
    case kStartRegisteringId:
        return m_register;
    case kSaveLogfileId:
        return m_save;
    case kViewLogfileId:
        return m_view;
    default: // OK and Close
        return qobject_cast<QPushButton*>(GetDlgItem(id));
    }
}

// Stores the unit and its token before creating the window, because OnInitDialog fetches the unit
// through Unit() and hides the window if there is none. The window is created once; later calls
// bring the existing one to the front.
bool CRecordLogfileDlg::Show(CKplBase* unit)
{
    m_unit = unit;
    m_unitAlive = unit != nullptr ? unit->GetLifeToken() : std::weak_ptr<const bool>();
    if (unit == nullptr)
        return false;
    if (!HasHandle() && !Create(kTemplateId, parentWidget()))
        return false;
    show();
    raise();
    activateWindow();
    return true;
}

bool CRecordLogfileDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    CKplBase* const unit = Unit();
    if (unit == nullptr) {
        hide();
        return false;
    }
    // Any commands this sends are awaited like those of the buttons, so a refusal of them shows in
    // the state line too.
    AwaitAnswers(siplog::SipLogRecording(*unit).SendServiceCommandIfNeeded());
    m_filter->setPlaceholderText(QString::fromLatin1(kCueText));
    QObject::connect(m_filter, &QLineEdit::editingFinished, this, [this] { OnFilterEdited(); });
    UpdateControls();
    return true;
}

void CRecordLogfileDlg::UpdateControls()
{
    CKplBase* const unit = Unit();
    if (unit == nullptr) {
        setWindowTitle(Utf8(siplog::WindowCaption({})));
        return;
    }
    const siplog::SipLogRecording recording(*unit);
    const bool logging = recording.IsLogging();
    const bool present = recording.IsLogFilePresent();
    setWindowTitle(Utf8(siplog::WindowCaption(recording.UnitName())));
    m_state->setText(Utf8(siplog::StateText(logging, m_refusal)));
    m_filter->setEnabled(!logging);
    // A refresh can come while the operator is typing; the stored filter must not overwrite the
    // unfinished text. OnFilterEdited stores it when editing ends.
    if (!m_filter->hasFocus())
        m_filter->setText(Utf8(recording.Filter()));
    m_start->setEnabled(!logging);
    m_stop->setEnabled(logging);
    m_register->setEnabled(true);
    // Saving and viewing need a finished log: one that is present and no longer running.
    m_save->setEnabled(!logging && present);
    m_view->setEnabled(!logging && present);
}

void CRecordLogfileDlg::AwaitAnswers(const std::vector<std::string>& commands)
{
    // When nothing was sent there is no new answer to wait for, so an earlier refusal stays on
    // show. New commands clear it.
    if (commands.empty())
        return;
    m_answers.Expect(commands);
    m_refusal.clear();
}

void CRecordLogfileDlg::OnConsoleText(const std::string& text)
{
    // Commands go out without waiting; the answers tell whether the unit took them.
    std::string refusal = m_answers.Take(text);
    if (refusal.empty())
        return;
    // Kept in a member because UpdateControls rebuilds the state line on each refresh.
    m_refusal = std::move(refusal);
    UpdateControls();
}

void CRecordLogfileDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (id) {
    case kStartLoggingId:
        StartLogging();
        return;
    case kStopLoggingId:
        StopLogging();
        return;
    case kStartRegisteringId:
        StartRegistering();
        return;
    case kSaveLogfileId:
        SaveLogfile();
        return;
    case kViewLogfileId:
        ViewLogfile();
        return;
    default:
        CBDialog::OnCommand(id, param);
    }
}

void CRecordLogfileDlg::StartLogging()
{
    // Passes the text in the field itself, so starting does not depend on the filter having been
    // stored first.
    if (CKplBase* unit = Unit())
        AwaitAnswers(siplog::SipLogRecording(*unit).StartLogging(m_filter->text().toStdString()));
    UpdateControls();
}

void CRecordLogfileDlg::StopLogging()
{
    if (CKplBase* unit = Unit())
        AwaitAnswers(siplog::SipLogRecording(*unit).StopLogging());
    UpdateControls();
}

void CRecordLogfileDlg::StartRegistering()
{
    if (CKplBase* unit = Unit())
        AwaitAnswers(siplog::SipLogRecording(*unit).StartRegistering());
}

void CRecordLogfileDlg::OnFilterEdited()
{
    if (CKplBase* unit = Unit())
        siplog::SipLogRecording(*unit).StoreFilter(m_filter->text().toStdString());
}

// Used before a copy is made, so that the log is not copied while it still runs.
void CRecordLogfileDlg::StopLoggingIfRunning()
{
    CKplBase* const unit = Unit();
    if (unit == nullptr)
        return;
    siplog::SipLogRecording recording(*unit);
    if (recording.IsLogging())
        AwaitAnswers(recording.StopLogging());
}

std::optional<std::string> CRecordLogfileDlg::ChooseSaveFile(const std::string& defaultName) const
{
    // An installed chooser replaces the file dialog completely and gets the bar-separated filter
    // and the extension.
    if (m_chooseSaveFile)
        return m_chooseSaveFile(defaultName, kSaveFilter, kSaveExtension);
    // The method is const, but Qt wants a non-const parent widget.
    QFileDialog dialog(const_cast<CRecordLogfileDlg*>(this), QString(), Utf8(defaultName),
                       QStringLiteral("SIP Log Files (*.LOG)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromLatin1(kSaveExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

void CRecordLogfileDlg::SaveLogfile()
{
    CKplBase* const unit = Unit();
    if (unit == nullptr)
        return;
    // The file dialog runs its own event loop, in which the unit may be destroyed or Show may give
    // this window another unit. This copy of the token stays tied to the unit taken above.
    const std::weak_ptr<const bool> alive = m_unitAlive;
    const std::string name = siplog::LogFileBaseName(siplog::SipLogRecording(*unit).UnitName(), LocalTimeNow());
    const std::optional<std::string> path = ChooseSaveFile(name);
    if (!path || path->empty() || alive.expired())
        return;
    // The save button is enabled only while no log runs, but logging may have begun while the file
    // dialog was open.
    StopLoggingIfRunning();
    // The first test must come before *unit is used, as stopping the log may have taken time for
    // events; the last one drops the message if the unit went away during the copy.
    if (alive.expired() || !siplog::SipLogRecording(*unit).CopyLogFileTo(*path) || alive.expired())
        return; // the copy has said why
    // The copy runs without a window of its own: where the log went is said here.
    RtfAppMessageBox(platform::Format("The SIP log was saved as\n%s", QuotableText(*path)), MB_OK, this, kWhite,
                     kSuccessGreen);
}

void CRecordLogfileDlg::ViewLogfile()
{
    CKplBase* const unit = Unit();
    if (unit == nullptr)
        return;
    siplog::SipLogRecording recording(*unit);
    // With the temporary folder "/tmp/" and a base name "x" this gives "/tmp/x.txt".
    const std::string path = m_temporaryFolder + siplog::LogFileBaseName(recording.UnitName(), LocalTimeNow()) + ".txt";
    StopLoggingIfRunning();
    if (!recording.CopyLogFileTo(path))
        return;
    // Nothing may open it (no opener installed, or one that fails): the operator
    // is told where the copy is.
    if (!m_openFile)
        OpenWithDesktop(path, this);
    else if (!m_openFile(path))
        RtfAppMessageBox(NothingOpensText(path), MB_OK | MB_ICONEXCLAMATION, this, kErrorTextColour, kErrorBackColour);
}

void CRecordLogfileDlg::OnOK()
{
    CloseWindow();
}

void CRecordLogfileDlg::OnCancel()
{
    CloseWindow();
}

// Stops the log, hides the window and tells the unit last, since the unit may then let go of the
// holder that owns this dialog. The commands of this stop are not awaited, as the window that
// would show a refusal is closing.
void CRecordLogfileDlg::CloseWindow()
{
    CKplBase* const unit = Unit();
    // The log stops whether or not it runs.
    if (unit != nullptr)
        siplog::SipLogRecording(*unit).StopLogging();
    hide();
    if (unit != nullptr)
        unit->CloseRecordLogfileDlg();
}

// ---- the window as the unit holds it ----

RecordLogfileWindowHolder::RecordLogfileWindowHolder() : m_dialog(new CRecordLogfileDlg) {}

// The dialog is deleted later, from the event loop, because the holder may be destroyed from
// within one of the dialog's own methods, such as CloseWindow, which must still be able to return.
RecordLogfileWindowHolder::~RecordLogfileWindowHolder()
{
    m_dialog->hide();
    m_dialog->deleteLater();
}

bool RecordLogfileWindowHolder::Show(CKplBase* unit)
{
    return m_dialog->Show(unit);
}

// The dialog object exists from the start, but it has a window only once Show has created one.
bool RecordLogfileWindowHolder::HasWindow() const
{
    return m_dialog->HasHandle();
}

void RecordLogfileWindowHolder::UpdateControls()
{
    m_dialog->UpdateControls();
}

void RecordLogfileWindowHolder::OnConsoleText(const std::string& text)
{
    // Console text that arrives before the window was created is dropped.
    if (HasWindow())
        m_dialog->OnConsoleText(text);
}

// The unit is not needed yet; the dialog receives it with Show.
std::unique_ptr<RecordLogfileWindow> CreateRecordLogfileWindow(CKplBase&)
{
    return std::make_unique<RecordLogfileWindowHolder>();
}
