#pragma once
// How the list controls talk to the window that holds them: commands (an id and
// a parameter) go to the parent's platform::Window, posted or sent, as every
// other control's do; notifications with a record (a click on a row, a long
// press, the navigation keys in notify mode) go to a parent that implements
// controls::NotifyTarget. A parent that is neither receives nothing.
#include <QPoint>

#include <cstdint>

class QWidget;

namespace controls {

// Notification codes of the list controls.
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RCLICK = -5;
inline constexpr int LVN_COLUMNCLICK = -108;
// Navigation keys of an open in-place editor, in notify mode.
inline constexpr int LIST_NOTIFY_SHIFT_TAB = -901;
inline constexpr int LIST_NOTIFY_TAB = -902;
inline constexpr int LIST_NOTIFY_SHIFT_ENTER = -903;
inline constexpr int LIST_NOTIFY_ENTER = -904;

// The same keys as posted commands (the default).
inline constexpr std::uint32_t ID_LIST_EDIT_TAB = 40114;         // Tab
inline constexpr std::uint32_t ID_LIST_EDIT_SHIFT_TAB = 40119;   // Shift+Tab
inline constexpr std::uint32_t ID_LIST_EDIT_ENTER = 40116;       // Enter
inline constexpr std::uint32_t ID_LIST_EDIT_SHIFT_ENTER = 40120; // Shift+Enter

// Editor notifications passed on to the parent as the editor's own command.
inline constexpr int EN_SETFOCUS = 0x0100;
inline constexpr int EN_KILLFOCUS = 0x0200;
inline constexpr int EN_CHANGE = 0x0300;
inline constexpr int CBN_SELCHANGE = 1;
inline constexpr int CBN_SETFOCUS = 3;
inline constexpr int CBN_KILLFOCUS = 4;

struct NotifyHeader {
    QWidget* from = nullptr; // the control
    int idFrom = 0;          // its control id
    int code = 0;
};

// A notification about a row (NM_CLICK, NM_RCLICK, NM_DBLCLK, LVN_COLUMNCLICK):
// the row (-1 outside the rows), the column and the point in the list's client area.
struct ListNotify {
    NotifyHeader header;
    int item = -1;
    int subItem = -1;
    QPoint action;
};

class NotifyTarget {
public:
    virtual ~NotifyTarget() = default;
    // header is the first member of a larger record where the code says so
    // (ListNotify for the row notifications).
    virtual std::intptr_t OnNotify(int controlId, NotifyHeader& header) = 0;
};

// The control id the dialog builder gave the widget, 0 without one.
int ControlIdOf(const QWidget& control);
// Posts the command to the control's parent window; false when there is none.
bool PostCommandToParent(const QWidget& control, std::uint32_t id, std::intptr_t param = 0);
// Runs the parent window's command handler now; false when there is none.
bool SendCommandToParent(const QWidget& control, std::uint32_t id, std::intptr_t param);
// Sends the notification to the parent; 0 when the parent takes none.
std::intptr_t SendNotifyToParent(const QWidget& control, NotifyHeader& header);

} // namespace controls
