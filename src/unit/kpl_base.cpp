// CKplBase: construction and end of the unit object, its data model, its
// parts and the observers that follow it.
#include "unit/kpl_base.h"

#include "link/comm_interface.h"
#include "link/telegram.h"
#include "platform/format.h"
#include "registers/basic_configuration_base.h"
#include "registers/basic_information_base.h"
#include "registers/pcb_base.h"
#include "registers/qx4_config_base.h"
#include "unit/config_storage.h"
#include "unit/line_call_state.h"
#include "unit/ttl_processing_container.h"
#include "unit/unit_commands.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_link_attachment.h"
#include "unit/unit_messages.h"
#include "unit/unit_observers.h"
#include "unit/unit_phone_book.h"
#include "unit/unit_register_writes.h"
#include "unit/unit_services.h"
#include "unit/unit_synchronisation.h"
#include "unit/unit_telegram_dispatch.h"
#include "unit/unit_waits.h"
#include "unit/unit_window_interfaces.h"
#include "util/try_make.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Folds ASCII letters only, whatever the locale. The sizes are compared first because std::equal
// reads as many characters from b as a has.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// A missing factory and a factory that returns null both lead to the plain history, so m_messages
// is never null after construction.
std::unique_ptr<UnitMessageHistory> MakeMessageHistory(const UnitServices& services)
{
    if (services.makeMessageHistory) {
        if (auto history = services.makeMessageHistory())
            return history;
    }
    return std::make_unique<UnitMessageHistory>();
}

} // namespace

CKplBase::CKplBase() : CKplBase(UnitServices{}) {}

// Members are built in the order of their declaration, so m_services exists when
// MakeMessageHistory reads it; the parameter has been moved from by then. The collaborators
// receive *this while the object is still being built: members declared after them, such as
// m_alive and m_lines, do not exist yet, so the collaborators' constructors must not use them.
CKplBase::CKplBase(UnitServices services)
    : m_services(std::make_unique<const UnitServices>(std::move(services))),
      m_waits(std::make_unique<UnitWaits>()),
      m_observers(std::make_unique<UnitObservers>()),
      m_linkAttachment(std::make_unique<UnitLinkAttachment>(*this)),
      m_dispatch(std::make_unique<UnitTelegramDispatch>(*this)),
      m_sync(std::make_unique<UnitSynchronisation>(*this)),
      m_commands(std::make_unique<UnitCommands>(*this)),
      m_registerWrites(std::make_unique<UnitRegisterWrites>(*this)),
      m_messages(MakeMessageHistory(*m_services)),
      m_mainBoard(std::make_unique<CPcbBase>(kMainBoardCode)),
      m_slotBoard(std::make_unique<CPcbBase>(0)),
      m_lines(std::make_unique<CLineCallStateSet>())
{
    m_hardwareInformation.SetUnit(this);
}

// The order matters: waits and token holders learn of the end before the link and the data model
// go. The virtual ReleaseDataModel called here is this class's own, since any derived part has
// already been destroyed; a derived class must clean up its own additions in its own destructor.
CKplBase::~CKplBase()
{
    // Waits and drains still running further up the stack must not touch this object again.
    m_waits->UnitGone();
    m_alive.reset();
    // A transfer handler further up the stack may still hold the transfers:
    // they must not reach this object any more.
    if (m_fileTransfers)
        m_fileTransfers->DetachUnit();
    if (CCommInterface* const link = GetLink())
        link->Close();
    ReleaseDataModel();
    // Comes after ReleaseDataModel, so that an adopted window still hears of the release before it
    // is deleted. With m_alive already reset, no change notice goes out.
    CloseRecordLogfileDlg();
    // The dialog observer is declared after m_observers and so destroyed before it; removing it
    // here keeps the registry from holding a dead entry.
    if (m_firmwareDialog)
        m_observers->Remove(*m_firmwareDialog);
}

// ---- data model ----

bool CKplBase::CreateDataModel()
{
    // Only empty members are filled, so a derived class can put in its own bases before it calls
    // this, and a repeated call keeps what exists.
    if (!m_infoBase)
        m_infoBase = TryMake<CBasicInformationBase>();
    if (!m_configBase)
        m_configBase = TryMake<CBasicConfigurationBase>(kConfigurationId);
    // Running out of memory here leaves the phone book null while the rest of the model is still
    // built, so users of GetPhoneBook must allow for null even after a true result.
    if (!m_phoneBook) {
        try {
            m_phoneBook = CreateUnitPhoneBook(m_services->makePhoneBook);
        } catch (const std::bad_alloc&) {
        }
    }
    if (!m_configStorage)
        m_configStorage = TryMake<CConfigStorage<CQx4ConfigBase>>();
    // The alarm model gets plain pointers, so this must follow the creation of both bases, and
    // whoever replaces a base later must attach again.
    m_alarms.Attach(m_infoBase.get(), m_configBase.get());
    // The loop runs over the addresses of the three members, so the assignment fills the members
    // themselves and not copies.
    for (auto* container : {&m_ttl, &m_dhd, &m_ember}) {
        if (!*container)
            *container = TryMake<CTtlProcessingContainer>();
    }
    m_lines->Attach(this);
    return true;
}

