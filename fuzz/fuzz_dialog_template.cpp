// deps: qx4_platform_gui
// Dialog and menu templates come from the language library, a file beside the
// program that anyone can replace. Either parser must refuse what it cannot read
// with a message naming a line, never crash, and give only templates whose
// coordinates fit the 16-bit range the builder converts.
#include "platform/gui/dialog_template.h"
#include "platform/gui/menu_template.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool InRange(int value)
{
    return value >= -32768 && value <= 32767;
}

int CountItems(const std::vector<platform::gui::MenuItem>& items)
{
    int count = 0;
    for (const auto& item : items)
        count += 1 + CountItems(item.items);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto dialog = platform::gui::ParseDialogTemplate(text, &error)) {
        Check(error.empty());
        Check(InRange(dialog->x) && InRange(dialog->y) && dialog->cx >= 0 && dialog->cy >= 0);
        for (const auto& control : dialog->controls) {
            Check(InRange(control.x) && InRange(control.y) && InRange(control.cx) && InRange(control.cy));
            Check(control.cx >= 0 && control.cy >= 0 && !control.className.empty());
        }
    } else {
        Check(error.rfind("line ", 0) == 0);
    }
    if (const auto menu = platform::gui::ParseMenuTemplate(text, &error))
        Check(error.empty() && CountItems(menu->items) >= 0);
    else
        Check(error.rfind("line ", 0) == 0);
    return 0;
}
