// deps: qx4_platform
// A lock file beside a settings file may hold anything another program (or a
// person) left there. A holder is named only by its exact "<pid> <host>" line.
#include "platform/file_write_lock.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const long pid = platform::ParseLockHolder(bytes, "host");
    if (pid < 0 || (pid > 0 && !bytes.starts_with(std::to_string(pid) + " host\n")))
        __builtin_trap();
    return 0;
}
