// The global command bar's line rules.
#include "ui/operator/global_commands_rules.h"

#include "callerdb/caller_db_config.h"

#include <algorithm>

bool LockAllMarks(std::uint32_t markedLines, std::uint32_t ownLines)
{
    return (markedLines & ownLines) != ownLines;
}

std::optional<NightServiceCall>
PlanNightService(int value, bool hasLines, bool allLocked, const std::vector<int>& destinations,
                 const std::function<std::optional<int>(const std::vector<int>&)>& choose)
{
    if (value == 0 || !hasLines || destinations.empty())
        return std::nullopt;
    // Unlocking comes before the destinations are counted, so the operator is not asked where to
    // transfer calls.
    if (allLocked)
        return NightServiceCall{false, value, 0};
    if (destinations.size() == 1)
        return NightServiceCall{true, value, destinations.front()};
    // A missing callback counts as Cancel.
    const std::optional<int> chosen = choose ? choose(destinations) : std::nullopt;
    // Cancel leaves the lines as they are; only a listed destination locks them.
    if (!chosen || std::find(destinations.begin(), destinations.end(), *chosen) == destinations.end())
        return std::nullopt;
    return NightServiceCall{true, value, *chosen};
}

GlobalCommandsView MakeGlobalCommandsView(const GlobalCommandsInput& in)
{
    const auto shownOr = [](bool shown, int otherwise) {
        return shown ? kBarCellShown : otherwise;
    };
    GlobalCommandsView view;
    view.nightService = shownOr(in.nightServiceEnabled, kBarCellHidden);
    view.nightServiceActive = in.ownLinesLocked;
    view.nightServiceText = in.nightServiceText.empty() ? "Night Service" : in.nightServiceText;
    view.alarmInfo = shownOr(in.statusHasMessage, kBarCellHidden);
    view.phoneBook = shownOr(in.hasDatabase && in.phoneBookEnabled, kBarCellBlank);
    // An existing but closed database leaves the button visible and inactive; with no database the
    // cell is blank.
    view.phoneBookEnabled = in.databaseConnected && !in.automationStation;
    view.lockAll = shownOr(!in.lockingDisabled, kBarCellHidden);
    // Marks left over while locking is disabled must not light the button.
    view.lockAllActive = in.allSixMarked && !in.lockingDisabled;
    view.dropAll = shownOr(!in.automationStation, kBarCellHidden);
    view.dtmf = shownOr(in.dtmfSupported && in.dtmfMode != 0 && !in.automationStation, kBarCellHidden);
    const bool recordingPossible = in.recordingPossible && !in.automationStation;
    view.recordPlay = shownOr(recordingPossible, kBarCellBlank);
    // Either source is enough: lists from an open database, or recordings.
    view.showList = shownOr(in.databaseConnected || recordingPossible, kBarCellBlank);
    view.recordText = in.clientBusy ? "Saving..." : "Record";
    view.recordActive = in.recording && recordingPossible;
    view.recordEnabled = in.streaming && !in.clientBusy && in.lineOnOwnPreTalk;
    return view;
}

bool IsPhoneBookOffered(const CallerDbConfig& config)
{
    return config.IsActive() && config.CreatesAutomatically();
}
