#pragma once
// Where the caller database file lives. The settings keep it as "CallerDb" in
// section "Database"; the other keys of the old file database there
// ("SystemDb", the workgroup file, and its fixed user and password) have no
// counterpart in SQLite: they stay in the settings and are not used.
#include <filesystem>
#include <string_view>

inline constexpr std::string_view kCallerDbSection = "Database";
inline constexpr std::string_view kCallerDbKey = "CallerDb";
inline constexpr std::string_view kDefaultCallerDbName = "caller.mdb";
// The program's data folder under the documents shared by all users.
inline constexpr std::string_view kCallerDbFolderName = "Riredovo";

// The file of a "CallerDb" setting: the text trimmed of blanks; an empty text
// or the bare name "caller.mdb" (any case) stands for "caller.mdb" in the
// program's shared data folder (<common data>/OBN/Riredovo, "_<instance>"
// appended from instance 2 on). With createFolder that folder is created when
// the default is meant.
std::filesystem::path ResolveCallerDbSetting(std::string_view setting, int instance, bool createFolder);
// The setting names a file of its own: it is neither empty nor the default name.
bool NamesCallerDbFile(std::string_view setting);

// The file named in a unit configuration's database entry: the text trimmed;
// the bare name "caller.mdb" stands for the file in the program's own folder.
std::filesystem::path ResolveConfiguredCallerDbPath(std::string_view text);
