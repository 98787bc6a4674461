/*
 * Copies the seven location texts between a unit's configuration and a plain struct, part i of the
 * list being text i of the enum.
 */
#include "callerdb/location_details.h"

#include "registers/qx4_config_base.h"

namespace {

// In the order of LocationDetails::Text, which gives the index; a new text needs its default at
// the same place.
constexpr const char* kDefaults[LocationDetails::kCount] = {"<in-house>", "<local>", "<national>", "", "", "", "0"};

} // namespace

LocationDetails ReadLocationDetails(const CQx4ConfigBase& config)
{
    const auto& list = config.GetCustomOperationConfig().phoneNumberTypes[0].GetValue();
    LocationDetails details;
    for (int i = 0; i < LocationDetails::kCount; ++i) {
        std::string text = list.GetPart(i);
        details.texts[static_cast<std::size_t>(i)] = text.empty() ? kDefaults[i] : std::move(text);
    }
    return details;
}

void WriteLocationDetails(CQx4ConfigBase& config, const LocationDetails& details)
{
    auto& list = config.GetCustomOperationConfig().phoneNumberTypes[0].GetValue();
    // Texts go back as they stand, so a default filled in by reading is stored as a real text.
    for (int i = 0; i < LocationDetails::kCount; ++i)
        list.SetPart(i, details.texts[static_cast<std::size_t>(i)]);
}

std::string TextInLastParentheses(std::string_view entry)
{
    const std::size_t close = entry.rfind(')');
    if (close == std::string_view::npos)
        return {};
    // Searched backwards from the ")", so a later "(" does not count. In "Austria (43)" they are
    // at 8 and 11, which leaves two characters from 9.
    const std::size_t open = entry.rfind('(', close);
    return open == std::string_view::npos ? std::string() : std::string(entry.substr(open + 1, close - open - 1));
}
