#include "app/user_rights.h"

#include "platform/folders.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool MayWriteSharedSettingsFolder()
{
    std::filesystem::path folder = platform::CommonDataFolder() / "OBN";
    if (folder.is_relative()) {
        std::error_code error;
        folder = std::filesystem::absolute(folder, error);
        if (error)
            return false;
    }
    // Walk up to the folder that exists: the settings store creates the rest.
    for (;;) {
        struct stat info {};
        if (stat(folder.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return false;
            break;
        }
        const auto parent = folder.parent_path();
        if (parent.empty() || parent == folder)
            return false;
        folder = parent;
    }
    // Effective ids, as the settings store will open its files with them.
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

bool IsUserAdministrator()
{
    return geteuid() == 0 || MayWriteSharedSettingsFolder();
}
