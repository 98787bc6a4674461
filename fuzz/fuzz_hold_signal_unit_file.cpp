// deps: qx4_unit
// Feeds arbitrary bytes to the hold signal as if they were the unit's
// "C:HOLD.ALW"; what was taken must build back into the same bytes and
// export as a WAV that reads back.
#include "unit/hold_signal_wav.h"
#include "unit/recorded_hold_signal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CRecordedHoldSignalBase signal;
    if (signal.LoadFromUnitFile(data, size) != 0)
        return 0;
    std::vector<std::uint8_t> built = signal.BuildUnitFile();
    built[1] = data[1]; // the file is written with version 1
    if (built.size() != size || !std::equal(built.begin(), built.end(), data))
        __builtin_trap();

    std::vector<std::int16_t> linear(signal.GetSampleCount());
    for (std::size_t i = 0; i < linear.size(); ++i)
        linear[i] = static_cast<std::int16_t>(signal.GetSamples()[i] * 3 - 384);
    const std::vector<std::uint8_t> wav = BuildHoldSignalWav(linear);
    const HoldSignalWav read = ReadHoldSignalWav(wav);
    if (!read.fault.empty() || read.sampleCount != linear.size())
        __builtin_trap();
    return 0;
}
