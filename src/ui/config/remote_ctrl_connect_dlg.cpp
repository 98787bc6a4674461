/*
 * Runs a remote-control call to a unit over ISDN and logs how it goes. OnConnect stores the
 * number, opens the ISDN link and dials; the unit's events come back through the observer as
 * kRemoteControlNoticeMessage, and OnCommand hands them to OnEvent, which updates buttons, status
 * line and password timer. OnDisconnect hangs up and reopens the unit's own link. The unit can
 * disappear while messages are pumped, so methods fetch it through Unit() and test the life token
 * again after a wait.
 */
#include "ui/config/remote_ctrl_connect_dlg.h"

#include "app/application.h"
#include "app/ui/auto_close.h"
#include "app/ui/kept_file_question.h"
#include "app/ui/string_edit_dlg.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "link/capi_modem.h"
#include "link/comm_interface.h"
#include "ui/config/login_page_check.h"
#include "unit/kpl_base.h"
#include "unit/unit_window_interfaces.h"
#include "unit/unit_window_messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr const char* kCapiSection = "CAPI";
constexpr const char* kNumberChars = "0123456789+-*#";
constexpr const char* kMsnChars = "0123456789";
constexpr std::uint32_t kConnectPauseMs = 100;
constexpr std::uint32_t kHangUpPauseSeconds = 3;

// Shown once per connection for every window of this kind together.
bool g_onlineShown = false;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// QFont keeps its size in pixels or in points, and pixelSize() is -1 for a font set in points, so
// the unit in use is the one that is raised.
void MakeOneUnitTaller(QWidget& edit)
{
    QFont font = edit.font();
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() + 1);
    else
        font.setPointSize(font.pointSize() + 1);
    edit.setFont(font);
}

} // namespace

CRemoteCtrlConnectDlg::CRemoteCtrlConnectDlg(CKplBase& unit, CProfileStorage* settings, platform::WindowHandle parent,
                                             QWidget* parentWidget)
    : CBDialog(kTemplateId, parentWidget),
      m_unit(&unit),
      m_unitAlive(unit.GetLifeToken()),
      m_settings(settings),
      m_saver(settings, KeptFileQuestionBox(this)),
      m_parent(std::move(parent)),
      m_status(new QLabel(this)),
      m_disconnect(new QPushButton(this)),
      m_password(new CFocusEditExCtrl(this)),
      m_close(new QPushButton(this)),
      m_history(new QListWidget(this)),
      m_number(new CFocusEditExCtrl(this)),
      m_connect(new QPushButton(this)),
      m_settingsButton(new QPushButton(this)),
      m_phoneBook(new QPushButton(this))
{
    BindControl(kStatusId, m_status);
    BindControl(kDisconnectId, m_disconnect);
    BindControl(kPasswordId, m_password);
    BindControl(kCloseId, m_close);
    BindControl(kHistoryId, m_history);
    BindControl(kNumberId, m_number);
    BindControl(kConnectId, m_connect);
    BindControl(kSettingsId, m_settingsButton);
    BindControl(kPhoneBookId, m_phoneBook);
    Create(kTemplateId, parentWidget);
}

CRemoteCtrlConnectDlg::~CRemoteCtrlConnectDlg()
{
    // The poster belongs to this window, so the unit has to drop it before the member is
    // destroyed. A unit that is gone needs no call, and m_poster is still null if OnInitDialog
    // found no unit.
    if (CKplBase* const unit = Unit(); unit != nullptr && m_poster)
        unit->RemoveObserver(*m_poster);
}

CKplBase* CRemoteCtrlConnectDlg::Unit() const
{
    // m_unit is a plain pointer that is not reset when the unit dies; only the expired token
    // tells, so other methods go through here instead of reading it.
    return m_unitAlive.expired() ? nullptr : m_unit;
}

bool CRemoteCtrlConnectDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    m_number->SetValidChars(kNumberChars);
    m_password->SetValidChars(kPasswordChars);
    m_password->setMaxLength(kPasswordLimit);
    m_password->setEchoMode(QLineEdit::Password);
    MakeOneUnitTaller(*m_password);
    m_status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // There is no phone book of remote units: the button is shown greyed, so
    // that pressing it never looks as if it did something.
    m_phoneBook->setEnabled(false);
    CKplBase* const unit = Unit();
    if (unit == nullptr)
        return false;
    m_number->setText(Q(GetInterfaceProfileString(kCapiSection, "TelephoneNumber", "", m_settings)));
    m_poster = std::make_unique<RemoteControlNoticePoster>(Handle());
    unit->AddObserver(*m_poster);
    // Running the last known code through OnEvent sets the buttons at once instead of at the next
    // event.
    OnEvent(unit->GetLastRemoteControlCode(), 0);
    return true;
}

