// Test language library: exports GetColorDef only, and supplies colours 3 and 12.
#include "app/language_library_abi.h"

#include "colour_library.h"

extern "C" __attribute__((visibility("default"))) int GetColorDef(int index, std::uint32_t* colour)
{
    for (const auto& [suppliedIndex, value] : kSuppliedColours) {
        if (index == suppliedIndex) {
            *colour = value;
            return 1;
        }
    }
    return 0;
}
