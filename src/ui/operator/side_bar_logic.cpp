/*
 * Decides which pane the side bar shows, where its window opens and how its parts are laid out,
 * with values going in and plain results coming out. The pane functions share one availability
 * test, and the View button falls back on the same resolution as a request. Placement makes a
 * round trip through the registry: what SavePlacement writes under "Sb" is what ReadPlacement
 * looks for first at the next opening.
 */
#include "ui/operator/side_bar_logic.h"

#include "app/profile_storage.h"
#include "app/settings_paths.h"
#include "platform/registry.h"
#include "platform/trim.h"
#include "service/streaming_settings.h"

#include <algorithm>
#include <climits>
#include <string>

namespace sidebar {

namespace {

constexpr std::string_view kSection = "GUI";
// Marks a value that is not stored. Zero and small negatives are real coordinates, so the marker
// has to lie far outside them.
constexpr int kMissing = INT_MIN;

bool IsAvailable(int pane, Availability available)
{
    return (pane == kPaneRecordings && available.recordings) || (pane == kPaneLastCalls && available.lastCalls);
}

// The first of "Sb<name>", "Rec<name>" that is stored, else the fallback.
int ReadValue(const platform::Registry& registry, std::string_view name, int fallback)
{
    // The order of the prefixes is the precedence. Each value is looked up on its own, so X can
    // come from "SbX" while Y still comes from "RecY".
    for (const std::string_view prefix : {std::string_view("Sb"), std::string_view("Rec")}) {
        const int value = registry.GetInt(kSection, std::string(prefix) + std::string(name), kMissing);
        if (value != kMissing)
            return value;
    }
    return fallback;
}

} // namespace

int ResolvePane(int requested, int current, Availability available)
{
    if (IsAvailable(requested, available))
        return requested;
    // The current pane is kept without checking its availability: asking for 2 without last calls
    // while 1 is shown returns 1.
    if (current != kPaneNone)
        return current;
    if (available.recordings)
        return kPaneRecordings;
    if (available.lastCalls)
        return kPaneLastCalls;
    return kPaneNone;
}

int ViewButtonPane(int current, Availability available)
{
    if (current == kPaneRecordings)
        return available.lastCalls ? kPaneLastCalls : kPaneNone;
    if (current == kPaneLastCalls)
        return available.recordings ? kPaneRecordings : kPaneNone;
    return ResolvePane(kPaneNone, kPaneNone, available);
}

Rect ReadPlacement(const platform::Registry& registry, const Rect& templatePlace, int workWidth, int workHeight)
{
    Rect place;
    place.x = std::max(-10, ReadValue(registry, "X", templatePlace.x));
    place.y = std::max(-10, ReadValue(registry, "Y", templatePlace.y));
    place.width = std::min(workWidth, ReadValue(registry, "CX", templatePlace.width));
    place.height = std::min(workHeight, ReadValue(registry, "CY", templatePlace.height));
    return place;
}

bool SavePlacement(platform::Registry& registry, std::string_view prefix, const Rect& rect, bool minimised, bool hidden)
{
    if (minimised || hidden || rect.x < -9 || rect.y < -9)
        return false;
    // The writes stop at the first that fails, so false can also mean that some of the values were
    // stored.
    const std::string p(prefix);
    return registry.WriteInt(kSection, p + "X", rect.x) && registry.WriteInt(kSection, p + "Y", rect.y) &&
           registry.WriteInt(kSection, p + "CX", rect.width) && registry.WriteInt(kSection, p + "CY", rect.height);
}

Layout LayOut(int clientWidth, int clientHeight, int closeWidth, int closeHeight)
{
    // With a client height of 400 and a button height of 24, e is 6: the panes run from 12 to 352
    // and the button from 364 to 388.
    const int h = closeHeight;
    const int e = h / 4;
    Layout layout;
    layout.panes = {0, 2 * e, clientWidth, std::max(0, clientHeight - 2 * h - 2 * e)};
    layout.close = {(clientWidth - closeWidth) / 2, clientHeight - h * 3 / 2, closeWidth, closeHeight};
    return layout;
}

std::filesystem::path RecordingFolder(const CProfileStorage& settings)
{
    return streaming::RecordingFolder(settings);
}

} // namespace sidebar
