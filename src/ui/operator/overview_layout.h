#pragma once
// What the overview of unit slots decides without a window: which of the 30
// slots are used, where their tiles go (positions, pages, the checker pattern),
// whether tabs are shown and what they read, how big the main window is meant
// to be for the "GUI" / "Resolution" setting, and which health image a page's
// tab shows. The overview window binds its tiles and tab control to these.
#include <array>
#include <string>
#include <vector>

class CProfileStorage;

inline constexpr int kSlotCount = 30;

// The overview's settings (settings data file, sections "Interfaces\<slot>" and "GUI").
struct OverviewSettings {
    std::array<bool, kSlotCount> used{};
    bool hideUnusedUnits = true;
    int columnCount = 1;
    int lineCount = 3;
    // "LabelPage<p + 1>" of page p, one per possible page (at most one page per slot).
    std::array<std::string, kSlotCount> pageLabels{};
};

// Reads the settings. A store without any used slot gets slot 0 written as used
// with interface type 1 (RS-232) and is saved, so the operator always sees a tile.
OverviewSettings ReadOverviewSettings(CProfileStorage& settings);
// The tab text of page p (0-based): its label, or "Page %d" with p + 1 when empty.
std::string PageTabText(const OverviewSettings& settings, int page);

// One used slot's place on the overview.
struct TilePlace {
    int slot = -1;
    int position = -1;    // running place number; pages hold pageSize places each
    bool checker = false; // alternate background
    bool onFirstPage = false;
};

struct PageTab {
    int page = 0;
    std::string text;
};

struct OverviewLayout {
    int usedCount = 0;
    int lastUsed = -1;
    int pageSize = 0;
    int columns = 0;
    int lines = 0;
    // Places the tile rectangles are computed for: usedCount when unused slots
    // are hidden, else lastUsed + 1.
    int totalPlaces = 0;
    bool tabsShown = false;
    std::vector<TilePlace> tiles; // used slots, in slot order
    std::vector<PageTab> tabs;    // empty unless tabsShown
    int selected = -1;            // the first used slot
};

// The layout walk over slots 0..29. Column and line counts below 1 count as 1
// (a page of no places would divide by zero).
OverviewLayout LayOutSlots(const OverviewSettings& settings);
// Whether a tile at `position` is on `page`.
bool IsOnPage(int position, int page, int pageSize);

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// The work area the layout fits into: each side the smaller of its pixel value
// and that value scaled by the screen DPI (MulDiv(n, dpi, 96)); a DPI of 0 (the
// screen could not be asked) leaves the pixel value.
PixelSize LayoutWorkArea(PixelSize pixels, int dpiX, int dpiY);
// A stored custom size as the window takes it: not limited by the work area, but
// brought into the range Local Settings accepts, so a hand-edited settings file
// never asks for a window of gigabytes. The stored value stays as it is (Local
// Settings shows it whole and refuses it at OK).
PixelSize CustomWindowSize(PixelSize stored);
// The main window's target size for "Resolution": 0 the custom size (see
// CustomWindowSize), 1..9 the listed sizes, any other value 1024 x 768; all but 0
// limited to the work area.
PixelSize TargetWindowSize(int resolution, PixelSize custom, PixelSize workArea);

// The frame around the tile area (system metrics of the main window).
struct WindowFrame {
    int frameWidth = 0;  // fixed frame, each side
    int frameHeight = 0; // fixed frame, top and bottom each
    int captionHeight = 0;
    int menuHeight = 0;
};
// The tile area inside the target window: the reserved width (the dial panel)
// and the frame taken off, the tab row too when tabs are shown.
PixelSize TileArea(PixelSize target, const WindowFrame& frame, int reservedWidth, bool tabsShown, int tabHeight);

// A used slot as the page images see it.
struct SlotHealth {
    int position = -1;
    bool connectedAndSynchronised = false;
    bool alarmBesidesAudioAndClock = false; // a system alarm other than AES/EBU input, level, external clock
    bool anyAlarm = false;
};
// Image of a page's tab: 1 when a unit on it is offline or has an alarm that is
// not an audio or clock alarm, else 2 when one has any alarm, else 0 (also for
// a page without used slots).
int PageHealthImage(const std::vector<SlotHealth>& slots, int page, int pageSize);

// The firmware download's name of a slot: "%02d : <SIP account of line 1> : <system name>"
// (slot counted from 1) for a used slot whose tile window exists, else "System %d".
std::string SlotCaption(int slot, bool usedWithWindow, const std::string& sipAccount, const std::string& systemName);

// Whether a unit's configuration allows HD calls: an ISDN line interface
// (types 0, 2, 3, 4 and 5) with the configuration's HD-call flag 0x40.
bool ConfigurationAllowsHdCalls(int lineInterfaceType, unsigned configurationFlags);

// Whether a tile opens a link of that interface type without the window's
// thread waiting, so that the tile connects its unit while it initialises: a
// UDP link binds its socket and starts its threads, a TCP unit is first asked
// on a worker thread. A serial port (a USB adapter may take its time to open)
// and an ISDN link (its CAPI registration) are connected after the layout, a
// slice of the event loop at a time.
bool OpensWithoutWaiting(int interfaceType);
