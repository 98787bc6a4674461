/*
 * Follows one send or read of the hold signal file by polling. StartSend or StartRead clears the
 * earlier end and starts the unit's transfer, the observer callbacks store its end code in
 * m_ended, and Outcome combines that code with the transfer list into a result. Once constructed,
 * the run checks the life token before it touches the unit, because the unit can be destroyed
 * while a window still holds the run.
 */
#include "unit/hold_signal_transfer.h"

#include "registers/basic_information_base.h"
#include "unit/ascii_compare.h"
#include "unit/ftp_manager.h"
#include "unit/qx4.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"

std::string HoldSignalTransferResult::Text() const
{
    // Tested first because Outcome leaves code at 0 when the unit is gone, which would otherwise
    // give the empty text of a success.
    if (unitGone)
        return "The unit is no longer connected.";
    if (code < 0)
        return FormatUnitErrorText(code);
    if (code > 0)
        return "The unit did not take the file: " + GetFtpResultName(code);
    return {};
}

int HoldSignalSoftwareTypeOf(CQx4& unit)
{
    // The software the unit reports it runs; its hardware type until it has reported one.
    if (const CBasicInformationBase* info = unit.GetInfoBase()) {
        const std::uint32_t software = info->softwareApplication.GetValue();
        if (software == kSoftwareQx4Pots || software == kSoftwareQx4Isdn)
            return static_cast<int>(software);
    }
    return unit.GetHardwareInformation().IsIsdnHardware() ? CRecordedHoldSignalBase::kSoftwareTypeIsdn
                                                          : CRecordedHoldSignalBase::kSoftwareTypePots;
}

HoldSignalTransferRun::HoldSignalTransferRun(CQx4& unit) : m_unit(unit), m_alive(unit.GetLifeToken())
{
    unit.AddObserver(*this);
}

HoldSignalTransferRun::~HoldSignalTransferRun()
{
    // The unit may be gone before the run is; its observer list is then gone too and m_unit refers
    // to nothing.
    if (Alive())
        m_unit.RemoveObserver(*this);
}

int HoldSignalTransferRun::StartSend(const CRecordedHoldSignalBase& signal)
{
    m_ended.reset();
    m_reading = false;
    const int started = Alive() ? m_unit.WriteHoldSignalFile(signal) : kFtpSystemNotResponding;
    // After a failed start Outcome reports nothing while the unit lives, so the returned code is
    // the caller's only word of the failure.
    m_running = started == kUnitNoError;
    return started;
}

int HoldSignalTransferRun::StartRead()
{
    m_ended.reset();
    m_reading = true;
    const int started = Alive() ? m_unit.ReadUnitFile(CRecordedHoldSignalBase::kUnitFileName) : kFtpSystemNotResponding;
    m_running = started == kUnitNoError;
    return started;
}

bool HoldSignalTransferRun::InTransfer() const
{
    // Reads m_unit without a check of its own; both callers test Alive() first.
    return m_unit.GetFileTransfers().Manager().IsFileInTransfer(CRecordedHoldSignalBase::kUnitFileName);
}

std::optional<HoldSignalTransferResult> HoldSignalTransferRun::Outcome() const
{
    HoldSignalTransferResult outcome;
    if (!Alive()) {
        outcome.unitGone = true;
        return outcome;
    }
    // A reported end counts even if the file is still listed as in transfer.
    if (m_ended) {
        outcome.code = *m_ended;
        return outcome;
    }
    if (!m_running || InTransfer())
        return std::nullopt;
    // Over without a word of its end: a read that brought nothing.
    outcome.code = m_reading ? CQx4::kHoldSignalReadTimeout : kFtpSystemNotResponding;
    return outcome;
}

void HoldSignalTransferRun::Abort()
{
    if (m_running && !m_ended && Alive() && InTransfer())
        m_unit.AbortTransferOfFile(CRecordedHoldSignalBase::kUnitFileName);
    // From here on the callbacks ignore late reports, and Outcome stays empty unless an end was
    // already stored or the unit goes away.
    m_running = false;
}

void HoldSignalTransferRun::OnUnitFileWriteEnded(const std::string& name, int result)
{
    if (m_running && !m_reading && EqualsAsciiNoCase(name, CRecordedHoldSignalBase::kUnitFileName))
        m_ended = result;
}

void HoldSignalTransferRun::OnUnitFileRead(const std::string& name, std::span<const std::uint8_t> data)
{
    if (!m_running || !m_reading || !EqualsAsciiNoCase(name, CRecordedHoldSignalBase::kUnitFileName))
        return;
    // The unit object has taken the file already; a copy tells whether it could.
    CRecordedHoldSignalBase check;
    // A file that arrives but cannot be loaded thus ends with the load's error code, not as a
    // success.
    m_ended = check.LoadFromUnitFile(data.data(), data.size());
}
