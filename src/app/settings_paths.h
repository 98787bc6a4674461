#pragma once
// Where the program keeps its settings and data files. Paths are Linux paths
// built with '/'; the special folders come from platform/folders.h and can be
// moved through the environment.
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kCompanyFolderName = "OBN";
inline constexpr std::string_view kProductFolderName = "ROVAN QX4";
inline constexpr std::string_view kApplicationName = "ROVAN QX4 Riredovo";

// The special folders the program asks for. There is no separate documents
// folder: documents of one user live in the per-user data folder, documents
// shared by all users in the common data folder.
enum class SpecialFolder {
    PerUserData, // the user's local application data
    CommonData,  // application data shared by all users
    PerUserDocuments,
    CommonDocuments,
};

// The folder itself, without creating it.
std::string SpecialFolderPath(SpecialFolder folder);

// <common or per-user data>/OBN/ROVAN QX4/ROVAN QX4 Riredovo.data. The special
// folder is created when missing; when that fails, the data file sits in the
// program folder ("ROVAN QX4 Riredovo.data").
std::string GetDefaultDataFilePath(bool allUsers);

// <common data>/OBN/ROVAN QX4/<name>.ini (name defaults to "settings"); with
// createFolder the folders up to "ROVAN QX4" are created first. When the common
// data folder cannot be had: <program folder>/<name>.ini.
std::string GetSettingsIniPath(std::optional<std::string_view> name = std::nullopt, bool createFolder = false);

// <folder>/OBN/<name>[_<instance>]/<sub>: the instance is added from 2 on; a '/'
// inside name or sub becomes '-' (they name one folder each). With create the
// whole path is created; when that fails the same relative path is returned
// under the per-user data folder (not created).
std::string GetCompanyFolderPath(SpecialFolder folder, std::string_view name, std::optional<std::string_view> sub,
                                 int instance, bool create);

// <folder>/OBN/ROVAN QX4[_<instance>]/<sub>, the same rules except that sub may
// name nested folders with '/'. An empty sub names the product folder itself.
std::string GetProductFolderPath(SpecialFolder folder, std::string_view sub, int instance, bool create);
