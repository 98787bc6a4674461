#pragma once
// Where a component keeps a few texts by section and key, handed in by its
// owner: the settings store or the registry stand-in of the application layer,
// or a map in a test. Lets lower layers and the controls keep texts without
// knowing the application object.
#include <string>
#include <string_view>

class IProfileStrings {
public:
    virtual ~IProfileStrings() = default;
    // The stored text, or defaultValue when the key holds none.
    virtual std::string GetString(std::string_view section, std::string_view key,
                                  std::string_view defaultValue) const = 0;
    virtual void SetString(std::string_view section, std::string_view key, std::string_view text) = 0;
};
