#pragma once
// What the unit object asks of the windows that live above it. The window
// layer implements these; the unit object holds them as its Parts say (owned
// or not) and works without them.
#include "platform/window.h"

#include <memory>
#include <string>

class CBasicTelegram;
class NoConnectionWindow;

// A level meter (or a panel with meters) that follows the unit's audio levels.
class LevelMeterListener {
public:
    // An audio level telegram of the unit, as received.
    virtual void OnAudioLevels(const CBasicTelegram& telegram) = 0;
    // The unit is releasing its data model: forget it.
    virtual void DetachFromUnit() = 0;

protected:
    ~LevelMeterListener() = default;
};

// The modeless "Record SIP Logfile" window; the unit object owns it while it is open.
class RecordLogfileWindow {
public:
    virtual ~RecordLogfileWindow() = default;
    virtual bool HasWindow() const = 0;
    // Title and start or stop state from the unit's SIP-log state.
    virtual void UpdateControls() = 0;
};

// The windows a TCP link needs while it connects.
class UnitLinkWindows {
public:
    virtual ~UnitLinkWindows() = default;
    // The link's no-connection window, owned by `owner`; null for none.
    virtual std::unique_ptr<NoConnectionWindow> CreateNoConnectionWindow(platform::WindowHandle owner) = 0;
    // The modeless status box (information icon, white on dark green, no buttons).
    virtual void ShowConnectingBox(const std::string& text, platform::WindowHandle owner) = 0;
    virtual void HideConnectingBox() = 0;
};
