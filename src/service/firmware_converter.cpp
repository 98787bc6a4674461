/*
 * Finds the configured converter program and runs it on a .bin image, taking the .XSW file it
 * leaves beside the image as the result. A converter that cannot be found and a run that fails
 * both come back as an empty optional, without a reason.
 */
#include "service/firmware_converter.h"

#include "app/profile_storage.h"
#include "app/run_program.h"

#include <algorithm>
#include <cctype>

bool IsBinaryFirmwareImage(const std::string& path)
{
    // Just the last extension counts: "top.BIN" passes, "top.bin.txt" does not.
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".bin";
}

std::optional<std::filesystem::path> FindFirmwareConverter(const CProfileStorage* settings)
{
    if (settings == nullptr)
        return std::nullopt;
    const std::string path = settings->GetString(kConverterSection, kConverterKey, "");
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return std::filesystem::path(path);
}

// For "/fw/top.bin" the program runs in "/fw" with "32", "top.XSW" and "0Ctop.bin", and the result
// is "/fw/top.XSW".
std::optional<std::filesystem::path> ConvertBinaryImage(const std::filesystem::path& converter,
                                                        const std::filesystem::path& image)
{
    const std::filesystem::path folder = image.parent_path();
    const std::string title = image.stem().string();
    std::filesystem::path converted = folder / (title + ".XSW");
    std::error_code error;
    std::filesystem::remove(converted, error); // an old one must not pass for the new one
    ProgramRunOptions options;
    options.folder = folder.string();
    options.timeoutMs = kConverterTimeoutMs;
    options.endAtTimeout = true;
    const ProgramRunResult run =
        RunProgramWithResult(converter.string(), {"32", title + ".XSW", "0C" + image.filename().string()}, options);
    if (!run.started || !run.finished || run.exitCode != 0 || !std::filesystem::is_regular_file(converted, error))
        return std::nullopt;
    return converted;
}
