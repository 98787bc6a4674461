#include "unit/hold_signal_transfer.h"

#include "platform/tick.h"
#include "unit/ascii_compare.h"
#include "unit/qx4.h"
#include "unit/unit_file_names.h"
#include "unit/unit_observer.h"
#include "util/tick_math.h"

#include <optional>

namespace {

constexpr std::uint32_t kPollMs = 100;

// Hears the end of the hold signal's write.
class HoldSignalWriteEnd : public UnitObserver {
public:
    void OnUnitFileWriteEnded(const std::string& name, int result) override
    {
        if (EqualsAsciiNoCase(name, CRecordedHoldSignalBase::kUnitFileName))
            result_ = result;
    }
    std::optional<int> result_;
};

} // namespace

std::string HoldSignalTransferResult::Text() const
{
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
    return unit.GetHardwareInformation().IsIsdnHardware() ? CRecordedHoldSignalBase::kSoftwareTypeIsdn
                                                          : CRecordedHoldSignalBase::kSoftwareTypePots;
}

HoldSignalTransferResult SendHoldSignal(CQx4& unit, const CRecordedHoldSignalBase& signal, std::uint32_t limitMs)
{
    HoldSignalTransferResult outcome;
    HoldSignalWriteEnd end;
    const std::weak_ptr<const bool> alive = unit.GetLifeToken();
    unit.AddObserver(end);
    outcome.code = unit.WriteHoldSignalFile(signal);
    if (outcome.code == kUnitNoError) {
        const std::uint32_t start = platform::GetTickCount();
        while (!alive.expired() && !end.result_ && TickDiff(start, platform::GetTickCount()) < limitMs) {
            if (!unit.WaitPumping(0, kPollMs))
                break;
        }
        outcome.code = end.result_ ? *end.result_ : kFtpSystemNotResponding;
    }
    outcome.unitGone = alive.expired();
    if (!outcome.unitGone)
        unit.RemoveObserver(end);
    return outcome;
}

HoldSignalTransferResult ReadHoldSignalFromUnit(CQx4& unit, int seconds)
{
    HoldSignalTransferResult outcome;
    const std::weak_ptr<const bool> alive = unit.GetLifeToken();
    outcome.code = unit.ReadHoldSignal(seconds);
    outcome.unitGone = alive.expired();
    return outcome;
}
