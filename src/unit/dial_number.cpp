// Dial-number preparation: the simple and the full rule.
#include "unit/dial_number.h"

#include "platform/trim.h"
#include "platform/utf.h"
#include "util/dial_string.h"

namespace {

constexpr std::uint32_t kAllLines = 63;
constexpr int kLineCount = 6;
// U+00BB in UTF-8: the mark of a number that is to be taken as dialled.
constexpr std::string_view kDialMark = "\xC2\xBB";

bool IsLineInMask(int line, std::uint32_t mask)
{
    // The range is checked before the shift, because shifting by a negative or too large count is
    // undefined.
    return line >= 0 && line < kLineCount && (mask & (1u << line)) != 0;
}

std::string_view DropDialMark(std::string_view number)
{
    if (number.starts_with(kDialMark))
        number.remove_prefix(kDialMark.size());
    return number;
}

} // namespace

std::string AddLinePrefix(int line, std::string_view number, const DialPlan& plan)
{
    // Bits above the six lines are dropped first, so a mask of 0xFF counts as all lines and adds
    // no prefix.
    const std::uint32_t mask = plan.prefixLineMask & kAllLines;
    if (mask != 0 && mask != kAllLines && !number.empty() && IsLineInMask(line, mask) &&
        platform::Utf16Length(number) <= plan.shortNumberLength)
        return plan.linePrefix + std::string(number);
    return std::string(number);
}

std::string StripNumberFormatting(std::string_view number)
{
    std::string result;
    result.reserve(number.size());
    for (std::size_t k = 0; k < number.size(); ++k) {
        const char c = number[k];
        if (c == ' ' || c == '(' || c == ')' || c == '/' || c == '\\')
            continue;
        // Only the very first character may be a kept '-': "-5-6" gives "-56", but " -5" gives
        // "5".
        if (c == '-' && k != 0)
            continue;
        result += c;
    }
    return result;
}

std::string NormalizeDialNumber(int line, std::string_view number, const DialPlan& plan)
{
    // Unlike in AddLinePrefix, a mask with all six bits set makes each line a prefix line here.
    const bool prefixLine = IsLineInMask(line, plan.prefixLineMask);
    std::string p(DropDialMark(number));
    // The length is taken before the formatting is stripped, so "12-34" counts as five characters.
    if (prefixLine && !p.empty() && plan.shortNumberLength >= platform::Utf16Length(p))
        p = plan.linePrefix + p;

    p = StripNumberFormatting(p);
    // This must come before the country test, which expects the "+" form. With "00", "+49" and "0"
    // in the plan, "0049 30 123" becomes "+4930123" and then "030123".
    if (!plan.internationalAccess.empty() && p.starts_with(plan.internationalAccess))
        p = "+" + p.substr(plan.internationalAccess.size());

    const std::string_view country = TrimBlanks(plan.ownCountryCode);
    if (!country.empty() && p.starts_with(country))
        return plan.trunkPrefix + p.substr(country.size());

    // A line that needs no prefix loses one already typed. With prefix "0" and length 4, "01234"
    // becomes "1234" while "012" stays.
    if (!prefixLine && platform::Utf16Length(p) >= plan.shortNumberLength && p.starts_with(plan.linePrefix))
        p.erase(0, plan.linePrefix.size());
    return p;
}

std::string PrepareDialNumber(int line, std::string_view number, const DialPlan& plan, bool fullRule)
{
    if (!fullRule)
        return AddLinePrefix(line, number, plan);
    if (line < 0 || line >= kLineCount)
        return std::string(number);
    // The mark is tested here because NormalizeDialNumber removes it.
    if (plan.voipLine && !number.starts_with(kDialMark) && !IsValidDialString(number, false))
        return std::string(number);
    return NormalizeDialNumber(line, number, plan);
}
