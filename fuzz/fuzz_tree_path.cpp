// deps: qx4_controls_lists
// Tree paths are made from unit names, which come from the units: whatever a
// name holds must split into elements, each cut shortening the path, so the
// insertion always ends.
#include "controls/lists/tree_path.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view path(reinterpret_cast<const char*>(data), size);
    while (!path.empty()) {
        const controls::PathHead head = controls::SplitPathHead(path);
        if (head.element.empty() || head.element.size() > path.size())
            std::abort();
        if (!head.hasRest)
            break;
        if (head.rest.empty() || head.rest.size() >= path.size())
            std::abort();
        path = head.rest;
    }
    return 0;
}
