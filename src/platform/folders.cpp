#include "platform/folders.h"

#include <QStandardPaths>
#include <QString>

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The variable's value when it is set and not empty.
const char* EnvValue(const char* name)
{
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}

// The XDG variables count only with an absolute path; a relative one is ignored
// as the base directory rules demand.
const char* XdgValue(const char* name)
{
    const char* value = EnvValue(name);
    return (value && value[0] == '/') ? value : nullptr;
}

fs::path ExecutablePath()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

} // namespace

fs::path HomeFolder()
{
    // A relative HOME would make every folder below it, and "~/..." typed
    // for a file, depend on the folder the program was started in: it is
    // ignored as a relative XDG variable is, and the user's entry counts.
    if (const char* home = EnvValue("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

fs::path DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    std::error_code error;
    if (!documents.isEmpty() && documents.startsWith(QLatin1Char('/')) &&
        fs::is_directory(documents.toStdString(), error))
        return documents.toStdString();
    return HomeFolder();
}

fs::path ProgramFolder()
{
    if (const char* folder = EnvValue("QX4_PROGRAM_DIR"))
        return folder;
    const fs::path exe = ExecutablePath();
    if (!exe.empty())
        return exe.parent_path();
    std::error_code ec;
    return fs::current_path(ec);
}

fs::path ProgramFile()
{
    const fs::path exe = ExecutablePath();
    if (const char* folder = EnvValue("QX4_PROGRAM_DIR"))
        return fs::path(folder) / exe.filename();
    return exe;
}

fs::path PerUserDataFolder()
{
    if (const char* folder = XdgValue("XDG_DATA_HOME"))
        return folder;
    return HomeFolder() / ".local" / "share";
}

fs::path ConfigFolder()
{
    if (const char* folder = XdgValue("XDG_CONFIG_HOME"))
        return folder;
    return HomeFolder() / ".config";
}

fs::path CommonDataFolder()
{
    if (const char* folder = EnvValue("QX4_COMMON_DATA_DIR"))
        return folder;
    return "/var/lib";
}

fs::path TempFolder()
{
    if (const char* folder = EnvValue("TMPDIR"))
        return folder;
    return "/tmp";
}

fs::path RuntimeFolder()
{
    if (const char* folder = XdgValue("XDG_RUNTIME_DIR"))
        return folder;
    return TempFolder() / ("qx4-" + std::to_string(::geteuid()));
}

fs::path DumpFolder()
{
    if (const char* folder = EnvValue("QX4_DUMP_DIR"))
        return folder;
    return PerUserDataFolder();
}

} // namespace platform
