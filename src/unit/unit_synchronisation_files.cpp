// UnitSynchronisation: what the unit object does with the unit files of the
// synchronisation - a transfer that completed or ended, the parsing of each
// data set into the data model, presets, the check of the unit's application
// and the unit's notices of changed files (command 13).
//
// Transfer handlers release their transfer themselves (so that the next step
// sees the manager without it) and may pump the event loop; they copy what
// they need of the transfer first and stop when the unit went away meanwhile.
#include "unit/unit_synchronisation.h"

#include "link/comm_interface.h"
#include "platform/format.h"
#include "platform/tick.h"
#include "registers/basic_configuration_base.h"
#include "registers/basic_information_base.h"
#include "registers/pcb_base.h"
#include "registers/qx4_config_base.h"
#include "registers/update_object.h"
#include "unit/ascii_compare.h"
#include "unit/config_storage.h"
#include "unit/kpl_base.h"
#include "unit/line_call_state.h"
#include "unit/preset_image_check.h"
#include "unit/ttl_processing_container.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_link_attachment.h"
#include "unit/unit_messages.h"
#include "unit/unit_observers.h"
#include "unit/unit_phone_book.h"
#include "util/tick_math.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr const char* kSystemName = "ROVAN QX4";
constexpr const char* kMainBoardFile = "H:PCB.PCB";
constexpr const char* kSlotBoardFile = "K:PCB.PCB";
constexpr const char* kTemporaryConfigPrefix = "R:TMPCFGB";
constexpr std::uint32_t kFirmwareWritten = 1;
constexpr std::uint32_t kFirmwareFailed = 2;
constexpr std::uint32_t kRemoteControlHungUp = 176;

struct SplitName {
    std::string drive;
    std::string extension;
    int result = 0;
};

SplitName Split(const std::string& name)
{
    SplitName split;
    split.result = SplitUnitFileName(name, &split.drive, nullptr, &split.extension);
    return split;
}

} // namespace

// ---- transfers that finished ----

void UnitSynchronisation::ReleaseTransfer(int id, std::uint64_t serial, const std::string& name)
{
    // A queued read that follows a running one of its name leaves the name to it.
    if (id != CFileTransfer::kQueuedSlot || !m_unit.m_fileTransfers ||
        m_unit.m_fileTransfers->Manager().FindByName(name) < 0)
        m_unit.RemoveTransferName(name);
    if (id == CFileTransfer::kQueuedSlot || !m_unit.m_fileTransfers)
        return;
    CFtpManager& manager = m_unit.m_fileTransfers->Manager();
    const CFileTransfer* transfer = manager.GetTransfer(id);
    if (transfer != nullptr && transfer->GetSerial() == serial)
        manager.RemoveTransfer(id);
}

bool UnitSynchronisation::IsSyncFile(const std::string& name, std::string_view drive, std::string_view extension) const
{
    return EqualsAsciiNoCase(extension, "INF") || EqualsAsciiNoCase(name, m_fileSystemInfoName) ||
           EqualsAsciiNoCase(extension, "CFS") || EqualsAsciiNoCase(name, kMainBoardFile) ||
           EqualsAsciiNoCase(name, m_configBaseName) ||
           (EqualsAsciiNoCase(drive, "A") && EqualsAsciiNoCase(extension, "CFG"));
}

