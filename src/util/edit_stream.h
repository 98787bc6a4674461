#pragma once
// Streaming an 8-bit text (RTF) into a rich-text control that reads it piece by
// piece through a callback, as the message boxes and caller dialogs do.
#include <cstdint>
#include <string_view>

// What the cookie of EditStreamCallback points at: the part of the text not yet
// handed over. Each call moves it on.
struct EditStreamSource {
    std::string_view rest;
};

// The control's read callback. cookie is the address of an EditStreamSource.
// Copies min(requested, what is left) bytes into buffer, reports that count in
// *copied and moves the source on; a count of 0 tells the control the text is
// complete. Returns 0 to continue, non-zero (copying nothing) when the cookie
// or buffer is missing or the request is negative.
std::uint32_t EditStreamCallback(std::uintptr_t cookie, std::uint8_t* buffer, std::int32_t requested,
                                 std::int32_t* copied);
