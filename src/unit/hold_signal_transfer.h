#pragma once
// Sending the hold signal to a unit and reading it back: a send counts only
// once the unit has the whole file "C:HOLD.ALW".
#include "unit/unit_observer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CQx4;
class CRecordedHoldSignalBase;

struct HoldSignalTransferResult {
    // 0 when done; a unit result code (negative) or the transfer's result (positive).
    int code = 0;
    // The unit object went away during the wait: it must not be touched again.
    bool unitGone = false;
    bool Ok() const { return code == 0 && !unitGone; }
    // The text for the operator.
    std::string Text() const;
};

// The unit's software type (50 POTS, 57 ISDN) a hold signal for it carries.
int HoldSignalSoftwareTypeOf(CQx4& unit);

// One send or read of "C:HOLD.ALW" that a window follows without waiting, so
// that its buttons (Close above all) keep working while it runs. The file
// transfer's own time-outs end it when the unit does not answer; Outcome then
// tells how it ended.
class HoldSignalTransferRun : private UnitObserver {
public:
    explicit HoldSignalTransferRun(CQx4& unit);
    ~HoldSignalTransferRun() override;
    HoldSignalTransferRun(const HoldSignalTransferRun&) = delete;
    HoldSignalTransferRun& operator=(const HoldSignalTransferRun&) = delete;

    // 0 once the transfer started, else the unit's result code (nothing runs then).
    int StartSend(const CRecordedHoldSignalBase& signal);
    int StartRead();
    // The outcome once the transfer ended; nothing while it runs. A read that
    // ended without the file gives CQx4::kHoldSignalReadTimeout.
    std::optional<HoldSignalTransferResult> Outcome() const;
    // Ends a running transfer (the operator closed the window).
    void Abort();

private:
    void OnUnitFileWriteEnded(const std::string& name, int result) override;
    void OnUnitFileRead(const std::string& name, std::span<const std::uint8_t> data) override;
    bool Alive() const { return !m_alive.expired(); }
    bool InTransfer() const;

    CQx4& m_unit;
    std::weak_ptr<const bool> m_alive;
    bool m_running = false;
    bool m_reading = false;
    std::optional<int> m_ended;
};