void UnitSynchronisation::OnFileTransferComplete(int id, const CFileTransfer& transfer)
{
    const std::string name = transfer.GetName();
    const std::uint64_t serial = transfer.GetSerial();
    const int mode = transfer.GetMode() & 0x0F;
    const SplitName split = Split(name);
    const std::weak_ptr<const bool> alive = m_unit.m_alive;
    bool released = false;

    const bool configBase = IsConfigBaseFile(name, split.extension);
    const bool infoBase = EqualsAsciiNoCase(split.extension, "INF");
    BaseChangesDuringReads::Outcome outcome;
    if (mode == kFtpModeRead && (configBase || infoBase))
        outcome = TakeBaseReadOutcome(configBase, serial);

    if (outcome.stale) {
        // Loaded, it would undo what this PC has changed since. A live write
        // still in transfer reads the base again once the unit has loaded it;
        // else the read asked again follows this one, or joins one waiting.
        if (infoBase)
            ReadInfoBase();
        else if (!IsLiveConfigWriteInTransfer())
            ReadConfigBase();
        ReleaseTransfer(id, serial, name);
        released = true;
    } else if (mode == kFtpModeRead) {
        const int parsed = ParseReceivedFile(id, outcome.changes);
        if (!TellFileRead(id, name))
            return; // the unit is gone
        // A preset counts as received whatever it held: an empty one reaches no
        // parser, and would otherwise be read again and again.
        if (EqualsAsciiNoCase(split.drive, "A") &&
            (EqualsAsciiNoCase(split.extension, "CFG") || EqualsAsciiNoCase(split.extension, "CDM"))) {
            MarkPresetReceived(name);
            if (m_presetFilesToRead.empty() && !IsSyncPhaseDone(0))
                SetSyncPhaseDone(0, true);
        }
        // A file of a type this program cannot read does not count as read;
        // any other damage does, so that the synchronisation goes on.
        const bool mayMark = parsed != kUnitInvalidFileType;
        const auto mark = [&](int phase) {
            if (mayMark) {
                m_syncRefused[static_cast<std::size_t>(phase)] = false;
                SetSyncPhaseDone(phase, true);
            } else {
                NoteSyncRefusal(phase);
            }
        };
        if (EqualsAsciiNoCase(name, m_fileSystemInfoName)) {
            ReadPresetFiles();
            mark(3);
            if (!IsSyncPhaseDone(5))
                ReadSlotPcb();
            m_unit.m_update.SetFlag(kFlagFileSystemInfo, true);
            if (parsed == 0 && !m_unit.GetObservers().TellAll(alive, [](UnitObserver& observer) {
                    observer.OnFileSystemListingRead();
                }))
                return;
        } else if (EqualsAsciiNoCase(split.extension, "INF")) {
            mark(1);
            CheckUnitApplication();
            if (alive.expired())
                return;
            m_unit.m_update.SetFlag(kFlagInfoData, true);
        } else if (EqualsAsciiNoCase(split.extension, "CFG")) {
            m_unit.m_update.SetFlag(kFlagConfigFileRead, true);
        } else if (EqualsAsciiNoCase(split.extension, "CFS")) {
            mark(2);
            m_unit.m_update.SetFlag(kFlagConfigBaseRead, true);
        } else if (EqualsAsciiNoCase(name, UnitPhoneBook::kFileName)) {
            m_unit.m_update.SetFlag(kFlagPhoneBookRead, true);
        } else if (EqualsAsciiNoCase(name, kMainBoardFile)) {
            mark(4);
            m_unit.m_update.SetFlag(kFlagBoardRead, true);
        } else if (EqualsAsciiNoCase(name, kSlotBoardFile)) {
            mark(5);
            m_unit.m_update.SetFlag(kFlagBoardRead, true);
        }
    } else if (mode == kFtpModeWrite || mode == (kFtpModeWrite | kFtpModeRead)) {
        if (EqualsAsciiNoCase(split.extension, "SSW") &&
            !m_unit.GetObservers().TellAll(alive, [](UnitObserver& observer) {
                observer.OnFirmwareWriteEnded(kFirmwareWritten, 0);
            }))
            return;
        // What this PC wrote is now the unit's: the model takes it as if read.
        ParseReceivedFile(id);
        if (!m_unit.GetObservers().TellAll(alive,
                                           [&name](UnitObserver& observer) { observer.OnUnitFileWriteEnded(name, 0); }))
            return;
        const bool drive_a = EqualsAsciiNoCase(split.drive, "A");
        if (name == m_unit.GetTemporaryConfigName()) {
            m_unit.m_update.SetFlag(kFlagTemporaryConfigWritten, true);
            m_unit.SendLoadPreset(name, true, true);
            OnLiveConfigurationStored();
        } else if (EqualsAsciiNoCase(name, UnitPhoneBook::kFileName)) {
            ReleaseTransfer(id, serial, name);
            released = true;
            m_unit.m_update.SetFlag(kFlagPhoneBookWritten, true);
        } else if (drive_a && EqualsAsciiNoCase(split.extension, "CFG")) {
            m_unit.m_update.SetFlag(kFlagPresetWritten, true);
        } else if (drive_a && EqualsAsciiNoCase(split.extension, "CDM")) {
            m_unit.m_update.SetFlag(kFlagCdmWritten, true);
        }
    }

    // Every completion frees the name, the configuration base's included: a
    // name left listed would refuse every later read of that file.
    if (!released)
        ReleaseTransfer(id, serial, name);

    // The listing went missing: read everything again (not for a listing that
    // cannot be read, which the offline timer retries instead).
    if (!IsSyncPhaseDone(-2) && !AnyTransfer() && IsSyncPhaseDone(1) && IsSoftwareAccepted() && !m_syncRefused[3]) {
        Resynchronise();
        if (alive.expired())
            return;
    }
    if (UpdateConnectionState(2))
        m_unit.m_update.SetFlag(kFlagConnectionState, true);
}

