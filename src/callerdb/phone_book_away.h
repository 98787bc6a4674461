#pragma once
// What a dial window shows in its phone book's place: the phone book while the
// caller database is open, a line that says it is away while the database is
// configured but cannot serve (its file or server cannot be had), and nothing
// without a caller database.
#include <string>

class CDatabase;

enum class PhoneBookState { None, Open, Away };

PhoneBookState PhoneBookStateOf(const CDatabase* database);

// The line for the operator while the phone book is away.
std::string PhoneBookAwayText(const CDatabase& database);
