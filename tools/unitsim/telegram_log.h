#pragma once
// The simulated unit's telegram log: one line per data telegram it receives
// from or sends to a PC, decoded far enough for a person who tries the console
// to see what each click did at the unit, e.g.
//   12:04:31.207 unit 2 rx 0x6C command 169 accept line 2 (4 bytes) A9 01 04 00
//   12:04:31.209 unit 2 tx 0x6C command 9 information (10 bytes) 09 02 0A 00 ...
// Lines are counted from 1, as the console's tiles show them. Only the first
// kLoggedBytes bytes are written; "..." marks the rest.
#include "unitsim/simulated_unit.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace unitsim {

extern const char* const kLogUsage;

// Removes "--log FILE" (it may stand anywhere; it logs every unit) from the
// arguments. The file's path, nullopt without the option; false with a message
// when "--log" has no value or stands twice.
bool TakeLogOption(std::vector<std::string>& arguments, std::optional<std::string>& path, std::string& error);

inline constexpr std::size_t kLoggedBytes = 24;

// The line without the time: "unit 2 rx 0x6C command 169 accept line 2 (4 bytes) A9 01 04 00".
std::string DescribeTelegram(int unitNumber, TelegramDirection direction, std::uint8_t type,
                             std::span<const std::uint8_t> parameters);

// Writes the lines of several units to one open file; thread-safe. The file
// stays the caller's.
class TelegramLog {
public:
    explicit TelegramLog(std::FILE* file) : m_file(file) {}
    // Logs unit `unitNumber` (from 1) from now on.
    void Watch(SimulatedUnit& unit, int unitNumber);
    void Write(int unitNumber, TelegramDirection direction, std::uint8_t type,
               std::span<const std::uint8_t> parameters);

private:
    std::mutex m_lock;
    std::FILE* m_file;
};

} // namespace unitsim
