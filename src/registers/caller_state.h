#pragma once
// The per-line caller state record: 384 bytes that the unit keeps for each line
// (information registers section 2, indexes 64..69) and passes on to every PC, so
// that each station shows the caller one PC looked up. The record travels and is
// stored as raw bytes; CCallerStateView (caller_state_view.h) reads and writes its
// fields with explicit little-endian codecs.
//
//   0   4  caller id, 32-bit little-endian (0 = no caller record)
//   4   4  number id, 32-bit little-endian
//   8   1  bits 0..3 record state, bit 4 reserved, bit 5 flag 1, bit 6 flag 2,
//          bit 7 blocked
//   9   2  16-bit little-endian: bits 0..2 mood, 3..6 value 1, 7..8 gender,
//          9..15 value 2
//   11 373 multi-string of capacity 372 and its terminator: number, name,
//          first name, town, topic, UTF-8, each ended by a zero
#include <array>
#include <cstddef>
#include <cstdint>

namespace caller_state {

inline constexpr std::size_t kRecordSize = 384;
inline constexpr std::size_t kCallerIdOffset = 0;
inline constexpr std::size_t kNumberIdOffset = 4;
inline constexpr std::size_t kStateByteOffset = 8;
inline constexpr std::size_t kMarksWordOffset = 9;
inline constexpr std::size_t kTextsOffset = 11;
inline constexpr std::size_t kTextsCapacity = kRecordSize - kTextsOffset - 1; // 372, plus the terminator

// Bits of the state byte.
inline constexpr std::uint8_t kStateNibbleMask = 0x0F;
inline constexpr std::uint8_t kFlag1Bit = 0x20;
inline constexpr std::uint8_t kFlag2Bit = 0x40;
inline constexpr std::uint8_t kBlockedBit = 0x80;

// Fields of the 16-bit marks word: shift and width.
struct WordField {
    unsigned shift;
    unsigned width;
};
inline constexpr WordField kMood{0, 3};
inline constexpr WordField kValue1{3, 4};
inline constexpr WordField kGender{7, 2};
inline constexpr WordField kValue2{9, 7};

// Text parts of the multi-string.
enum TextPart : int { kNumberPart = 0, kNamePart = 1, kFirstNamePart = 2, kTownPart = 3, kTopicPart = 4 };

} // namespace caller_state

// The record as the information base holds it. All zero bytes: no caller.
struct CallerStateStruct {
    std::array<std::uint8_t, caller_state::kRecordSize> bytes{};
};
static_assert(sizeof(CallerStateStruct) == caller_state::kRecordSize, "the record is 384 bytes without padding");
