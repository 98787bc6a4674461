#pragma once
// CKplBase: the framework layer of the unit object. One unit object stands for
// one controlled unit: it owns the unit's link and data model (information and
// configuration bases, phone book, stored configurations, alarm model, per-line
// call state, GPIO processing containers, board identifications), drains what
// the link received on the UI thread, dispatches each telegram by its type
// byte, services the change flags that need work on the UI thread and tells
// its unit window once per drain that data changed.
//
// The object is the data model and the face of a few collaborators it owns:
//   UnitLinkAttachment    the link, its settings key and the notify target
//   UnitTelegramDispatch  the drain, the dispatch by type and the base handlers
//   UnitSynchronisation   connection state, sync phases, reading the data sets
//   UnitCommands          unit command telegrams and their answers
//   UnitRegisterWrites    register, information and image writes
//   UnitWaits             waits that pump the event loop
//   UnitObservers         the windows and listeners that follow the unit
// Its public operations forward to them, so callers see one object.
//
// Life: the unit window creates the object, calls CreateDataModel, then
// SetNotifyTarget, Connect, ProcessReceivedTelegrams for every received
// command (40006), CloseInterface, and destroys it. Every slot has a unit
// object, used or not.
//
// Everything runs on the UI thread; the object has no lock. Waits pump the
// event loop (WaitPumping), so other units' drains, timers and even the
// destruction of this unit may run inside them: the drain reads the link
// afresh for every telegram, and a wait or drain that finds its unit destroyed
// returns without touching it again.
#include "registers/update_object.h"
#include "unit/alarm_state.h"
#include "unit/hardware_information.h"
#include "unit/unit_log.h"

#include "platform/window.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CBasicConfigurationBase;
class CBasicEntryClass;
class CBasicInformationBase;
class CBasicTelegram;
class CCommInterface;
class CConfigBaseType;
class CFileSystemInfo;
class FirmwareUnitDirectory;
class CFileTransfer;
class CLineCallStateSet;
class CPcDatabaseEntryInfo;
class CPcbBase;
class CProfileStorage;
class CQx4ConfigBase;
class CTtlProcessingContainer;
class UnitCommands;
class UnitFileTransfers;
class UnitLinkAttachment;
class UnitMessageHistory;
class UnitObserver;
class UnitObservers;
class UnitPhoneBook;
class UnitRegisterWrites;
class UnitSynchronisation;
class UnitTelegramDispatch;
class UnitWaits;
class RecordLogfileWindow;
struct UnitDateTime;
struct UnitServices;
template <class ConfigBase>
class CConfigStorage;
namespace platform {
class Event;
}

// How long WaitPumping waits at most: time x 1000 ms inSeconds; otherwise time
// up to 700 ms, and time - 400 ms above that.
std::chrono::milliseconds GetWaitPumpingTime(std::uint32_t time, bool inSeconds);

class CKplBase : public IHardwareInformationSource {
public:
    // Window commands between the link, the unit object and its unit window.
    static constexpr std::uint32_t kReceivedCommand = 40006;
    static constexpr std::uint32_t kChangedCommand = 40007;
    static constexpr int kLineCount = 6;
    static constexpr int kSyncPhaseCount = 6;
    static constexpr std::uint32_t kMainBoardCode = 50;
    static constexpr std::uint32_t kConfigurationId = 50;
    static constexpr int kNoInterfaceType = -1;

    // Connection states (texts: GetConnectionStateName).
    static constexpr int kStateNoConnection = 0;
    static constexpr int kStateOnline = 1;
    static constexpr int kStateOffline = 2;
    static constexpr int kStateBootMode = 3;
    static constexpr int kStateIsdnRemote = 4;
    static constexpr int kStateIsdnRemoteAlarm = 5;
    static constexpr int kStateOnlineAlarm = 6;
    static constexpr int kStateFactory = 7;
    static constexpr int kStateWrongApplication = 8;
    static constexpr int kStateSynchronising = 9;

