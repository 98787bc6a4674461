#pragma once
// What a studio has set on its unit's lines before a console ever connects: a
// number for every line (the MSN of an ISDN line, the phone number of a POTS
// line, the SIP user of a VoIP line) and the voice-disguise ratio the unit
// starts with. A unit never holds an
// empty ratio, and its line numbers are what its line pages and labels show.
class CQx4ConfigBase;

namespace unitsim {

// MSN, POTS phone number and SIP user of line n (0..5): "555101" .. "555106",
// "555201" .. "555206" and "555301" .. "555306"; ratio "1 (low)".
void SetStudioLines(CQx4ConfigBase& config);
// Operation mode 2 without conferences, studio 1 on lines 1..6, ON AIR access on all six.
void SetStudioOperation(CQx4ConfigBase& config);

} // namespace unitsim
