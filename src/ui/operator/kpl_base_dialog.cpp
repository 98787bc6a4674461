// The unit window base: the unit object's window, its timers and the
// operations every unit window offers.
#include "ui/operator/kpl_base_dialog.h"

#include "app/application.h"
#include "platform/folders.h"
#include "service/ui/pc_file_dialog.h"
#include "ui/operator/pop_up_message_manager_dlg.h"
#include "unit/config_lock_session.h"
#include "unit/firmware_compatibility.h"
#include "unit/qx4.h"
#include "unit/unit_messages.h"
#include "unit/unit_observers.h"
#include "unit/unit_phone_book.h"

#include <QFileDialog>
#include <QString>

namespace {

constexpr unsigned kYesNoQuestion = 36;
constexpr unsigned kExclamation = 48;
constexpr int kIdYes = 6;
constexpr std::uint32_t kSuccessGreen = 0x00D200;
constexpr std::uint32_t kFailureRed = 0x0000D2;
// How long an imported phone book's write to the unit may take at most.
constexpr std::uint32_t kPhoneBookWriteSeconds = 30;

} // namespace

// For a window that owns its unit. The unit is made here but attached only in OnInitDialog, so
// GetUnit gives null until then.
CKplBaseDialog::CKplBaseDialog(unsigned templateId, QWidget* parent, const GuiServices& gui, UnitServices unitServices)
    : CBDialog(templateId, parent), m_gui(gui), m_ownsUnit(true)
{
    m_rescaleForDpi = true;
    // Every unit keeps its messages in its pop-up message history window.
    if (!unitServices.makeMessageHistory)
        unitServices.makeMessageHistory = [] {
            return std::make_unique<CPopUpMessageManagerDlg>();
        };
    m_ownedUnit = std::make_unique<CQx4>(std::move(unitServices));
    m_ownedUnit->CreateDataModel();
}

// For a window onto a unit owned elsewhere: it shows none until SetUnit is called, and its end
// leaves the unit running.
CKplBaseDialog::CKplBaseDialog(unsigned templateId, QWidget* parent, const GuiServices& gui)
    : CBDialog(templateId, parent), m_gui(gui)
{
    m_rescaleForDpi = true;
}

CKplBaseDialog::~CKplBaseDialog()
{
    // Detached first, while the unit still lives, so that the lock session ends and the unit no
    // longer holds this window as an observer when it closes its interface.
    Detach();
    if (m_ownedUnit)
        m_ownedUnit->CloseInterface();
    m_ownedUnit.reset();
    m_stateTimer.Kill();
}

// Null is refused and the present unit stays; to let go of a unit, Detach is the way.
bool CKplBaseDialog::SetUnit(CKplBase* unit)
{
    if (unit == nullptr)
        return false;
    Attach(unit);
    return true;
}

void CKplBaseDialog::UpdateStatus() {}

// m_unit is a plain pointer and may outlive its unit; the life token tells whether it still points
// at one. Go through here instead of reading m_unit, and ask again after anything that runs the
// event loop.
CKplBase* CKplBaseDialog::GetUnit() const
{
    if (m_unit != nullptr && m_unitAlive.expired())
        return nullptr;
    return m_unit;
}

CQx4* CKplBaseDialog::GetQx4() const
{
    return dynamic_cast<CQx4*>(GetUnit());
}

bool CKplBaseDialog::IsKeepAliveRunning() const
{
    return GetUnit() != nullptr && m_lock && m_lock->IsKeepAliveRunning();
}

// The return value tells whether the lock was obtained, `writable` whether the configuration may
// be changed. Both outputs are set on every way out, with an empty holder name when nobody could
// be asked.
bool CKplBaseDialog::AcquireConfigLock(std::string& holderName, bool& writable)
{
    holderName.clear();
    writable = true;
    if (!m_lock || GetUnit() == nullptr) {
        // No product unit: nobody can be asked, so the configuration opens read-only.
        writable = false;
        return false;
    }
    // The wait can outlast this window, so from here on only the local result and the caller's
    // references are used, no member.
    const std::optional<ConfigLockSession::Result> result = m_lock->Acquire();
    if (!result) {
        // This window or its unit went during the wait: touch neither.
        writable = false;
        return false;
    }
    holderName = result->holderName;
    writable = result->writable;
    return result->acquired;
}

