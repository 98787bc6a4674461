/*
 * Loads an SSW file into a FirmwareImage and works out the names that go with it. LoadFirmwareFile
 * checks the extension, reads the bytes, adds the stamp of the last write and then checks the type
 * byte; it hands back either an image or an error text. The name functions work on strings alone
 * and look at no file.
 */
#include "service/firmware_file.h"

#include "platform/pc_file.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string_view>
#include <sys/stat.h>

namespace {

constexpr std::size_t kHardwareByte = 2;

std::string Lower(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string ExtensionOf(const std::string& path)
{
    const auto dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

// Where the file name begins: after the last separator of either kind.
std::size_t NameStart(const std::string& path)
{
    const auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? 0 : separator + 1;
}

// The name cut where `base` occurs (in any case), with `replacement` in its place.
std::string ReplaceFrom(const std::string& name, std::string_view base, std::string_view replacement)
{
    // `base` must be given in lower case, as the name alone is lowered. Lowering keeps the length,
    // so the position found also fits the original name.
    const auto at = Lower(name).find(base);
    if (at == std::string::npos)
        return name;
    return name.substr(0, at) + std::string(replacement);
}

} // namespace

FirmwareFileStamp FirmwareStampOf(const std::optional<std::tm>& local)
{
    if (!local)
        return {0, 0xFFFFFF};
    // The mask keeps a value from spilling into the byte beside it.
    const auto byte = [](int value) {
        return static_cast<std::uint32_t>(value) & 0xFF;
    };
    FirmwareFileStamp stamp;
    // tm counts months from 0 and years from 1900: 5 March 2024 (5, 2, 124) gives 0x050318.
    stamp.date = byte(local->tm_mday) << 16 | byte(local->tm_mon + 1) << 8 | byte((local->tm_year + 1900) % 100);
    stamp.time = byte(local->tm_hour) << 16 | byte(local->tm_min) << 8 | byte(local->tm_sec);
    return stamp;
}

std::optional<std::tm> LocalWriteTimeOf(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    const std::time_t seconds = status.st_mtime;
    std::tm local{};
    // localtime_r fills the caller's own struct, so other threads cannot overwrite the result.
    if (localtime_r(&seconds, &local) == nullptr)
        return std::nullopt;
    return local;
}

// The image is set at the very end, so each early return leaves it empty with the error filled in.
FirmwareLoad LoadFirmwareFile(const std::filesystem::path& path)
{
    FirmwareLoad load;
    if (Upper(ExtensionOf(path.string())) != "SSW") {
        load.error = "File extension has to be SSW";
        return load;
    }
    FirmwareImage image;
    try {
        const platform::PcFileRead read = platform::ReadPcFile(path, platform::kFirmwareFile, image.bytes);
        // A refusal carries its own message, so it is told apart before the general failure.
        if (read.Refused()) {
            load.error = read.message;
            return load;
        }
        if (!read.Ok()) {
            load.error = "Can't open file";
            return load;
        }
    } catch (const std::bad_alloc&) {
        load.error = "Not enough memory on PC";
        return load;
    }
    // A time that cannot be had does not fail the load; the image then carries the substitute
    // stamp.
    image.stamp = FirmwareStampOf(LocalWriteTimeOf(path));
    // The type and hardware bytes are only read when the file holds them.
    if (image.bytes.size() <= kHardwareByte || image.bytes[0] != kFirmwareFileType) {
        load.error = "Invalid file type";
        return load;
    }
    image.hardwareType = image.bytes[kHardwareByte];
    load.image = std::move(image);
    return load;
}

std::string ResolveFirmwarePath(const std::string& text, const std::filesystem::path& programFolder)
{
    // The whole text must match: "QX4.SSW" goes to the program's folder with its case kept, while
    // "fw/qx4.ssw" stays as typed.
    const std::string lower = Lower(text);
    if (lower == "qx4.ssw" || lower == "qx4isdn.ssw")
        return (programFolder / text).string();
    return text;
}

std::string MapFirmwareFileToHardware(const std::string& name, bool connected, std::uint32_t hardwareType)
{
    if (!connected)
        return name;
    switch (hardwareType) {
    case 50:
        return ReplaceFrom(name, "qx4isdn.ssw", "qx4.ssw");
    case 54:
        // "qx4isdn.ssw" does not contain "qx4.ssw", so a name that already suits type 54 is left
        // alone.
        return ReplaceFrom(name, "qx4.ssw", "qx4isdn.ssw");
    case 51:
    case 56:
    case 57:
        // The first base found in this order decides, and the name keeps its own case:
        // "QX7.SSW.bak" becomes "QX7.SSW".
        for (const std::string_view base : {"qx1plus.ssw", "qx7.ssw", "bcr.ssw"}) {
            const auto at = Lower(name).find(base);
            if (at != std::string::npos)
                return name.substr(0, at + base.size());
        }
        return name;
    default:
        return name;
    }
}

std::string FirmwareUnitFileName(const std::string& path)
{
    // The search starts at the file name, so a "_V" in a folder name does not count.
    // "/fw/qx7_V2.10.ssw" gives "C:QX7.SSW".
    const std::size_t start = NameStart(path);
    std::size_t end = path.find("_V", start);
    if (end == std::string::npos)
        end = path.find("_v", start);
    if (end == std::string::npos) {
        // The last dot may belong to a folder, as in "/fw.1/qx7"; it lies before the name and is
        // dropped, which leads to the default.
        end = path.rfind('.');
        if (end != std::string::npos && end < start)
            end = std::string::npos;
    }
    if (end == std::string::npos || end == start)
        return "C:QX4.SSW";
    return Upper("C:" + path.substr(start, end - start) + ".SSW");
}
