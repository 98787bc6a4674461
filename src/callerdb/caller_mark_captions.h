#pragma once
// The caption lines that show a caller's gender and mood marks as symbols on the
// owner-drawn mark buttons. A mark state is the record's value plus 1 (1: unset,
// shown as "?"). Each helper gives one caption line
// "0\t<symbol>\t<face>\t<height>\t900\t<colour as %lx>\v" and the symbol's colour
// (COLORREF, 0x00BBGGRR).
#include <cstdint>
#include <string>

struct MarkCaption {
    std::string text;
    std::uint32_t colour = 0;
};

MarkCaption FormatGenderSymbolCaption(int markState);
MarkCaption FormatMoodSymbolCaption(int markState);
