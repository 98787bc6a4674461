#pragma once
// Creating and removing whole folder trees. Paths use '/'; '\\' is accepted as a
// separator too, since stored settings may still hold Windows-style paths.
#include <string_view>

// What DeleteDirectoryTree returns when the folder does not exist (the "path not
// found" code the settings code has always checked for).
inline constexpr int kDirectoryTreeNotFound = 3;

// Creates the folder with all missing parents. Leading white space and trailing
// separators are ignored. Returns 0 when the folder exists afterwards (also when
// someone else created a level meanwhile), else the errno of the first level that
// could not be created (ENOTDIR when a file is in the way). On failure the folders
// this call created are removed again, deepest first; a folder someone else filled
// meanwhile is left alone. Every level created is noted in the path cache.
int CreateDirectoryTree(std::string_view path, unsigned mode = 0777);

// Removes the folder base + "/" + sub with everything in it. Leading and trailing
// separators of sub are dropped; with an empty base the folder is that trimmed sub,
// relative to the working folder. Returns 0, kDirectoryTreeNotFound when the folder
// does not exist, or the errno of the final removal. Entries that cannot be removed
// are passed over (the final removal then fails). Symbolic links are removed, never
// followed; a folder that is itself a link is refused. A file-system root or a folder
// named "." or ".." is refused (EBUSY / EINVAL) without touching anything.
int DeleteDirectoryTree(std::string_view base, std::string_view sub);
