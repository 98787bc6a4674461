#pragma once
// Reading a file that a person picked on the PC (a preset, a firmware image, a
// list to import). Every such read comes through here: only a regular file is
// read, the open never blocks (a FIFO without a writer), and a file larger
// than its kind can be is refused before a byte of it is read. A refusal comes
// with a message that names the file and the reason.
#include "platform/file_io.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A kind of PC file and the most such a file can hold; the limits stand far
// above what the program itself ever writes.
struct PcFileKind {
    std::string_view name; // in messages: "The <name> "<path>" ..."
    std::uintmax_t maxBytes;
};

inline constexpr std::uintmax_t kKiB = 1024;
inline constexpr std::uintmax_t kMiB = 1024 * kKiB;

// Presets and configuration images (*.Q4P, *.Q4I, *.CFG): one or two KB each.
inline constexpr PcFileKind kConfigurationFile{"configuration file", 4 * kMiB};
// A firmware image (*.SSW) or a converted FPGA image (*.XSW): some MB.
inline constexpr PcFileKind kFirmwareFile{"firmware file", 64 * kMiB};
// Any file copied from the PC to a unit's drive (the unit's flash is smaller).
inline constexpr PcFileKind kUnitCopyFile{"file", 64 * kMiB};
// A system configuration (*.QX4): every preset of a unit as hexadecimal text,
// about 2 KB a preset.
inline constexpr PcFileKind kSystemConfigurationFile{"system configuration file", 16 * kMiB};
// The control-interface list (*.ifl): 30 short lines.
inline constexpr PcFileKind kControlInterfaceListFile{"control interface list", 1 * kMiB};
// A phone book to import.
inline constexpr PcFileKind kPhoneBookFile{"phone book file", 64 * kMiB};
// A hold signal (*.wav); only its first samples are taken.
inline constexpr PcFileKind kHoldSignalFile{"hold signal file", 64 * kMiB};

struct PcFileRead {
    ReadStatus status = ReadStatus::Failed;
    std::string message;                              // empty when read
    ChangedHow changedHow = ChangedHow::KeptChanging; // why a Changed file was refused
    bool Ok() const { return status == ReadStatus::Ok; }
    // A pipe, a device, an oversized file or one that changed while it was
    // read: the message says so. A caller with its own text for a file that is
    // missing or cannot be opened shows that text for the other failures.
    bool Refused() const
    {
        return status == ReadStatus::NotRegular || status == ReadStatus::TooLarge || status == ReadStatus::Changed;
    }
};

// Reads the whole file into bytes (emptied first, and left empty on a refusal).
PcFileRead ReadPcFile(const std::filesystem::path& path, const PcFileKind& kind, std::string& bytes);
PcFileRead ReadPcFile(const std::filesystem::path& path, const PcFileKind& kind, std::vector<std::uint8_t>& bytes);

// Whether the file can be read, and its size, without reading it: a pipe or a
// device is refused as ReadPcFile refuses it; the size is not limited here.
struct PcFileCheck : PcFileRead {
    std::uintmax_t size = 0;
};
PcFileCheck CheckPcFile(const std::filesystem::path& path);

// "4 MiB", "512 KiB", "100 bytes".
std::string SizeText(std::uintmax_t bytes);

} // namespace platform
