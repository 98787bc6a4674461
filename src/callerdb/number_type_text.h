#pragma once
// The text form of one entry of the caller database's number-type map:
// "name|kind|flags|extra". Kind 0 is an ordinary telephone type, 2 HD, 3..6 the
// extended kinds; for kinds 3 and 6 flag bits 20..25 carry extra / 8.
#include <cstdint>
#include <string>
#include <string_view>

struct NumberTypeInfo {
    std::string name;
    int kind = 0; // 0..255
    std::int32_t flags = 0;
    std::int32_t extra = 0;
};

std::string FormatNumberTypeText(std::string_view name, int kind, std::int32_t flags, std::int32_t extra);

// Splits at "|": part 0 the name, parts 1..3 decimal numbers (0 when missing or
// not a number); the kind is kept as one byte and flag bits 20..25 set from the
// extra value for kinds 3 and 6, cleared for every other kind. True when the
// name is not empty.
bool ParseNumberTypeText(std::string_view text, NumberTypeInfo& out);
