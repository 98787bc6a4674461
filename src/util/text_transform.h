#pragma once
// Fixed-key transforms that keep secrets out of plain sight in stored data.
#include <cstdint>
#include <string>
#include <string_view>

// The key of PasswordTransform. It leaves bits 4..7 alone, so printable ASCII
// stays printable ASCII (never a zero byte) and the lead and continuation bytes
// of UTF-8 keep their kind; callers that store transformed references use it too.
inline constexpr std::uint8_t kPasswordTransformKey = 0x0F;

// Every byte exclusive-or the key; the result has the length of the input.
// Applying it twice gives the input back.
std::string PasswordTransform(std::string_view bytes);

// Reads a text stored with every bit inverted: the text is taken as
// Windows-1252 bytes, each byte up to the first LF, CR or zero byte is inverted
// (the result ends there), and the bytes are read as UTF-8 (ill-formed ones
// become U+FFFD).
std::string DecodeNotText(std::string_view text);
