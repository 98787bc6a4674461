#pragma once
// The simulated unit's firmware: firmware files (*.SSW) a PC writes to drive C
// are taken when the unit restarts ("reset" on its console). A file counts
// when it is a firmware file (byte 0 0x10) for the unit's hardware (byte 2)
// and carries a version the unit accepts (bytes 4..5, little-endian, major *
// 1000 + minor, 1000 or more). The unit then restarts into that version: its
// link goes down for a moment and comes back with the boot software ended.
// Without such a file the unit restarts as it was.
//
//     unitsim::TextConsole console(unit);
//     unitsim::FirmwareLoader firmware(console, files, sync); // destroy before them
//     files.Store().Put("C:QX4.SSW", unitsim::FirmwareImageBytes(50, 2425, 4000));
#include "unitsim/unit_file_server.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace unitsim {

class TextConsole;
class UnitSyncFiles;

// A firmware file as the simulated unit reads it; size at least 6 bytes.
FileBytes FirmwareImageBytes(std::uint8_t hardwareType, std::uint16_t version, std::size_t size);
// The version of a firmware file for the hardware; nothing when it is none.
std::optional<std::uint32_t> FirmwareVersionOf(const FileBytes& file, std::uint32_t hardwareType);

class FirmwareLoader {
public:
    // Long enough for the PCs to see the link go down, as with a real restart.
    static constexpr std::chrono::milliseconds kRestartTime{3000};

    FirmwareLoader(TextConsole& console, UnitFileServer& files, UnitSyncFiles& sync);
    ~FirmwareLoader();
    FirmwareLoader(const FirmwareLoader&) = delete;
    FirmwareLoader& operator=(const FirmwareLoader&) = delete;

    int Restarts() const { return m_restarts.load(); }

private:
    void Restart();

    TextConsole& m_console;
    UnitFileServer& m_files;
    UnitSyncFiles& m_sync;
    std::atomic<int> m_restarts{0};
    std::atomic<bool> m_restarting{false};
    std::mutex m_lock;
    std::jthread m_restart; // one restart at a time; joined on the next and at the end
};

} // namespace unitsim
