// CKplBase: opening, attaching and closing the unit's link.
#include "unit/kpl_base.h"

#include "link/comm_interface.h"
#include "link/tcp_interface.h"
#include "link/udp_interface.h"
#include "link/v24.h"
#include "platform/format.h"
#include "registers/update_object.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"

#include <new>

namespace {

// Resuming the link's threads stops once they run; a transport that never
// reports a count of 0 is not asked for ever.
constexpr int kMaxResumeCalls = 64;

constexpr const char* kIsdnUnavailableMessage = "The ISDN link is not available in this version of the program.";

} // namespace

std::unique_ptr<CCommInterface> CKplBase::CreateLink(int interfaceType)
{
    switch (interfaceType) {
    case CCommInterface::kIsdn:
        return nullptr; // no CAPI transport in this build
    case CCommInterface::kTcp: {
        auto link = std::make_unique<CTcpInterface>();
        link->SetProfileStorage(m_settings);
        return link;
    }
    case CCommInterface::kUdp: {
        auto link = std::make_unique<CUdpInterface>();
        link->SetProfileStorage(m_settings);
        return link;
    }
    default:
        return std::make_unique<CV24>(m_settings);
    }
}

bool CKplBase::Connect(int interfaceType, platform::WindowHandle parentWindow, std::string_view settingsKey)
{
    m_settingsKey = settingsKey;
    return Connect(interfaceType, std::move(parentWindow));
}

bool CKplBase::Connect(int interfaceType, platform::WindowHandle parentWindow)
{
    CloseInterface();
    m_parentWindow = parentWindow;

    std::unique_ptr<CCommInterface> created;
    try {
        created = CreateLink(interfaceType);
    } catch (const std::bad_alloc&) {
    }
    if (!created) {
        if (interfaceType == CCommInterface::kIsdn) {
            m_log.Write(std::string(kIsdnUnavailableMessage) + "\n", CUnitLog::kUnitNotice);
            ShowMessage(kIsdnUnavailableMessage, kMessageBoxOk, parentWindow, kMessageTextWhite,
                        kMessageBackgroundRed);
        }
        return false;
    }
    CCommInterface* const link = created.get();
    m_link = std::move(created);

    const std::weak_ptr<const bool> alive = m_alive;
    OpenLink(*link, interfaceType, parentWindow);
    // Opening a TCP link pumps the event loop: the unit may be gone, or its
    // link closed or replaced by then.
    if (alive.expired() || m_link.get() != link)
        return false;

    if (m_interfaceType < 0)
        m_interfaceType = interfaceType;
    AttachLinkToWindow();
    if (alive.expired() || m_link.get() != link)
        return false;
    return link->IsOpen();
}

bool CKplBase::OpenLink(CCommInterface& link, int interfaceType, platform::WindowHandle parentWindow)
{
    switch (interfaceType) {
    case CCommInterface::kIsdn:
        link.Open(m_settingsKey + "CAPI");
        return link.IsOpen();
    case CCommInterface::kTcp: {
        const std::string section = m_settingsKey + "TCPIP";
        UnitLinkWindows* const windows = m_linkWindows;
        if (auto* tcp = dynamic_cast<CTcpInterface*>(&link); tcp != nullptr && windows != nullptr) {
            m_noConnectionWindow = windows->CreateNoConnectionWindow(parentWindow);
            tcp->SetNoConnectionWindow(m_noConnectionWindow.get());
        }
        const std::string address = GetInterfaceProfileString(section, "Address", "", m_settings);
        if (windows != nullptr)
            windows->ShowConnectingBox(platform::Format("\n\nConnecting %s   ...\n", address), parentWindow);
        const std::weak_ptr<const bool> alive = m_alive;
        WaitPumping(0, 100);
        if (alive.expired())
            return false;
        const bool open = m_link.get() == &link && link.Open(section);
        if (m_linkWindows != nullptr)
            m_linkWindows->HideConnectingBox();
        return open;
    }
    case CCommInterface::kUdp: {
        if (link.Open(m_settingsKey + "UDP"))
            return true;
        const auto* udp = dynamic_cast<const CIpLink*>(&link);
        ShowMessage(platform::Format("UDP Port %d could not be opend!\nMaybe it is used by another application.",
                                     udp != nullptr ? udp->GetLocalPort() : 0),
                    kMessageBoxOk, parentWindow, kMessageTextWhite, kMessageBackgroundRed);
        return false;
    }
    default: {
        if (link.Open(m_settingsKey + "RS232"))
            return true;
        const auto* v24 = dynamic_cast<const CV24*>(&link);
        ShowMessage(PortOpenFailureMessage(v24 != nullptr ? v24->GetPortName() : std::string()), kMessageBoxOk,
                    parentWindow, kMessageTextWhite, kMessageBackgroundRed);
        return false;
    }
    }
}

void CKplBase::CloseInterface()
{
    if (m_link) {
        m_link->Close();
        m_link.reset();
    }
    // The link referred to it until it was closed.
    m_noConnectionWindow.reset();
    m_connectionState = kStateNoConnection;
    // Transfers cannot go on without the link; left running, their timers would
    // start the synchronisation again on a closed unit.
    if (m_fileTransfers)
        m_fileTransfers->Protocol().AbortAll(kFtpSystemNotResponding);
}

void CKplBase::ResetLinkState()
{
    if (m_link)
        m_link->SetOpen(false);
    m_connectionState = kStateNoConnection;
}

bool CKplBase::SetNotifyTarget(platform::WindowHandle window, std::uint32_t receivedId, std::uint32_t changedId)
{
    m_notifyWindow = std::move(window);
    m_receivedId = receivedId;
    m_changedId = changedId;
    return true;
}

bool CKplBase::AttachLinkToWindow()
{
    if (!m_link)
        return false;
    m_link->SetNotifyWindow(m_notifyWindow, m_receivedId);
    for (int i = 0; i < kMaxResumeCalls && m_link->SuspendThreads(false) > 0; ++i) {
    }
    // UDP and TCP links run their threads from Open on: what they delivered
    // before the window was set (the link-up notice, on a fast link) posted no
    // notice, and the link may stay quiet after it. A drain takes it now; what
    // comes after SetNotifyWindow posts its own notice.
    if (m_link->GetReceivedCount() > 0)
        PostReceivedNotice();
    ResetInfoBase();
    m_update.SetFlag(kFlagLines, true);
    const std::weak_ptr<const bool> alive = m_alive;
    m_lines.Update();
    if (alive.expired())
        return true;
    NotifyWindow();
    return true;
}

bool CKplBase::DetachLinkFromWindow()
{
    if (!m_link)
        return false;
    m_link->SetNotifyWindow(platform::WindowHandle(), 0);
    return true;
}