void CKplBaseDialog::ReleaseConfigLock()
{
    if (m_lock && GetUnit() != nullptr)
        m_lock->Release();
}

void CKplBaseDialog::ShowFirmwareDownload(int slot, const std::string& file)
{
    if (CKplBase* const unit = GetUnit())
        unit->ShowFirmwareDownloadDlg(Handle(), slot, file);
}

void CKplBaseDialog::CheckFirmwareCompatibility()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    if (!m_ownsUnit) {
        // The main window: the check runs on the unit's own tile, with the tile's flag.
        m_firmwareAsked = true;
        CKplBaseDialog* tile = nullptr;
        unit->GetObservers().TellAll(unit->GetLifeToken(), [&](UnitObserver& observer) {
            auto* const window = dynamic_cast<CKplBaseDialog*>(&observer);
            if (tile == nullptr && window != nullptr && window->OwnsUnit() && window->GetUnit() == unit)
                tile = window;
        });
        // Run after the walk over the observers has ended, because the check's question pumps the
        // event loop and windows may come or go meanwhile.
        if (tile != nullptr)
            tile->RunFirmwareCheck();
        return;
    }
    RunFirmwareCheck();
}

void CKplBaseDialog::RunFirmwareCheck()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr || unit->IsFirmwareDownloadOpen())
        return;
    const FirmwareCheckResult check = CheckUnitFirmware(*unit, platform::ProgramFolder().string());
    // The flag stays unset here, so a later change notice tries the check again.
    if (check.outcome == FirmwareCheckResult::Outcome::NoLimits)
        return;
    // Set before the message is shown: a change notice handled while the question is open would
    // otherwise ask a second time.
    m_firmwareAsked = true;
    if (check.outcome == FirmwareCheckResult::Outcome::OfferFile) {
        // Taken before the question. A window that owns its unit takes it along when it goes, so
        // an expired token also keeps the last step from touching a window that is gone.
        const std::weak_ptr<const bool> alive = unit->GetLifeToken();
        const int answer =
            ShowUnitMessage(FormatFirmwareOfferText(check.fileVersion), kYesNoQuestion, kMessageBackgroundRed);
        if (answer == kIdYes && !alive.expired())
            ShowFirmwareDownload(-1, check.file);
    } else if (check.outcome == FirmwareCheckResult::Outcome::NoFile) {
        ShowUnitMessage(FormatFirmwareLimitsText(check.minimum, check.maximum), kExclamation, kMessageBackgroundRed);
    }
}

bool CKplBaseDialog::OnInitDialog()
{
    CBDialog::OnInitDialog();
    if (m_ownsUnit) {
        SetUnit(m_ownedUnit.get());
        // The unit reports to this window's handle with these two commands, which OnCommand passes
        // on to OnTelegramsQueued and OnUnitChanged.
        m_ownedUnit->SetNotifyTarget(Handle(), CKplBase::kReceivedCommand, CKplBase::kChangedCommand);
    }
    return true;
}

void CKplBaseDialog::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (id) {
    case CKplBase::kReceivedCommand:
        OnTelegramsQueued();
        return;
    case CKplBase::kChangedCommand:
        OnUnitChanged();
        return;
    case kImportPhoneBookCommand:
        OnImportPhoneBook();
        return;
    case kExportPhoneBookCommand:
        OnExportPhoneBook();
        return;
    case kLocaliseUnitCommand:
        OnLocaliseUnit();
        return;
    case kImportSystemConfigCommand:
        OnImportSystemConfig();
        return;
    case kExportSystemConfigCommand:
        OnExportSystemConfig();
        return;
    case kFileSystemCommand:
        if (CKplBase* const unit = GetUnit())
            unit->ShowFileSystemExplorer(Handle());
        return;
    case kRemoteControlCommand:
        if (CKplBase* const unit = GetUnit())
            unit->ShowRemoteCtrlConnectDlg(Handle());
        return;
    default:
        CBDialog::OnCommand(id, param);
    }
}