void UnitSynchronisation::OnFileTransferEnded(int id, const CFileTransfer& transfer, int result)
{
    const std::string name = transfer.GetName();
    const SplitName split = Split(name);
    const bool read = (transfer.GetMode() & 0x0F) == kFtpModeRead;
    m_configChangesDuringReads.Forget(transfer.GetSerial());
    m_infoChangesDuringReads.Forget(transfer.GetSerial());
    if (EqualsAsciiNoCase(split.extension, "SSW") &&
        !m_unit.GetObservers().TellAll(m_unit.GetLifeToken(), [result](UnitObserver& observer) {
            observer.OnFirmwareWriteEnded(kFirmwareFailed, static_cast<std::uint32_t>(result));
        }))
        return;
    // The unit answered the open with a refusal (not silence, not an abort).
    const bool refused =
        transfer.GetOpenResult() != 0 || (transfer.GetFilePointer() == 0 && result != kFtpTimer2Expired &&
                                          result != kFtpSystemNotResponding && result != kFtpAbortedByUser);
    // (The progress window hears of its file's end from the transfers object.)
    ReleaseTransfer(id, transfer.GetSerial(), name);
    if (!read && !m_unit.GetObservers().TellAll(m_unit.GetLifeToken(), [&name, result](UnitObserver& observer) {
            // A write that ends without a refusal code still did not complete.
            observer.OnUnitFileWriteEnded(name, result != 0 ? result : -1);
        }))
        return;

    if (result == kFtpSystemNotResponding)
        return; // the link is gone or the unit is being read afresh
    // The base holds the live configuration the unit did not get, and reads
    // of it were set aside meanwhile: it is read again.
    if (!read && name == m_unit.GetTemporaryConfigName())
        ReadConfigBase();
    // Asking at once for a file the unit just refused would only be refused
    // again, as fast as the link goes: it waits for the next resynchronisation
    // (a preset that cannot be had no longer holds the others up).
    if (refused && read)
        MarkSyncFileRefused(name, split.drive, split.extension);
    if (IsSyncFile(name, split.drive, split.extension))
        SyncNextStep();
    if (UpdateConnectionState(2))
        m_unit.m_update.SetFlag(kFlagConnectionState, true);
}

bool UnitSynchronisation::IsConfigBaseFile(const std::string& name, std::string_view extension) const
{
    return EqualsAsciiNoCase(extension, "CFS") || EqualsAsciiNoCase(name, m_configBaseName);
}

bool UnitSynchronisation::IsLiveConfigWriteInTransfer() const
{
    return m_unit.m_fileTransfers &&
           m_unit.m_fileTransfers->Manager().IsFileInTransfer(m_unit.GetTemporaryConfigName());
}

BaseChangesDuringReads::Outcome UnitSynchronisation::TakeBaseReadOutcome(bool configBase, std::uint64_t serial)
{
    BaseChangesDuringReads::Outcome outcome =
        (configBase ? m_configChangesDuringReads : m_infoChangesDuringReads).Take(serial);
    outcome.stale = outcome.stale || (configBase && IsLiveConfigWriteInTransfer());
    return outcome;
}

void UnitSynchronisation::OnLiveConfigurationStored()
{
    m_configChangesDuringReads.MarkStale(RunningConfigBaseReads());
}

void UnitSynchronisation::OnConfigRegisterChanged(std::span<const std::uint8_t> registerData)
{
    m_configChangesDuringReads.Note(RunningConfigBaseReads(), registerData);
}

