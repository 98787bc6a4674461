#pragma once
// Texts of the configuration pages' tables and edits, and how they reach the
// text-list registers: a text is stored without its leading white space, and a
// part is written only when it differs, so that a page that was only looked at
// leaves the register as it was.
#include "util/multi_string.h"

#include <string>
#include <string_view>

std::string WithoutLeadingWhiteSpace(std::string_view text);

// Sets part n to the text when it holds another text; true when written.
bool WriteChangedPart(TBasicMultiString<wchar_t>& list, int n, std::string_view text);
