#pragma once
// What the unit object asks of the windows that live above it. The window
// layer implements these; each is an observer of the unit (UnitObserver) that
// registers with it, and the unit works without any of them.
#include "platform/window.h"
#include "unit/unit_observer.h"

#include <memory>
#include <string>

class CBasicTelegram;
class CKplBase;
class NoConnectionWindow;

// A level meter (or a panel with meters) that follows the unit's audio levels.
class LevelMeterListener : public UnitObserver {
public:
    // An audio level telegram of the unit, as received.
    void OnAudioLevels(const CBasicTelegram& telegram) override = 0;
    // The unit is releasing its data model: forget it.
    virtual void DetachFromUnit() = 0;

private:
    void OnDataModelReleased() final { DetachFromUnit(); }
};

// The modeless "Record SIP Logfile" window; the unit object adopts it while it is open.
class RecordLogfileWindow : public UnitObserver {
public:
    // Sets the unit and creates the window when it does not exist yet, then
    // shows and raises it: true when a window exists.
    virtual bool Show(CKplBase* unit) = 0;
    virtual bool HasWindow() const = 0;
    // Title and start or stop state from the unit's SIP-log state.
    virtual void UpdateControls() = 0;

private:
    void OnSipStateChanged() final
    {
        if (HasWindow())
            UpdateControls();
    }
};

// The windows a TCP link needs while it connects.
class UnitLinkWindows : public UnitObserver {
public:
    // The link's no-connection window, owned by `owner`; null for none.
    virtual std::unique_ptr<NoConnectionWindow> CreateNoConnectionWindow(platform::WindowHandle owner) = 0;
    // The modeless status box (information icon, white on dark green, no buttons).
    virtual void ShowConnectingBox(const std::string& text, platform::WindowHandle owner) = 0;
    virtual void HideConnectingBox() = 0;

private:
    UnitLinkWindows* GetLinkWindows() final { return this; }
};

// The unit window that holds the unit's configuration lock while the
// configuration sheet is open: the claim (keep-alive included) and the release.
class ConfigLockWindow : public UnitObserver {
public:
    // True when this station holds the lock now. False with the holding
    // station's name, or with writable false and no name when the unit did not answer.
    virtual bool AcquireConfigLock(std::string& holderName, bool& writable) = 0;
    virtual void ReleaseConfigLock() = 0;

private:
    ConfigLockWindow* GetConfigLockWindow() final { return this; }
};

// Posts the remote-control notices to the remote-control connection dialog as
// kRemoteControlNoticeMessage (code in the low half, value in the high half).
class RemoteControlNoticePoster : public UnitObserver {
public:
    explicit RemoteControlNoticePoster(platform::WindowHandle dialog) : m_dialog(std::move(dialog)) {}
    void OnRemoteControlNotice(std::uint32_t code, std::uint32_t value) override;

private:
    platform::WindowHandle m_dialog;
};

// Posts the end of a firmware file's write to the firmware download dialog as
// kFirmwareDownloadMessage (1 written / 2 failed in the low half, the result in the high half).
class FirmwareNoticePoster : public UnitObserver {
public:
    explicit FirmwareNoticePoster(platform::WindowHandle dialog) : m_dialog(std::move(dialog)) {}
    void OnFirmwareWriteEnded(std::uint32_t outcome, std::uint32_t result) override;

private:
    platform::WindowHandle m_dialog;
};
