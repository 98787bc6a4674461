#include "service/unit_log_text.h"

#include <algorithm>

namespace {

constexpr std::string_view kLineBreak = "\r\n";

bool IsBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Never cuts a UTF-8 sequence: the largest length <= `length` that ends on a character boundary.
std::size_t CharacterBoundary(std::string_view text, std::size_t length)
{
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace

std::size_t UnitLogText::Insert(std::string_view piece)
{
    const std::size_t room = m_limit > m_text.size() ? m_limit - m_text.size() : 0;
    const std::size_t length = CharacterBoundary(piece, std::min(room, piece.size()));
    m_text.append(piece.substr(0, length));
    return length;
}

void UnitLogText::Append(std::string_view text)
{
    if (text.empty())
        return;
    if (m_text.size() >= m_limit) {
        // The older half goes; the newer half stays after one line break.
        std::size_t half = CharacterBoundary(m_text, m_text.size() / 2);
        if (half > 0 && m_text[half - 1] == '\r' && m_text[half] == '\n')
            ++half; // never half a line break
        m_text = std::string(kLineBreak) + m_text.substr(half);
    }
    std::size_t added = 0;
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (!IsBreak(text[at])) {
            ++at;
            continue;
        }
        added += Insert(text.substr(start, at - start));
        // A break goes in whole or not at all.
        if (m_text.size() + kLineBreak.size() <= m_limit)
            added += Insert(kLineBreak);
        // A CR LF or LF CR pair is one break.
        if (at + 1 < text.size() && IsBreak(text[at + 1]) && text[at + 1] != text[at])
            ++at;
        start = ++at;
    }
    added += Insert(text.substr(start));
    if (added == 0)
        m_text = std::string(kLineBreak); // the control was full
}

int UnitLogText::LineCount() const
{
    // An edit control counts the line after the last break too.
    std::size_t lines = 1;
    for (std::size_t at = m_text.find(kLineBreak); at != std::string::npos; at = m_text.find(kLineBreak, at + 2))
        ++lines;
    return static_cast<int>(lines);
}

int UnitLogText::FirstVisibleLine() const
{
    return std::max(0, LineCount() - kVisibleLines);
}
