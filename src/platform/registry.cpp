/*
 * Maps registry-style reads and writes onto one INI file by handing each call to the profile
 * functions with a freshly built path. The constructor cleans both names once, so FilePath can
 * join them as single path components. Values are not cached here.
 */
#include "platform/registry.h"

#include "platform/folders.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <system_error>

namespace platform {
namespace {

// Keeps a name to one path component: "a/b" becomes "a-b", while an empty name, "." and ".." get a
// leading underscore, because joined as they are they would add no folder or climb to the parent.
std::string PathSafe(std::string_view name)
{
    std::string safe(name);
    std::replace(safe.begin(), safe.end(), '/', '-');
    std::replace(safe.begin(), safe.end(), '\0', '-');
    if (safe.empty() || safe == "." || safe == "..")
        safe = "_" + safe;
    return safe;
}

} // namespace

Registry::Registry(std::string_view rootKey, std::string_view applicationName)
    : m_rootKey(PathSafe(rootKey)), m_applicationName(PathSafe(applicationName))
{
}

std::filesystem::path Registry::FilePath() const
{
    return ConfigFolder() / m_rootKey / (m_applicationName + ".ini");
}

std::string Registry::GetString(std::string_view subKey, std::string_view name, std::string_view defaultValue) const
{
    return GetProfileString(FilePath(), subKey, name, defaultValue);
}

int Registry::GetInt(std::string_view subKey, std::string_view name, int defaultValue) const
{
    return GetProfileInt(FilePath(), subKey, name, defaultValue);
}

bool Registry::WriteString(std::string_view subKey, std::string_view name, std::string_view value)
{
    const auto path = FilePath();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec); // a failure shows in the write
    return WriteProfileString(path, subKey, name, value);
}

bool Registry::WriteInt(std::string_view subKey, std::string_view name, int value)
{
    return WriteString(subKey, name, std::to_string(value));
}

bool Registry::DeleteValue(std::string_view subKey, std::string_view name)
{
    // nullopt in place of a value asks for removal; unlike WriteString, this creates no folder
    // first.
    return WriteProfileString(FilePath(), subKey, name, std::nullopt);
}

bool Registry::DeleteSubKey(std::string_view subKey)
{
    return DeleteProfileSection(FilePath(), subKey);
}

} // namespace platform
