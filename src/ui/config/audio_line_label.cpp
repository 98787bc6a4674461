/*
 * Turns a label text into one editable caption record and back into a normal and pushed pair. Only
 * the normal face is kept; the pushed one is worked out from it on each output. Line breaks are
 * "\r\n" inside the record and "\n" in the records written out.
 */
#include "ui/config/audio_line_label.h"

#include "platform/format.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

std::string Replaced(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    std::size_t at = 0;
    // The search goes on after the match and never rescans inserted text, so "\n" to "\r\n" ends.
    // An empty `from` would loop forever.
    for (std::size_t found; (found = text.find(from, at)) != std::string_view::npos; at = found + from.size()) {
        out.append(text.substr(at, found - at));
        out.append(to);
    }
    out.append(text.substr(at));
    return out;
}

// "\r\n" and lone "\n" alike as "\r\n".
std::string WithCrLf(std::string_view text)
{
    // Existing pairs are reduced first; otherwise "\r\n" would become "\r\r\n".
    return Replaced(Replaced(text, "\r\n", "\n"), "\n", "\r\n");
}

// Heights stay where the pushed record (2 more) still fits a 16-bit height.
constexpr int kLowestHeight = std::numeric_limits<std::int16_t>::min();
constexpr int kHighestHeight = std::numeric_limits<std::int16_t>::max() - AudioLineLabel::kPushedHeightStep;

} // namespace

AudioLineLabel::AudioLineLabel()
{
    m_label.mainHeight = kDefaultHeight;
    m_label.mainWeight = kDefaultWeight;
}

void AudioLineLabel::SetLabelText(std::string_view text)
{
    // A tab marks record fields. Without one, a fresh record drops the previous label's face and
    // size.
    if (text.find('\t') == std::string_view::npos) {
        m_label = CCaptionDescriber();
        m_label.mainHeight = kDefaultHeight;
        m_label.mainWeight = kDefaultWeight;
        m_label.mainText = std::string(text);
    } else {
        m_label.Parse(text);
    }
    m_label.mainText = WithCrLf(m_label.mainText);
}

std::string AudioLineLabel::GetLabelText() const
{
    if (m_label.mainText.empty())
        return {};
    CCaptionDescriber normal = m_label;
    normal.mainText = Replaced(m_label.mainText, "\r\n", "\n");
    normal.colour = 0xFFFFFFFF;
    CCaptionDescriber pushed = normal;
    // Height -13 gives -11 and weight 900 gives 700; a weight below 200 stops at 0.
    pushed.mainHeight = static_cast<std::int16_t>(normal.mainHeight + kPushedHeightStep);
    pushed.mainWeight = static_cast<std::int16_t>(std::max(0, normal.mainWeight - kPushedWeightStep));
    return normal.Format(false) + pushed.Format(false);
}

void AudioLineLabel::SetText(std::string_view text)
{
    m_label.mainText = WithCrLf(text);
}

void AudioLineLabel::SetSizeText(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    text = first == std::string_view::npos ? std::string_view() : text.substr(first);
    long long n = 0;
    // Digits are read up to the first other character, so "12pt" gives 12. With no number, or one
    // too big for long long, n stays 0 and the default height applies.
    std::from_chars(text.data(), text.data() + text.size(), n);
    long long height = kDefaultHeight;
    if (n >= 1)
        height = -n;
    else if (n < 0)
        height = n;
    // Clamped before narrowing: a typed 40000 becomes -32768 instead of wrapping to a positive
    // height.
    m_label.mainHeight = static_cast<std::int16_t>(std::clamp<long long>(height, kLowestHeight, kHighestHeight));
}

std::string AudioLineLabel::SizeText() const
{
    return platform::Format("%d", -static_cast<int>(m_label.mainHeight));
}
