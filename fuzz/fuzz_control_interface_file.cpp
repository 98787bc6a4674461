// deps: qx4_link
// Control-interface list files (*.ifl): any bytes are refused or read into 30
// rows without reading past the end, and what a read list writes reads back
// to the same rows.
#include "link/control_interface_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<ControlInterfaceFile> file =
        ReadControlInterfaceFile(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!file)
        return 0;
    ControlInterfaceList list;
    LoadControlInterfaceFile(list, *file);
    const std::string written = WriteControlInterfaceFile(list);
    const std::optional<ControlInterfaceFile> again = ReadControlInterfaceFile(written);
    if (!again || !again->skipped.empty())
        std::abort();
    ControlInterfaceList reread;
    LoadControlInterfaceFile(reread, *again);
    if (WriteControlInterfaceFile(reread) != written)
        std::abort();
    return 0;
}