    // The unit window's one-shot state timer, armed while only the information base is read.
    static constexpr std::uint32_t kStateTimerId = 36;
    static constexpr std::uint32_t kStateTimerTime = 1000;
    // What a command-13 notice says happened to a unit file.
    static constexpr int kFileWrittenByUnit = 0;
    static constexpr int kFileChanged = 1;
    static constexpr int kFileDeleted = 2;

    // The services a default record gives: the plain bases and the link
    // layer's default settings store.
    CKplBase();
    // The unit's settings store, factories and message history come from `services`.
    explicit CKplBase(UnitServices services);
    // Virtual: unit objects are deleted through this base.
    virtual ~CKplBase();
    CKplBase(const CKplBase&) = delete;
    CKplBase& operator=(const CKplBase&) = delete;

    const UnitServices& GetServices() const { return *m_services; }

    // ---- data model ----
    // Creates what is still missing: information base, configuration base
    // (id 50), phone book, configuration store, then attaches the alarm model,
    // creates missing processing containers and attaches the six lines. True.
    virtual bool CreateDataModel();
    // Tells every observer that the data model goes (level meters detach),
    // then deletes the bases, the phone book, the store and the containers.
    virtual void ReleaseDataModel();
    // Forgets everything read from the unit, keeping the objects.
    virtual void ResetForSync();
    // Called when the link is lost: clears the stored configurations.
    virtual void ResetOnDisconnect();
    // Drive "A" with extension "CFG" (both compared without case).
    virtual bool IsConfigFile(std::string_view drive, std::string_view extension) const;

    // ---- telegram handlers by type (true: data changed) ----
    // 0x80: link notices.
    virtual bool OnConnectionEvent(const CBasicTelegram& telegram);
    // 0x6C: unit data and commands by command byte.
    virtual bool OnDataTelegram(const CBasicTelegram& telegram);
    // 0xF0: unit file transfer.
    virtual bool OnFileTransferTelegram(const CBasicTelegram& telegram);
    // 0x30, 0x70, 0x72: the unit's text output, to the log.
    virtual bool OnTextTelegram(const CBasicTelegram& telegram);
    // 0x95: the unit's status code, to the remote-control dialog.
    virtual bool OnStatusCodeTelegram(const CBasicTelegram& telegram);
    // 0x90: ignored.
    virtual bool OnCommand90Telegram(const CBasicTelegram& telegram);
    // Audio levels: handed to every observer (the level meters).
    virtual bool OnAudioLevelTelegram(const CBasicTelegram& telegram);

    // ---- link (UnitLinkAttachment) ----
    // Closes any link, creates the transport of the type (3 TCP, 4 UDP, 2 the
    // ISDN link, anything else RS-232) and opens it with the settings section
    // key + link word. The key given becomes the unit's settings key; without
    // one the earlier key stays. A transport that cannot open stays attached
    // (the user gets the port message); the result is its open flag.
    bool Connect(int interfaceType, platform::WindowHandle parentWindow);
    bool Connect(int interfaceType, platform::WindowHandle parentWindow, std::string_view settingsKey);
    // Closes and deletes the link; connection state 0.
    void CloseInterface();
    // Clears the link's open flag; connection state 0.
    void ResetLinkState();
    // Always true.
    bool SetNotifyTarget(platform::WindowHandle window, std::uint32_t receivedId, std::uint32_t changedId);
    // Hands the link the window and received id, lets its threads run, resets
    // the information base, raises flag 26, updates the lines, notifies the
    // window. False without a link.
    bool AttachLinkToWindow();
    // The link forgets the window. False without a link.
    bool DetachLinkFromWindow();

    // ---- drain (UnitTelegramDispatch) ----
    // The drain (received command 40006): every telegram waiting on the link
    // is dispatched; the window gets one changed command when any of them
    // changed data. Returns false.
    bool ProcessReceivedTelegrams();
    // Routes one telegram by its type byte; true when it changed data.
    bool DispatchTelegram(const CBasicTelegram& telegram);
    // Posts the changed command to the notify window when both are set.
    void NotifyWindow();
    // Posts the received command to the notify window when both are set.
    void PostReceivedNotice();