void UnitSynchronisation::OnInfoChanged(std::span<const std::uint8_t> block)
{
    m_infoChangesDuringReads.Note(RunningInfoBaseReads(), block);
}

std::vector<std::uint64_t> UnitSynchronisation::RunningConfigBaseReads() const
{
    return RunningReadsOf([this](const std::string& name) { return IsConfigBaseFile(name, Split(name).extension); });
}

std::vector<std::uint64_t> UnitSynchronisation::RunningInfoBaseReads() const
{
    return RunningReadsOf([](const std::string& name) { return EqualsAsciiNoCase(Split(name).extension, "INF"); });
}

std::vector<std::uint64_t>
UnitSynchronisation::RunningReadsOf(const std::function<bool(const std::string&)>& isFile) const
{
    // Reads still queued open after the change reached the unit; a read marked
    // before that still runs is running now too.
    std::vector<std::uint64_t> serials;
    if (!m_unit.m_fileTransfers)
        return serials;
    const CFtpManager& manager = m_unit.m_fileTransfers->Manager();
    for (const int id : manager.GetRunningSlots()) {
        const CFileTransfer* transfer = manager.GetTransfer(id);
        if ((transfer->GetMode() & 0x0F) == kFtpModeRead && isFile(transfer->GetName()))
            serials.push_back(transfer->GetSerial());
    }
    return serials;
}

void UnitSynchronisation::NoteSyncRefusal(int phase)
{
    m_syncRefused[static_cast<std::size_t>(phase)] = true;
    m_lastSyncRefusal = platform::GetTickCount();
}

void UnitSynchronisation::ForgetOldSyncRefusals()
{
    // A unit that refused a file once (busy, being written) may give it later:
    // a unit left waiting in state 7 is asked again after a while.
    if (TickDiff(m_lastSyncRefusal, platform::GetTickCount()) >= kSyncRefusalRetryMs)
        m_syncRefused.fill(false);
}

void UnitSynchronisation::MarkSyncFileRefused(const std::string& name, std::string_view drive,
                                              std::string_view extension)
{
    if (EqualsAsciiNoCase(name, m_fileSystemInfoName)) {
        NoteSyncRefusal(3);
    } else if (EqualsAsciiNoCase(extension, "INF")) {
        NoteSyncRefusal(1);
    } else if (EqualsAsciiNoCase(extension, "CFS") || EqualsAsciiNoCase(name, m_configBaseName)) {
        NoteSyncRefusal(2);
    } else if (EqualsAsciiNoCase(name, kMainBoardFile)) {
        NoteSyncRefusal(4);
    } else if (EqualsAsciiNoCase(drive, "A") &&
               (EqualsAsciiNoCase(extension, "CFG") || EqualsAsciiNoCase(extension, "CDM"))) {
        MarkPresetReceived(name);
        if (m_presetFilesToRead.empty())
            SetSyncPhaseDone(0, true);
    }
}

bool UnitSynchronisation::TellFileRead(int id, const std::string& name)
{
    std::span<const std::uint8_t> data;
    if (!m_unit.m_fileTransfers || m_unit.m_fileTransfers->Manager().GetData(id, data) != 0)
        data = {};
    return m_unit.GetObservers().TellAll(m_unit.m_alive,
                                         [&](UnitObserver& observer) { observer.OnUnitFileRead(name, data); });
}

// ---- parsing ----

int UnitSynchronisation::ParseReceivedFile(int id, Replay replay)
{
    if (!m_unit.m_fileTransfers)
        return kUnitDataSetIncomplete;
    CFtpManager& manager = m_unit.m_fileTransfers->Manager();
    const CFileTransfer* transfer = manager.GetTransfer(id);
    if (transfer == nullptr)
        return kUnitDataSetIncomplete;
    std::span<const std::uint8_t> data;
    if (manager.GetData(id, data) != 0)
        return kUnitDataSetIncomplete;
    // The data stays with the transfer, which no parser releases.
    return ParseReceivedData(transfer->GetName(), data, replay);
}

