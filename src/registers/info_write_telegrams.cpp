/*
 * Builds telegrams that change part of an information register instead of all of it. The fillers
 * check their arguments, let one helper reset the telegram and write the common header, then add
 * their arguments and set the length last. The builders split a selection into runs or masks, fill
 * one new telegram for each and return those that were accepted; the caller owns them and still
 * has to set the address.
 */
#include "registers/info_write_telegrams.h"

#include "link/telegram.h"
#include "registers/info_base.h"

#include <algorithm>
#include <utility>

namespace {

// Positions from the start of the telegram: the command is at 8, the kind at 9, the index at 10
// and 11, and the arguments follow from 12.
constexpr int kKindAt = 9;
constexpr int kIndexAt = 10;
constexpr int kArgumentsAt = 12;

// A clean unit command 9 telegram of at least bodyLength bytes (d0..), with the kind
// and the two-byte index filled in.
void StartWrite(CKplTelegram& telegram, std::uint8_t kind, unsigned index, std::uint32_t bodyLength)
{
    // Taking the larger size never asks for less than the present capacity, and the CRC gets room
    // beyond the body. This must come first, because it clears the header that the next lines
    // fill.
    telegram.Reinitialize(std::max<std::uint32_t>(telegram.GetCapacity(), bodyLength + kFrameCrcLength));
    telegram.SetByte(7, kTelegramTypeUnitData);
    telegram.SetByte(8, kInfoCommand);
    telegram.SetByte(kKindAt, kind);
    telegram.SetByte(kIndexAt, static_cast<std::uint8_t>(index));
    telegram.SetByte(kIndexAt + 1, static_cast<std::uint8_t>(index >> 8));
}

} // namespace

bool FillByteRangeWriteTelegram(CKplTelegram& telegram, unsigned index, unsigned firstElement, RegisterBytes bytes)
{
    // First element and count each travel in one byte and the index in two, so larger values would
    // be cut off. A refused call leaves the telegram untouched.
    if (bytes.empty() || bytes.size() > 0xFF || firstElement > 0xFF || index > 0xFFFF)
        return false;
    const auto count = static_cast<std::uint32_t>(bytes.size());
    // Three bytes give 12 + 2 + 3 = 17; the CRC room is not part of this length.
    const std::uint32_t length = kArgumentsAt + 2 + count;
    StartWrite(telegram, kInfoWriteByteRange, index, length);
    telegram.SetByte(kArgumentsAt, static_cast<std::uint8_t>(firstElement));
    telegram.SetByte(kArgumentsAt + 1, static_cast<std::uint8_t>(count));
    std::copy(bytes.begin(), bytes.end(), telegram.GetData() + kArgumentsAt + 2);
    telegram.SetLength(static_cast<int>(length));
    return true;
}

bool FillBitMaskWriteTelegram(CKplTelegram& telegram, unsigned kind, unsigned index, std::uint32_t mask)
{
    // The kind is compared at full width, before it is narrowed to a byte: 260 would otherwise
    // pass as 4.
    if (mask == 0 || (kind != kInfoWriteSetBits && kind != kInfoWriteClearBits) || index > 0xFFFF)
        return false;
    const std::uint32_t length = kArgumentsAt + 4;
    StartWrite(telegram, static_cast<std::uint8_t>(kind), index, length);
    xbyte::WriteLe32(telegram.GetData() + kArgumentsAt, mask);
    telegram.SetLength(static_cast<int>(length));
    return true;
}

std::vector<ElementRun> ConsecutiveRuns(std::uint32_t mask, unsigned count)
{
    std::vector<ElementRun> runs;
    // Shifting a 32-bit value by 32 or more is undefined, so n must stay below 32.
    count = std::min(count, 32u);
    // The loop header has no step; either branch moves n on. Mask 0b10110 with count 5 gives the
    // runs {1, 2} and {4, 1}.
    for (unsigned n = 0; n < count;) {
        if ((mask & (std::uint32_t{1} << n)) == 0) {
            ++n;
            continue;
        }
        ElementRun run{n, 0};
        while (n < count && (mask & (std::uint32_t{1} << n)) != 0) {
            ++run.count;
            ++n;
        }
        runs.push_back(run);
    }
    return runs;
}

std::vector<std::unique_ptr<CKplTelegram>> BuildByteRangeWrites(unsigned index, std::uint32_t mask,
                                                                RegisterBytes values)
{
    std::vector<std::unique_ptr<CKplTelegram>> writes;
    // Mask bits beyond the values are ignored, which keeps each subspan inside them; values past
    // the 32nd cannot be selected.
    const auto count = static_cast<unsigned>(std::min<std::size_t>(values.size(), 32));
    for (const ElementRun& run : ConsecutiveRuns(mask, count)) {
        auto telegram = std::make_unique<CKplTelegram>();
        if (FillByteRangeWriteTelegram(*telegram, index, run.first, values.subspan(run.first, run.count)))
            writes.push_back(std::move(telegram));
    }
    return writes;
}

std::vector<std::unique_ptr<CKplTelegram>> BuildBitMaskWrites(unsigned index, std::uint32_t setMask,
                                                              std::uint32_t clearMask)
{
    std::vector<std::unique_ptr<CKplTelegram>> writes;
    // The set telegram comes before the clear telegram in the list. A zero mask is refused by the
    // filler and so adds nothing.
    for (const auto& [kind, mask] :
         {std::pair{kInfoWriteSetBits, setMask}, std::pair{kInfoWriteClearBits, clearMask}}) {
        auto telegram = std::make_unique<CKplTelegram>();
        if (FillBitMaskWriteTelegram(*telegram, kind, index, mask))
            writes.push_back(std::move(telegram));
    }
    return writes;
}
