#pragma once
// Reading a decimal int at the start of a text the way settings have always
// been read ("%d"): blanks first, an optional sign, then digits; anything after
// the digits is ignored ("12abc" is 12).
#include <string_view>

enum class ScanIntResult {
    Converted,  // value holds the number
    NoNumber,   // the text (after blanks) does not start with a number
    EndOfInput, // nothing but blanks
    OutOfRange, // digits that do not fit an int; value is left alone
};

ScanIntResult ScanInt(std::string_view text, int& value);
