#pragma once
// The converter that turns a binary FPGA image (*.bin) into a file the unit
// takes (*.XSW). It is an external program: it runs only when the settings
// name one and it is there, started directly (no shell) with the arguments
// "32 <title>.XSW 0C<name>.bin" in the image's folder, and waited for at most
// 20000 ms.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

class CProfileStorage;

// Settings "Download" / "Converter": the converter program's path.
inline constexpr const char* kConverterSection = "Download";
inline constexpr const char* kConverterKey = "Converter";
inline constexpr std::uint32_t kConverterTimeoutMs = 20000;

// The configured converter when it exists as a file; nothing otherwise.
std::optional<std::filesystem::path> FindFirmwareConverter(const CProfileStorage* settings);

// True when the path's extension is "bin" (any case).
bool IsBinaryFirmwareImage(const std::string& path);

// Runs the converter on the image; the converted file when the converter ended
// within the time and left it, nothing otherwise.
std::optional<std::filesystem::path> ConvertBinaryImage(const std::filesystem::path& converter,
                                                        const std::filesystem::path& image);
