/*
 * Cuts a stored configuration's unit file name down to its bare name: "A:B.C.CFG" gives "B".
 */
#include "unit/config_storage.h"

std::string GetStoredConfigShortName(std::string_view name)
{
    const std::size_t colon = name.find(':');
    const std::size_t start = colon == std::string_view::npos ? 0 : colon + 1;
    const std::size_t dot = name.find('.', start);
    return std::string(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
}
