#pragma once
// The number types a caller database file keeps for itself, in the id map of
// the whole program (1..3 the ordinary types named by "NumberType1".."NumberType3",
// 4 HD, further ids for further types):
//
//   QX4_NumberTypes  ID (key, 1 or more), Name, Kind, Flags, Extra
//
// A file whose table is empty keeps the types the settings name.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class SqliteConnection;

namespace caller_db_number_types {

using Map = std::map<std::int32_t, std::string>; // id -> "name|kind|flags|extra"

extern const char* const kCreateSql;
inline constexpr std::array<std::string_view, 1> kObjects{"QX4_NumberTypes"};

// The stored types; false only when the engine failed.
bool Load(SqliteConnection& db, Map& types);
// Replaces the stored types with the map in one transaction. An id below 1 or
// a text without a name refuses the whole map (error says which); nothing is
// changed then.
bool Write(SqliteConnection& db, const Map& types, std::string& error);

} // namespace caller_db_number_types
