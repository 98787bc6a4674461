#pragma once
// Partial writes of information registers (unit command 9 with kinds that are not
// sections). Each filler reinitialises the telegram (header zero, big enough), sets
// type 0x6C and L to cover d0 up to its last byte; the caller sets the address.
//   kind 3:    [9][3][index low][index high][first element][count][count bytes]
//              replaces count elements of a byte field from the first one on
//   kind 4, 5: [9][4|5][index low][index high][32-bit mask, little-endian]
//              sets (4) or clears (5) the mask's bits of a 4-byte register
#include "link/telegram.h"
#include "registers/x_byte_form.h"

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr std::uint8_t kInfoWriteByteRange = 3;
inline constexpr std::uint8_t kInfoWriteSetBits = 4;
inline constexpr std::uint8_t kInfoWriteClearBits = 5;

// False (the telegram is not to be sent) for no bytes, more than 255 bytes, a first
// element above 255 or an index above 0xFFFF.
bool FillByteRangeWriteTelegram(CKplTelegram& telegram, unsigned index, unsigned firstElement, RegisterBytes bytes);

// False (nothing to send) for a zero mask, a kind other than 4 and 5 or an index
// above 0xFFFF.
bool FillBitMaskWriteTelegram(CKplTelegram& telegram, unsigned kind, unsigned index, std::uint32_t mask);

// A run of consecutive elements.
struct ElementRun {
    unsigned first = 0;
    unsigned count = 0;

    bool operator==(const ElementRun&) const = default;
};

// The runs of consecutive set bits among bits 0..count-1 of mask, lowest first.
std::vector<ElementRun> ConsecutiveRuns(std::uint32_t mask, unsigned count);

// The writes that bring a byte field's selected elements to the unit: one kind-3
// telegram per run of consecutive selected elements (bits 0..values.size()-1 of
// mask), carrying those elements of values.
std::vector<std::unique_ptr<CKplTelegram>> BuildByteRangeWrites(unsigned index, std::uint32_t mask,
                                                                RegisterBytes values);

// The writes that set and clear bits of a 4-byte register: a kind-4 telegram for
// setMask and a kind-5 telegram for clearMask, each only when its mask is not 0.
std::vector<std::unique_ptr<CKplTelegram>> BuildBitMaskWrites(unsigned index, std::uint32_t setMask,
                                                              std::uint32_t clearMask);
