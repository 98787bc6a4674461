#pragma once
// UnitSynchronisation: the connection state of one unit object and the
// synchronisation with its unit. After the link comes up the unit's data sets
// are read as files (listing, information base, main board, configuration
// base, phone book, then presets and the slot board as the listing shows
// them); six done flags say which are present, and from them, the link and a
// few information values follows the connection state that the tiles show.
// It also parses what a transfer brought into the data model and follows the
// unit's notices of changed files.
#include "platform/event.h"
#include "platform/timer_window.h"
#include "unit/base_changes_during_reads.h"
#include "unit/file_system_info.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CFileTransfer;
class CKplBase;
class CPcbBase;

class UnitSynchronisation {
public:
    static constexpr int kPhaseCount = 6;

    explicit UnitSynchronisation(CKplBase& unit) : m_unit(unit) {}
    UnitSynchronisation(const UnitSynchronisation&) = delete;
    UnitSynchronisation& operator=(const UnitSynchronisation&) = delete;

    // ---- connection state and phases ----
    int GetConnectionState() const { return m_connectionState; }
    // The link was closed: state 0, nothing else.
    void SetNoConnection();
    bool IsSyncPhaseDone(int phase) const;
    void SetSyncPhaseDone(int phase, bool done);
    bool IsConnectedAndSynchronised() const;
    bool IsFactorySyncDone() const;
    bool UpdateConnectionState(int event);
    platform::Event& InfoBaseReadEvent() { return m_infoBaseRead; }
    std::uint32_t GetBoardHardwareType() const { return m_boardHardwareType; }
    // After every dispatched telegram: a unit left "PC Offline" is read again
    // now and then; in "FACTORY" the next missing data set is read.
    void AfterTelegram();

    // ---- reading the data sets ----
    int GetUdpPort() const;
    std::string MakeFileSystemInfoName() const;
    std::string MakeInfoBaseName() const;
    std::string MakeConfigBaseName() const;
    const std::string& GetFileSystemInfoName() const { return m_fileSystemInfoName; }
    const std::string& GetConfigBaseName() const { return m_configBaseName; }
    const CFileSystemInfo& GetFileSystemInfo() const { return m_fileSystemInfo; }
    const std::vector<std::string>& GetPresetFilesToRead() const { return m_presetFilesToRead; }
    int ReadFileSystemInfo();
    int ReadInfoBase();
    int ReadConfigBase();
    int ReadPcb();
    int ReadSlotPcb();
    int ReadPhoneBook();
    int ReadPresetFiles();
    bool SyncNextStep();
    // Resets the data model, lets the unit settle for kSettleMs and then reads
    // it afresh. After a link-up the settle time runs on a timer, not in a
    // nested message loop: with many units coming up at once, one unit's
    // settle time never has to wait for the others' to end. Other callers
    // (an import, the periodic re-read) wait it out in place, pumping.
    enum class SettleBy { Waiting, Timer };
    void Resynchronise(SettleBy settle = SettleBy::Waiting);
    bool IsSettling() const { return m_resynchronising; }
    // The base operations of CKplBase's virtual ones: everything is reset, the
    // settle time is Resynchronise's.
    void ResetForSync();
    static constexpr std::uint32_t kSettleMs = 100;

    // ---- finished transfers and parsing (unit_synchronisation_files.cpp) ----
    using Replay = std::span<const BaseChangesDuringReads::Change>;
    void OnFileTransferComplete(int id, const CFileTransfer& transfer);
    void OnFileTransferEnded(int id, const CFileTransfer& transfer, int result);
    // A base's file is parsed with the changes made since its read began replayed over it.
    int ParseReceivedFile(int id, Replay replay = {});
    // Tells the observers of a completed read; false when the unit went away meanwhile.
    bool TellFileRead(int id, const std::string& name);
    int ParseReceivedData(const std::string& name, std::span<const std::uint8_t> data, Replay replay = {});
    int OnConfigFileReceived(const std::string& name, std::string_view drive, std::string_view extension,
                             std::span<const std::uint8_t> data);
    int OnUnitFileChanged(const std::string& name, int kind);
    bool CheckUnitApplication();
    // A register of the configuration base this PC wrote or the unit reported
    // (kind, address, value), and a block of the information base likewise (its
    // section byte on): a read of that base running now took the file before it,
    // so the change is replayed over what the read brings.
    void OnConfigRegisterChanged(std::span<const std::uint8_t> registerData);
    void OnInfoChanged(std::span<const std::uint8_t> block);
    // A write of the unit object's temporary configuration is running or queued.
    bool IsLiveConfigWriteInTransfer() const;

private:
    static constexpr std::uint32_t kSettleTimerId = 1;