    // ---- waiting (UnitWaits) ----
    // Pumps the event loop until a changed notice of this unit is posted
    // while `flag` is set, or the time runs out (GetWaitPumpingTime). False at once while
    // waits are cancelled, on a quit request, and when the unit was destroyed
    // meanwhile. Flag 0 is a plain delay.
    bool WaitPumping(int flag, std::uint32_t time, bool inSeconds = false);
    // Every running and future wait returns false at once.
    void CancelWaits();
    // CancelWaits was called: every wait returns false at once from now on.
    bool AreWaitsCancelled() const;

    // ---- unit file transfer (UnitFileTransfers) ----
    // Each returns 0 or a negative unit result code. A write chooses mode 3 over
    // 2 by the drive's free sectors when checkSpace is set; the data is copied.
    int ReadUnitFile(std::string_view name);
    int EraseUnitFile(std::string_view name);
    int WriteUnitFile(std::string_view name, int attribute, bool checkSpace, const std::uint8_t* data, std::size_t size,
                      std::uint32_t dateWord = 0, std::uint32_t timeWord = 0);
    // Aborts the file's transfer with reason 13 (a queued one leaves the queue); -12 when none.
    int AbortTransferOfFile(std::string_view name);
    // True when the timer is one of a transfer's.
    bool OnFileTransferTimer(int timerId);
    // The names in transfer (false: already listed / not listed).
    bool AddTransferName(const std::string& name);
    bool RemoveTransferName(const std::string& name);
    bool IsTransferName(const std::string& name) const;
    // A transfer completed (a read's data: GetFileTransfers().Manager().GetData(id))
    // or ended otherwise. The base parses what was read or written into the
    // data model, frees the name and releases the transfer itself, then goes
    // on with the synchronisation; an override that needs the transfer must
    // look at it before calling the base.
    virtual void OnFileTransferComplete(int id, const CFileTransfer& transfer);
    virtual void OnFileTransferEnded(int id, const CFileTransfer& transfer, int result);
    UnitFileTransfers& GetFileTransfers();

    // ---- unit commands (UnitCommands) ----
    // Queues a copy on the link; 0 without a link.
    int SendTelegram(const CBasicTelegram& telegram);
    // Command 1 writing the register's value; false without the configuration base
    // or when the set lacks the register.
    bool SendConfigRegister(unsigned registerNumber);
    // Command 2 for the entry; its change flag is cleared first. With wait, waits for
    // flag 9 and passes the result on. False without the configuration base.
    bool ReadConfigRegister(CBasicEntryClass& entry, bool wait, std::uint32_t time, bool inSeconds);
    // Command 10 for the information entry (section = its value kind); its change
    // flag is cleared first. With wait, waits for flag 7. False without the information base.
    bool RequestInfoEntry(CBasicEntryClass& entry, bool wait, std::uint32_t time, bool inSeconds);
    // Command 3; the unit answers with command 5.
    void SendLoadPreset(std::string_view name, bool option1, bool option2);
    void SendFactorySettings();
    void SendLocaliseUnit();
    // Command 17 with the weekday computed from the date; nothing for an invalid date.
    void SetUnitDateTime(const UnitDateTime& when);
    // Negative time: nothing sent. Otherwise clears flag 52, sends command 18 and,
    // with time > 0, waits for flag 52 up to time ms. The last date and time the
    // unit sent in every case (invalid until it sent one).
    UnitDateTime ReadUnitDateTime(int timeMs);
    const UnitDateTime& GetLastUnitDateTime() const;
    // Type 0x70, the text cut to 120 characters: a console command for the unit.
    void SendStringCommand(std::string_view text);
    // Type 0x94 written at once under the link's window lock (so it never
    // interleaves with the send thread's frames), waiting for the unit's response.
    void ExecutePasswordCommand(std::string_view text);
    // The unit's command 17 and 34; true when data changed.
    bool OnUnitDateTime(const CBasicTelegram& telegram);
    bool OnDisconnectStatistics(const CBasicTelegram& telegram);
    // The unit's command 5 (error byte, preset name from d10).
    bool OnPresetLoadedTelegram(const CBasicTelegram& telegram);
    // -11 for a name without drive, name and extension; otherwise tells the user
    // about an error, marks the temporary configuration as loaded (flag 11) and 0.
    int OnPresetLoaded(std::string_view name, int error);
    // The unit file name of the configuration loaded for a moment; "~" matches none.
    const std::string& GetTemporaryConfigName() const;
    void SetTemporaryConfigName(std::string_view name);

