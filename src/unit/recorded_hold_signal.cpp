/*
 * Holds a hold signal as A-law samples with three header fields and converts it between the unit's
 * file form and WAV. Loading and importing fill the sample buffer; building and exporting read it.
 * The load goes through Resize, which turns a lack of memory into an empty signal, while the
 * import builds a buffer of its own and moves it in at the end. Failures are reported as unit
 * error codes by the unit file methods and as texts for the user by the WAV methods.
 */
#include "unit/recorded_hold_signal.h"

#include "platform/file_io.h"
#include "platform/pc_file.h"
#include "platform/quotable_text.h"
#include "unit/g711.h"
#include "unit/hold_signal_wav.h"
#include "unit/unit_file_names.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr std::string_view kCannotOpen = "Can't open file";
constexpr std::string_view kNotEnoughMemory = "Not enough memory";

CRecordedHoldSignalBase::Outcome Failed(std::string_view message)
{
    return {false, std::string(message)};
}

} // namespace

void CRecordedHoldSignalBase::Reset()
{
    m_samples = {};
    m_format = kFormatCode;
    m_version = kVersion;
    m_softwareType = kSoftwareTypePots;
}

// False stands for a count of 0 as well as for failed memory, so a caller that accepts an empty
// signal must look at the count itself. The old samples are dropped before the new room is
// requested and are gone even if that fails.
bool CRecordedHoldSignalBase::Resize(std::size_t count)
{
    if (count == m_samples.size())
        return count != 0;
    m_samples = {};
    try {
        m_samples.resize(count);
    } catch (const std::bad_alloc&) {
        m_samples = {};
    } catch (const std::length_error&) {
        m_samples = {};
    }
    return !m_samples.empty();
}

// When there is no memory for the samples, the copy ends up with the header fields but no samples,
// and nothing is thrown.
void CRecordedHoldSignalBase::Assign(const CRecordedHoldSignalBase& other)
{
    m_format = other.m_format;
    m_version = other.m_version;
    m_softwareType = other.m_softwareType;
    if (Resize(other.m_samples.size()))
        std::copy(other.m_samples.begin(), other.m_samples.end(), m_samples.begin());
}

int CRecordedHoldSignalBase::LoadFromUnitFile(const std::uint8_t* bytes, std::size_t length)
{
    // The header is read only from a file that holds one.
    if (bytes == nullptr || length < kHeaderSize)
        return kUnitMaxNumberLengthExceeded;
    // The fields are stored before they are tested. With a wrong type the header is therefore new
    // while the samples are still the old ones.
    m_format = bytes[0];
    m_version = bytes[1];
    m_softwareType = bytes[2];
    if (m_format != kFormatCode || (m_softwareType != kSoftwareTypePots && m_softwareType != kSoftwareTypeIsdn))
        return kUnitInvalidFileType;
    const std::size_t count = length - kHeaderSize;
    // A file of just the header is valid and gives an empty signal; a failed Resize is an error
    // only when there were samples to hold. A file of 8003 bytes gives 8000 samples, one second at
    // 8 kHz.
    if (!Resize(count))
        return count == 0 ? kUnitNoError : kUnitMaxNumberLengthExceeded;
    std::memcpy(m_samples.data(), bytes + kHeaderSize, count);
    return kUnitNoError;
}

int CRecordedHoldSignalBase::BuildUnitFile(std::uint8_t* out, std::size_t& length, std::size_t capacity) const
{
    // The version written is the constant, not the one a loaded file had.
    const std::uint8_t header[kHeaderSize] = {static_cast<std::uint8_t>(m_format), kVersion,
                                              static_cast<std::uint8_t>(m_softwareType)};
    // Tells how much of the header fits: a capacity of 2 writes two bytes and reports 2. The full
    // length replaces it below once everything fits.
    length = std::min(capacity, kHeaderSize);
    if (out != nullptr)
        std::memcpy(out, header, length);
    // A file without all its samples would cut the signal short on the unit.
    if (out == nullptr || capacity < kHeaderSize || capacity - kHeaderSize < m_samples.size())
        return kUnitMaxNumberLengthExceeded;
    // An empty signal has no sample buffer to copy from.
    if (!m_samples.empty())
        std::memcpy(out + kHeaderSize, m_samples.data(), m_samples.size());
    length = kHeaderSize + m_samples.size();
    return kUnitNoError;
}

