/*
 * Decides which PC folder a path without one belongs to, and keeps the folder last used.
 * RememberPcFolder writes a chosen path's folder to the registry, KnownPcFolder reads it back, and
 * PcPathInFolder joins the result to what was typed.
 */
#include "service/pc_file_folder.h"

#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <chrono>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSubKey = "GUI";
constexpr const char* kLastFolder = "PcFileFolder";

bool IsFolder(const fs::path& path)
{
    // The error_code overload reports a failed lookup as false instead of throwing.
    std::error_code error;
    return path.is_absolute() && fs::is_directory(path, error);
}

} // namespace

fs::path KnownPcFolder(const platform::Registry& registry, bool* refused)
{
    // A window opens on this folder: it never waits for another program's writer.
    std::string bytes;
    const platform::ReadStatus status =
        platform::ReadWholeFile(registry.FilePath(), bytes, platform::kMaxReadFileSize, platform::kWriteSettleTime,
                                std::chrono::milliseconds(0));
    // A missing file is the normal first start, so it does not count as refused.
    if (refused != nullptr)
        *refused = status != platform::ReadStatus::Ok && status != platform::ReadStatus::Missing;
    // Stays empty when nothing could be read; an empty path is not absolute, so IsFolder fails and
    // the documents folder is returned.
    fs::path last;
    if (status == platform::ReadStatus::Ok)
        last = platform::IniDocument::Parse(bytes).Get(kSubKey, kLastFolder).value_or("");
    return IsFolder(last) ? last : platform::DocumentsFolder();
}

bool RememberPcFolder(platform::Registry& registry, const std::string& pcPath)
{
    const fs::path folder = fs::path(pcPath).parent_path();
    // True also when nothing was written: for "log.txt" the parent is empty, which is no failure.
    return !IsFolder(folder) || registry.WriteString(kSubKey, kLastFolder, folder.lexically_normal().string());
}

// The min() keeps substr in range: "~/a.txt" gives "a.txt", while "~" has size 1 and gives "",
// where position 2 would throw.
std::string PcPathInFolder(const std::string& pcPath, const fs::path& folder)
{
    // "~" and "~/..." are the home folder, as in a shell.
    if (pcPath == "~" || pcPath.starts_with("~/"))
        return (platform::HomeFolder() / pcPath.substr(std::min<std::size_t>(pcPath.size(), 2)))
            .lexically_normal()
            .string();
    const fs::path path(pcPath);
    if (pcPath.empty() || path.is_absolute())
        return pcPath;
    return (folder / path).lexically_normal().string();
}