std::string CRemoteCtrlConnectDlg::StatusText() const
{
    return m_status->text().toStdString();
}

// The rows come oldest first and leave out the current line, which is still in m_status.
std::vector<std::string> CRemoteCtrlConnectDlg::History() const
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(m_history->count()));
    for (int row = 0; row < m_history->count(); ++row)
        lines.push_back(m_history->item(row)->text().toStdString());
    return lines;
}

QPushButton* CRemoteCtrlConnectDlg::Button(int id) const
{
    return qobject_cast<QPushButton*>(GetDlgItem(id));
}

bool CRemoteCtrlConnectDlg::IsdnCallActive() const
{
    const CKplBase* const unit = Unit();
    CCommInterface* const link = unit != nullptr ? unit->GetLink() : nullptr;
    // A missing unit or link counts as no call, which leaves Connect enabled and Disconnect
    // greyed.
    return link != nullptr && link->GetInterfaceType() == CCommInterface::kIsdn && link->IsConnected() != 0;
}

void CRemoteCtrlConnectDlg::UpdateButtons()
{
    const bool call = IsdnCallActive();
    m_disconnect->setEnabled(call);
    m_connect->setEnabled(!call);
}

void CRemoteCtrlConnectDlg::AddStatusLine(const std::string& text)
{
    // The empty line Connect starts with leaves no blank row behind.
    if (!m_status->text().isEmpty()) {
        // The status field holds the newest line and the list the earlier ones: after "Connection
        // established" and then "Password OK", the first is in the list and the second in the
        // field.
        m_history->addItem(m_status->text());
        m_history->scrollToBottom();
    }
    m_status->setText(Q(text));
}

void CRemoteCtrlConnectDlg::OnEvent(std::uint32_t code, std::uint32_t data)
{
    // Done for each event, also one without text, because the state of the link may have changed.
    UpdateButtons();
    const RemoteControlEventOutcome outcome = RemoteControlEvent(code, data, IsdnCallActive(), g_onlineShown);
    // An empty line is not passed on, because AddStatusLine would move the current text to the
    // history and blank the field.
    if (!outcome.statusLine.empty())
        AddStatusLine(outcome.statusLine);
    if (outcome.stopPasswordTimer)
        StopPasswordTimer();
    if (outcome.startPasswordExchange) {
        // The first password goes out right here and is not counted; up to 10 repeats follow from
        // the timer, so one exchange sends it at most 11 times.
        m_repeat.Start();
        m_timerRunning = SetTimer(kPasswordTimer, PasswordRepeat::kTimerMs);
        if (CKplBase* const unit = Unit())
            unit->ExecutePasswordCommand(m_password->text().toStdString());
    }
}

void CRemoteCtrlConnectDlg::StopPasswordTimer()
{
    KillTimer(kPasswordTimer);
    m_timerRunning = false;
}

void CRemoteCtrlConnectDlg::OnTimer(std::uint32_t id)
{
    if (id != kPasswordTimer)
        return;
    CKplBase* const unit = Unit();
    if (unit == nullptr) {
        StopPasswordTimer();
        return;
    }
    if (m_repeat.OnTick() == PasswordRepeat::Tick::kSendAgain) {
        // The field is read afresh for each repeat, so a password corrected during the exchange
        // goes out with the next tick.
        unit->ExecutePasswordCommand(m_password->text().toStdString());
        return;
    }
    // Reached on the 11th tick, about 5.5 seconds after the exchange began. If the timer were not
    // stopped below, each later tick would add this line and hang up again.
    AddStatusLine("No Password Response from Unit");
    if (CCommInterface* const link = unit->GetLink())
        link->HangUp();
    StopPasswordTimer();
}

