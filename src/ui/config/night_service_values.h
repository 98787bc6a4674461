#pragma once
// What the night service page shows and writes for one studio, without windows:
// the studio tabs the operation mode gives, the function, six transfer numbers
// with their aliases, the button label and the message shown while night
// service is active.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CQx4ConfigBase;

inline constexpr int kNightServiceNumbers = 6;
inline constexpr int kNightServiceFunctionDisabled = 0;
inline constexpr int kNightServiceFunctionTransfer = 1;
inline constexpr std::string_view kNightNumberChars = "0123456789*#+";
inline constexpr int kNightNumberLimit = 40;
inline constexpr int kNightAliasLimit = 15;
inline constexpr int kNightButtonLabelLimit = 15;
inline constexpr int kNightNumberColumn = 1;
inline constexpr int kNightAliasColumn = 2;
inline constexpr std::string_view kNightServiceHelp =
    "{number}\tSelected number\n\t\tfor call transfer\n\n{name}\t\tAlias of the\n\t\tselected number";

// "Studio 1" and "Studio 2" in a two-studio mode whose studios have lines of their
// own, "All Studios" when their line ranges overlap, else "Studio 1" alone.
std::vector<std::string> NightServiceTabs(const CQx4ConfigBase& copy);

struct NightServiceStudio {
    int function = kNightServiceFunctionDisabled; // the item shown: a stored value of neither kind shows "Disabled"
    std::array<std::string, kNightServiceNumbers> numbers{};
    std::array<std::string, kNightServiceNumbers> aliases{};
    std::string buttonLabel;
    std::string message;
    bool operator==(const NightServiceStudio&) const = default;
};

// Studio 0 or 1; any other studio reads as studio 1's.
NightServiceStudio LoadNightServiceStudio(const CQx4ConfigBase& copy, int studio);

// Writes what the engineer changed of the studio, compared with what was loaded:
// the numbers, aliases, label and message only while the studio's stored function
// transfers calls (texts without leading white space for the table), then the
// function. The other studio's half is never touched.
void StoreNightServiceStudio(CQx4ConfigBase& copy, int studio, const NightServiceStudio& shown,
                             const NightServiceStudio& loaded);

struct NightServiceCell {
    int row = -1;
    int column = -1;
    bool operator==(const NightServiceCell&) const = default;
};
// Where the editor goes on a navigation command (40114 next, 40116 down, 40119
// previous, 40120 up); nothing when it stays.
std::optional<NightServiceCell> NextNightServiceCell(NightServiceCell from, std::uint32_t command);
