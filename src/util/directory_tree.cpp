/*
 * Creates and deletes whole folder trees, with backslashes accepted as separators. Creation splits
 * the path into its prefixes and makes them from the top down; if one level fails, it removes the
 * levels this call made, deepest first, and returns the error. Deletion joins and checks its two
 * path parts, then empties the folder depth first before removing it. Results are 0, an errno
 * value or, when deletion finds no folder, kDirectoryTreeNotFound.
 */
#include "util/directory_tree.h"

#include "util/path_cache.h"

#include "platform/unique_fd.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string WithSlashes(std::string_view path)
{
    std::string result(path);
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Not the inverse of IsDirectory: when stat fails, both return false. Both follow symbolic links,
// so a link to a folder counts as a folder.
bool IsNonDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Makes one level exist. Returns 0 or an errno; `created` is set when this call made it.
int EnsureLevel(const std::string& level, unsigned mode, bool& created)
{
    created = false;
    if (PathExistsCached(level))
        return IsNonDirectory(level) ? ENOTDIR : 0;
    if (mkdir(level.c_str(), static_cast<mode_t>(mode)) == 0) {
        created = true;
        NotePathExists(level);
        return 0;
    }
    // Saved at once, because the calls below may overwrite errno.
    const int error = errno;
    if (error == EEXIST) {
        // Missing a moment ago (or cached as missing): made by someone else meanwhile.
        if (IsDirectory(level)) {
            NotePathExists(level);
            return 0;
        }
        return ENOTDIR;
    }
    return error;
}

} // namespace

int CreateDirectoryTree(std::string_view path, unsigned mode)
{
    while (!path.empty() && (path.front() == ' ' || path.front() == '\t' || path.front() == '\n' ||
                             path.front() == '\r' || path.front() == '\v' || path.front() == '\f'))
        path.remove_prefix(1);
    std::string folder = WithSlashes(path);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty())
        return ENOENT;
    // The system calls stop at the first null character and would act on a shorter path than the
    // one given.
    if (folder.find('\0') != std::string::npos)
        return EINVAL;

    // Every prefix that ends before a further separator, then the whole path; the
    // root and empty prefixes of doubled separators are skipped.
    std::vector<std::string> levels;
    // "/a//b/c" gives "/a", "/a//b" and then the whole path. Starting at 1 keeps a leading slash
    // from producing an empty level.
    for (std::size_t pos = 1; pos < folder.size(); ++pos) {
        if (folder[pos] == '/' && folder[pos - 1] != '/')
            levels.push_back(folder.substr(0, pos));
    }
    levels.push_back(folder);

    std::vector<std::string> created;
    for (const auto& level : levels) {
        bool madeIt = false;
        const int error = EnsureLevel(level, mode, madeIt);
        if (error != 0) {
            // Only empty folders go: anything someone put into them meanwhile stays.
            for (auto it = created.rbegin(); it != created.rend(); ++it)
                rmdir(it->c_str());
            return error;
        }
        if (madeIt)
            created.push_back(level);
    }
    return 0;
}

namespace {

int RemoveTree(const std::string& folder)
{
    // O_NOFOLLOW makes the open fail when the folder itself is a symbolic link, so the link's
    // target is not emptied.
    platform::UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.IsOpen()) {
        if (errno == ENOENT)
            return kDirectoryTreeNotFound;
        if (errno != EACCES)
            return errno;
        // Not readable: an empty folder can still be removed.
    } else if (DIR* dir = fdopendir(fd.Get())) {
        (void)fd.Release();                                // the folder stream owns it now
        // Names are collected and the stream closed before anything is deleted: the folder does
        // not change while it is read, and the recursion holds no descriptor open for each level.
        std::vector<std::pair<std::string, bool>> entries; // name, is a real folder
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat info {};
            // A link to a folder counts as a plain entry here, so unlink removes the link and
            // leaves its target alone.
            const bool isFolder =
                fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
            entries.emplace_back(name, isFolder);
        }
        closedir(dir);
        // Failures on single entries are not reported here; whatever stays behind makes the final
        // rmdir fail, and its error is returned.
        for (const auto& [name, isFolder] : entries) {
            const std::string full = folder + "/" + name;
            if (isFolder)
                RemoveTree(full);
            else
                unlink(full.c_str());
        }
    }
    if (rmdir(folder.c_str()) == 0)
        return 0;
    return errno == ENOENT ? kDirectoryTreeNotFound : errno;
}

} // namespace

int DeleteDirectoryTree(std::string_view base, std::string_view sub)
{
    std::string folder = WithSlashes(base);
    std::string tail = WithSlashes(sub);
    // Base "/a" with sub "/b/" gives "/a/b". With an empty base the result is the relative path
    // "b".
    while (!tail.empty() && tail.front() == '/')
        tail.erase(0, 1);
    while (!tail.empty() && tail.back() == '/')
        tail.pop_back();
    if (!folder.empty() && folder.back() != '/' && !tail.empty())
        folder += '/';
    folder += tail;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    if (folder.empty())
        return kDirectoryTreeNotFound;
    if (folder.find('\0') != std::string::npos)
        return EINVAL;
    if (folder == "/")
        return EBUSY;
    // Refused before any work starts, since a path such as "a/.." would otherwise have the
    // parent's contents deleted.
    const std::size_t lastSlash = folder.rfind('/');
    const std::string lastName = lastSlash == std::string::npos ? folder : folder.substr(lastSlash + 1);
    if (lastName == "." || lastName == "..")
        return EINVAL;
    return RemoveTree(folder);
}
