#pragma once
// The firmware file (*.ssw) as the firmware download reads it: byte 0 is the
// file type 0x10, byte 2 the hardware type code the firmware is built for; the
// whole file goes to the unit unchanged. Also the names around it: the path a
// typed name stands for, the name that suits the unit's hardware, and the unit
// file the firmware is written to.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::uint8_t kFirmwareFileType = 0x10;

// The file's last-write time as the unit's file transfer carries it.
struct FirmwareFileStamp {
    std::uint32_t date = 0; // day << 16 | month << 8 | year % 100
    std::uint32_t time = 0; // hour << 16 | minute << 8 | second
    bool operator==(const FirmwareFileStamp&) const = default;
};
// From a local time; without one (the time could not be converted) the date
// is 0 in each byte and the time 255 in each byte.
FirmwareFileStamp FirmwareStampOf(const std::optional<std::tm>& local);
// The local last-write time of the file, when it can be had.
std::optional<std::tm> LocalWriteTimeOf(const std::filesystem::path& path);

struct FirmwareImage {
    std::vector<std::uint8_t> bytes;
    std::uint8_t hardwareType = 0; // byte 2
    FirmwareFileStamp stamp;
};

// The whole file with its checks, in this order: the extension "SSW" (any
// case), the file opens, its type byte, memory for it. Each failure is the
// window's text: "File extension has to be SSW", "Can't open file", "Invalid
// file type", "Not enough memory on PC". A file too short to hold bytes 0..2 is
// an invalid file type; a file that changes length while it is read cannot be
// read ("Can't open file").
struct FirmwareLoad {
    std::optional<FirmwareImage> image;
    std::string error;
};
FirmwareLoad LoadFirmwareFile(const std::filesystem::path& path);

// The text of the file edit as a path: "qx4.ssw" and "qx4isdn.ssw" (any case)
// stand for that file in the program's folder, any other text is the path.
std::string ResolveFirmwarePath(const std::string& text, const std::filesystem::path& programFolder);

// The name that suits a connected unit's hardware: for type 50 a "qx4isdn.ssw"
// in the name becomes "qx4.ssw", for 54 a "qx4.ssw" becomes "qx4isdn.ssw"; for
// 51, 56 and 57 the name is cut after "qx1plus.ssw", "qx7.ssw" or "bcr.ssw".
// Unconnected units and other types leave it as it is.
std::string MapFirmwareFileToHardware(const std::string& name, bool connected, std::uint32_t hardwareType);

// The unit file the firmware is written to: "C:" + the file name up to "_V"
// (else "_v", else its last "."), upper-cased, + ".SSW"; "C:QX4.SSW" when the
// name has no such end or the end leaves nothing.
std::string FirmwareUnitFileName(const std::string& path);