std::vector<std::uint8_t> CRecordedHoldSignalBase::BuildUnitFile() const
{
    std::vector<std::uint8_t> file;
    try {
        // Sized for exactly the header and the samples, so the capacity test in the other overload
        // passes.
        file.resize(kHeaderSize + m_samples.size());
    } catch (const std::bad_alloc&) {
        return {};
    }
    std::size_t length = 0;
    if (BuildUnitFile(file.data(), length, file.size()) != kUnitNoError)
        return {};
    return file;
}

CRecordedHoldSignalBase::Outcome CRecordedHoldSignalBase::ExportWav(const std::filesystem::path& path) const
{
    if (m_samples.empty())
        return Failed("Hold Signal file has a length of 0!");
    // The WAV sizes are 32-bit.
    if (m_samples.size() > (std::numeric_limits<std::uint32_t>::max() - kHoldSignalWavHeaderSize) / 2)
        return Failed("Memory allocation error!");
    std::vector<std::uint8_t> wav;
    // Decoding and building need two more buffers of two bytes per sample. Both are done before
    // the path is touched, so running out of memory leaves an existing file alone.
    try {
        std::vector<std::int16_t> linear(m_samples.size());
        AlawDecodeBlock(m_samples.data(), linear.data(), linear.size());
        wav = BuildHoldSignalWav(linear);
    } catch (const std::bad_alloc&) {
        return Failed("Memory allocation error!");
    }
    const std::string_view bytes(reinterpret_cast<const char*>(wav.data()), wav.size());
    if (!platform::WriteChosenFile(path, bytes))
        return Failed("Can't write file " + platform::QuotableText(path.string()));
    return {true, {}};
}

CRecordedHoldSignalBase::Outcome CRecordedHoldSignalBase::ImportWav(const std::filesystem::path& path,
                                                                    const AskUser& ask)
{
    std::string content;
    const platform::PcFileRead read = platform::ReadPcFile(path, platform::kHoldSignalFile, content);
    // A refused read brings its own text for the user; other failures get the general one.
    if (!read.Ok())
        return Failed(read.Refused() ? read.message : kCannotOpen);
    return ImportWavBytes({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()}, ask);
}

// The new samples are built aside and moved in as the last step, so each earlier return leaves the
// signal as it was. The format, version and software type are not changed by an import.
CRecordedHoldSignalBase::Outcome CRecordedHoldSignalBase::ImportWavBytes(std::span<const std::uint8_t> bytes,
                                                                         const AskUser& ask)
{
    const HoldSignalWav wav = ReadHoldSignalWav(bytes);
    if (!wav.fault.empty())
        return Failed(wav.fault);
    // A No, or no one to ask, fails with an empty text, so a caller can tell that there is no
    // error to show.
    if (wav.sampleCount > kImportQuestionSamples &&
        !(ask && ask("Only first 128k Samples will be imported.\nContinue?")))
        return Failed({});
    if (!wav.dataPresent)
        return Failed("Invalid wave file");

    // A file of 200000 samples keeps its first 131067, about 16.4 seconds at 8 kHz.
    const std::uint32_t count = std::min(wav.sampleCount, kMaxImportSamples);
    std::vector<std::uint8_t> samples;
    try {
        samples.resize(count);
    } catch (const std::bad_alloc&) {
        return Failed(kNotEnoughMemory);
    }
    const std::uint8_t* pcm = bytes.data() + wav.dataOffset;
    for (std::uint32_t i = 0; i < count; ++i) {
        // WAV samples are little-endian: the bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF gives
        // 65535, which the cast turns into -1.
        const auto value = static_cast<std::int16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8));
        samples[i] = LinearToAlaw(value);
    }
    m_samples = std::move(samples);
    return {true, {}};
}
