#pragma once
// A named marker of the user in place of a named system mutex: the first holder
// of a name owns an exclusive lock on a lock file in RuntimeFolder() (a folder
// of the user's own, created with mode 0700 when missing); anyone else of the
// same user asking for the same name learns that it exists. The lock goes with the
// object, and with the process when it ends or crashes, so a stale lock file
// never blocks a later start. The lock file itself stays (removing it could
// let two holders lock two different files of the same name).
#include "platform/unique_fd.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class NamedMutex {
public:
    explicit NamedMutex(std::string_view name);
    // Moving hands the lock on; closing the only descriptor releases it.
    NamedMutex(NamedMutex&& other) noexcept = default;
    NamedMutex& operator=(NamedMutex&& other) noexcept = default;

    // True when another holder (another process, or another NamedMutex object of
    // this process) has the name, or its lock file is there but belongs to
    // someone we may not open it as. Any other failure counts as "not existing",
    // so a broken runtime folder never keeps the program from starting.
    bool AlreadyExists() const { return m_alreadyExists; }

    // Why the name could be neither taken nor found taken (a message naming the
    // folder or file and the system's error); empty when it was either.
    const std::string& Error() const { return m_error; }

    // True while this object holds the name.
    bool IsHeld() const { return m_fd.IsOpen(); }

    const std::filesystem::path& LockFilePath() const { return m_path; }

    // The lock file name for a mutex name: deterministic, distinct names give
    // distinct files, and no name can leave the runtime folder.
    static std::string LockFileName(std::string_view name);

private:
    std::filesystem::path m_path;
    UniqueFd m_fd;
    bool m_alreadyExists = false;
    std::string m_error;
};

} // namespace platform
