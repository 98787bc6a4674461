// deps: qx4_link
// Control-interface list files (*.ifl): any bytes are refused or read into 30
// rows without reading past the end, a row taken holds no control character
// and no overlong text, the message of the skipped lines stays a screenful
// however long their fields, and what a read list writes reads back to the
// same rows.
#include "link/control_interface_file.h"
#include "link/control_interface_line_check.h"

#include <algorithm>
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
    // Address and adapter, each at most 255 characters of 1 to 3 bytes in UTF-8.
    for (const ControlInterfaceFileRow& row : file->rows) {
        if (row.parameter.size() > 6 * kMaxControlInterfaceText + 40 ||
            std::any_of(row.parameter.begin(), row.parameter.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            std::abort();
    }
    // 30 lines of "Line %d was skipped: the baud rate <20 characters>… is not between 1 and 4000000."
    if (SkippedLinesText(file->skipped).size() > static_cast<std::size_t>(kControlInterfaceRows) * 100)
        std::abort();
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
