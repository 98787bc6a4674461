/*
 * Works out one lock byte, stores it in the selected lines of the local register, then builds the
 * unit's write telegrams from that register. The order matters: the telegrams take their data from
 * the stored bytes. The two queries read the same bytes over a range of lines and treat only the
 * low nibble as the lock.
 */
#include "registers/line_locks.h"

#include "registers/info_write_telegrams.h"
#include "registers/update_object.h"

namespace {

constexpr unsigned kLockIndex = 31; // section 2
constexpr std::uint32_t kAllLines = (1u << kUnitLineCount) - 1;

} // namespace

std::vector<std::unique_ptr<CKplTelegram>> SetLineLocks(CNightModeActivationInfo& locks, std::uint32_t lineMask,
                                                        bool lock, int lowValue, int highValue, CUpdateObject* changes)
{
    lineMask &= kAllLines;
    // highValue 3 with lowValue 1 gives 0x31; lowValue 0 gives 0x30, which the queries below read
    // as unlocked.
    const auto value =
        lock ? static_cast<std::uint8_t>(((highValue & 0x0F) << 4) | (lowValue & 0x0F)) : std::uint8_t{0};
    for (unsigned line = 0; line < kUnitLineCount; ++line) {
        if (lineMask & (1u << line))
            locks.StoreLockByte(line, value);
    }

    const auto& bytes = locks.GetValue();
    auto writes =
        BuildByteRangeWrites(kLockIndex, lineMask,
                             RegisterBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // Raised even when the mask selects no line or the bytes stay the same.
    if (changes != nullptr)
        changes->SetFlag(kFlagLines, true);
    return writes;
}

bool AreAllLinesLocked(const CNightModeActivationInfo& locks, unsigned firstLine, unsigned lastLine)
{
    if (firstLine > lastLine)
        return false;
    // A line above 5 reads as nibble 0, so a range reaching past the last line gives false.
    for (unsigned line = firstLine; line <= lastLine; ++line) {
        if (locks.GetLockNibble(line) == 0)
            return false;
    }
    return true;
}

int GetStudioLockValue(const CNightModeActivationInfo& locks, unsigned firstLine, unsigned lastLine)
{
    for (unsigned line = firstLine; line <= lastLine && line < kUnitLineCount; ++line) {
        if (locks.GetLockNibble(line) != 0)
            return locks.GetLockByte(line) >> 4;
    }
    return -1;
}
