// deps: qx4_unit
// Arbitrary bytes as a unit's file-system listing: the parse must stay inside
// the bytes, and every look-up and iteration over what it kept must end.
#include "unit/file_system_info.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFileSystemInfo info;
    info.Parse(data, size, "R:FILESYS.FSI");

    std::size_t drives = 0;
    char16_t letter = CFileSystemInfo::kNoDrive;
    for (int result = info.GetNextDrive(letter); result >= 0; result = info.GetNextDrive(letter)) {
        if (++drives > info.Drives().size())
            std::abort(); // the iteration went round
        const CDriveSection* drive = info.FindDrive(letter);
        if (drive == nullptr)
            std::abort();
        std::string name;
        int files = 0;
        for (int r = drive->GetNextFileName(name); r == 0; r = drive->GetNextFileName(name)) {
            if (++files > drive->GetFileCount() || drive->FindFile(name) == nullptr)
                std::abort();
            const auto when = drive->FindFile(name)->GetDateTime(2026);
            (void)when;
        }
        info.GetSectorsFree(letter);
    }

    std::size_t total = 0;
    for (const auto& drive : info.Drives())
        total += static_cast<std::size_t>(drive->GetFileCount());
    std::string unitFileName;
    std::size_t seen = 0;
    for (int r = info.GetNextFileName(unitFileName); r == 0; r = info.GetNextFileName(unitFileName)) {
        if (++seen > total)
            std::abort();
        info.GetFileSize(unitFileName);
        info.FileExists(unitFileName);
    }
    return 0;
}
