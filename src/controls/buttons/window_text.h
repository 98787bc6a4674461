#pragma once
// A window's text handed out the way the window text message does.
#include <cstddef>
#include <string_view>

// Copies the text into a buffer of bufferSize UTF-16 units: at most
// bufferSize - 1 units, never half a character, and a terminating zero. Returns
// the number of units copied. A buffer of size 0, or none, receives nothing.
std::size_t CopyWindowText(std::string_view text, char16_t* buffer, std::size_t bufferSize);
