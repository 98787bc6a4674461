#pragma once
// Test helper: a settings line in the legacy enciphered form, built independently
// of the reader: every byte but "=", "[" and "]" XOR-ed with the 8-bit key, then
// the CRC of the plain text as "%04x".
#include "app/settings_line_codec.h"
#include "util/crc16.h"

#include <cstdio>
#include <string>

namespace settings_test {

inline std::string LegacyLine(const std::string& plain)
{
    std::string line;
    for (char c : plain)
        line += (c == '=' || c == '[' || c == ']') ? c : static_cast<char>(c ^ kLegacySettingsLineKey);
    char crc[5];
    std::snprintf(crc, sizeof crc, "%04x", Crc16X25(plain.data(), plain.size()));
    return line + crc;
}

} // namespace settings_test
