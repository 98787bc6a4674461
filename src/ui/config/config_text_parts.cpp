/*
 * Strips leading white space, giving an empty string when nothing else is there, and writes a list
 * part only when its text changes.
 */
#include "ui/config/config_text_parts.h"

#include "platform/trim.h"

std::string WithoutLeadingWhiteSpace(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kWhiteSpaceChars);
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

bool WriteChangedPart(TBasicMultiString<wchar_t>& list, int n, std::string_view text)
{
    // The index is tested first, so a negative n never reaches GetPart.
    if (n < 0 || list.GetPart(n) == text)
        return false;
    list.SetPart(n, text);
    return true;
}
