#pragma once
// The ten quick dials of the settings store (section "Settings\QuickDials")
// without a window: what the "QUICK DIALS" panel shows and where its buttons
// go, and what the "Quick Dials" settings page reads and writes back.
#include <array>
#include <string>
#include <string_view>

class CProfileStorage;
class SettingsSaver;

inline constexpr int kQuickDialCount = 10;
inline constexpr std::string_view kQuickDialSection = "Settings\\QuickDials";

struct QuickDial {
    std::string name;
    std::string number; // empty: the quick dial is unused
    bool hd = false;
};
using QuickDials = std::array<QuickDial, kQuickDialCount>;

// What the panel shows: numbers and names trimmed, a blank name becomes the
// number, and an entry without a number is empty and not counted.
struct QuickDialPanelEntries {
    QuickDials entries;
    int count = 0;
};
QuickDialPanelEntries LoadQuickDialPanelEntries(const CProfileStorage& settings);

// The panel's button layout in its client coordinates.
struct QuickDialLayoutInput {
    int headerTop = 0;
    int headerBottom = 0;
    int panelBottom = 0;
    int buttonLeft = 0;
    int buttonHeight = 0; // of button 0 as the template places it
};
struct QuickDialButtonPlace {
    bool shown = false;
    int left = 0;
    int top = 0;
};
struct QuickDialLayout {
    bool headerShown = false;
    std::array<QuickDialButtonPlace, kQuickDialCount> buttons;
};
// Configured quick dials stack without gaps in their order below the header
// (9 or 10 of them take the header's place); they squeeze only when the panel
// is too short.
QuickDialLayout LayOutQuickDials(const QuickDialPanelEntries& dials, const QuickDialLayoutInput& input);

// What the settings page edits: the stored texts as they stand.
QuickDials ReadQuickDialPage(const CProfileStorage& settings);
// Writes back each value that differs from the stored one (the HD flag as 1
// or 0) and saves the store through the page's saver when something was
// written. True when it wrote.
bool StoreQuickDialPage(CProfileStorage& settings, const QuickDials& values, SettingsSaver& saver);
