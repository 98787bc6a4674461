// deps: qx4_app
// Arbitrary bytes as a settings data file body and as single enciphered lines.
// Whatever the reader keeps must survive a write and a second read unchanged.
#include "app/settings_data_file.h"
#include "app/settings_line_codec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    SettingsValues values;
    ReadSettingsDataFile(bytes, values);
    for (bool enciphered : {false, true}) {
        std::string body;
        if (!WriteSettingsDataFile(values, enciphered, body))
            continue;
        SettingsValues again;
        ReadSettingsDataFile(body, again);
        if (again != values)
            std::abort();
    }

    const std::string plain = DecodeSettingsLine(bytes);
    if (!plain.empty()) {
        std::string hex = EncodeSettingsLine(plain);
        hex.pop_back();
        if (DecodeSettingsLine(hex) != plain)
            std::abort();
    }
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    DecodeSettingsLine(std::u16string_view(units));
    DecodeLegacySettingsLine(bytes);
    return 0;
}
