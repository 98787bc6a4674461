// The download itself: Start, the normal path over a connected unit's link,
// the boot path over RS-232, the end of a transfer and the next unit.
#include "link/comm_interface.h"
#include "link/v24.h"
#include "platform/format.h"
#include "platform/pc_file.h"
#include "registers/basic_configuration_base.h"
#include "registers/basic_information_base.h"
#include "service/firmware_boot_worker.h"
#include "service/ui/firmware_download_dlg.h"
#include "unit/file_transfer_protocol.h"
#include "unit/kpl_base.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"
#include "unit/unit_window_messages.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeWidget>

#include <algorithm>
#include <array>

namespace {

constexpr int kSlotCount = 30;
constexpr int kBootBaudRate = 38400;
constexpr int kBootDataBits = 8;
constexpr int kBootParity = 'N';
constexpr int kSwitchOnZeroBytes = 10;

// The message codes of the unit object and the worker.
constexpr std::uint32_t kProgressCode = 0;
constexpr std::uint32_t kWritten = 1;
constexpr std::uint32_t kWriteFailed = 2;
// The kind of a progress message, not a download message code, so sharing the value 2 with
// kWriteFailed causes no clash.
constexpr std::uint32_t kProgressAcknowledged = 2;

// Null for a unit without a link or with a link other than RS-232. The boot path and the restoring
// of port settings both depend on this test.
CV24* SerialLinkOf(CKplBase& unit)
{
    CCommInterface* const link = unit.GetLink();
    if (link == nullptr || link->GetInterfaceType() != CCommInterface::kRs232)
        return nullptr;
    return dynamic_cast<CV24*>(link);
}

std::string UnitNameOf(const CKplBase& unit)
{
    const CBasicConfigurationBase* const config = unit.GetConfigBase();
    return config != nullptr ? std::string(config->unitName.GetValue()) : std::string();
}

} // namespace

// Entered from the button, from the opener's file and, within a run, from OnNextUnit. It checks
// and loads the file first, then picks the path by whether the unit is connected.
void CFirmwareDownloadDlg::OnStart()
{
    // The worker is tested as well as the state, since a second start must not replace one that is
    // still waiting.
    if (m_state != ControlState::Idle || m_worker)
        return;
    // Only the first start of a run collects the units and clears the list. For the later ones
    // m_busy is set, so the earlier units' messages stay visible.
    if (m_currentSlot >= 0 && !m_busy && m_context.units != nullptr) {
        if (!SetUpMultiUnit())
            return;
        m_messages->clear();
    }
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    m_progress->setValue(0);
    // No real percentage equals -1, so the first progress message refreshes the icons.
    m_lastPercent = -1;
    std::string path = Mapped(ResolveFirmwarePath(m_file->text().toStdString(), m_context.programFolder));

    // Only ready firmware files go from here; a binary FPGA image is converted and
    // sent by the FPGA download, so it is refused like any other extension.
    FirmwareLoad load = LoadFirmwareFile(path);
    if (!load.image) {
        Append(load.error);
        Append(path); // which file it was
        return;
    }
    // Set before the transfer begins, because the progress watcher, the abort and the watchdog's
    // timeout all identify the transfer by this name.
    m_unitFileName = FirmwareUnitFileName(path);
    // Progress of the file being written reaches the window as posted messages.
    unit->SetProgressWindow(Handle(), m_unitFileName);
    // The callback captures the window handle by value and not the window, and it only posts. The
    // progress is then handled in OnCommand.
    unit->GetFileTransfers().WatchProgress(m_unitFileName, [window = Handle()](std::uint32_t message, int wParam,
                                                                               long lParam) {
        if (message == kFtpProgressMessage)
            window.PostCommand(kTransferProgressMessage, PackWindowMessage(static_cast<std::uint32_t>(wParam),
                                                                           static_cast<std::uint32_t>(lParam)));
    });
    if (!IsConnected(*unit))
        StartBootPath(std::move(*load.image));
    else
        StartOnConnectedUnit(std::move(*load.image));
}

