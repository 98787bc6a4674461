#pragma once
// The program keeps its texts as UTF-8 in std::string; Qt's widgets take
// QString.
#include <QString>

#include <string_view>

namespace platform::gui {

inline QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace platform::gui
