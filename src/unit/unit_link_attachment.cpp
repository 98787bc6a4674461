// UnitLinkAttachment: opening, attaching and closing the unit's link.
#include "unit/unit_link_attachment.h"

#include "link/capi_modem.h"
#include "link/comm_interface.h"
#include "link/tcp_interface.h"
#include "link/udp_interface.h"
#include "link/v24.h"
#include "platform/format.h"
#include "registers/update_object.h"
#include "unit/kpl_base.h"
#include "unit/line_call_state.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_messages.h"
#include "unit/unit_observers.h"
#include "unit/unit_synchronisation.h"
#include "unit/unit_window_interfaces.h"

#include <new>

namespace {

// Resuming the link's threads stops once they run; a transport that never
// reports a count of 0 is not asked for ever.
constexpr int kMaxResumeCalls = 64;

constexpr const char* kIsdnUnavailableMessage = "The ISDN link could not be created.";

// Why the ISDN link's CAPI application did not register, from its last error.
std::string IsdnRegistrationFailure(unsigned lastError)
{
    switch (lastError) {
    case 1:
        return "ISDN: no CAPI driver is installed; the unit cannot be dialled.";
    case 2:
        return "ISDN: no ISDN controller is installed; the unit cannot be dialled.";
    default:
        return platform::Format("ISDN: the CAPI registration failed (error 0x%04X); the unit cannot be dialled.",
                                lastError);
    }
}

} // namespace

UnitLinkAttachment::UnitLinkAttachment(CKplBase& unit) : m_unit(unit) {}

UnitLinkAttachment::~UnitLinkAttachment() = default;

std::unique_ptr<CCommInterface> UnitLinkAttachment::CreateTransport(int interfaceType, CProfileStorage* settings)
{
    switch (interfaceType) {
    case CCommInterface::kIsdn: {
        return std::make_unique<CCapiModem>(settings);
    }
    case CCommInterface::kTcp: {
        auto link = std::make_unique<CTcpInterface>();
        link->SetProfileStorage(settings);
        return link;
    }
    case CCommInterface::kUdp: {
        auto link = std::make_unique<CUdpInterface>();
        link->SetProfileStorage(settings);
        return link;
    }
    default:
        return std::make_unique<CV24>(settings);
    }
}

bool UnitLinkAttachment::Connect(int interfaceType, platform::WindowHandle parentWindow, std::string_view settingsKey)
{
    m_settingsKey = settingsKey;
    return Connect(interfaceType, std::move(parentWindow));
}

bool UnitLinkAttachment::Connect(int interfaceType, platform::WindowHandle parentWindow)
{
    CloseInterface();
    m_parentWindow = parentWindow;

    std::unique_ptr<CCommInterface> created;
    try {
        created = m_unit.CreateLink(interfaceType);
    } catch (const std::bad_alloc&) {
    }
    if (!created) {
        if (interfaceType == CCommInterface::kIsdn) {
            m_unit.GetLog().Write(std::string(kIsdnUnavailableMessage) + "\n", CUnitLog::kUnitNotice);
            m_unit.ShowMessage(kIsdnUnavailableMessage, kMessageBoxOk, parentWindow, kMessageTextWhite,
                               kMessageBackgroundRed);
        }
        return false;
    }
    CCommInterface* const link = created.get();
    m_link = std::move(created);

    // Opening a TCP link pumps the event loop: the unit may be gone, or its
    // link closed or replaced by then.
    const std::weak_ptr<const bool> alive = m_unit.GetLifeToken();
    OpenLink(*link, interfaceType, parentWindow);
    if (alive.expired() || m_link.get() != link)
        return false;

    if (m_interfaceType < 0)
        m_interfaceType = interfaceType;
    AttachLinkToWindow();
    if (alive.expired() || m_link.get() != link)
        return false;
    return link->IsOpen();
}