    // ---- register and information writes (UnitRegisterWrites) ----
    // Command 1 carrying this entry's own value (it may belong to a copy of the
    // configuration) under its register number; b and c are the bit-range bytes,
    // 0 from this program. False without the configuration base or when the value
    // does not fit a telegram.
    bool SendConfigEntry(CBasicEntryClass& entry, std::uint8_t b = 0, std::uint8_t c = 0);
    // Command 9 with the information base's register (section, index) in the base's
    // index width (one byte or two). False without the information base or such a register.
    bool SendInfoRegister(unsigned section, unsigned index);
    // SendInfoRegister with the entry's value kind as the section and its number.
    bool SendInfoEntry(const CBasicEntryClass& entry);
    // A line's caller-state record (it goes out as section 6).
    bool SendInfoEntryOf(const CPcDatabaseEntryInfo& entry);
    // Command 9 form 4 (setForm: set the value's bits) or 5 (clear them) of a 4-byte
    // register. False without the information base, and for a value 0 (nothing to change).
    bool SendInfoValue32(unsigned index, bool setForm, std::uint32_t value);
    // Command 9 form 3: the bytes replace the byte field's elements from `start` on.
    // False without the information base, for no bytes, more than 255, or start above 255.
    bool SendInfoBytes(unsigned index, unsigned start, std::span<const std::uint8_t> bytes);
    // Writes the configuration's image of the group to the unit file `name`. On a whole
    // image: waitFlag (when not 0) is cleared, a name starting "R:TMPCFGB" becomes the
    // temporary configuration name, the write transfer starts and, with waitFlag, the
    // call waits up to `seconds` for it. 0 once the write started, whether or not the
    // flag came; -5 without memory; the image's error (-16) when any register of the
    // group cannot be written, with nothing sent; the transfer's error when it cannot start.
    int SendConfiguration(const CConfigBaseType& config, std::string_view name, int groupMask, int waitFlag,
                          std::uint32_t seconds);
    // Writes the phone book's file to the unit file `name`. 0 once the write started;
    // -5 without memory; -16 when the phone book cannot be written whole (nothing is
    // sent then); the transfer's error when it cannot start.
    int WritePhoneBookFile(const UnitPhoneBook& book, std::string_view name);

    // ---- own station ----
    // Index 0..8 of the PC client whose configured port equals the UDP link's
    // port; 0 for other links and when none matches.
    int GetClientIndex() const;
    // Station 3..11 of this PC.
    int GetOwnStation() const { return 3 + GetClientIndex(); }

    // ---- connection state and synchronisation (UnitSynchronisation) ----
    int GetConnectionState() const;
    // Phases 0..5 one flag; -1 phases 0..4 together; -2 phases 1 and 3; other values false.
    bool IsSyncPhaseDone(int phase) const;
    // -1 sets all six, 0..5 one; raises flag 2 on change, sets the
    // information-base event when phase 1 counts as done, recomputes the state.
    void SetSyncPhaseDone(int phase, bool done);
    bool IsConnectedAndSynchronised() const;
    bool IsFactorySyncDone() const;
    // Event 0: the link was lost; anything else: recompute. True when the state changed.
    bool UpdateConnectionState(int event);
    // Forgets what was read and, with a link, starts reading it again once the
    // unit has had its settle time, waited here while pumping.
    void Resynchronise();
    // The same after a link-up: the settle time runs on a timer and this
    // returns at once (IsSettlingForSync until the reads start).
    void ResynchroniseAfterLinkUp();
    bool IsSettlingForSync() const;
    // The information base counts as read (set each time phase 1 does).
    platform::Event& InfoBaseReadEvent();

