#pragma once
// UnitLinkAttachment: the link of one unit object - creating the transport of
// an interface type, opening it with the unit's settings, attaching it to the
// unit window that hears of received telegrams, and closing it.
#include "platform/window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CCommInterface;
class CKplBase;
class CProfileStorage;
class NoConnectionWindow;

class UnitLinkAttachment {
public:
    static constexpr int kNoInterfaceType = -1;

    explicit UnitLinkAttachment(CKplBase& unit);
    ~UnitLinkAttachment();
    UnitLinkAttachment(const UnitLinkAttachment&) = delete;
    UnitLinkAttachment& operator=(const UnitLinkAttachment&) = delete;

    // The transport of an interface type (3 TCP, 4 UDP, 2 ISDN,
    // anything else RS-232) with the settings store; not opened.
    static std::unique_ptr<CCommInterface> CreateTransport(int interfaceType, CProfileStorage* settings);

    bool Connect(int interfaceType, platform::WindowHandle parentWindow);
    bool Connect(int interfaceType, platform::WindowHandle parentWindow, std::string_view settingsKey);
    void CloseInterface();
    void ResetLinkState();
    bool SetNotifyTarget(platform::WindowHandle window, std::uint32_t receivedId, std::uint32_t changedId);
    bool AttachLinkToWindow();
    bool DetachLinkFromWindow();
    // Posts the changed (received) command to the notify window when both are set.
    bool PostChangedNotice() const;
    void PostReceivedNotice() const;

    CCommInterface* GetLink() const { return m_link.get(); }
    int GetInterfaceType() const { return m_interfaceType; }
    const std::string& GetSettingsKey() const { return m_settingsKey; }
    platform::WindowHandle GetNotifyWindow() const { return m_notifyWindow; }
    // Of the last Connect: messages about the unit go to it, and a link that
    // asks to be opened again is connected with it.
    platform::WindowHandle GetParentWindow() const { return m_parentWindow; }
    bool IsIsdnLink() const;

private:
    bool OpenLink(CCommInterface& link, int interfaceType, platform::WindowHandle parentWindow);

    CKplBase& m_unit;
    // Declared before the link: a TCP link refers to it until it is closed.
    std::unique_ptr<NoConnectionWindow> m_noConnectionWindow;
    std::unique_ptr<CCommInterface> m_link;
    std::string m_settingsKey;
    int m_interfaceType = kNoInterfaceType;
    platform::WindowHandle m_notifyWindow;
    platform::WindowHandle m_parentWindow;
    std::uint32_t m_receivedId = 0;
    std::uint32_t m_changedId = 0;
};