// Collects the ticked units and switches to the first. False means the window or unit went away
// during the wait. With nothing ticked it returns true and leaves m_busy unset, so the window's
// own unit is served alone.
bool CFirmwareDownloadDlg::SetUpMultiUnit()
{
    m_slotsToServe.clear();
    // The order is that of the tree, not of the slot numbers: if slots 0 and 2 share a group
    // listed before the one with slot 1, the run is 0, 2, 1.
    for (QTreeWidgetItemIterator it(m_tree); *it != nullptr && m_slotsToServe.size() < kSlotCount; ++it) {
        const QVariant data = (*it)->data(0, Qt::UserRole);
        if (data.isValid() && (*it)->checkState(0) == Qt::Checked && data.toInt() < kSlotCount &&
            UnitOfSlot(data.toInt()) != nullptr)
            m_slotsToServe.push_back(data.toInt());
    }
    if (m_slotsToServe.empty())
        return true;
    // The old unit is released before m_unit changes, so it no longer reports to this window.
    Unregister();
    const int first = m_slotsToServe.front();
    m_context.units->SelectSlot(first);
    m_unit = UnitOfSlot(first);
    m_unitAlive = m_unit != nullptr ? m_unit->GetLifeToken() : std::weak_ptr<const bool>();
    // From here on this is an index into m_slotsToServe, no longer a slot.
    m_currentSlot = 0;
    if (!WaitPumping(500))
        return false;
    Register(GetUnit());
    // Units in one run may differ in hardware, so the file name is mapped again for each unit
    // switched to.
    m_file->setText(QString::fromStdString(Mapped(m_file->text().toStdString())));
    m_busy = true;
    if (QTreeWidgetItem* item = ItemOfSlot(first))
        m_tree->setCurrentItem(item);
    return true;
}

// Prepares the serial port, keeps the image and lets the worker wait for the unit to be switched
// on. The write itself follows in OnUnitIdentified.
void CFirmwareDownloadDlg::StartBootPath(FirmwareImage image)
{
    CKplBase* const unit = GetUnit();
    const std::string device = CKplBase::GetApplicationTitle();
    CV24* const serial = unit != nullptr ? SerialLinkOf(*unit) : nullptr;
    if (serial == nullptr) {
        Append(platform::Format("No communication to %s. Download cannot start!", device));
        Append(platform::Format("Only RS232 interface supports starting download while switching %s on.", device));
        return;
    }
    // Must be read before the port is reconfigured, as RestoreSerialParameters has no other record
    // of the old settings.
    serial->LoadParameters(m_savedSerial);
    // A port already at 38400 baud, 8 data bits, no parity and stop bit setting 0 is left alone
    // and gets no zero bytes. One at 19200 is switched and marked for restoring.
    if (m_savedSerial.baudRate != kBootBaudRate || m_savedSerial.dataBits != kBootDataBits ||
        m_savedSerial.parity != kBootParity || m_savedSerial.stopBits != 0) {
        serial->ConfigurePort(kBootBaudRate, kBootDataBits, kBootParity, "1");
        m_serialChanged = true;
        const std::array<std::uint8_t, kSwitchOnZeroBytes> zeros{};
        serial->WriteBytes(zeros.data(), static_cast<int>(zeros.size()));
    }
    Append(platform::Format("%s %s", device, "has to be switched on now"));
    m_image = std::move(image);
    EnableControls(ControlState::WaitingForSwitchOn);
    // Clears a signal left by an earlier read before the worker is given the event, so that it
    // cannot pass for the answer of the unit now starting.
    unit->InfoBaseReadEvent().Reset();
    m_worker = std::make_unique<FirmwareBootWorker>(*serial, unit->InfoBaseReadEvent(), Handle());
}

// Checks the hardware type, clears old files from the unit and starts the write. The window enters
// the downloading state only once the write has been accepted.
void CFirmwareDownloadDlg::StartOnConnectedUnit(FirmwareImage image)
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    // Only the low byte counts: a unit type of 0x0112 matches an image of type 0x12.
    if (image.hardwareType != (HardwareTypeOf(*unit) & 0xFF)) {
        Append("Invalid file - incompatible hardware basis");
        m_busy = false;
        return;
    }
    unit->DeleteOldUnitFiles("C", "XSW", "XILINX", "", true);
    // Deleting may take time and involve a question to the user, so the unit is asked for again
    // after each of the two calls.
    if (GetUnit() == nullptr)
        return;
    unit->DeleteOldUnitFiles("C", "SSW", "firmware", m_unitFileName, true,
                             "There is an old firmware file available (%s).\nDo you want to delete the old file ?");
    if (GetUnit() == nullptr)
        return;
    // WriteFirmware takes the image from this member, on this path as on the boot path.
    m_image = std::move(image);
    const int result = WriteFirmware();
    if (result < 0) {
        Append(m_busy ? platform::Format("Downloading %s failed!", UnitNameOf(*unit)) : "Download failed");
        Append(FormatUnitErrorText(result));
        EnableControls(ControlState::Idle);
    } else {
        Append(m_busy ? platform::Format("Start downloading %s", UnitNameOf(*unit)) : "Start downloading");
        EnableControls(ControlState::Downloading);
    }
}

