#pragma once
// CKplBaseDialog: the dialog base of every window that shows one unit (the unit
// tiles and the main window). It binds the dialog to one unit object: a tile
// creates and owns its unit object, the main window is handed the unit of the
// selected tile. The unit object posts its two commands to this window
// (40006 telegrams queued, 40007 unit data changed); the window services the
// unit's window timers (36 the one-shot settle timer, 40 the configuration
// lock's keep-alive, the file transfer's timers) and offers what every unit
// window does: phone-book import and export, "Localise Unit", the
// configuration-lock claim and the firmware compatibility check.
//
// The window follows its unit as an observer (the unit arms the settle timer
// through it) and forgets a unit it does not own once that unit is destroyed.
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "app/window_timer.h"
#include "unit/unit_services.h"
#include "unit/unit_window_interfaces.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CKplBase;
class CQx4;
class ConfigLockSession;
class QWidget;

class CKplBaseDialog : public CBDialog, public ConfigLockWindow {
public:
    // Window commands this base handles.
    static constexpr std::uint32_t kImportPhoneBookCommand = 40072;
    static constexpr std::uint32_t kExportPhoneBookCommand = 40073;
    static constexpr std::uint32_t kLocaliseUnitCommand = 40126;
    static constexpr std::uint32_t kImportSystemConfigCommand = 40108;
    static constexpr std::uint32_t kExportSystemConfigCommand = 40109;
    static constexpr std::uint32_t kFileSystemCommand = 40067;
    static constexpr std::uint32_t kRemoteControlCommand = 40065;
    // The unit's settle timer (armed by the unit for 1000 ms) and the lock's keep-alive.
    static constexpr std::uint32_t kStateTimerId = 36;
    static constexpr std::uint32_t kKeepAliveTimerId = 40;
    static constexpr std::uint32_t kKeepAliveMs = 4000;

    // A window that creates and owns its unit object (a tile): a new product
    // unit object with these services, its data model created at once. Without
    // a message history of its own the unit gets a pop-up message history window.
    CKplBaseDialog(unsigned templateId, QWidget* parent, const GuiServices& gui, UnitServices unitServices);
    // A window that is handed its unit later through SetUnit (the main window).
    CKplBaseDialog(unsigned templateId, QWidget* parent, const GuiServices& gui);
    // An owned unit closes its link and goes; the timers stop.
    ~CKplBaseDialog() override;

    // Shows this unit from now on; null is refused (false). Derived windows
    // extend it (the main window hands the unit to its panels).
    virtual bool SetUnit(CKplBase* unit);
    // Refreshes whatever shows the unit's state; nothing here.
    virtual void UpdateStatus();

    // The unit shown; null until set (or once a unit not owned was destroyed).
    CKplBase* GetUnit() const;
    // The same as the product's unit object; null for another kind.
    CQx4* GetQx4() const;
    bool OwnsUnit() const { return m_ownsUnit; }
    const GuiServices& GetGuiServices() const { return m_gui; }

    // The timers: the settle timer (36) and the keep-alive (40); each reads
    // not running (id 0) while it is not armed.
    const CWindowTimer& GetStateTimer() const { return m_stateTimer; }
    bool IsKeepAliveRunning() const;

    // Whether the firmware compatibility check ran in the current online period.
    bool IsFirmwareAsked() const { return m_firmwareAsked; }
    void SetFirmwareAsked(bool asked) { m_firmwareAsked = asked; }

    // Claims the unit's configuration lock for this station: true when this
    // station holds it now (the keep-alive runs after a new claim). False with
    // holderName the station holding it, or with writable false and no name
    // when the unit did not answer.
    bool AcquireConfigLock(std::string& holderName, bool& writable) override;
    // Stops the keep-alive and releases the lock of this station.
    void ReleaseConfigLock() override;
    // Opens the unit's firmware download dialog with this window as parent;
    // an empty file: none chosen yet.
    void ShowFirmwareDownload(int slot, const std::string& file);
    // The firmware compatibility check for the unit (asks to download a
    // suitable firmware or names the versions allowed).
    void CheckFirmwareCompatibility();

protected:
    // The CBDialog part first; a window that owns its unit then takes it
    // (SetUnit) and becomes the unit's notify target.
    bool OnInitDialog() override;
    // 40006, 40007, 40072, 40073, 40126; the rest goes to CBDialog.
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    // The file transfer's timers, the settle timer, the keep-alive.
    void OnTimer(std::uint32_t id) override;

    // 40006: nothing here; the tile drains its unit.
    virtual void OnTelegramsQueued();
    // For a window that drains its unit: processes the received telegrams and
    // tells (clearing the flag) whether levels came, which arrive several times
    // a second and want only the meters drawn, not a whole refresh.
    bool DrainTelegramsAndTakeLevels();
    // 40007: the firmware check trigger, then every change flag of the unit cleared.
    virtual void OnUnitChanged();
    // 40072 / 40073: the unit's phone book from / to a text file.
    virtual void OnImportPhoneBook();
    virtual void OnExportPhoneBook();
    // 40126: "Localise Unit".
    virtual void OnLocaliseUnit();
    // 40108 / 40109: the unit's whole configuration from / to a system
    // configuration file (kpl_base_dialog_system_config.cpp).
    virtual void OnImportSystemConfig();
    virtual void OnExportSystemConfig();

    // The unit arms the settle timer.
    void OnStateTimerRequest(std::uint32_t id, std::uint32_t milliseconds) override;

    // The phone book's text file: a file dialog (save or open kind) with the
    // extension "csv", the name "TelBook"; nothing when cancelled.
    virtual std::optional<std::string> ChoosePhoneBookFile(bool save);
    // The system configuration file: a file dialog with the extension ("QX4"
    // or "QX4I") and its filter; nothing when cancelled.
    virtual std::optional<std::string> ChooseSystemConfigFile(bool save, const std::string& extension);
    // Shows a message about the unit through its message history (caption:
    // the application title unless given).
    int ShowUnitMessage(const std::string& text, unsigned boxType, std::uint32_t backgroundColour,
                        const std::string& caption = {});

private:
    void RunFirmwareCheck();
    void Attach(CKplBase* unit);
    void Detach();

    const GuiServices m_gui;
    CKplBase* m_unit = nullptr;
    std::unique_ptr<CKplBase> m_ownedUnit;
    bool m_ownsUnit = false;
    CWindowTimer m_stateTimer;
    std::unique_ptr<ConfigLockSession> m_lock;
    bool m_firmwareAsked = false;
    // Expires when a unit this window does not own is destroyed.
    std::weak_ptr<const bool> m_unitAlive;
};
