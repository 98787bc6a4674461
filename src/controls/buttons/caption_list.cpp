/*
 * Cuts the text at character 11 and lets each piece overwrite one record through Parse, so the
 * vector ends up completely read or empty.
 */
#include "controls/buttons/caption_list.h"

#include <algorithm>
#include <string>

namespace {

bool IsTrailingSpace(char c)
{
    // Character 11 is '\v', so terminators at the end are stripped too: "a\vb\v" becomes "a\vb",
    // gets one back and counts as two records.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

bool ParseCaptionList(std::string_view text, std::vector<CCaptionDescriber>& records)
{
    while (!text.empty() && IsTrailingSpace(text.back()))
        text.remove_suffix(1);
    if (text.empty()) {
        records.clear();
        return false;
    }
    std::string list(text);
    list += CCaptionDescriber::kRecordEnd;

    const auto count = static_cast<std::size_t>(std::count(list.begin(), list.end(), CCaptionDescriber::kRecordEnd));
    if (records.size() != count)
        records.assign(count, CCaptionDescriber{});

    std::size_t start = 0;
    for (CCaptionDescriber& record : records) {
        const std::size_t end = list.find(CCaptionDescriber::kRecordEnd, start);
        if (end == std::string::npos || !record.Parse(std::string_view(list).substr(start, end - start))) {
            records.clear();
            return false;
        }
        start = end + 1;
    }
    return true;
}
