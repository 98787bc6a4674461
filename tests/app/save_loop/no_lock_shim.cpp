// Preloaded into a program: every file lock (flock, fcntl record locks of
// either kind) is refused with ENOLCK, as on a network share without a lock
// manager. Every other fcntl goes to the system's.
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

bool IsLock(int command)
{
    return command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK || command == F_OFD_SETLKW;
}

using Fcntl = int (*)(int, int, ...);

int Forward(const char* name, int fd, int command, void* argument)
{
    if (IsLock(command)) {
        errno = ENOLCK;
        return -1;
    }
    const auto next = reinterpret_cast<Fcntl>(::dlsym(RTLD_NEXT, name));
    return next(fd, command, argument);
}

} // namespace

extern "C" {

int flock(int /*fd*/, int /*operation*/)
{
    errno = ENOLCK;
    return -1;
}

// The argument is a pointer or an int; both travel in one register.
int fcntl(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return Forward("fcntl", fd, command, argument);
}

int fcntl64(int fd, int command, ...)
{
    va_list arguments;
    va_start(arguments, command);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return Forward("fcntl64", fd, command, argument);
}

} // extern "C"
