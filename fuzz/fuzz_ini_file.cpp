// deps: qx4_platform
// INI files come from disk and may hold anything. Parsing, writing back and
// parsing again must neither crash nor change the text, and a key that was set
// must read back as set.
#include "platform/ini_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto document = platform::IniDocument::Parse(bytes);
    const std::string once = document.Serialize();
    if (platform::IniDocument::Parse(once).Serialize() != once)
        __builtin_trap();

    for (const auto& section : document.SectionNames())
        for (const auto& key : document.KeyNames(section))
            if (!document.Get(section, key))
                __builtin_trap();
    (void)platform::ParseProfileInt(bytes);

    // The first line's bytes as a value: whatever they hold, they read back as
    // written or the write is refused.
    const std::string_view value = bytes.substr(0, bytes.find('\n'));
    if (document.Set("Fuzz", "Key", value)) {
        const auto reparsed = platform::IniDocument::Parse(document.Serialize());
        if (reparsed.Get("fuzz", "KEY") != value)
            __builtin_trap();
    }
    document.Remove("Fuzz", "Key");
    if (document.Get("Fuzz", "Key"))
        __builtin_trap();
    document.RemoveSection("Fuzz");
    if (document.HasSection("Fuzz"))
        __builtin_trap();
    return 0;
}