    // The remote port of a UDP link, 0 for any other link.
    int GetUdpPort() const;
    // The data sets' unit file names for this link: with a UDP port other than
    // 10000 the R: names carry it in upper-case hex ("R:FILESYS2711.FSI").
    std::string MakeFileSystemInfoName() const;
    std::string MakeInfoBaseName() const;
    std::string MakeConfigBaseName() const;
    // The listing and configuration base names last read.
    const std::string& GetFileSystemInfoName() const;
    const std::string& GetConfigBaseName() const;
    const CFileSystemInfo& GetFileSystemInfo() const;
    // Presets on drive A still to be read in this synchronisation.
    const std::vector<std::string>& GetPresetFilesToRead() const;

    // Each starts a read (0) or returns the manager's negative result.
    int ReadFileSystemInfo();
    int ReadInfoBase();
    int ReadConfigBase();
    int ReadPcb();
    // "K:PCB.PCB", only when the listing has drive K.
    int ReadSlotPcb();
    int ReadPhoneBook();
    // Reads every preset (drive A, "CFG" or "CDM") of the listing.
    int ReadPresetFiles();
    // Reads the first data set still missing. False while a transfer runs or
    // when everything is read.
    bool SyncNextStep();

    // Parses what a finished transfer holds, by its file name: 0 or a negative
    // unit result code.
    int ParseReceivedFile(int id);
    // The same for bytes of a named unit file.
    int ParseReceivedData(const std::string& name, std::span<const std::uint8_t> data);
    // A preset read from (or written to) drive A; 0 or a negative result.
    virtual int OnConfigFileReceived(const std::string& name, std::string_view drive, std::string_view extension,
                                     std::span<const std::uint8_t> data);
    // Unit command 13: the unit wrote (0), changed (1) or deleted (2) a file.
    // 0, -11 for a name that does not split, -14 for another kind of a known file.
    virtual int OnUnitFileChanged(const std::string& name, int kind);
    // After the information base was read: tells the user once per connection
    // about a unit of other hardware or software; false then.
    bool CheckUnitApplication();

    // ---- parts ----
    CCommInterface* GetLink() const;
    int GetInterfaceType() const;
    const std::string& GetSettingsKey() const;
    platform::WindowHandle GetNotifyWindow() const;
    CUpdateObject& GetUpdateObject() { return m_update; }
    const CUpdateObject& GetUpdateObject() const { return m_update; }
    CUnitLog& GetLog() { return m_log; }
    UnitMessageHistory& GetMessageHistory();
    // Replaces the message history (the window layer's shows the boxes); null keeps the current one.
    void SetMessageHistory(std::unique_ptr<UnitMessageHistory> history);
    CBasicInformationBase* GetInfoBase() const { return m_infoBase.get(); }
    CBasicConfigurationBase* GetConfigBase() const { return m_configBase.get(); }
    UnitPhoneBook* GetPhoneBook() const { return m_phoneBook.get(); }
    CConfigStorage<CQx4ConfigBase>* GetConfigStorage() const { return m_configStorage.get(); }
    CAlarmState& GetAlarmState() { return m_alarms; }
    CLineCallStateSet& GetLines() { return *m_lines; }
    CTtlProcessingContainer* GetTtlContainer() const { return m_ttl.get(); }
    CTtlProcessingContainer* GetDhdContainer() const { return m_dhd.get(); }
    CTtlProcessingContainer* GetEmberContainer() const { return m_ember.get(); }
    CPcbBase& GetMainBoard() { return *m_mainBoard; }
    CPcbBase& GetSlotBoard() { return *m_slotBoard; }
    CHardwareInformation& GetHardwareInformation() { return m_hardwareInformation; }
    bool HasAdministratorRights() const { return m_administratorRights; }
    bool HasUserRights() const { return m_userRights; }
    void SetRights(bool administrator, bool user);

