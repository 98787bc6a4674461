#pragma once
// CRecordedHoldSignalBase: the PC-side copy of the unit's hold signal, the file
// "C:HOLD.ALW" on drive C: a three-byte header (format code 6, version, the
// unit's software type 50 for POTS or 57 for ISDN) followed by A-law samples at
// 8 kHz. It converts to and from 16-bit mono PCM WAV files.
//
// Nothing here shows a message: the file operations hand back the text for the
// user, and the import asks its one question through the caller.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CRecordedHoldSignalBase {
public:
    static constexpr std::string_view kUnitFileName = "C:HOLD.ALW";
    static constexpr int kFormatCode = 6;
    static constexpr int kVersion = 1;
    static constexpr int kSoftwareTypePots = 50;
    static constexpr int kSoftwareTypeIsdn = 57;
    static constexpr std::size_t kHeaderSize = 3;
    // An import of more samples than this asks before it keeps the first ones.
    static constexpr std::uint32_t kImportQuestionSamples = 131072;
    // What an import keeps at most (the unit's limit is a little below 128k).
    static constexpr std::uint32_t kMaxImportSamples = 131067;

    // The outcome of a file operation: the text for the user is empty on success.
    struct Outcome {
        bool ok = false;
        std::string message;
    };
    // Asked with a question for the user; true for Yes.
    using AskUser = std::function<bool(std::string_view question)>;

    CRecordedHoldSignalBase() { Reset(); }
    CRecordedHoldSignalBase(const CRecordedHoldSignalBase& other) { Assign(other); }
    CRecordedHoldSignalBase& operator=(const CRecordedHoldSignalBase& other)
    {
        if (this != &other)
            Assign(other);
        return *this;
    }
    virtual ~CRecordedHoldSignalBase() = default;

    // No samples; format 6, version 1, software type 50.
    virtual void Reset();
    // A new count drops the samples and makes room for that many (none for 0); an
    // equal count keeps them. Whether samples exist afterwards; the count is 0
    // when the room cannot be had.
    bool Resize(std::size_t count);
    void Assign(const CRecordedHoldSignalBase& other);

    // The unit file's bytes: 0; -16 for fewer than 3 bytes or no memory for the
    // samples; -17 for a format other than 6 or a software type other than 50 and
    // 57 (the header fields keep what was read).
    int LoadFromUnitFile(const std::uint8_t* bytes, std::size_t length);
    // Writes the header and the samples into out: 0 with length = count + 3, or
    // -16 when the capacity is below that (nothing beyond the header that fits is
    // written, and length says how much that was).
    int BuildUnitFile(std::uint8_t* out, std::size_t& length, std::size_t capacity) const;
    // The whole unit file (empty when the memory cannot be had).
    std::vector<std::uint8_t> BuildUnitFile() const;

    // Decodes the samples into a 16-bit PCM WAV file that replaces the file only
    // once it was written whole. Fails for an empty signal, without memory and
    // when the file cannot be written.
    Outcome ExportWav(const std::filesystem::path& path) const;
    // Takes the samples of a 16-bit mono 8 kHz PCM WAV file, compressed to A-law.
    // A file of more than 128k samples asks whether to keep the first ones; no
    // one to ask means No. On failure the signal is unchanged.
    Outcome ImportWav(const std::filesystem::path& path, const AskUser& ask);
    Outcome ImportWavBytes(std::span<const std::uint8_t> bytes, const AskUser& ask);

    int GetFormat() const { return m_format; }
    int GetVersion() const { return m_version; }
    int GetSoftwareType() const { return m_softwareType; }
    void SetSoftwareType(int type) { m_softwareType = type; }
    std::size_t GetSampleCount() const { return m_samples.size(); }
    std::span<const std::uint8_t> GetSamples() const { return m_samples; }
    std::span<std::uint8_t> GetSamples() { return m_samples; }

private:
    int m_format = kFormatCode;
    std::uint8_t m_version = kVersion;
    int m_softwareType = kSoftwareTypePots;
    std::vector<std::uint8_t> m_samples;
};
