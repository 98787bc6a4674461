#pragma once
// Reads one int from a text with a scanf format, after checking the format: it
// must assign exactly one integer field (%d %i %u %o %x %X, optional width) and
// may otherwise hold literal text, "%%" and suppressed fields ("%*s"). Any other
// format (strings, pointers, %n, length modifiers, two fields) is refused rather
// than handed to scanf with an int to write into.
#include <string_view>

// True, with value set, when the format is acceptable and exactly one field converts.
bool ScanSingleInt(const char* text, const char* format, int& value);

// True when the format has the shape described above.
bool IsSingleIntScanFormat(std::string_view format);
