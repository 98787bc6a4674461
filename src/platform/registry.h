#pragma once
// The stand-in for the program's registry key: per user, one INI-style file
// ConfigFolder()/<root key>/<application name>.ini whose sections are the
// sub-keys ("GUI", "Settings", "Interfaces\0", ...) and whose keys are the
// values. A missing file is an empty registry. Integers are stored as decimal
// text and read with the profile functions' integer rules.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class Registry {
public:
    // A '/' in either name would make a sub-folder; it becomes '-'.
    Registry(std::string_view rootKey, std::string_view applicationName);

    // Where the values live; follows ConfigFolder() as it is at the time of the call.
    std::filesystem::path FilePath() const;

    std::string GetString(std::string_view subKey, std::string_view name, std::string_view defaultValue) const;
    int GetInt(std::string_view subKey, std::string_view name, int defaultValue) const;

    // Writers create the folder and the file when missing; false when the value
    // cannot be stored (see IniDocument::Set for names a file cannot hold).
    bool WriteString(std::string_view subKey, std::string_view name, std::string_view value);
    bool WriteInt(std::string_view subKey, std::string_view name, int value);
    bool DeleteValue(std::string_view subKey, std::string_view name);
    bool DeleteSubKey(std::string_view subKey);

private:
    std::string m_rootKey;
    std::string m_applicationName;
};

} // namespace platform
