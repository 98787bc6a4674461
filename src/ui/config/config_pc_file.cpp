#include "ui/config/config_pc_file.h"

#include "platform/file_io.h"
#include "platform/format.h"
#include "platform/pc_file.h"
#include "registers/qx4_config_base.h"
#include "unit/unit_file_names.h"
#include "util/field_excerpt.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr std::uint8_t kImageByte = 2;
constexpr std::uint8_t kImageVersion = 4;
constexpr std::uint8_t kSoftwareType = 50;
constexpr std::uint8_t kIsdnSoftwareType = 57;

std::string CannotOpen(const std::string& path)
{
    return platform::Format("%s\n\nThe file cannot be opened.", QuotableText(path));
}

// The file's bytes; a pipe, a device or an oversized file is refused with its
// own message, any other failure as a file that cannot be opened.
std::optional<std::string> ReadConfigFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    const platform::PcFileRead read = platform::ReadPcFile(path, platform::kConfigurationFile, bytes);
    if (read.Ok())
        return std::nullopt;
    if (read.Refused())
        return read.message;
    return CannotOpen(path);
}

} // namespace

ConfigFileResult SaveConfigToPcFile(const CQx4ConfigBase& config, const std::string& path, int groupMask)
{
    std::vector<std::uint8_t> image(config.GetImageSize(groupMask));
    std::uint32_t written = 0;
    if (config.WriteImage(RegisterBuffer(image.data(), image.size()), groupMask, written) != kImageOk)
        return {false, FormatUnitErrorText(kImageOverrun)};
    // Written beside the target and renamed over it once on disk: an export
    // that fails or is killed leaves the old file whole.
    if (!platform::WriteChosenFile(path, std::string_view(reinterpret_cast<const char*>(image.data()),
                                                          static_cast<std::size_t>(written))))
        return {false, platform::Format("%s\n\nThe file cannot be written.", QuotableText(path))};
    return {true, {}};
}

ConfigFileResult LoadConfigFromPcFile(CQx4ConfigBase& config, const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (std::optional<std::string> refusal = ReadConfigFile(path, bytes))
        return {false, std::move(*refusal)};
    // A file too short for the image's head is no configuration either: said,
    // so an import of it never ends without a word.
    if (bytes.size() < CConfigBaseType::kImageHeaderSize || bytes[0] != kImageByte)
        return {false, platform::Format("%s is no config file!", QuotableText(path))};
    if (bytes[2] != config.GetTypeId())
        return {false, platform::Format("File %s is not valid for this software application!", QuotableText(path))};
    auto loaded = std::make_unique<CQx4ConfigBase>();
    *loaded = config;
    std::uint32_t consumed = 0;
    const int result = loaded->LoadImage(RegisterBytes(bytes.data(), bytes.size()), consumed, nullptr);
    if (result != kImageOk)
        return {false, FormatUnitErrorText(result)};
    if (consumed != bytes.size())
        return {false, FormatUnitErrorText(kImageOverrun)};
    config = *loaded;
    return {true, {}};
}

std::string CheckPresetFileHeader(const std::string& path)
{
    std::vector<std::uint8_t> header;
    if (std::optional<std::string> refusal = ReadConfigFile(path, header))
        return std::move(*refusal);
    if (header.size() < 3)
        return "File too short!";
    if (header[0] != kImageByte)
        return "No config file!";
    if (header[2] != kSoftwareType && header[2] != kIsdnSoftwareType)
        return "Config file not valid for this software application!";
    if (header[1] != kImageVersion)
        return "Invalid config file version";
    return {};
}