void CKplBaseDialog::OnTimer(std::uint32_t id)
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr) {
        // The unit shown is gone: its timers have nothing left to do.
        if (m_unit != nullptr)
            Detach();
        return;
    }
    // The unit's file transfers get each timer first; an id they do not claim is compared with the
    // state timer, and what is left goes to the lock session for its keep-alive.
    if (unit->OnFileTransferTimer(static_cast<int>(id)))
        return;
    if (m_stateTimer.IsRunning() && id == m_stateTimer.GetId()) {
        m_stateTimer.Kill(); // one-shot
        UpdateStatus();
    } else if (m_lock) {
        m_lock->OnTimer(id);
    }
}

void CKplBaseDialog::OnTelegramsQueued() {}

// Works off the queued telegrams, then tells whether levels changed and clears that flag. Several
// level telegrams in one batch thus give a single true, and the next call gives false unless new
// levels came in.
bool CKplBaseDialog::DrainTelegramsAndTakeLevels()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return false;
    unit->ProcessReceivedTelegrams();
    if (!unit->GetUpdateObject().IsFlagSet(kFlagLevels))
        return false;
    unit->GetUpdateObject().SetFlag(kFlagLevels, false);
    return true;
}

// Starts the firmware check at most once per online period, then clears the unit's update flags.
// m_firmwareAsked holds the "once": the Forget trigger resets it, so the next period asks anew.
void CKplBaseDialog::OnUnitChanged()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    const std::weak_ptr<const bool> alive = unit->GetLifeToken();
    // A link lost resets the information base, so the software type is unknown
    // by the time its notice arrives: only the check itself needs it, forgetting
    // the question of the last online period must not.
    if (unit->GetUpdateObject().IsFlagSet(kFlagInfoData)) {
        switch (GetFirmwareCheckTrigger(unit->GetConnectionState())) {
        case FirmwareCheckTrigger::Run:
            if (!m_firmwareAsked && RunsQx4Software(*unit))
                CheckFirmwareCompatibility();
            break;
        case FirmwareCheckTrigger::Keep:
            break;
        case FirmwareCheckTrigger::Forget:
            m_firmwareAsked = false;
            break;
        }
    }
    // The check's question pumps the event loop: the unit may be gone since.
    if (alive.expired())
        return;
    // Clears flags 1 to kFlagCount - 1 and leaves flag 0 alone. Code that needs to know what
    // changed must read the flags before this loop runs.
    for (int flag = 1; flag < CUpdateObject::kFlagCount; ++flag)
        unit->GetUpdateObject().SetFlag(flag, false);
}

// Runs in a fixed order: administrator login, file choice, import into the local phone book, write
// to the unit, wait for the write, message, fresh read. A failed login or a cancelled choice ends
// it without a message.
void CKplBaseDialog::OnImportPhoneBook()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr || !unit->CheckAdminLogin(false, Handle()))
        return;
    const std::optional<std::string> path = ChoosePhoneBookFile(false);
    // The window may have been given another unit, or lost its own, while the file dialog was
    // open; the file must not go to a different unit than the one logged in to.
    if (!path || GetUnit() != unit)
        return;
    // Local copies of the handle and the token, so both can still be asked once this window is
    // gone.
    const platform::WindowHandle self = Handle();
    const std::weak_ptr<const bool> alive = unit->GetLifeToken();
    UnitPhoneBook* const book = unit->GetPhoneBook();
    bool imported = false;
    if (book != nullptr && book->ImportTextFile(*path, Handle()) && !alive.expired()) {
        // Imported counts once the unit holds the file: its write must start and complete.
        unit->GetUpdateObject().SetFlag(kFlagPhoneBookWritten, false);
        if (unit->WritePhoneBookFile(*book, UnitPhoneBook::kFileName) == 0)
            imported = unit->WaitPumping(kFlagPhoneBookWritten, kPhoneBookWriteSeconds, true);
    }
    // The wait pumps the event loop: this window or its unit may be gone since.
    if (!self.IsValid() || alive.expired())
        return;
    if (imported)
        ShowUnitMessage("Phone Book successfully imported!", kMessageBoxOk, kSuccessGreen);
    else
        ShowUnitMessage("Phone Book not imported!", kExclamation, kFailureRed);
    // Asked again because the message may have been open for long. The read follows a failed
    // import too, so that the book is fetched from the unit again in either case.
    if (self.IsValid() && !alive.expired())
        unit->ReadPhoneBook();
}