    // ---- windows and listeners that follow the unit (UnitObservers) ----
    // Each observer is registered once and hears the unit until it is removed;
    // an observer may remove itself while it is being told something.
    void AddObserver(UnitObserver& observer);
    void RemoveObserver(UnitObserver& observer);
    // The unit owns an adopted observer (the "Record SIP Logfile" window) until
    // CloseRecordLogfileDlg or its own end.
    void AdoptObserver(std::unique_ptr<UnitObserver> observer);
    UnitObservers& GetObservers() { return *m_observers; }
    // The last remote-control code posted (179 initially).
    std::uint32_t GetLastRemoteControlCode() const { return m_lastRemoteControlCode; }
    // The adopted "Record SIP Logfile" window; null when none is open.
    RecordLogfileWindow* GetRecordLogfileWindow() const;
    // Creates the window the first time (through the unit's dialogs), shows and
    // raises it: true when a window exists. Opening and closing set the change
    // flag kRecordLogfileFlag with a change notice.
    bool ShowRecordLogfileDlg();
    void CloseRecordLogfileDlg();
    static constexpr int kRecordLogfileFlag = 66;

    // ---- services for windows (kpl_base_windows.cpp) ----
    // The login checks of the configuration base's user and administrator
    // passwords (each set when not empty): granted without a dialog when the
    // level asked for has no password; otherwise the login dialog decides. A
    // refused check clears both rights; a granted one clears them too unless
    // keepRights is set.
    bool CheckAdminLogin(bool keepRights, const platform::WindowHandle& parent);
    bool CheckUserLogin(bool keepRights, const platform::WindowHandle& parent);
    // The configuration sheet on `config` (mode -1 the unit's own configuration
    // under the configuration lock, 2 a preset): the result of sending it to the
    // unit, else false.
    bool OpenConfigurationDialog(int mode, const std::string& presetName, const std::string& extension,
                                 CConfigBaseType& config, const platform::WindowHandle& parent);
    // The file-system explorer: false without login, else the dialog's result.
    bool ShowFileSystemExplorer(const platform::WindowHandle& parent);
    // Copies a unit file to a PC path through the explorer: true when it ended with OK.
    bool CopyUnitFileToPc(const std::string& unitName, const std::string& pcPath);
    // The firmware download dialog: false without login, else true. With the
    // console's units it can serve several of them.
    bool ShowFirmwareDownloadDlg(const platform::WindowHandle& parent, int slot, const std::string& fileName,
                                 FirmwareUnitDirectory* units = nullptr);
    // The remote-control connection dialog: false without login, else true.
    bool ShowRemoteCtrlConnectDlg(const platform::WindowHandle& parent);
    // The unit's screenshot "R:SCRNSHT.BMP" to a chosen file: true when copied.
    bool SaveScreenshot(const platform::WindowHandle& parent);
    // An FPGA configuration file chosen on the PC (a binary image is converted
    // first) copied to drive C of the unit after older ones were offered for
    // deletion: true when the copy window ended with OK.
    bool DownloadFpgaFile(const platform::WindowHandle& parent);
    // The link as the control-interface list shows it ("Studio|UDP: 10.0.0.6;
    // 10000", named when the list has an entry with the same parameters): true
    // for RS-232 and UDP links, false (text untouched) for the others.
    bool GetInterfaceDescription(std::string& text) const;
    // Files on the drive with the extension other than newName: true when there
    // is one. With ask, each is offered for deletion and those the user agrees to
    // are erased. A question of its own (a format with the file's name as its
    // one %s) replaces the one that names the description.
    bool DeleteOldUnitFiles(const std::string& drive, const std::string& extension, const std::string& description,
                            const std::string& newName, bool ask, const std::string& question = {});
    static std::string GetApplicationTitle();
    // A level meter follows the unit's audio levels while registered: true when
    // the registry changed (added a new one, removed a registered one).
    bool RegisterLevelMeterListener(bool add, UnitObserver* listener);
    // The transfer progress window and its file; the firmware download dialog
    // (it hears the end of a firmware write). An invalid handle clears.
    void SetProgressWindow(const platform::WindowHandle& window, const std::string& fileName);
    platform::WindowHandle GetProgressWindow() const { return m_progressWindow; }
    const std::string& GetProgressFileName() const { return m_progressFileName; }
    void SetFirmwareDownloadDlg(const platform::WindowHandle& window);
    // A firmware download dialog is open for the unit.
    bool IsFirmwareDownloadOpen() const;