void CKplBase::ReleaseDataModel()
{
    // Told even while the unit is being destroyed (its life token is gone then).
    const auto keep = std::make_shared<const bool>(true);
    // In the destructor m_alive is already empty, and a weak pointer made from it would count as
    // expired at once; the local token takes its place for this one round. Otherwise the real
    // token is passed, which expires if an observer destroys the unit.
    m_observers->TellAll(m_alive ? std::weak_ptr<const bool>(m_alive) : std::weak_ptr<const bool>(keep),
                         [](UnitObserver& observer) { observer.OnDataModelReleased(); });
    // The alarm model must not keep pointers to the bases deleted here.
    m_alarms.Attach(nullptr, nullptr);
    // From here the getters of these parts return null until CreateDataModel runs again; the
    // lines, the boards and the message history stay.
    m_infoBase.reset();
    m_configBase.reset();
    m_phoneBook.reset();
    m_configStorage.reset();
    m_ttl.reset();
    m_dhd.reset();
    m_ember.reset();
}

void CKplBase::ResetForSync()
{
    m_sync->ResetForSync();
}

void CKplBase::ResetOnDisconnect()
{
    if (m_configStorage)
        m_configStorage->Clear();
}

bool CKplBase::IsConfigFile(std::string_view drive, std::string_view extension) const
{
    // "a" with "cfg" matches, "A:" does not: the drive comes without its colon.
    return EqualsNoCase(drive, "A") && EqualsNoCase(extension, "CFG");
}

void CKplBase::ResetInfoBase()
{
    // The object itself is kept, so the pointer the alarm model holds stays valid.
    if (m_infoBase)
        m_infoBase->ResetAll();
}

// ---- parts ----

UnitMessageHistory& CKplBase::GetMessageHistory()
{
    return *m_messages;
}

void CKplBase::SetMessageHistory(std::unique_ptr<UnitMessageHistory> history)
{
    // Ignoring null keeps GetMessageHistory free to dereference. A real replacement deletes the
    // old history, so references obtained earlier must not be used afterwards.
    if (history)
        m_messages = std::move(history);
}

void CKplBase::SetRights(bool administrator, bool user)
{
    m_administratorRights = administrator;
    m_userRights = user;
}

CProfileStorage* CKplBase::GetSettings() const
{
    return m_services->settings;
}

std::uint32_t CKplBase::GetBoardHardwareType() const
{
    return m_sync->GetBoardHardwareType();
}

int CKplBase::ShowMessage(const std::string& text, unsigned boxType, platform::WindowHandle parent,
                          std::uint32_t textColour, std::uint32_t backgroundColour)
{
    UnitMessage message;
    message.text = text;
    message.boxType = boxType;
    message.parent = std::move(parent);
    message.textColour = textColour;
    message.backgroundColour = backgroundColour;
    return m_messages->ShowMessage(message);
}

void CKplBase::LogMalformedTelegram(const CBasicTelegram& telegram, std::string_view why)
{
    m_log.Write(platform::Format("Telegram dropped (type 0x%02X, %d bytes): %s\n", telegram.GetType(),
                                 telegram.GetReadableLength(), why),
                CUnitLog::kUnitNotice);
}

// ---- windows and listeners that follow the unit ----

void CKplBase::AddObserver(UnitObserver& observer)
{
    m_observers->Add(observer);
}

void CKplBase::RemoveObserver(UnitObserver& observer)
{
    m_observers->Remove(observer);
}

void CKplBase::AdoptObserver(std::unique_ptr<UnitObserver> observer)
{
    m_observers->Adopt(std::move(observer));
}

RecordLogfileWindow* CKplBase::GetRecordLogfileWindow() const
{
    // Looked up by type each time instead of being kept in a member, so no pointer is left behind
    // once the window is released.
    return m_observers->FindAdopted<RecordLogfileWindow>();
}

bool CKplBase::ShowRecordLogfileDlg()
{
    RecordLogfileWindow* window = GetRecordLogfileWindow();
    if (window == nullptr) {
        if (!m_services->dialogs.createRecordLogfileWindow)
            return false;
        std::unique_ptr<RecordLogfileWindow> created = m_services->dialogs.createRecordLogfileWindow(*this);
        if (!created)
            return false;
        // Taken before the move, which leaves created empty.
        window = created.get();
        AdoptObserver(std::move(created));
    }
    const bool shown = window->Show(this);
    // Set before the notice, so that the flag is already up when the unit window handles it. Both
    // happen on every call that has a window, even if it was open before or Show returned false.
    m_update.SetFlag(kRecordLogfileFlag, true);
    NotifyWindow();
    return shown;
}

void CKplBase::CloseRecordLogfileDlg()
{
    // Has to be read before the release, after which the lookup finds no window.
    const bool open = GetRecordLogfileWindow() != nullptr;
    m_observers->ReleaseAdopted();
    // Not while the unit itself goes away.
    if (open && m_alive) {
        m_update.SetFlag(kRecordLogfileFlag, true);
        NotifyWindow();
    }
}

void CKplBase::PostRemoteControlNotice(std::uint32_t code, std::uint32_t value)
{
    // The code and the value are captured by copy, so the lambda needs nothing of this object
    // while the observers run.
    m_observers->TellAll(m_alive,
                         [code, value](UnitObserver& observer) { observer.OnRemoteControlNotice(code, value); });
}
