// deps: qx4_app
// Feeds arbitrary bytes to the WAVE header parser as if they were a recording file.
#include "util/wave_header.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WaveFormat format;
    std::uint32_t dataSize = 0;
    const std::uint8_t code = ReadWaveHeaderFromBytes(data, size, format, dataSize);
    if (code == wave_code::kOk && dataSize > size)
        __builtin_trap(); // the data size must never claim more than the bytes hold
    return 0;
}