// Writes out the phone book already held for the unit and changes nothing there, so no login is
// asked for.
void CKplBaseDialog::OnExportPhoneBook()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    const std::optional<std::string> path = ChoosePhoneBookFile(true);
    if (!path || GetUnit() != unit)
        return;
    const UnitPhoneBook* const book = unit->GetPhoneBook();
    if (book != nullptr && book->ExportTextFile(*path))
        ShowUnitMessage("Phone Book successfully exported!", kMessageBoxOk, kSuccessGreen);
}

void CKplBaseDialog::OnLocaliseUnit()
{
    if (CKplBase* const unit = GetUnit())
        unit->SendLocaliseUnit();
}

// The timer ends in OnTimer under this id, which stops it and calls UpdateStatus once.
void CKplBaseDialog::OnStateTimerRequest(std::uint32_t id, std::uint32_t milliseconds)
{
    m_stateTimer.Set(id, milliseconds, this);
}

std::optional<std::string> CKplBaseDialog::ChoosePhoneBookFile(bool save)
{
    QFileDialog dialog(this, QString(), QString(), QStringLiteral("Excel Text Files (*.csv)"));
    dialog.setObjectName(QStringLiteral("PhoneBookFileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Added when the operator types no suffix: the preset "TelBook" is saved as "TelBook.csv".
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QStringLiteral("TelBook"));
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    return RunPcFileDialog(dialog);
}

// Goes through the unit's message history. Without a unit nothing is shown and the caller gets the
// default answer for the box type, so it needs no case of its own. The event loop may run
// meanwhile: check the unit again afterwards.
int CKplBaseDialog::ShowUnitMessage(const std::string& text, unsigned boxType, std::uint32_t backgroundColour,
                                    const std::string& caption)
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return UnitMessageHistory::DefaultAnswer(boxType);
    UnitMessage message;
    message.text = text;
    message.caption = caption.empty() ? std::string(kProductTitle) : caption;
    message.boxType = boxType;
    message.parent = Handle();
    message.textColour = kMessageTextWhite;
    message.backgroundColour = backgroundColour;
    return unit->GetMessageHistory().ShowMessage(message);
}

void CKplBaseDialog::Attach(CKplBase* unit)
{
    // Attaching the same unit again changes nothing, so a lock session and its keep-alive go on.
    // After the old unit has gone GetUnit gives null, so a new unit is attached even at the same
    // address.
    if (unit == GetUnit())
        return;
    Detach();
    m_unit = unit;
    m_unitAlive = unit->GetLifeToken();
    unit->AddObserver(*this);
    // Other kinds of unit get no lock session, and AcquireConfigLock then reports read-only.
    if (auto* qx4 = dynamic_cast<CQx4*>(unit))
        m_lock = std::make_unique<ConfigLockSession>(*qx4, *this);
}

void CKplBaseDialog::Detach()
{
    // A claimed lock stays with the unit (it forgets a holder whose claims
    // stop); the keep-alive stops with the session.
    m_lock.reset();
    // A unit that is gone must not be called. With the pointer and token cleared below, a second
    // Detach finds nothing to do.
    if (m_unit != nullptr && !m_unitAlive.expired())
        m_unit->RemoveObserver(*this);
    m_unit = nullptr;
    m_unitAlive.reset();
    m_stateTimer.Kill();
}
