#pragma once
// The dial panel's decisions without a widget: how its recent numbers (HD
// calls marked with a leading "H") show and what choosing one sets, and how
// the HD choice follows the units that offer HD calls.
#include <string>
#include <string_view>

namespace dialpanel {

inline constexpr char kHdMark = 'H';
inline constexpr std::size_t kNumberLimit = 20; // characters the panel's number takes
inline constexpr int kRecentCount = 10;

// The recent entry of a dialled number.
std::string RecentEntry(std::string_view number, bool hd);
// The number of a recent entry without its HD mark.
std::string NumberOfEntry(std::string_view entry);
// The menu caption of a recent entry: "HD " and the number while HD is shown,
// else the number alone.
std::string RecentCaption(std::string_view entry, bool hdShown);

struct RecentChoice {
    std::string number;
    bool hdOn = false;
};
// What choosing the entry sets: an HD entry sets HD on only while HD is shown.
RecentChoice ChooseRecent(std::string_view entry, bool hdShown);

// The panel's number as its data exchange keeps it: at most 20 characters
// (UTF-16 units, a character never split).
std::string LimitNumber(std::string_view number);

// The HD toggle and choice of the panel. Each operation tells whether HD on
// changed (the main window is then told, command 40137).
class HdChoice {
public:
    // The toggle follows the availability: shown while any unit offers HD
    // calls; without one, HD switches off.
    struct Update {
        bool showToggle = false; // the toggle became visible
        bool hideToggle = false; // the toggle was hidden
        bool hdChanged = false;
    };
    Update Follow(bool hdAvailable);
    // The operator's toggle: on only while the toggle is shown.
    bool Toggle();
    // A choice made elsewhere (dial dialog, recent numbers, quick dial).
    bool Set(bool hd);

    bool Shown() const { return m_shown; }
    bool On() const { return m_on; }

private:
    bool m_shown = false;
    bool m_on = false;
};

} // namespace dialpanel
