// deps: qx4_unit
// Feeds arbitrary bytes to the hold signal's WAV import as if they were a file
// the user chose; the import answers Yes to its question.
#include "unit/hold_signal_wav.h"
#include "unit/recorded_hold_signal.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const HoldSignalWav wav = ReadHoldSignalWav(bytes);
    if (wav.fault.empty() && wav.dataPresent && wav.dataOffset + wav.dataSize > size)
        __builtin_trap(); // present data must lie within the bytes

    CRecordedHoldSignalBase signal;
    const auto outcome = signal.ImportWavBytes(bytes, [](std::string_view) { return true; });
    // With Yes to the question, a readable header with all its data is taken.
    if (wav.fault.empty() && wav.dataPresent && !outcome.ok)
        __builtin_trap();
    if (outcome.ok && !(wav.fault.empty() && wav.dataPresent))
        __builtin_trap();
    if (outcome.ok && signal.GetSampleCount() > CRecordedHoldSignalBase::kMaxImportSamples)
        __builtin_trap();
    return 0;
}
