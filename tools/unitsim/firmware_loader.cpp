/*
 * Answers the console word "reset" by restarting the simulated unit on a thread of its own. The
 * restart stops the unit, reads the *.SSW files in the store, keeps the highest version that fits
 * the unit's hardware, writes it to the sync files and resumes the unit. The image builder and the
 * version reader share one byte layout, so a built image can be read back.
 */
#include "unitsim/firmware_loader.h"

#include "unitsim/simulated_unit.h"
#include "unitsim/text_console.h"
#include "unitsim/unit_sync_files.h"

namespace unitsim {

namespace {
constexpr std::uint8_t kFirmwareType = 0x10;
constexpr std::size_t kVersionAt = 4;
constexpr std::uint32_t kLowestVersion = 1000;
} // namespace

FileBytes FirmwareImageBytes(std::uint8_t hardwareType, std::uint16_t version, std::size_t size)
{
    // At least 6 bytes, so that the version bytes at 4 and 5 exist even for a smaller size.
    FileBytes bytes(std::max<std::size_t>(size, kVersionAt + 2));
    for (std::size_t n = 0; n < bytes.size(); ++n)
        bytes[n] = static_cast<std::uint8_t>(n * 7 + 3); // a pattern a lost part would break
    bytes[0] = kFirmwareType;
    bytes[1] = 0;
    bytes[2] = hardwareType;
    // Version 2425 is 0x0979: 0x79 goes to byte 4, 0x09 to byte 5.
    bytes[kVersionAt] = static_cast<std::uint8_t>(version & 0xFF);
    bytes[kVersionAt + 1] = static_cast<std::uint8_t>(version >> 8);
    return bytes;
}

std::optional<std::uint32_t> FirmwareVersionOf(const FileBytes& file, std::uint32_t hardwareType)
{
    // The length is tested first, as the later reads rely on it. Only the low byte of the hardware
    // type is compared.
    if (file.size() < kVersionAt + 2 || file[0] != kFirmwareType || file[2] != (hardwareType & 0xFF))
        return std::nullopt;
    const std::uint32_t version = file[kVersionAt] | static_cast<std::uint32_t>(file[kVersionAt + 1]) << 8;
    if (version < kLowestVersion)
        return std::nullopt;
    return version;
}

FirmwareLoader::FirmwareLoader(TextConsole& console, UnitFileServer& files, UnitSyncFiles& sync)
    : m_console(console), m_files(files), m_sync(sync)
{
    m_console.OnWord("reset", [this] {
        // The restart takes the unit down: it runs beside the unit's I/O thread,
        // which therefore never waits for it. A reset during a restart is lost.
        if (m_restarting.exchange(true))
            return;
        // Restart clears the flag as its last step, so the join below waits only for a thread that
        // is about to return.
        const std::lock_guard guard(m_lock);
        if (m_restart.joinable())
            m_restart.join();
        m_restart = std::jthread([this] { Restart(); });
    });
}

FirmwareLoader::~FirmwareLoader()
{
    m_console.OnWord("reset", {});
    // Restart does not take m_lock, so joining it under the lock cannot deadlock; the wait can
    // last the whole restart time.
    const std::lock_guard guard(m_lock);
    if (m_restart.joinable())
        m_restart.join();
}

void FirmwareLoader::Restart()
{
    SimulatedUnit& unit = m_files.Unit();
    unit.Stop();
    const std::uint32_t hardware = m_sync.Settings().hardwareType;
    std::optional<std::uint32_t> newest;
    for (const std::string& name : m_files.Store().Names()) {
        // 6 is the length of "C:" plus ".SSW"; the test also keeps the substr start from going
        // below zero.
        if (name.size() < 6 || name.rfind("C:", 0) != 0 || name.substr(name.size() - 4) != ".SSW")
            continue;
        if (const auto file = m_files.Store().Get(name))
            if (const auto version = FirmwareVersionOf(*file, hardware); version && (!newest || *version > *newest))
                newest = version;
    }
    if (newest) {
        m_sync.SetSoftwareVersion(*newest);
        m_sync.SetBootStatus(0);
    }
    std::this_thread::sleep_for(kRestartTime);
    unit.Resume();
    // Counted after Resume has returned, so a caller that sees the new count finds the restart
    // done.
    ++m_restarts;
    m_restarting.store(false);
}

} // namespace unitsim
