#pragma once
// CUnitLog: the unit's text log. The unit object writes the unit's own text
// output (category 1), its notices (category 2) and the answers that are always
// shown (category 255) here; the service console attaches itself as the sink
// and shows what passes the category mask. Without a sink the text goes
// nowhere: the log keeps nothing itself.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CUnitLog {
public:
    // Text of this category passes every mask.
    static constexpr int kAlwaysShown = 255;
    static constexpr int kUnitOutput = 1;
    static constexpr int kUnitNotice = 2;

    // Receives each text that passes the mask, with its category.
    using Sink = std::function<void(const std::string& text, int category)>;

    CUnitLog() = default;

    // An empty sink detaches the console.
    void SetSink(Sink sink) { m_sink = std::move(sink); }
    bool HasSink() const { return static_cast<bool>(m_sink); }
    // A category passes when it shares a bit with the mask (the console's list
    // items "KPL" = 1 and "PC" = 2 are ORed into it); 0 lets only kAlwaysShown through.
    void SetMask(std::uint8_t mask) { m_mask = mask; }
    std::uint8_t GetMask() const { return m_mask; }

    bool Passes(int category) const;
    // UTF-8 text.
    void Write(std::string_view text, int category);
    // Text in the unit's narrow code page (Windows-1252), converted first.
    void WriteAnsi(std::string_view text, int category);

private:
    Sink m_sink;
    std::uint8_t m_mask = 0xFF;
};
