#pragma once
// What the global command bar of the single-unit window does with its lines,
// without widgets: LOCK ALL's toggle and the Night Service switch with its
// choice of the transfer destination.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// LOCK ALL marks every own line when one of them is unmarked, else unmarks them all.
bool LockAllMarks(std::uint32_t markedLines, std::uint32_t ownLines);

// The line-lock call Night Service makes (CQx4::SetLineLocks).
struct NightServiceCall {
    bool lock = false;
    int value = 0;       // the studio's Night Service value
    int destination = 0; // index of the transfer destination (studio x 6 + n)
    bool operator==(const NightServiceCall&) const = default;
};

// What a press on Night Service does. Nothing without a Night Service value,
// without own lines or without a configured destination. Unlocking needs no
// choice; locking with one destination takes it, with several asks
// (`choose` gets the destinations and gives the chosen one, or nothing when
// the operator cancels: then nothing changes).
std::optional<NightServiceCall>
PlanNightService(int value, bool hasLines, bool allLocked, const std::vector<int>& destinations,
                 const std::function<std::optional<int>(const std::vector<int>&)>& choose);

// What the bar shows, from the unit as it stands.
struct GlobalCommandsInput {
    bool lockingDisabled = false;     // user-interface option bit 2, or station 11
    bool allSixMarked = false;        // every one of the six lines marked
    bool ownLinesLocked = false;      // every own line locked (Night Service on)
    bool nightServiceEnabled = false; // the studio's Night Service value is not 0
    std::string nightServiceText;     // the studio's button text; empty: "Night Service"
    bool statusHasMessage = false;    // the status window holds a message
    bool hasDatabase = false;
    bool databaseConnected = false;
    bool phoneBookEnabled = true; // the caller database's configuration offers the phone book
    bool automationStation = false;
    bool dtmfSupported = true;
    int dtmfMode = 0;
    bool recordingPossible = false;
    bool recording = false;
    bool clientBusy = false;
    bool streaming = false;
    bool lineOnOwnPreTalk = false;
};

// A cell's look: 1 shown, 2 hidden (takes no room), 3 blank (keeps its room).
inline constexpr int kBarCellShown = 1;
inline constexpr int kBarCellHidden = 2;
inline constexpr int kBarCellBlank = 3;

struct GlobalCommandsView {
    int nightService = kBarCellHidden;
    int alarmInfo = kBarCellHidden;
    int phoneBook = kBarCellBlank;
    bool phoneBookEnabled = false;
    int lockAll = kBarCellHidden;
    int dropAll = kBarCellHidden;
    int dtmf = kBarCellHidden;
    int recordPlay = kBarCellBlank;
    int showList = kBarCellBlank;
    bool lockAllActive = false;      // images (11, 1, 12, 5, 10) and the active text colour
    bool nightServiceActive = false; // the same for Night Service
    std::string nightServiceText;
    std::string recordText = "Record";
    bool recordActive = false;
    bool recordEnabled = false;
    bool operator==(const GlobalCommandsView&) const = default;
};

GlobalCommandsView MakeGlobalCommandsView(const GlobalCommandsInput& in);

struct CallerDbConfig;
// The bar offers the phone book when the caller database's bits 0 (active)
// and 7 (made automatically) are both set.
bool IsPhoneBookOffered(const CallerDbConfig& config);
