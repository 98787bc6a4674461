#pragma once
// The side bar ("Lists") without its window: which pane a request shows, where
// the window goes and how big it is (values "SbX" .. "SbCY" of the registry's
// "GUI" section, falling back to where the recordings window was), where the
// panes and the Close button sit.
#include <filesystem>
#include <string_view>

class CProfileStorage;
namespace platform {
class Registry;
}

namespace sidebar {

inline constexpr int kPaneNone = 0;
inline constexpr int kPaneRecordings = 1;
inline constexpr int kPaneLastCalls = 2;

struct Availability {
    bool recordings = false;
    bool lastCalls = false;
};

// The pane a request resolves to; kPaneNone when nothing is to happen. 0 asks
// for the current pane, or when there is none the first available one
// (Recordings before Last Calls). A pane that is not available resolves like 0.
int ResolvePane(int requested, int current, Availability available);
// The pane the View button switches to; kPaneNone when it stays.
int ViewButtonPane(int current, Availability available);

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where the side bar opens: each value from "Sb..", else "Rec..", else the
// template; x and y at least -10, width and height at most the work area's.
Rect ReadPlacement(const platform::Registry& registry, const Rect& templatePlace, int workWidth, int workHeight);
// Writes the rectangle under prefix ("Sb" or "Rec") + "X", "Y", "CX", "CY" unless
// the window is minimised or hidden, or lies left of or above -9. True when written.
bool SavePlacement(platform::Registry& registry, std::string_view prefix, const Rect& rect, bool minimised,
                   bool hidden);

struct Layout {
    Rect panes;
    Rect close;
};
// Panes at (0, 2e) over the width, H - 2h - 2e high; the Close button (its own
// size) centred, its top 1.5 h above the bottom (h its height, e = h / 4).
Layout LayOut(int clientWidth, int clientHeight, int closeWidth, int closeHeight);

// The recording folder: "AudioStreaming" / "RecPath", by default the folder
// "Recordings" of the product folder in the user's documents (created then).
std::filesystem::path RecordingFolder(const CProfileStorage& settings);

} // namespace sidebar