int UnitSynchronisation::ParseReceivedData(const std::string& name, std::span<const std::uint8_t> data, Replay replay)
{
    if (data.empty())
        return kUnitDataSetIncomplete;
    const SplitName split = Split(name);
    if (split.result != 0)
        return split.result;

    if (EqualsAsciiNoCase(split.extension, "INF"))
        return ParseInfoBaseFile(data, replay);
    if (EqualsAsciiNoCase(name, m_fileSystemInfoName)) {
        const int result = m_fileSystemInfo.Parse(data.data(), data.size(), name);
        if (result == 0) {
            m_unit.m_hardwareInformation.Refresh();
            // Writes choose their mode by the drives' free sectors in the listing.
            m_unit.GetFileTransfers().SetFreeSectorsSource([this](std::string_view drive) -> long {
                return drive.size() == 1 ? m_fileSystemInfo.GetSectorsFree(static_cast<char16_t>(drive[0])) : -1;
            });
        }
        return result;
    }
    if (EqualsAsciiNoCase(split.extension, "CFS") || EqualsAsciiNoCase(name, m_configBaseName))
        return ParseConfigBaseFile(data, replay);
    if (EqualsAsciiNoCase(split.drive, "A") &&
        (EqualsAsciiNoCase(split.extension, "CFG") || EqualsAsciiNoCase(split.extension, "CDM"))) {
        const int result = m_unit.OnConfigFileReceived(name, split.drive, split.extension, data);
        return result < 0 ? result : 0;
    }
    if (EqualsAsciiNoCase(name, UnitPhoneBook::kFileName))
        return ParsePhoneBookFile(data);
    if (EqualsAsciiNoCase(name, kMainBoardFile))
        return ParseBoardFile(m_unit.GetMainBoard(), data);
    if (EqualsAsciiNoCase(name, kSlotBoardFile))
        return ParseBoardFile(m_unit.GetSlotBoard(), data);
    return 0;
}

int UnitSynchronisation::ParseInfoBaseFile(std::span<const std::uint8_t> data, Replay replay)
{
    if (!m_unit.m_infoBase)
        return kUnitDataParsingFailed;
    std::uint32_t consumed = 0;
    int result = m_unit.m_infoBase->ReadImage(data, consumed, &m_unit.m_update);
    if (result == kInfoResultBadFormat) {
        // A file of another format tells nothing reliable: the base starts empty.
        m_unit.m_infoBase->ResetAll();
        result = 0;
    }
    // What was written and reported since the file was taken is newer than it.
    for (const BaseChangesDuringReads::Change& block : replay)
        m_unit.m_infoBase->ParseInfoTelegram(block, consumed, &m_unit.m_update, false);
    if (result != 0)
        return result;

    const auto hardware = static_cast<std::uint32_t>(m_unit.m_infoBase->hardwareType.GetValue());
    const std::uint32_t board = IsQx4HardwareType(hardware) ? hardware : CKplBase::kMainBoardCode;
    m_boardHardwareType = board;
    // A board file refused against the code expected before no longer counts
    // as refused: the next step reads it again.
    if (m_unit.GetMainBoard().GetExpectedType() != board) {
        m_unit.GetMainBoard().SetExpectedType(board);
        m_syncRefused[4] = false;
    }
    m_unit.m_hardwareInformation.Refresh();

    // The accepted software type (else 50) becomes the type of what the unit
    // object writes: configurations and the phone book.
    m_unit.m_infoBase->TakeSoftwareTypeFromRegisters();
    const std::uint32_t type = m_unit.m_infoBase->GetSoftwareType();
    if (m_unit.m_configBase)
        m_unit.m_configBase->SetTypeId(type);
    if (m_unit.m_phoneBook)
        m_unit.m_phoneBook->SetType(type);

    if ((m_unit.m_update.IsFlagSet(21) || m_unit.m_update.IsFlagSet(22) || m_unit.m_update.IsFlagSet(23)) &&
        UpdateConnectionState(2))
        m_unit.m_update.SetFlag(kFlagConnectionState, true);
    return 0;
}

