/*
 * Turns a label template into display text in two passes. The first replaces the index token
 * everywhere; the second walks the result from brace to brace and hands each closed token to
 * TokenValue, which picks the line's value and lets CutToWidth shorten it. Since the index goes in
 * first, it can form part of another token: with line = 2, "{lineid:{index}}" becomes
 * "{lineid:3}". Filled-in values are not scanned again, so braces inside an identity or a name
 * show as they are.
 */
#include "unit/line_label_template.h"

#include "platform/format.h"
#include "platform/utf.h"

#include <cstddef>
#include <optional>

namespace {

constexpr std::string_view kInvalid = "<invalid>";
constexpr std::string_view kIndexToken = "{index}";
constexpr std::string_view kSipServerNumberToken = "{sipsrv#}";

bool StartsWith(std::string_view text, std::string_view head)
{
    return text.substr(0, head.size()) == head;
}

// The number after the token's first colon; 0 without one.
int TokenWidth(std::string_view token)
{
    const std::size_t colon = token.find(':');
    if (colon == std::string_view::npos)
        return 0;
    std::size_t k = colon + 1;
    bool negative = false;
    if (k < token.size() && (token[k] == '-' || token[k] == '+')) {
        negative = token[k] == '-';
        ++k;
    }
    long long width = 0;
    for (; k < token.size() && token[k] >= '0' && token[k] <= '9'; ++k) {
        // Digits after the value reaches 100000 are skipped, so the largest width is 999999 and
        // the cast to int cannot overflow.
        if (width < 100000)
            width = width * 10 + (token[k] - '0');
    }
    return static_cast<int>(negative ? -width : width);
}

std::string SipServerNumber(int account)
{
    return account == 1 || account == 2 ? platform::Format("%d", account) : std::string("-");
}

// The value of a whole token "{...}", or nothing when the token is not one of the line's.
std::optional<std::string> TokenValue(std::string_view token, const LineLabelValues& values)
{
    const bool voip = values.kind == kLineKindVoip;
    // This exact match has to come before the "{sipsrv" prefix test, which would take the token
    // too and return the server.
    if (voip && token == kSipServerNumberToken)
        return SipServerNumber(values.sipAccount);
    if (StartsWith(token, "{lineid"))
        return CutToWidth(values.identity, TokenWidth(token));
    if (StartsWith(token, "{airai"))
        return CutToWidth(values.audioInterface, TokenWidth(token));
    if (!voip)
        return std::nullopt;
    if (StartsWith(token, "{sipsrv")) {
        if (values.sipAccount != 1 && values.sipAccount != 2)
            return std::string("-");
        return CutToWidth(values.sipServer, TokenWidth(token));
    }
    if (StartsWith(token, "{sipaut"))
        return CutToWidth(values.sipAuthName, TokenWidth(token));
    if (StartsWith(token, "{sipdisp"))
        return CutToWidth(values.sipDisplayName, TokenWidth(token));
    return std::nullopt;
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

std::string CutToWidth(std::string_view value, int width)
{
    if (width == 0)
        return std::string(value);
    const std::size_t units = platform::Utf16Length(value);
    if (width < 0) {
        // Widened before the sign change, because negating the smallest int would overflow.
        const auto keep = static_cast<std::size_t>(-static_cast<long long>(width));
        return std::string(value.substr(0, platform::Utf8PrefixForUtf16Units(value, keep)));
    }
    const auto keep = static_cast<std::size_t>(width);
    // Without this return, units - keep would wrap around for a width larger than the text. With
    // "12345678" and 3, the first 5 units are dropped and "678" is left.
    if (keep >= units)
        return std::string(value);
    return std::string(value.substr(platform::Utf8PrefixForUtf16Units(value, units - keep)));
}

std::string ExpandLineLabel(std::string_view labelTemplate, const LineLabelValues& values)
{
    if (values.kind == kLineKindVoip && values.sipAccount == 0)
        return std::string(kInvalid);

    std::string withIndex;
    for (std::size_t k = 0; k < labelTemplate.size();) {
        if (labelTemplate.substr(k, kIndexToken.size()) == kIndexToken) {
            withIndex += platform::Format("%d", values.line + 1);
            k += kIndexToken.size();
        } else {
            withIndex += labelTemplate[k++];
        }
    }

    std::string label;
    std::string_view rest = withIndex;
    while (!rest.empty()) {
        const std::size_t open = rest.find('{');
        if (open == std::string_view::npos) {
            label += rest;
            break;
        }
        label += rest.substr(0, open);
        rest.remove_prefix(open);
        const std::size_t close = rest.find('}');
        if (close == std::string_view::npos) {
            label += rest;
            break;
        }
        const std::string_view token = rest.substr(0, close + 1);
        if (const std::optional<std::string> value = TokenValue(token, values)) {
            label += *value;
            rest.remove_prefix(token.size());
        } else {
            // Not a token of the line's: keep the brace and look on after it.
            label += '{';
            // Stepping over one brace lets an inner token still match: "{{lineid}" gives a brace
            // followed by the identity.
            rest.remove_prefix(1);
        }
    }

    // Trimming comes last so that space left in front by an empty value goes too: "{lineid} A"
    // without an identity becomes "A".
    std::size_t first = 0;
    while (first < label.size() && IsWhiteSpace(label[first]))
        ++first;
    return label.substr(first);
}
