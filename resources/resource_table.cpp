#include "resource_table.h"

#include "app/language_library_abi.h"

#include <string_view>

namespace {

// The closing question while Night Service is active; "%s" is the product title.
// Lines are separated by line feeds; the message box decides how to set them.
constexpr std::string_view kNightServiceQuestion =
    "Night Service is active.\n"
    "Make sure at least one %s software is running.\n"
    "\n"
    "Do you really want to close the PC software?";

// Dialog templates, menus and bitmaps join this table as the windows that use
// them are built.
constexpr ResourceEntry kTable[] = {
    {kResourceString, 1003, kNightServiceQuestion.data(), kNightServiceQuestion.size()},
};

} // namespace

std::span<const ResourceEntry> ResourceTable()
{
    return kTable;
}
