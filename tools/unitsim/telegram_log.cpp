/*
 * Turns telegrams into readable log lines and takes the log's option off the command line. Watch
 * installs an observer on a unit; it passes the telegrams to Write, which puts the time before the
 * text from DescribeTelegram and appends the line to the shared file under m_lock. The observer
 * holds a bare pointer to the log, so the log and its file must outlive the observer's use.
 */
#include "unitsim/telegram_log.h"

#include "link/telegram.h"

#include <chrono>
#include <ctime>

namespace unitsim {

const char* const kLogUsage =
    "  --log FILE (any place; for all units) appends one line per telegram a unit receives (rx)\n"
    "  or sends (tx) to FILE (\"-\": standard error): time, unit, type, command, line, bytes\n";

bool TakeLogOption(std::vector<std::string>& arguments, std::optional<std::string>& path, std::string& error)
{
    path.reset();
    // The remaining arguments are collected apart and moved back at the end, so a false return
    // leaves the caller's list as it was. From "run --log a.txt 2" the list becomes "run 2" and
    // the path a.txt.
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--log") {
            kept.push_back(arguments[i]);
            continue;
        }
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            error = "--log needs a file";
            return false;
        }
        if (path) {
            error = "--log given twice";
            return false;
        }
        // Stepping i over the value keeps it out of the remaining arguments; it is taken as it
        // stands, even if it begins with dashes.
        path = arguments[++i];
    }
    arguments = std::move(kept);
    return true;
}

namespace {

// The unit commands a person trying the console meets first.
const char* CommandName(std::uint8_t command)
{
    switch (command) {
    case 3:
        return "load configuration";
    case 5:
        return "file answer";
    case 9:
        return "information";
    case 13:
        return "file notice";
    case 14:
        return "levels";
    case 22:
        return "configuration lock";
    case 23:
        return "configuration unlock";
    case 24:
        return "station message";
    case 28:
        return "dynamic PRE TALK request";
    case 29:
        return "dynamic PRE TALK release";
    case 160:
        return "DTMF";
    case 163:
    case 164:
        return "dial";
    case 166:
        return "drop";
    case 169:
        return "accept";
    case 170:
        return "audio target";
    default:
        // DescribeTelegram then prints the number alone.
        return nullptr;
    }
}

// Commands whose second byte is the line.
bool NamesLine(std::uint8_t command)
{
    return command == 160 || command == 163 || command == 164 || command == 166 || command == 169 || command == 170;
}

std::string TimeOfDay()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds, so the two parts cannot disagree when a
    // second turns over.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    // localtime_r fills the caller's struct; localtime would share one static buffer between
    // threads that log at the same time.
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return text;
}

} // namespace

std::string DescribeTelegram(int unitNumber, TelegramDirection direction, std::uint8_t type,
                             std::span<const std::uint8_t> parameters)
{
    char part[64];
    std::snprintf(part, sizeof part, "unit %d %s 0x%02X", unitNumber,
                  direction == TelegramDirection::Received ? "rx" : "tx", type);
    std::string line = part;
    if (type == kTelegramTypeUnitData && !parameters.empty()) {
        const std::uint8_t command = parameters[0];
        line += " command " + std::to_string(command);
        if (const char* name = CommandName(command))
            line += std::string(" ") + name;
        if (NamesLine(command) && parameters.size() > 1)
            line += " line " + std::to_string(parameters[1] + 1);
    }
    line += " (" + std::to_string(parameters.size()) + (parameters.size() == 1 ? " byte)" : " bytes)");
    // Exactly 24 bytes are written in full; with 25, the first 24 appear and "..." follows.
    for (std::size_t i = 0; i < parameters.size() && i < kLoggedBytes; ++i) {
        std::snprintf(part, sizeof part, " %02X", parameters[i]);
        line += part;
    }
    if (parameters.size() > kLoggedBytes)
        line += " ...";
    return line;
}

void TelegramLog::Watch(SimulatedUnit& unit, int unitNumber)
{
    unit.SetTelegramObserver(
        [this, unitNumber](TelegramDirection direction, std::uint8_t type, std::span<const std::uint8_t> parameters) {
            Write(unitNumber, direction, type, parameters);
        });
}

void TelegramLog::Write(int unitNumber, TelegramDirection direction, std::uint8_t type,
                        std::span<const std::uint8_t> parameters)
{
    // Built before the lock is taken, so threads wait for each other just during the write. Two
    // lines with nearly the same time may therefore land in the file out of order.
    const std::string line = TimeOfDay() + " " + DescribeTelegram(unitNumber, direction, type, parameters) + "\n";
    std::lock_guard lock(m_lock);
    std::fputs(line.c_str(), m_file);
    std::fflush(m_file); // a person watches it with tail -f
}

} // namespace unitsim
