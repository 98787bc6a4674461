#include "service/console_answers.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// A console line is at most a text telegram long; a longer run without a
// break is cut here, so that endless text without one holds no more memory.
constexpr std::size_t kMaxLineBytes = 1024;

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

bool IsRefusal(std::string_view line)
{
    constexpr std::array<std::string_view, 2> kRefusals{"unknown", "denied"};
    const std::string lowered = Lowered(line);
    return std::ranges::any_of(kRefusals,
                               [&](std::string_view word) { return lowered.find(word) != std::string::npos; });
}

} // namespace

void ConsoleAnswers::Expect(const std::vector<std::string>& commands)
{
    for (const std::string& command : commands)
        m_awaited.push_back(Lowered(Trimmed(command)));
}

std::string ConsoleAnswers::Take(std::string_view text)
{
    std::string refusal;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view piece = text.substr(0, end);
        m_partialLine.append(piece.substr(0, kMaxLineBytes - std::min(kMaxLineBytes, m_partialLine.size())));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
        std::string found = TakeLine(m_partialLine);
        m_partialLine.clear();
        if (refusal.empty())
            refusal = std::move(found);
    }
    return refusal;
}

std::string ConsoleAnswers::TakeLine(std::string_view line)
{
    line = Trimmed(line);
    if (line.empty())
        return {};
    if (line.front() == '>') {
        // A repeated command: an awaited one starts its answer; any other
        // command's answer is none of this window's. An awaited command
        // further on means the answers before it never came.
        const std::string command = Lowered(Trimmed(line.substr(1)));
        const auto awaited = std::ranges::find(m_awaited, command);
        m_answerLineDue = awaited != m_awaited.end();
        if (m_answerLineDue)
            m_awaited.erase(m_awaited.begin(), awaited + 1);
        return {};
    }
    // Only an answer's first line tells whether the command was taken; what
    // follows it may be the unit's own output.
    if (!m_answerLineDue)
        return {};
    m_answerLineDue = false;
    return IsRefusal(line) ? std::string(line) : std::string();
}
