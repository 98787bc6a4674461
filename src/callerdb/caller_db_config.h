#pragma once
// What a caller-database back end is configured from: the database bits, the
// database file and the names of the number types. The main window fills it
// from the settings ("Database" section); the holder from a unit's settings.
#include "callerdb/caller_db_unit_params.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace caller_db_kind {
inline constexpr int kLocal = 0;          // the embedded database file, current tables
inline constexpr int kLocalOldTables = 1; // the same with the old T_ tables
inline constexpr int kSqlServer = 2;
} // namespace caller_db_kind

struct CallerDbConfig {
    // Bit 0 active; bits 1..3 kind (caller_db_kind); bit 7 create automatically.
    std::uint8_t bits = 0;
    std::string path; // the database file, already resolved
    // The settings name the file (not the default): a missing file is said
    // when it is created, as the name may be mistyped.
    bool pathNamed = false;
    // Names of the number types 1..4: "NumberType1".."NumberType3", then "HD".
    std::array<std::string, 4> numberTypeNames{"Private", "Mobile", "Office", "HD"};
    // The server back end's connection: server, database, user, password and
    // driver (the labels of the server settings), in this order.
    std::array<std::string, 5> serverTexts;
    // The unit's location, lines and system, for the server back end's
    // library, when the configuration was read from a unit's registers (the
    // unit settings being edited); without them the holder reads its unit's.
    std::optional<CallerDbUnitParams> unitParams;

    bool IsActive() const { return (bits & 0x01) != 0; }
    int Kind() const { return (bits >> 1) & 0x07; }
    bool CreatesAutomatically() const { return (bits & 0x80) != 0; }
    void SetActive(bool on) { bits = static_cast<std::uint8_t>(on ? bits | 0x01 : bits & ~0x01); }
    void SetKind(int kind) { bits = static_cast<std::uint8_t>((bits & ~0x0E) | ((kind & 0x07) << 1)); }
    void SetCreatesAutomatically(bool on) { bits = static_cast<std::uint8_t>(on ? bits | 0x80 : bits & ~0x80); }
};
