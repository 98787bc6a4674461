#pragma once
// What the general page edits, as plain values taken from and written back to the
// sheet's copy: display language, front display, front keypad, the mode of the
// second RS-232/keypad port, the unit name and the system index.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class CQx4ConfigBase;

struct GeneralPageValues {
    std::optional<int> language;          // register 1; nothing: no selection
    std::optional<bool> backlight;        // register 2 bit 0 ("On")
    int contrast = 0;                     // register 2 bits 2-6, 0..15
    bool displayOffOnKeyLock = false;     // register 2 bit 7
    bool keyLockOnPasswordLogout = false; // register 2 bit 8
    bool keyTone = false;                 // register 3 bit 0
    std::optional<int> port2Mode;         // register 5 low 4 bits; nothing when not one of the modes
    std::string unitName;                 // register 120
    std::optional<int> systemIndex;       // bits 0-4 of sub-register 42 of register 241
};

inline constexpr int kContrastMax = 15;
inline constexpr int kSystemIndexMax = 30;
inline constexpr std::size_t kUnitNameLimit = 15;
inline constexpr std::string_view kUnitNameChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";
inline constexpr std::string_view kUnitNameFirstChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The modes of the second port in the order the combo lists them.
inline constexpr std::array<std::pair<std::string_view, int>, 6> kPort2Modes{{
    {"Keypad V1 (9600,None)", 5},
    {"Keypad V2 (9600,None)", 0},
    {"PC ( 19200,None)", 1},
    {"PC ( 38400,None)", 2},
    {"PC ( 57600,None)", 3},
    {"PC (115200,None)", 4},
}};

// A PC mode of the second port switches the unit's LAN control off: the page warns.
bool Port2ModeDisablesLan(int mode);

GeneralPageValues LoadGeneralPage(const CQx4ConfigBase& copy);
// Writes the values into the copy. The second port's register keeps its stored
// value when no mode is selected and keeps its bits above the mode; the index
// register always gets bit 6 set and bits 5 and 7 cleared.
void StoreGeneralPage(const GeneralPageValues& values, CQx4ConfigBase& copy);
