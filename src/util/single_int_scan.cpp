/*
 * Walks a scanf format by hand to make sure that it assigns exactly one int-sized field, and only
 * then passes it to sscanf with a local int or unsigned int.
 */
#include "util/single_int_scan.h"

#include <cstdio>

namespace {

constexpr std::string_view kIntConversions = "diuoxX";
constexpr std::string_view kSuppressibleConversions = "diuoxXsc";

// The conversion letter of the one assigned field, or 0 when the format is refused.
char AssignedConversion(std::string_view format)
{
    char assigned = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        // The index steps past '%' first: "%%" is literal text, while a lone '%' at the end runs
        // on to the return of 0 below.
        if (++i < format.size() && format[i] == '%')
            continue;
        const bool suppressed = i < format.size() && format[i] == '*';
        if (suppressed)
            ++i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9')
            ++i;
        if (i >= format.size())
            return 0;
        const char conversion = format[i];
        if (suppressed) {
            if (kSuppressibleConversions.find(conversion) == std::string_view::npos)
                return 0;
            continue;
        }
        // A length modifier arrives here as the conversion letter: the 'l' of "%ld" is not in the
        // list, so the format is refused.
        if (kIntConversions.find(conversion) == std::string_view::npos || assigned != 0)
            return 0;
        assigned = conversion;
    }
    return assigned;
}

} // namespace

bool IsSingleIntScanFormat(std::string_view format)
{
    return AssignedConversion(format) != 0;
}

bool ScanSingleInt(const char* text, const char* format, int& value)
{
    if (text == nullptr || format == nullptr)
        return false;
    const std::string_view formatView(format);
    // scanf reads the format up to its first zero; a view of it is the whole format.
    const char conversion = AssignedConversion(formatView);
    if (conversion == 0)
        return false;
    // scanf needs a signed int for d and i and an unsigned one for the others; value is written
    // only after a conversion.
    if (conversion == 'd' || conversion == 'i') {
        int scanned = 0;
        if (std::sscanf(text, format, &scanned) != 1)
            return false;
        value = scanned;
        return true;
    }
    unsigned int scanned = 0;
    if (std::sscanf(text, format, &scanned) != 1)
        return false;
    // "ffffffff" read with "%x" becomes -1.
    value = static_cast<int>(scanned);
    return true;
}
