#pragma once
// Lock calls a test hands to a FileWriteLock (or a store's saves) to stand
// for a file system that refuses locks.
#include "platform/file_write_lock.h"

#include <cerrno>

namespace testsupport {

// A file system that takes no lock at all.
inline const platform::FileLockCalls kNoLockAtAll{[](int) {
                                                      errno = ENOLCK;
                                                      return -1;
                                                  },
                                                  [](int) {
                                                      errno = ENOLCK;
                                                      return -1;
                                                  }};

// A share whose folders take no flock (NFS refuses an exclusive lock on a
// descriptor open only for reading); its files take record locks.
inline const platform::FileLockCalls kNoFolderLock{platform::SystemFileLockCalls().lockFile, [](int) {
                                                       errno = EBADF;
                                                       return -1;
                                                   }};

} // namespace testsupport
