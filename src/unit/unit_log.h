#pragma once
// CUnitLog: the unit's text log. The unit object writes the unit's own text
// output (category 1), its notices (category 2) and the disconnect statistics
// (category 255) here; the service console attaches itself as the sink and
// shows what passes its mask. Without a sink the text goes nowhere.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CUnitLog {
public:
    static constexpr int kDefaultCategory = 21;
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
    // Bit n lets category n (0..31) through; -1 (all bits) lets every category through.
    void SetMask(std::uint32_t mask) { m_mask = mask; }
    std::uint32_t GetMask() const { return m_mask; }
    int GetCategory() const { return m_category; }

    bool Passes(int category) const;
    // UTF-8 text.
    void Write(std::string_view text, int category);
    // Text in the unit's narrow code page (Windows-1252), converted first.
    void WriteAnsi(std::string_view text, int category);

private:
    Sink m_sink;
    std::uint32_t m_mask = 0xFFFFFFFFu;
    int m_category = kDefaultCategory;
};
