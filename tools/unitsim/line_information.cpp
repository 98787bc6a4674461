/*
 * Returns a callback that copies the line model's lines into the unit's information registers. The
 * line model calls it with a snapshot, and the copying runs inside KeepInformation, which hands
 * over the registers to change.
 */
#include "unitsim/line_information.h"

#include "registers/qx4_info_base.h"
#include "unitsim/unit_sync_files.h"

#include <algorithm>
#include <type_traits>

namespace unitsim {

namespace {

// Element n of a per-line register, in the register's own element type.
template <class Elements, class Value>
void SetElement(Elements& elements, std::size_t n, Value value)
{
    using Element = std::remove_cvref_t<decltype(elements[n])>;
    // The registers differ in element type, so the cast takes the type from the element itself and
    // one helper serves them all.
    elements[n] = static_cast<Element>(value);
}

} // namespace

std::function<void(const std::vector<SimLine>&)> LineInformationKeeper(UnitSyncFiles& sync)
{
    return [&sync](const std::vector<SimLine>& lines) {
        sync.KeepInformation([&lines](CQx4InfoBase& info) {
            // The smaller count bounds both sides: neither the snapshot nor the registers are
            // indexed past their end.
            const std::size_t count = std::min<std::size_t>(lines.size(), kUnitLineCount);
            for (std::size_t n = 0; n < count; ++n) {
                const SimLine& line = lines[n];
                SetElement(info.connectionStates.GetValue(), n, line.state);
                SetElement(info.audioTargets.GetValue(), n, line.target);
                SetElement(info.lineOwners.GetValue(), n, line.holder);
                SetElement(info.lineLocks.GetValue(), n, line.lock);
                SetElement(info.causeCodes.GetValue(), n, line.cause);
                info.lineNumberTexts[n].GetValue() = line.number;
            }
        });
    };
}

} // namespace unitsim