    // ---- IHardwareInformationSource ----
    const CBasicInformationBase* GetHardwareInfoBase() const override { return m_infoBase.get(); }
    std::uint32_t GetBoardHardwareType() const override;
    const CPcbBase* GetMainBoardIdentification() const override { return m_mainBoard.get(); }

    // ---- call handling: the unit's life across pumped waits ----
    // Expires when the unit object is destroyed. Code that pumps the event loop
    // (WaitPumping) checks it before it touches the unit again.
    std::weak_ptr<const bool> GetLifeToken() const { return m_alive; }

protected:
    // The transport of an interface type, not yet opened; null when that type
    // cannot be had (the ISDN link is not available in this build).
    virtual std::unique_ptr<CCommInterface> CreateLink(int interfaceType);
    // Shows a message through the unit's message history; the button id.
    int ShowMessage(const std::string& text, unsigned boxType, platform::WindowHandle parent, std::uint32_t textColour,
                    std::uint32_t backgroundColour);
    // Logs a received telegram that cannot be read and is dropped.
    void LogMalformedTelegram(const CBasicTelegram& telegram, std::string_view why);
    // Tells the observers (the remote-control dialog) a remote-control notice.
    void PostRemoteControlNotice(std::uint32_t code, std::uint32_t value);
    CProfileStorage* GetSettings() const;

    // Replaced by the product layer.
    std::unique_ptr<CBasicInformationBase> m_infoBase;
    std::unique_ptr<CBasicConfigurationBase> m_configBase;
    std::unique_ptr<CTtlProcessingContainer> m_ttl;
    std::unique_ptr<CTtlProcessingContainer> m_dhd;
    std::unique_ptr<CTtlProcessingContainer> m_ember;

private:
    // The collaborators are parts of this object: they read and change its
    // data model and call its handlers as the object itself did.
    friend class UnitLinkAttachment;
    friend class UnitTelegramDispatch;
    friend class UnitSynchronisation;
    friend class UnitCommands;
    friend class UnitRegisterWrites;

    void ResetInfoBase();

    std::unique_ptr<const UnitServices> m_services;
    // Declared before the collaborators: waits still running when the unit
    // goes are told so by its destructor.
    std::unique_ptr<UnitWaits> m_waits;
    std::unique_ptr<UnitObservers> m_observers;
    std::unique_ptr<UnitLinkAttachment> m_linkAttachment;
    std::unique_ptr<UnitTelegramDispatch> m_dispatch;
    std::unique_ptr<UnitSynchronisation> m_sync;
    std::unique_ptr<UnitCommands> m_commands;
    std::unique_ptr<UnitRegisterWrites> m_registerWrites;
    std::uint32_t m_lastRemoteControlCode = 179;
    CUpdateObject m_update;
    CUnitLog m_log;
    std::unique_ptr<UnitMessageHistory> m_messages;
    bool m_administratorRights = false;
    bool m_userRights = false;
    CHardwareInformation m_hardwareInformation;
    std::unique_ptr<UnitPhoneBook> m_phoneBook;
    std::unique_ptr<CPcbBase> m_mainBoard;
    std::unique_ptr<CPcbBase> m_slotBoard;
    std::unique_ptr<CConfigStorage<CQx4ConfigBase>> m_configStorage;
    CAlarmState m_alarms;
    std::unique_ptr<CLineCallStateSet> m_lines;

    // The token whose expiry tells waits and drains that the unit is gone.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
    std::shared_ptr<UnitFileTransfers> m_fileTransfers; // created on first use
    platform::WindowHandle m_progressWindow;
    std::string m_progressFileName;
    std::unique_ptr<UnitObserver> m_firmwareDialog; // posts the firmware write's end
    platform::WindowHandle m_firmwareDialogHandle;
};