int UnitSynchronisation::ParseConfigBaseFile(std::span<const std::uint8_t> data, Replay replay)
{
    if (!m_unit.m_configBase)
        return kUnitDataParsingFailed;
    std::uint32_t consumed = 0;
    int result = m_unit.m_configBase->LoadImage(data, consumed, &m_unit.m_update);
    if (result == kImageBadHeader) {
        m_unit.m_configBase->ResetAll();
        result = 0;
    }
    // What was written and reported since the file was taken is newer than it.
    for (const BaseChangesDuringReads::Change& registerData : replay)
        m_unit.m_configBase->ParseRegisterTelegram(registerData, consumed, &m_unit.m_update);
    for (CTtlProcessingContainer* container : {m_unit.m_ttl.get(), m_unit.m_dhd.get(), m_unit.m_ember.get()}) {
        if (container != nullptr)
            container->Rebuild(m_unit);
    }
    if (result == 0) {
        for (CTtlProcessingContainer* container : {m_unit.m_ttl.get(), m_unit.m_dhd.get(), m_unit.m_ember.get()}) {
            if (container != nullptr)
                container->Restart(m_unit);
        }
    }
    return result;
}

int UnitSynchronisation::ParseBoardFile(CPcbBase& board, std::span<const std::uint8_t> data)
{
    std::uint32_t consumed = 0;
    const int result = board.ReadImage(data, consumed);
    if (result == 0)
        m_unit.m_hardwareInformation.Refresh();
    return result;
}

int UnitSynchronisation::ParsePhoneBookFile(std::span<const std::uint8_t> data)
{
    if (!m_unit.m_phoneBook)
        return kUnitDataParsingFailed;
    std::uint32_t consumed = 0;
    return m_unit.m_phoneBook->ReadImage(data, consumed);
}

// ---- presets ----

void UnitSynchronisation::MarkPresetReceived(const std::string& name)
{
    std::erase_if(m_presetFilesToRead, [&](const std::string& listed) { return EqualsAsciiNoCase(listed, name); });
}

int UnitSynchronisation::StorePreset(const std::string& name, std::span<const std::uint8_t> data)
{
    // The image is checked on one model per thread (a model per preset is built
    // only when the preset is used), and an image checked before is not loaded again.
    PresetImageCheck& check = PresetImageCheck::OfThisThread();
    int result = 0;
    if (!m_unit.m_configStorage ||
        !m_unit.m_configStorage->StoreCheckedImage(name, data, result, [&] { return check.Check(data); }))
        return kUnitMemoryAllocationFailed;
    return result < 0 && result != kImageBadHeader ? result : 0;
}

int UnitSynchronisation::OnConfigFileReceived(const std::string& name, std::string_view drive,
                                              std::string_view extension, std::span<const std::uint8_t> data)
{
    int result = 0;
    if (EqualsAsciiNoCase(drive, "A")) {
        // Every preset the listing named counts as received, read or not, so a
        // file this class does not parse never holds the synchronisation up.
        MarkPresetReceived(name);
        if (EqualsAsciiNoCase(extension, "CFG"))
            result = StorePreset(name, data);
    }
    // A damaged last preset must not hold the synchronisation up either.
    if (m_presetFilesToRead.empty())
        SetSyncPhaseDone(0, true);
    return result;
}

// ---- the unit's application ----

bool UnitSynchronisation::CheckUnitApplication()
{
    const std::weak_ptr<const bool> alive = m_unit.m_alive;
    bool accepted = true;
    if (!IsHardwareAccepted()) {
        if (!m_applicationChecked)
            m_unit.ShowMessage(platform::Format("Please connect PC to a %s system!", kSystemName),
                               kMessageBoxOk | kMessageBoxIconStop, m_unit.m_linkAttachment->GetParentWindow(),
                               kMessageTextWhite, kMessageBackgroundRed);
        accepted = false;
    } else if (!IsSoftwareAccepted() && IsSyncPhaseDone(1) && !IsBootMode()) {
        if (!m_applicationChecked)
            m_unit.ShowMessage(platform::Format("Incorrect software application\nrunning on the %s system!",
                                                kSystemName),
                               kMessageBoxOk | kMessageBoxIconWarning, m_unit.m_linkAttachment->GetParentWindow(),
                               kMessageTextWhite, kMessageBackgroundRed);
        accepted = false;
    }
    if (alive.expired())
        return false; // destroyed while the message was shown
    if (!accepted && m_unit.m_linkAttachment->IsIsdnLink()) {
        // A remote call to a unit of another kind is not kept up.
        m_unit.GetLink()->HangUp();
        m_unit.ResetInfoBase();
        m_unit.m_update.SetFlag(kFlagLines, true);
        m_unit.GetLines().Update();
        if (alive.expired())
            return false;
        m_unit.NotifyWindow();
        m_unit.PostRemoteControlNotice(kRemoteControlHungUp, 0);
    }
    m_applicationChecked = true;
    return accepted;
}

