#pragma once
// A caller row as every caller query selects it: the columns in a fixed order
// and the record read from them.
#include "callerdb/caller_info.h"

#include <string>
#include <string_view>

class SqliteStatement;

// "<alias>.Telefon, <alias>.Name, ... <alias>.Gesperrt": the caller columns
// in the order ReadCallerRow reads them.
std::string CallerColumns(std::string_view alias);

// The caller of the row's columns from first on. oldTables: the old set of
// tables, whose gender and mood count from 0.
CCallerInfo ReadCallerRow(const SqliteStatement& row, int first, bool oldTables);