// Consumes m_image, so a second call without a new image returns -1. Callers treat a negative
// result as a refused write.
int CFirmwareDownloadDlg::WriteFirmware()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr || !m_image)
        return -1;
    // Moving the content out leaves the optional engaged, so it needs the reset below for later
    // tests of m_image to see it as empty. The local image keeps the bytes alive during the call.
    const FirmwareImage image = std::move(*m_image);
    m_image.reset(); // the unit object keeps its own copy
    return unit->WriteUnitFile(m_unitFileName, 0, true, image.bytes.data(), image.bytes.size(), image.stamp.date,
                               image.stamp.time);
}

// Called for the worker's closing messages. OnStart refuses to run until the pointer is empty
// again.
void CFirmwareDownloadDlg::EndWorker()
{
    m_worker.reset();
}

// The next unit is posted, not called, so the current message is finished before m_unit changes.
void CFirmwareDownloadDlg::Continue()
{
    if (m_busy)
        Handle().PostCommand(kNextUnitCommand);
    else
        EnableControls(ControlState::Idle);
}

// Receives the results of the unit's write and the reports of the boot worker. The image is
// dropped when the boot wait fails but kept when the unit is identified, since OnUnitIdentified
// still has to write it.
void CFirmwareDownloadDlg::OnDownloadMessage(std::uint32_t code, std::uint32_t value)
{
    const std::string device = CKplBase::GetApplicationTitle();
    switch (code) {
    case kProgressCode:
        m_progress->setValue(static_cast<int>(value));
        return;
    case kWritten:
        // Idle also disarms the watchdog, so it cannot report a timeout during the wait below.
        EnableControls(ControlState::Idle);
        // This code means that the write has ended, not that it succeeded: 0 is success, any other
        // value is a transfer result to be named.
        if (value == 0) {
            Append("Download complete");
            if (CKplBase* const unit = GetUnit())
                unit->SendStringCommand("reset");
            if (!WaitPumping(500))
                return;
            // The port settings are put back only after the reset command and the wait, and before
            // the next unit is posted, because restoring works on the current unit's link.
            RestoreSerialParameters();
            if (m_busy)
                Handle().PostCommand(kNextUnitCommand);
            else
                ShowBox("Download successful", true);
        } else {
            const std::string name = GetFtpResultName(static_cast<int>(value));
            Append("Download failed");
            Append(name);
            RestoreSerialParameters();
            if (m_busy)
                Handle().PostCommand(kNextUnitCommand);
            else
                ShowBox(platform::Format("Download failed!\n\n%s", name), false);
        }
        return;
    case kWriteFailed:
        RestoreSerialParameters();
        Append("Download failed");
        Append(GetFtpResultName(static_cast<int>(value)));
        Continue();
        return;
    case FirmwareBootWorker::kNoBootLoader:
        EndWorker();
        m_image.reset();
        RestoreSerialParameters();
        Append("Download failed");
        Append(platform::Format("%s %s", "No connection to", device));
        Continue();
        return;
    // An intermediate report: the worker stays, as the unit still has to be identified.
    case FirmwareBootWorker::kBootLoaderAnswered:
        Append(platform::Format("%s %s", "Connected to", device));
        return;
    case FirmwareBootWorker::kNotIdentified:
        EndWorker();
        m_image.reset();
        Append("Can't identify unit.");
        Continue();
        return;
    case FirmwareBootWorker::kIdentified:
        EndWorker();
        OnUnitIdentified();
        return;
    default:
        return;
    }
}

// Second half of the boot path. The unit's hardware type can be compared only now, since it was
// not connected when the file was loaded.
void CFirmwareDownloadDlg::OnUnitIdentified()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr || !m_image)
        return;
    const std::uint32_t received = HardwareTypeOf(*unit) & 0xFF;
    const std::uint32_t expected = m_image->hardwareType;
    if (received != expected) {
        m_image.reset();
        HardwareMismatch(received, expected);
        return;
    }
    const int result = WriteFirmware();
    if (result < 0) {
        RestoreSerialParameters();
        Append("Download failed");
        Append(FormatUnitErrorText(result));
        Continue();
        return;
    }
    EnableControls(ControlState::Downloading);
    Append("Start downloading");
}

