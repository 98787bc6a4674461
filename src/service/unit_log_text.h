#pragma once
// The text of the service console's output as the unit log fills it: each line
// feed or carriage return ends a line ("\r\n"; a CR and LF next to each other,
// in either order, are one break), the text never grows past its limit (at the
// limit the older half gives way to one line break), and the view keeps the
// last lines in sight.
#include <cstddef>
#include <string>
#include <string_view>

class UnitLogText {
public:
    // The multi-line edit's default text limit.
    static constexpr std::size_t kDefaultLimit = 30000;
    // Lines the output shows; the end is kept in view.
    static constexpr int kVisibleLines = 21;

    explicit UnitLogText(std::size_t limit = kDefaultLimit) : m_limit(limit) {}

    // Appends a text; an empty text changes nothing.
    void Append(std::string_view text);
    void Clear() { m_text.clear(); }

    // With "\r\n" line breaks.
    const std::string& Text() const { return m_text; }
    int LineCount() const;
    // The first line in view: the line count less the visible lines, or 0.
    int FirstVisibleLine() const;

private:
    // Inserts as much of `piece` as the limit allows; the bytes inserted.
    std::size_t Insert(std::string_view piece);

    std::size_t m_limit;
    std::string m_text;
};