void CRemoteCtrlConnectDlg::OnConnect()
{
    CKplBase* const unit = Unit();
    if (unit == nullptr)
        return;
    const std::string number = m_number->text().toStdString();
    const std::string password = m_password->text().toStdString();
    // The empty line first pushes the old status text into the history and the clear then removes
    // it; the other way round the old text would survive as the first history row.
    AddStatusLine("");
    m_history->clear();
    // Local copies, because the messages pumped during the wait can destroy this window, and its
    // members could then no longer be read.
    const std::weak_ptr<const bool> alive = m_unitAlive;
    const platform::WindowHandle self = Handle();
    unit->WaitPumping(0, kConnectPauseMs);
    if (alive.expired() || !self.IsValid())
        return;
    // The number goes into the ISDN link's settings before the link opens, which
    // reads it; opening dials nothing, so the one call carries the password.
    WriteInterfaceProfileString(unit->GetSettingsKey() + kCapiSection, "TelephoneNumber", number, false, m_settings);
    m_saver.Save();
    // The tests run left to right: a failed Connect returns at once, and after a successful one
    // the unit and the window are checked again before either is touched.
    if (!unit->Connect(CCommInterface::kIsdn, m_parent) || alive.expired() || !self.IsValid())
        return;
    // The cast gives null for a null link or one that is not a CCapiModem; nothing is dialled
    // then.
    if (auto* const modem = dynamic_cast<CCapiModem*>(unit->GetLink()))
        modem->DialStoredNumberInBackground(password);
    UpdateButtons();
}

void CRemoteCtrlConnectDlg::OnDisconnect()
{
    CKplBase* const unit = Unit();
    if (unit == nullptr)
        return;
    // Stopped before the wait below, in which a tick could otherwise send the password again after
    // the hang-up.
    StopPasswordTimer();
    if (CCommInterface* const link = unit->GetLink())
        link->HangUp();
    const std::weak_ptr<const bool> alive = m_unitAlive;
    unit->WaitPumping(0, kHangUpPauseSeconds, true);
    if (alive.expired())
        return;
    // The unit's own link comes back; a unit whose own link is ISDN is reached
    // over RS-232 as before the call.
    const int own = unit->GetInterfaceType();
    // A unit whose own link is TCP gets TCP back; a type of 0 or below falls back to RS-232 just
    // as ISDN does.
    unit->Connect(own > 0 && own != CCommInterface::kIsdn ? own : CCommInterface::kRs232, m_parent);
}

void CRemoteCtrlConnectDlg::OnSettings()
{
    CKplBase* const unit = Unit();
    if (unit == nullptr)
        return;
    CStringEditDlg dialog(this);
    dialog.SetInitData(std::string(kProductTitle),
                       {{"MSN", GetInterfaceProfileString(kCapiSection, "MSN", "", m_settings), kMsnLimit, kMsnChars,
                         "", false}});
    // Cancel leaves the stored MSN as it is; after OK, string 0 is the one field handed to the
    // dialog above.
    if (dialog.DoModal() != IDOK)
        return;
    WriteInterfaceProfileString(kCapiSection, "MSN", dialog.GetString(0), false, m_settings);
    m_saver.Save();
}

void CRemoteCtrlConnectDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (id) {
    case kRemoteControlNoticeMessage: {
        // The packed parameter carries the event's code first and its data second, in the order
        // OnEvent takes them.
        const WindowMessageValues values = UnpackWindowMessage(param);
        OnEvent(values.first, values.second);
        return;
    }
    case kConnectId:
        OnConnect();
        return;
    case kDisconnectId:
        OnDisconnect();
        return;
    case kSettingsId:
        OnSettings();
        return;
    case kPhoneBookId:
        // No phone book of remote units exists; the button keeps what was typed.
        return;
    default:
        CBDialog::OnCommand(id, param);
    }
}

void CRemoteCtrlConnectDlg::OnCancel()
{
    // Needed here as well, since OnDisconnect below runs only when the link in use differs in type
    // from the unit's own.
    StopPasswordTimer();
    // A call this window placed still holds the unit: it is ended and the unit
    // gets its own link back before the window goes.
    if (CKplBase* const unit = Unit()) {
        const CCommInterface* const link = unit->GetLink();
        if (link != nullptr && link->GetInterfaceType() != unit->GetInterfaceType())
            OnDisconnect();
    }
    CBDialog::OnCancel();
}

void CRemoteCtrlConnectDlg::keyPressEvent(QKeyEvent* event)
{
    // The window closes only through its Close button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog would close on Escape and press the default button on Enter; accepting the event
        // without the base call stops both.
        event->accept();
        return;
    }
    CBDialog::keyPressEvent(event);
}

void RunRemoteCtrlConnectDlg(CKplBase& unit, CProfileStorage* settings, const platform::WindowHandle& parent)
{
    // The handle passed in is kept for the unit's Connect calls, while the active Qt window
    // becomes the dialog's parent widget.
    CRemoteCtrlConnectDlg dialog(unit, settings, parent, QApplication::activeWindow());
    ScheduleAutoClose(dialog);
    dialog.DoModal();
}
