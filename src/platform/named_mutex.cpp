#include "platform/named_mutex.h"

#include "platform/folders.h"
#include "platform/quotable_text.h"
#include "platform/text_hash.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

bool IsSafeFileNameByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

std::string SystemError(int error)
{
    return std::to_string(error) + ": " + std::strerror(error);
}

// Creates the lock folder when missing (only the last level, mode 0700) and
// makes sure it is a real folder of this user that nobody else may write in:
// otherwise another user could plant or hold our lock files. Empty when it is
// fine, else the message.
std::string PrepareLockFolder(const std::filesystem::path& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return "The lock folder \"" + QuotableText(folder.string()) + "\" cannot be created (" + SystemError(errno) +
               ").";
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return "The lock folder \"" + QuotableText(folder.string()) + "\" cannot be looked at (" + SystemError(errno) +
               ").";
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "The lock folder \"" + QuotableText(folder.string()) +
               "\" is not a folder of this user closed to others; it is not used.";
    return {};
}

} // namespace

std::string NamedMutex::LockFileName(std::string_view name)
{
    // Percent-encoding keeps distinct names distinct; a leading '.' is encoded
    // too, so "." and ".." and hidden names cannot come out.
    std::string encoded;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (IsSafeFileNameByte(c) && !(i == 0 && c == '.'))
            encoded += static_cast<char>(c);
        else
            encoded += "%" + Hex(c, 2);
    }
    // File names are limited to 255 bytes: a long name keeps its start and gets
    // a hash of the whole name.
    constexpr std::size_t kMaxEncoded = 200;
    if (encoded.size() > kMaxEncoded)
        encoded = encoded.substr(0, kMaxEncoded - 17) + "~" + Hex(Fnv1a(name), 16);
    return "qx4-mutex-" + encoded + ".lock";
}

NamedMutex::NamedMutex(std::string_view name)
{
    const std::filesystem::path folder = RuntimeFolder();
    m_path = folder / LockFileName(name);
    m_error = PrepareLockFolder(folder);
    if (!m_error.empty())
        return;

    // Close-on-exec: a child process must not inherit the lock and keep it alive.
    UniqueFd fd(::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.IsOpen()) {
        const int error = errno;
        // A lock file that is there but not ours to open is someone else's
        // holder; one that cannot even be created is a broken folder.
        struct stat info {};
        m_alreadyExists = (error == EACCES || error == EPERM) && ::lstat(m_path.c_str(), &info) == 0;
        if (!m_alreadyExists)
            m_error = "The lock file \"" + QuotableText(m_path.string()) + "\" cannot be created (" +
                      SystemError(error) + ").";
        return;
    }
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        m_alreadyExists = errno == EWOULDBLOCK;
        if (!m_alreadyExists)
            m_error = "The lock file \"" + QuotableText(m_path.string()) + "\" cannot be locked (" +
                      SystemError(errno) + ").";
        return;
    }
    m_fd = std::move(fd);
}

} // namespace platform