    // After the settle time: the reads of the data sets start.
    void ReadAfresh();
    bool IsSoftwareAccepted() const;
    bool IsSoftwareRejected() const;
    bool IsHardwareAccepted() const;
    bool IsBootMode() const;
    bool AnyTransfer() const;
    int ComputeConnectionState() const;
    bool IsSyncFile(const std::string& name, std::string_view drive, std::string_view extension) const;
    // Takes the name out of the names in transfer and releases the slot when
    // the transfer of that serial still holds it.
    void ReleaseTransfer(int id, std::uint64_t serial, const std::string& name);
    int ParseInfoBaseFile(std::span<const std::uint8_t> data, Replay replay);
    int ParseConfigBaseFile(std::span<const std::uint8_t> data, Replay replay);
    int ParseBoardFile(CPcbBase& board, std::span<const std::uint8_t> data);
    int ParsePhoneBookFile(std::span<const std::uint8_t> data);
    int StorePreset(const std::string& name, std::span<const std::uint8_t> data);
    void MarkPresetReceived(const std::string& name);
    void MarkSyncFileRefused(const std::string& name, std::string_view drive, std::string_view extension);
    // Data sets the unit refused, or whose file this program cannot read (-17):
    // not asked for again until the next resynchronisation, until
    // kSyncRefusalRetryMs have passed since the last refusal, or (the main
    // board) until the board code it is read against changes.
    void NoteSyncRefusal(int phase);
    void ForgetOldSyncRefusals();
    bool IsConfigBaseFile(const std::string& name, std::string_view extension) const;
    // A live configuration was stored on the unit for loading: a read of the
    // configuration base running now took the file before it, and a whole image
    // is not replayed: what the read brings is dropped and the base read again.
    void OnLiveConfigurationStored();
    // What the completed read of a base brings: the changes to replay, or stale
    // (also while a live configuration is being written: the base already holds it).
    BaseChangesDuringReads::Outcome TakeBaseReadOutcome(bool configBase, std::uint64_t serial);
    // The serials of the reads now running of a file `isFile` accepts.
    std::vector<std::uint64_t> RunningReadsOf(const std::function<bool(const std::string&)>& isFile) const;
    std::vector<std::uint64_t> RunningConfigBaseReads() const;
    std::vector<std::uint64_t> RunningInfoBaseReads() const;
    static constexpr std::uint32_t kSyncRefusalRetryMs = 10000;

    CKplBase& m_unit;
    std::array<bool, kPhaseCount> m_syncDone{};
    platform::Event m_infoBaseRead{false};
    int m_connectionState = 0;
    std::uint32_t m_offlineSince = 0; // tick when the state last became 2; all ones after a link loss
    bool m_applicationChecked = false;
    bool m_resynchronising = false;
    std::uint32_t m_boardHardwareType = 50;
    CFileSystemInfo m_fileSystemInfo;
    std::string m_fileSystemInfoName = "R:FILESYS.FSI";
    std::string m_configBaseName = "R:CFGBASE.CFS";
    std::vector<std::string> m_presetFilesToRead;
    std::array<bool, kPhaseCount> m_syncRefused{};
    BaseChangesDuringReads m_configChangesDuringReads;
    BaseChangesDuringReads m_infoChangesDuringReads;
    std::uint32_t m_lastSyncRefusal = 0;
    // Ends the settle time of Resynchronise. Last: its timer ends before the
    // members it reads go.
    platform::TimerWindow m_settle{[this](std::uint32_t id) {
        m_settle.KillTimer(id); // once
        ReadAfresh();
    }};
};
