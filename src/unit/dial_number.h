#pragma once
// How a dialled number is rewritten before a line of the unit dials it: the
// simple rule puts the line prefix in front of short (inside) numbers on the
// lines that need it; the full rule also turns international numbers of the
// own country into national ones.
#include <cstdint>
#include <string>
#include <string_view>

// The configuration values the rules read, already chosen for the line's type
// (POTS and ISDN lines use the first line prefix and short-number length, VoIP
// lines the second).
struct DialPlan {
    std::uint32_t prefixLineMask = 0;  // bits 0..5, one per line
    std::size_t shortNumberLength = 0; // numbers up to this length are inside numbers
    std::string linePrefix;
    std::string internationalAccess; // e.g. "00"; becomes "+"
    std::string trunkPrefix;         // e.g. "0"; replaces the own country code
    std::string ownCountryCode;      // e.g. "+49"; blanks at both ends are ignored
    bool voipLine = false;
};

// The number with the line prefix in front when the mask is neither 0 nor all six
// lines, the line 0..5 is in it and the number is not empty and not longer than
// the short-number length; otherwise the number unchanged.
std::string AddLinePrefix(int line, std::string_view number, const DialPlan& plan);

// The number without blanks, '(', ')', '/', '\' and '-' (a '-' in the first
// position stays).
std::string StripNumberFormatting(std::string_view number);

// The full rule for a line 0..5 (see dial_number.cpp).
std::string NormalizeDialNumber(int line, std::string_view number, const DialPlan& plan);

// The text a line dials: the full rule when fullRule is set, else the simple rule.
// With the full rule, lines above 5 get the number unchanged, and so do VoIP lines
// unless the number starts with U+00BB or is a dial string without letters.
std::string PrepareDialNumber(int line, std::string_view number, const DialPlan& plan, bool fullRule);