bool UnitLinkAttachment::OpenLink(CCommInterface& link, int interfaceType, platform::WindowHandle parentWindow)
{
    CProfileStorage* const settings = m_unit.GetSettings();
    switch (interfaceType) {
    case CCommInterface::kIsdn: {
        link.Open(m_settingsKey + "CAPI");
        if (const CCapi* capi = link.GetCapi(); capi != nullptr && !capi->IsRegistered()) {
            const std::string text = IsdnRegistrationFailure(capi->GetLastError());
            m_unit.GetLog().Write(text + "\n", CUnitLog::kUnitNotice);
            // The message is modal: the unit, or its link, may be gone once it is answered.
            const std::weak_ptr<const bool> alive = m_unit.GetLifeToken();
            m_unit.ShowMessage(text, kMessageBoxOk, parentWindow, kMessageTextWhite, kMessageBackgroundRed);
            if (alive.expired() || m_link.get() != &link)
                return false;
        }
        // The link stays idle: the remote-control window places the call.
        return link.IsOpen();
    }
    case CCommInterface::kTcp: {
        const std::string section = m_settingsKey + "TCPIP";
        UnitLinkWindows* const windows = m_unit.GetObservers().FindLinkWindows();
        if (auto* tcp = dynamic_cast<CTcpInterface*>(&link); tcp != nullptr && windows != nullptr) {
            m_noConnectionWindow = windows->CreateNoConnectionWindow(parentWindow);
            tcp->SetNoConnectionWindow(m_noConnectionWindow.get());
        }
        const std::string address = GetInterfaceProfileString(section, "Address", "", settings);
        if (windows != nullptr)
            windows->ShowConnectingBox(platform::Format("\n\nConnecting %s   ...\n", address), parentWindow);
        const std::weak_ptr<const bool> alive = m_unit.GetLifeToken();
        m_unit.WaitPumping(0, 100);
        if (alive.expired())
            return false;
        const bool open = m_link.get() == &link && link.Open(section);
        // The windows may have left the unit while it waited.
        if (UnitLinkWindows* const still = m_unit.GetObservers().FindLinkWindows())
            still->HideConnectingBox();
        return open;
    }
    case CCommInterface::kUdp: {
        if (link.Open(m_settingsKey + "UDP"))
            return true;
        const auto* udp = dynamic_cast<const CIpLink*>(&link);
        m_unit.ShowMessage(platform::Format("UDP Port %d could not be opend!\nMaybe it is used by another application.",
                                            udp != nullptr ? udp->GetLocalPort() : 0),
                           kMessageBoxOk, parentWindow, kMessageTextWhite, kMessageBackgroundRed);
        return false;
    }
    default: {
        if (link.Open(m_settingsKey + "RS232"))
            return true;
        const auto* v24 = dynamic_cast<const CV24*>(&link);
        m_unit.ShowMessage(PortOpenFailureMessage(v24 != nullptr ? v24->GetPortName() : std::string()), kMessageBoxOk,
                           parentWindow, kMessageTextWhite, kMessageBackgroundRed);
        return false;
    }
    }
}

void UnitLinkAttachment::CloseInterface()
{
    if (m_link) {
        m_link->Close();
        m_link.reset();
    }
    // The link referred to it until it was closed.
    m_noConnectionWindow.reset();
    m_unit.m_sync->SetNoConnection();
    // Transfers cannot go on without the link; left running, their timers would
    // start the synchronisation again on a closed unit.
    if (m_unit.m_fileTransfers)
        m_unit.m_fileTransfers->Protocol().AbortAll(kFtpSystemNotResponding);
}

void UnitLinkAttachment::ResetLinkState()
{
    if (m_link)
        m_link->SetOpen(false);
    m_unit.m_sync->SetNoConnection();
}

bool UnitLinkAttachment::SetNotifyTarget(platform::WindowHandle window, std::uint32_t receivedId,
                                         std::uint32_t changedId)
{
    m_notifyWindow = std::move(window);
    m_receivedId = receivedId;
    m_changedId = changedId;
    return true;
}

bool UnitLinkAttachment::AttachLinkToWindow()
{
    if (!m_link)
        return false;
    m_link->SetNotifyWindow(m_notifyWindow, m_receivedId);
    for (int i = 0; i < kMaxResumeCalls && m_link->SuspendThreads(false) > 0; ++i) {}
    // UDP and TCP links run their threads from Open on: what they delivered
    // before the window was set (the link-up notice, on a fast link) posted no
    // notice, and the link may stay quiet after it. A drain takes it now; what
    // comes after SetNotifyWindow posts its own notice.
    if (m_link->GetReceivedCount() > 0)
        PostReceivedNotice();
    m_unit.ResetInfoBase();
    m_unit.GetUpdateObject().SetFlag(kFlagLines, true);
    const std::weak_ptr<const bool> alive = m_unit.GetLifeToken();
    m_unit.GetLines().Update();
    if (alive.expired())
        return true;
    m_unit.NotifyWindow();
    return true;
}

bool UnitLinkAttachment::DetachLinkFromWindow()
{
    if (!m_link)
        return false;
    m_link->SetNotifyWindow(platform::WindowHandle(), 0);
    return true;
}

bool UnitLinkAttachment::PostChangedNotice() const
{
    if (!m_notifyWindow || m_changedId == 0)
        return false;
    return m_notifyWindow.PostCommand(m_changedId);
}

void UnitLinkAttachment::PostReceivedNotice() const
{
    if (m_notifyWindow && m_receivedId != 0)
        m_notifyWindow.PostCommand(m_receivedId);
}

bool UnitLinkAttachment::IsIsdnLink() const
{
    return m_link && m_link->GetInterfaceType() == CCommInterface::kIsdn;
}
