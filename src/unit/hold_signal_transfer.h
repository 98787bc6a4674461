#pragma once
// Sending the hold signal to a unit and reading it back, each waiting (with
// the event loop running) until the unit's answer is in: a send counts only
// once the unit has the whole file "C:HOLD.ALW".
#include <cstdint>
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

// Writes the signal as "C:HOLD.ALW" and waits up to limitMs for the transfer's end.
HoldSignalTransferResult SendHoldSignal(CQx4& unit, const CRecordedHoldSignalBase& signal,
                                        std::uint32_t limitMs = 60000);
// Reads "C:HOLD.ALW" into the unit's hold signal (CQx4::GetHoldSignal), waiting
// up to `seconds`.
HoldSignalTransferResult ReadHoldSignalFromUnit(CQx4& unit, int seconds = 20);
