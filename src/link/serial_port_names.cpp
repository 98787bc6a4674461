/*
 * Translates between COM numbers and device paths in both directions. ParseComPortNumber reads the
 * number out of a name, and SerialDevicePath looks it up first in the table from the environment,
 * then in the fixed blocks. SerialPortNumberForDevice goes the other way and confirms its answer
 * through SerialDevicePath, so the two directions cannot disagree. Nothing is cached: the
 * environment variable is parsed again on each lookup.
 */
#include "link/serial_port_names.h"

#include "platform/trim.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

namespace {

struct DeviceBlock {
    std::string_view prefix;
    unsigned firstNumber;
};

constexpr unsigned kBlockSize = 100;
// No prefix here is the start of another, so a path can match one block at most; the reverse
// lookup stops at its first match because of that.
constexpr std::array<DeviceBlock, 4> kBlocks{{
    {"/dev/ttyS", 1},
    {"/dev/ttyUSB", 101},
    {"/dev/ttyACM", 201},
    {"/dev/ttyAMA", 301},
}};

constexpr unsigned kMaxComNumber = 65535;

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    }
    return true;
}

// Decimal digits only, the whole text, at most kMaxComNumber.
std::optional<unsigned> ParseNumber(std::string_view digits)
{
    // Five digits cover 65535 and keep the value well inside unsigned, so from_chars cannot
    // overflow; 65536 to 99999 are turned away below. Leading zeros count as digits: "003" gives
    // 3.
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    unsigned value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (value > kMaxComNumber)
        return std::nullopt;
    return value;
}

// The pointer leads into the caller's table and is valid only as long as that table lives and
// stays unchanged.
const std::string* FindInTable(const std::vector<std::pair<unsigned, std::string>>& table, unsigned number)
{
    for (const auto& [tableNumber, path] : table) {
        if (tableNumber == number)
            return &path;
    }
    return nullptr;
}

} // namespace

std::optional<unsigned> ParseComPortNumber(std::string_view name)
{
    name = TrimBlanks(name);
    constexpr std::string_view kDevicePrefix = "\\\\.\\";
    if (name.starts_with(kDevicePrefix))
        name.remove_prefix(kDevicePrefix.size());
    if (!StartsWithNoCase(name, "COM"))
        return std::nullopt;
    // The digits must follow "COM" directly: "COM 3" is refused.
    const auto number = ParseNumber(name.substr(3));
    if (!number || *number == 0)
        return std::nullopt;
    return number;
}

std::vector<std::pair<unsigned, std::string>> ParseSerialPortTable(std::string_view table)
{
    std::vector<std::pair<unsigned, std::string>> entries;
    while (!table.empty()) {
        const std::size_t end = table.find(';');
        const std::string_view entry = table.substr(0, end);
        table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);

        // Split at the first '=', so the path may itself contain one; a ';' always ends the entry.
        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos)
            continue;
        const auto number = ParseComPortNumber(entry.substr(0, equals));
        const std::string_view path = TrimBlanks(entry.substr(equals + 1));
        if (!number || !path.starts_with('/'))
            continue;
        // Replacing in place keeps numbers unique and the first position:
        // "COM3=/a;COM4=/b;COM3=/c" gives 3 with "/c", then 4 with "/b".
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == *number; });
        if (it != entries.end())
            it->second = std::string(path);
        else
            entries.emplace_back(*number, std::string(path));
    }
    return entries;
}

std::vector<std::pair<unsigned, std::string>> SerialPortTable()
{
    const char* table = std::getenv(kSerialPortTableVariable);
    return table ? ParseSerialPortTable(table) : std::vector<std::pair<unsigned, std::string>>{};
}

std::string SerialDevicePath(unsigned comNumber)
{
    // Kept in a named local because the pointer from FindInTable refers into it.
    const auto table = SerialPortTable();
    if (const std::string* mapped = FindInTable(table, comNumber))
        return *mapped;
    for (const DeviceBlock& block : kBlocks) {
        // COM100 is the last of the first block, ttyS99 (100 - 1); COM101 starts the next as
        // ttyUSB0. Number 0 and numbers above 400 fall through to the empty result.
        if (comNumber >= block.firstNumber && comNumber < block.firstNumber + kBlockSize)
            return std::string(block.prefix) + std::to_string(comNumber - block.firstNumber);
    }
    return {};
}

std::string SerialDevicePath(std::string_view portName)
{
    if (const auto number = ParseComPortNumber(portName))
        return SerialDevicePath(*number);
    const std::string_view trimmed = TrimBlanks(portName);
    if (trimmed.starts_with('/'))
        return std::string(trimmed);
    return {};
}

std::optional<unsigned> SerialPortNumberForDevice(std::string_view devicePath)
{
    std::optional<unsigned> candidate;
    // When several numbers share this path, the first in table order is taken.
    for (const auto& [number, path] : SerialPortTable()) {
        if (path == devicePath) {
            candidate = number;
            break;
        }
    }
    if (!candidate) {
        for (const DeviceBlock& block : kBlocks) {
            if (!devicePath.starts_with(block.prefix))
                continue;
            const std::string_view digits = devicePath.substr(block.prefix.size());
            // "ttyS01" is not a name the system gives; only plain numbers count.
            if (digits.size() > 1 && digits.front() == '0')
                continue;
            const auto index = ParseNumber(digits);
            // "/dev/ttyUSB3" gives 101 + 3 = 104. An index of 100 or more would run into the next
            // block's numbers, so it gets none.
            if (index && *index < kBlockSize)
                candidate = block.firstNumber + *index;
            break;
        }
    }
    // A number whose path the table moved elsewhere does not reach this device.
    if (candidate && SerialDevicePath(*candidate) == devicePath)
        return candidate;
    return std::nullopt;
}