void CFirmwareDownloadDlg::HardwareMismatch(std::uint32_t received, std::uint32_t expected)
{
    CKplBase* const unit = GetUnit();
    if (unit != nullptr && SerialLinkOf(*unit) != nullptr) {
        // The unit must leave its boot loader again.
        unit->SendStringCommand("reset");
        // The wait comes before the port settings change, so the reset is sent with those the boot
        // loader answered on.
        if (!WaitPumping(1000))
            return;
    }
    RestoreSerialParameters();
    Append("Invalid file - incompatible hardware basis");
    // Two hexadecimal digits of the low byte, so a type of 5 appears as 05.
    Append(platform::Format("Received Hw Info : %02X", received & 0xFF));
    Append(platform::Format("Expected Hw Info : %02X", expected & 0xFF));
    Continue();
}

void CFirmwareDownloadDlg::OnProgress(std::uint32_t kind, std::uint32_t percent)
{
    // Progress of another kind does not feed the watchdog; only acknowledged data proves that the
    // transfer is moving.
    if (kind != kProgressAcknowledged)
        return;
    m_watchdog.Feed();
    // The bar stops at 100, so a report of 104 still shows a full bar.
    m_progress->setValue(static_cast<int>(std::min<std::uint32_t>(percent, 100)));
    if (static_cast<int>(percent) != m_lastPercent) {
        m_lastPercent = static_cast<int>(percent);
        UpdateUnitIcons();
    }
}

// Gives up the current transfer and with it the rest of a run, as no next unit is posted. A unit
// with a nonzero boot status is also reset, with a pause on either side of the command.
void CFirmwareDownloadDlg::OnAbort()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    unit->AbortTransferOfFile(m_unitFileName);
    const CBasicInformationBase* const info = unit->GetInfoBase();
    if (info != nullptr && info->bootStatus.GetValue() != 0) {
        if (!WaitPumping(1000))
            return;
        unit->SendStringCommand("reset");
        if (!WaitPumping(1000))
            return;
        RestoreSerialParameters();
    }
    EnableControls(ControlState::Idle);
    m_busy = false;
}

// Follows a success as well as a failure, so the unit just served loses its tick either way. Then
// it switches to the next unit that is still connected, or ends the run.
void CFirmwareDownloadDlg::OnNextUnit()
{
    UpdateUnitIcons();
    if (m_currentSlot >= 0 && m_currentSlot < static_cast<int>(m_slotsToServe.size()))
        if (QTreeWidgetItem* item = ItemOfSlot(m_slotsToServe[static_cast<std::size_t>(m_currentSlot)])) {
            // The tick is removed by the program, so it must not count as a change made by the
            // user.
            const QSignalBlocker quiet(m_tree);
            item->setCheckState(0, Qt::Unchecked);
        }
    // With slots 3, 7, 9 at position 0 and slot 7 disconnected, the loop passes over position 1
    // and continues with slot 9 at position 2.
    for (int position = m_currentSlot + 1; position < static_cast<int>(m_slotsToServe.size()); ++position) {
        const int slot = m_slotsToServe[static_cast<std::size_t>(position)];
        CKplBase* const next = UnitOfSlot(slot);
        if (next == nullptr || !IsConnected(*next))
            continue;
        Unregister();
        m_context.units->SelectSlot(slot);
        m_currentSlot = position;
        m_unit = next;
        m_unitAlive = next->GetLifeToken();
        if (!WaitPumping(500))
            return;
        Register(next);
        m_file->setText(QString::fromStdString(Mapped(m_file->text().toStdString())));
        if (QTreeWidgetItem* item = ItemOfSlot(slot))
            m_tree->setCurrentItem(item);
        UpdateUnitIcons();
        // m_busy is still set, so this start goes straight to loading the file and does not
        // collect the ticks again.
        Handle().PostCommand(kStartId);
        return;
    }
    // Cleared before the posted refresh and EnableControls run, so no item keeps the serving icon.
    m_busy = false;
    Handle().PostCommand(kTreeChangedCommand);
    EnableControls(ControlState::Idle);
    Append("Downloads completed");
    ShowBox("Downloads completed", true);
}

// Can be called on every way out: without a change it does nothing, and after the first call the
// flag is down. It acts on the current unit's link, so it must run before m_unit is switched.
void CFirmwareDownloadDlg::RestoreSerialParameters()
{
    if (!m_serialChanged)
        return;
    m_serialChanged = false;
    CKplBase* const unit = GetUnit();
    if (CV24* const serial = unit != nullptr ? SerialLinkOf(*unit) : nullptr)
        serial->ConfigurePort(m_savedSerial.baudRate, m_savedSerial.dataBits, m_savedSerial.parity, "1");
}