// ---- the unit's notices of changed files (command 13) ----

int UnitSynchronisation::OnUnitFileChanged(const std::string& name, int kind)
{
    const SplitName split = Split(name);
    if (split.result != 0)
        return kUnitPathSyntax;
    const std::weak_ptr<const bool> alive = m_unit.m_alive;
    const bool knownKind =
        kind == CKplBase::kFileWrittenByUnit || kind == CKplBase::kFileChanged || kind == CKplBase::kFileDeleted;
    // A notice caused by this PC's own transfer: the name was listed.
    const auto ownTransfer = [&] {
        return m_unit.RemoveTransferName(name);
    };
    const auto unknownKind = [&] {
        Resynchronise();
        return kUnitInvalidParameter;
    };

    if (EqualsAsciiNoCase(name, m_fileSystemInfoName)) {
        if (!knownKind)
            return unknownKind();
        if (kind == CKplBase::kFileWrittenByUnit) {
            if (ownTransfer())
                return 0;
            ReadFileSystemInfo();
        } else if (kind == CKplBase::kFileChanged) {
            m_unit.RemoveTransferName(name);
            ReadFileSystemInfo();
        }
    } else if (EqualsAsciiNoCase(name, UnitPhoneBook::kFileName)) {
        if (!knownKind)
            return unknownKind();
        if (kind == CKplBase::kFileDeleted) {
            // The unit's file is gone: this PC's (now empty) phone book takes its place.
            if (m_unit.m_phoneBook) {
                m_unit.m_phoneBook->Reset();
                m_unit.WritePhoneBookFile(*m_unit.m_phoneBook, UnitPhoneBook::kFileName);
            }
        } else {
            if (ownTransfer())
                return 0;
            ReadPhoneBook();
        }
    } else if (EqualsAsciiNoCase(split.drive, "A") && EqualsAsciiNoCase(split.extension, "CFG")) {
        if (!knownKind)
            return unknownKind();
        if (kind == CKplBase::kFileWrittenByUnit) {
            if (ownTransfer())
                return 0;
            m_unit.ReadUnitFile(name);
        } else if (kind == CKplBase::kFileChanged) {
            m_unit.RemoveTransferName(name);
            m_unit.ReadUnitFile(name);
        } else {
            m_unit.RemoveTransferName(name);
            if (m_unit.m_configStorage)
                m_unit.m_configStorage->Remove(name);
        }
    } else if (EqualsAsciiNoCase(name, kMainBoardFile)) {
        if (!knownKind)
            return unknownKind();
        m_unit.RemoveTransferName(name);
        if (kind == CKplBase::kFileDeleted) {
            m_unit.GetMainBoard().ResetAll();
            SetSyncPhaseDone(4, false);
        } else {
            ReadPcb();
        }
    } else if (EqualsAsciiNoCase(name, kSlotBoardFile)) {
        if (!knownKind)
            return unknownKind();
        m_unit.RemoveTransferName(name);
        if (kind == CKplBase::kFileDeleted) {
            m_unit.GetSlotBoard().ResetAll();
            SetSyncPhaseDone(5, false);
        } else {
            ReadSlotPcb();
        }
    } else if (name == m_unit.GetTemporaryConfigName()) {
        if (!knownKind)
            return unknownKind();
    } else if (StartsWithAsciiNoCase(name, kTemporaryConfigPrefix) && kind == CKplBase::kFileDeleted) {
        // Another PC's temporary configuration was loaded: the unit's
        // configuration changed. PCs look one after the other.
        m_unit.WaitPumping(0, static_cast<std::uint32_t>(m_unit.GetClientIndex() * 300 + 100));
        if (alive.expired())
            return 0;
        ReadConfigBase();
    }

    if (!EqualsAsciiNoCase(split.drive, "R") && !EqualsAsciiNoCase(split.extension, "FSI"))
        ReadFileSystemInfo();
    m_unit.RemoveTransferName(name);
    return 0;
}
