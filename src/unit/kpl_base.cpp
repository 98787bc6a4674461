#include "unit/kpl_base.h"

#include "link/comm_interface.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_window_messages.h"
#include "util/try_make.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

} // namespace

CKplBase::CKplBase(CProfileStorage* settings)
    : m_settings(settings), m_messages(std::make_unique<UnitMessageHistory>())
{
    m_hardwareInformation.SetUnit(this);
}

CKplBase::~CKplBase()
{
    // Waits and drains still running further up the stack must not touch this object again.
    for (const auto& wait : m_waits)
        wait->unitGone = true;
    m_alive.reset();
    // A transfer handler further up the stack may still hold the transfers:
    // they must not reach this object any more.
    if (m_fileTransfers)
        m_fileTransfers->DetachUnit();
    if (m_link)
        m_link->Close();
    ReleaseDataModel();
    CloseRecordLogfileDlg();
}

// ---- data model ----

bool CKplBase::CreateDataModel()
{
    if (!m_infoBase)
        m_infoBase = TryMake<CBasicInformationBase>();
    if (!m_configBase)
        m_configBase = TryMake<CBasicConfigurationBase>(kConfigurationId);
    if (!m_phoneBook) {
        try {
            m_phoneBook = CreateUnitPhoneBook();
        } catch (const std::bad_alloc&) {
        }
    }
    if (!m_configStorage)
        m_configStorage = TryMake<CConfigStorage<CQx4ConfigBase>>();
    m_alarms.Attach(m_infoBase.get(), m_configBase.get());
    for (auto* container : {&m_ttl, &m_dhd, &m_ember}) {
        if (!*container)
            *container = TryMake<CTtlProcessingContainer>();
    }
    m_lines.Attach(this);
    return true;
}

void CKplBase::ReleaseDataModel()
{
    // A listener may unregister itself while it detaches.
    const std::vector<LevelMeterListener*> listeners = m_levelListeners;
    for (LevelMeterListener* listener : listeners)
        listener->DetachFromUnit();
    // The alarm model must not keep pointers to the bases deleted here.
    m_alarms.Attach(nullptr, nullptr);
    m_infoBase.reset();
    m_configBase.reset();
    m_phoneBook.reset();
    m_configStorage.reset();
    m_ttl.reset();
    m_dhd.reset();
    m_ember.reset();
}

void CKplBase::ResetOnDisconnect()
{
    if (m_configStorage)
        m_configStorage->Clear();
}

bool CKplBase::IsConfigFile(std::string_view drive, std::string_view extension) const
{
    return EqualsNoCase(drive, "A") && EqualsNoCase(extension, "CFG");
}

void CKplBase::ResetInfoBase()
{
    if (m_infoBase)
        m_infoBase->ResetAll();
}

void CKplBase::SetMessageHistory(std::unique_ptr<UnitMessageHistory> history)
{
    if (history)
        m_messages = std::move(history);
}

void CKplBase::SetRights(bool administrator, bool user)
{
    m_administratorRights = administrator;
    m_userRights = user;
}

// ---- windows that follow the unit ----

void CKplBase::SetRecordLogfileWindow(std::unique_ptr<RecordLogfileWindow> window)
{
    m_recordLogfile = std::move(window);
}

void CKplBase::CloseRecordLogfileDlg()
{
    m_recordLogfile.reset();
}

void CKplBase::RegisterLevelMeterListener(LevelMeterListener* listener)
{
    if (listener != nullptr && std::find(m_levelListeners.begin(), m_levelListeners.end(), listener) ==
                                   m_levelListeners.end())
        m_levelListeners.push_back(listener);
}

void CKplBase::UnregisterLevelMeterListener(LevelMeterListener* listener)
{
    std::erase(m_levelListeners, listener);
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
