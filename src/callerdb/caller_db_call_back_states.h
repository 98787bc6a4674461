#pragma once
// The states of the call-back list entries, as the lines report them: four
// numbers and five small states per entry, the first number naming the entry.
//
//   QX4_CallBackStates  EntryID (key), Value2, Value3, Value4,
//                       State1 .. State5 (0..255), Changed (when it was written)
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class SqliteConnection;

namespace caller_db_call_back_states {

extern const char* const kCreateSql;
inline constexpr std::array<std::string_view, 1> kObjects{"QX4_CallBackStates"};

struct States {
    std::array<std::int32_t, 4> values{};
    std::array<std::uint8_t, 5> states{};
};

// "%d|%d|%d|%d|%d|%d|%d|%d|%d": nine decimal fields, the last five 0..255.
bool Parse(std::string_view text, States& out);

// Stores the entry's states, replacing what it had.
bool Write(SqliteConnection& db, const States& states);

} // namespace caller_db_call_back_states
