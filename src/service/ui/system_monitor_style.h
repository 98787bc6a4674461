#pragma once
// The system monitor window's colours, sizes and cell names, shared by its
// layout and its refresh.
#include "platform/format.h"
#include "platform/gui/colour.h"

#include <cstdint>
#include <string>

namespace system_monitor_style {

using platform::gui::COLORREF;

inline constexpr COLORREF kFaceColour = 0xF0F0F0;
inline constexpr COLORREF kTitleTextColour = 0x000000;
inline constexpr COLORREF kValueBackground = 0x303030;
inline constexpr COLORREF kValueTextColour = 0xFFFFFF;
inline constexpr COLORREF kOverloadBackground = 0x0000C0;

inline constexpr int kLineHeight = 20;
inline constexpr int kButtonLineHeight = kLineHeight + 4;
inline constexpr int kSeparatorHeight = 6;
inline constexpr int kGridMargin = 4;
inline constexpr int kLedSize = 16;
inline constexpr std::uint32_t kCounterFormat = 2086; // right-aligned, single line, centred vertically
inline constexpr std::uint32_t kNameFormat = 2084;    // left-aligned
inline constexpr const char* kFace = "Tahoma";

inline std::string LedName(int alarm)
{
    return platform::Format("%dLed", alarm);
}

inline std::string CounterName(int alarm)
{
    return platform::Format("%dCnt", alarm);
}

inline std::string TextName(int alarm)
{
    return platform::Format("%dTxt", alarm);
}

} // namespace system_monitor_style
