#pragma once
// A settings store whose data file the start could not read and keeps as it
// is: a file larger than any data file, which root cannot read either.
#include "app/profile_storage.h"
#include "platform/file_io.h"
#include "support/hostile_files.h"

#include <filesystem>

namespace testsupport {

inline constexpr std::uintmax_t kOversizedDataFileBytes = platform::kMaxReadFileSize + 1;

// Puts the oversized file at path (and its folders) and loads the store on it
// in the location mode (refused, without a message); false when the file
// could not be made or the load read it.
inline bool LoadStoreOnKeptDataFile(CProfileStorage& store, const std::filesystem::path& path, int mode = 2)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!MakeSparseFile(path, kOversizedDataFileBytes))
        return false;
    store.SetLocation(path.string(), mode);
    return !store.Load(false) && store.KeepsUnreadFile();
}

} // namespace testsupport
