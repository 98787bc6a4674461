/*
 * Builds the paths of the data file, the ini file and the company and product folders on top of
 * the roots that the platform layer supplies. The two file getters first have the special folder
 * made through SpecialFolderCreated and move to the program folder when that fails. The two folder
 * getters go through FolderPath, which falls back to the per-user data folder instead. Nothing is
 * cached, so each call asks for its root again.
 */
#include "app/settings_paths.h"

#include "platform/folders.h"
#include "util/directory_tree.h"

#include <algorithm>

namespace {

// Adds the slash only when the folder does not already end in one: "/a" and "/a/" joined with "b"
// both give "/a/b".
std::string Join(std::string_view folder, std::string_view relative)
{
    std::string path(folder);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += relative;
    return path;
}

std::string FolderNamePart(std::string_view name)
{
    std::string part(name);
    std::replace(part.begin(), part.end(), '/', '-');
    return part;
}

std::string WithInstance(std::string_view name, int instance)
{
    // Instances below 2 share the bare name; instance 2 of "ROVAN QX4" gives "ROVAN QX4_2".
    std::string part(name);
    if (instance >= 2)
        part += "_" + std::to_string(instance);
    return part;
}

// The special folder as the system hands it out with its create flag: made when
// missing; nullopt when that is not possible.
std::optional<std::string> SpecialFolderCreated(SpecialFolder folder)
{
    std::string path = SpecialFolderPath(folder);
    if (path.empty() || CreateDirectoryTree(path) != 0)
        return std::nullopt;
    return path;
}

std::string FolderPath(SpecialFolder folder, const std::string& relative, bool create)
{
    if (!create)
        return Join(SpecialFolderPath(folder), relative);
    const std::string path = Join(SpecialFolderPath(folder), relative);
    if (CreateDirectoryTree(path) == 0)
        return path;
    // For the per-user kinds this is the same path that just failed, so a returned path does not
    // prove that the folder exists.
    return Join(platform::PerUserDataFolder().string(), relative);
}

} // namespace

std::string SpecialFolderPath(SpecialFolder folder)
{
    switch (folder) {
    case SpecialFolder::CommonData:
    case SpecialFolder::CommonDocuments:
        return platform::CommonDataFolder().string();
    case SpecialFolder::PerUserData:
    case SpecialFolder::PerUserDocuments:
        break;
    }
    // Both per-user kinds break out to this return, which also serves a value outside the enum.
    return platform::PerUserDataFolder().string();
}

std::string GetDefaultDataFilePath(bool allUsers)
{
    const std::string fileName = FolderNamePart(kApplicationName) + ".data";
    const auto folder = SpecialFolderCreated(allUsers ? SpecialFolder::CommonData : SpecialFolder::PerUserData);
    if (!folder)
        return Join(platform::ProgramFolder().string(), fileName);
    return Join(*folder,
                FolderNamePart(kCompanyFolderName) + "/" + FolderNamePart(kProductFolderName) + "/" + fileName);
}

std::string GetSettingsIniPath(std::optional<std::string_view> name, bool createFolder)
{
    const std::string fileName = std::string(name.value_or("settings")) + ".ini";
    const auto folder = SpecialFolderCreated(SpecialFolder::CommonData);
    if (!folder)
        return Join(platform::ProgramFolder().string(), fileName);
    const std::string productFolder =
        Join(*folder, std::string(kCompanyFolderName) + "/" + std::string(kProductFolderName));
    // The result is ignored: the path is returned either way, and a failure shows only when the
    // file is used.
    if (createFolder)
        CreateDirectoryTree(productFolder);
    return Join(productFolder, fileName);
}

std::string GetCompanyFolderPath(SpecialFolder folder, std::string_view name, std::optional<std::string_view> sub,
                                 int instance, bool create)
{
    // Slashes are replaced after the suffix is added: "A/B" with instance 2 gives "OBN/A-B_2".
    std::string relative = FolderNamePart(kCompanyFolderName) + "/" + FolderNamePart(WithInstance(name, instance));
    if (sub && !sub->empty())
        relative += "/" + FolderNamePart(*sub);
    return FolderPath(folder, relative, create);
}

std::string GetProductFolderPath(SpecialFolder folder, std::string_view sub, int instance, bool create)
{
    std::string relative = std::string(kCompanyFolderName) + "/" + WithInstance(kProductFolderName, instance);
    if (!sub.empty())
        relative += "/" + std::string(sub);
    return FolderPath(folder, relative, create);
}
