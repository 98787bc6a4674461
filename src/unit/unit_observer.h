#pragma once
// UnitObserver: a window or listener that follows a unit object. It registers
// with the unit (CKplBase::AddObserver) and hears what it overrides; every
// notice has an empty default, so an observer names only what it cares about.
#include <cstdint>
#include <span>
#include <string>

class CAudioStreamingDlg;
class CBasicTelegram;
class ConfigLockWindow;
class UnitLinkWindows;

class UnitObserver {
public:
    virtual ~UnitObserver() = default;

    // A remote-control notice: the link notice codes 176..179 and 183 (with its
    // value), 180 when a resynchronisation starts, 184 with the unit's status code.
    virtual void OnRemoteControlNotice(std::uint32_t /*code*/, std::uint32_t /*value*/) {}
    // The write of a firmware file (extension "SSW") ended: 1 written, 2
    // ended otherwise, with the transfer's result.
    virtual void OnFirmwareWriteEnded(std::uint32_t /*outcome*/, std::uint32_t /*result*/) {}
    // The write of a unit file ended: result 0 when the unit has the whole
    // file, else the transfer's result code (1..13), or -1 when it ended
    // without one.
    virtual void OnUnitFileWriteEnded(const std::string& /*name*/, int /*result*/) {}
    // A unit file read to its end, with what it held (the file-system explorer
    // keeps the file it asked for).
    virtual void OnUnitFileRead(const std::string& /*name*/, std::span<const std::uint8_t> /*data*/) {}
    // A new file-system listing was read and parsed.
    virtual void OnFileSystemListingRead() {}
    // Only the information base is read: the unit window's one-shot state
    // timer is to run (id, milliseconds).
    virtual void OnStateTimerRequest(std::uint32_t /*id*/, std::uint32_t /*milliseconds*/) {}
    // An audio level telegram of the unit, as received.
    virtual void OnAudioLevels(const CBasicTelegram& /*telegram*/) {}
    // A text the unit's console sent: its answer to a text command.
    virtual void OnConsoleText(const std::string& /*text*/) {}
    // After a drain that raised the SIP flag (32) or the listing flag (5).
    virtual void OnSipStateChanged() {}
    // The unit is releasing its data model: forget what was taken from it.
    virtual void OnDataModelReleased() {}
    // The windows a TCP link needs while it connects; null when this observer offers none.
    virtual UnitLinkWindows* GetLinkWindows() { return nullptr; }
    // The audio streaming client window the product unit drives; null when this observer is none.
    virtual CAudioStreamingDlg* GetAudioStreamingClient() { return nullptr; }
    // The unit window that claims the unit's configuration lock; null when this observer is none.
    virtual ConfigLockWindow* GetConfigLockWindow() { return nullptr; }
};
