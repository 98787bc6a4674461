// Test language library: exports GetColorDef only, and supplies colours 3 and 12.
// Built three times: of the program's version, of another version
// (QX4_TEST_VERSION_OFFSET), and without the version export (QX4_TEST_NO_VERSION).
#include "app/language_library_abi.h"

#include "colour_library.h"

#define QX4_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef QX4_TEST_NO_VERSION
#ifndef QX4_TEST_VERSION_OFFSET
#define QX4_TEST_VERSION_OFFSET 0
#endif
QX4_EXPORT int Qx4ResourcesVersion()
{
    return kLanguageLibraryVersion + QX4_TEST_VERSION_OFFSET;
}
#endif

QX4_EXPORT int GetColorDef(int index, std::uint32_t* colour)
{
    for (const auto& [suppliedIndex, value] : kSuppliedColours) {
        if (index == suppliedIndex) {
            *colour = value;
            return 1;
        }
    }
    return 0;
}
