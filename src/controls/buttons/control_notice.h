#pragma once
// Messages a control gives its owner: the scroll messages of the faders
// (posted, like a scroll bar's) and the drag notification of the bevelled bar
// (sent). The owner hands the control a sink; a control without one tells no one.
#include <cstdint>
#include <functional>

class QWidget;

namespace controls {

inline constexpr unsigned WM_NOTIFY = 0x004E;
inline constexpr unsigned WM_HSCROLL = 0x0114;
inline constexpr unsigned WM_VSCROLL = 0x0115;

// Scroll codes in the low word of a scroll message's wParam.
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;

struct ControlNotice {
    unsigned message = 0;
    // Scroll messages: the value in the high word, the scroll code in the low
    // word. WM_NOTIFY: the control's id.
    std::uint32_t wParam = 0;
    QWidget* control = nullptr; // the sender (lParam of a scroll message)
    int code = 0;               // WM_NOTIFY: the notification code
    std::int32_t value = 0;     // WM_NOTIFY: the value the record carries
};

using ControlNoticeSink = std::function<void(const ControlNotice&)>;

// The wParam of a scroll message: the value's low 16 bits over the code.
constexpr std::uint32_t ScrollWParam(int value, int code)
{
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(value)) << 16 | static_cast<std::uint16_t>(code);
}
constexpr int ScrollCode(std::uint32_t wParam)
{
    return static_cast<int>(wParam & 0xFFFF);
}
// The value of a scroll message, read back as a signed 16-bit number.
constexpr int ScrollValue(std::uint32_t wParam)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(wParam >> 16));
}

// Runs the sink with the notice later on the control's thread, after the
// current event; dropped when the control is gone by then or there is no sink.
void PostControlNotice(QWidget* control, const ControlNoticeSink& sink, const ControlNotice& notice);

} // namespace controls
