#pragma once
// Windows-1252, the 8-bit code page of the program's narrow texts, in both
// directions. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in the
// code page and map to the C1 controls of the same value, so every byte
// round-trips. Characters outside the code page become '?'.
#include <string>
#include <string_view>

namespace platform {

std::string Cp1252ToUtf8(std::string_view cp1252);

// usedDefault (optional) is set when a character had to become '?'.
std::string Utf8ToCp1252(std::string_view utf8, bool* usedDefault = nullptr);

} // namespace platform
