#pragma once
// Line codec of the settings data file. An enciphered line is the plain line's
// UTF-16 code units, each XOR-ed with a fixed 16-bit key (LF and CR stay), then
// the CRC-16/X-25 of the plain units as four lower-case hex digits, all written
// as upper-case hex bytes, least significant byte of each unit first. The
// legacy form (read only) scrambles 8-bit characters with an 8-bit key.
#include <cstdint>
#include <string>
#include <string_view>

// The 16-bit key of the current form. The plain units that cannot come back
// through the codec are the key itself (scrambles to 0) and key^LF, key^CR
// (scramble to a line end, which the decoder leaves alone); all three lie in the
// private-use area U+E000..U+F8FF, which nobody types into a setting.
inline constexpr char16_t kSettingsLineKey = 0xE5A7;

// The 8-bit key of the legacy form.
inline constexpr std::uint8_t kLegacySettingsLineKey = 0xA5;

// UTF-16 level: plain units in, hex units plus "\n" out ("\n" alone for an empty line).
std::u16string EncodeSettingsLine(std::u16string_view plain);
// Hex units in, plain units out. Damage is read through rather than refused: a
// last odd character is ignored, a pair that is not hex gives the byte 0, an odd
// last byte is a unit with a zero high byte, the text ends at its first zero unit
// and an unreadable CRC field reads as 0. The CRC check then decides: empty when
// it fails or fewer than five units remain.
std::u16string DecodeSettingsLine(std::u16string_view hex);

// The same on the program's UTF-8 text; the hex side is ASCII.
std::string EncodeSettingsLine(std::string_view plainUtf8);
std::string DecodeSettingsLine(std::string_view hex);

// Legacy form, 8-bit text in and out: empty when fewer than five characters or when
// the CRC differs (the last four characters, read as hex digits from their start;
// 0 when the first is none). "=", "[" and "]" are not scrambled.
std::string DecodeLegacySettingsLine(std::string_view line);
