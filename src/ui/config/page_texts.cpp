/*
 * Reads decimal text, decides whether port and address texts are acceptable, and writes texts into
 * a list whose parts share one capacity. The two refusal functions return an empty string for
 * acceptance, so their result serves as both verdict and message. List changes are made on a trial
 * copy and taken over only as a whole.
 */
#include "ui/config/page_texts.h"

#include "platform/format.h"
#include "util/ip_address_text.h"

#include <algorithm>

std::uint32_t ReadDecimalUpTo(std::string_view text, std::uint32_t max)
{
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        // The 64-bit value has room for the largest 32-bit max times ten plus a digit, so the
        // limit applies before anything can wrap.
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'), max);
    }
    return static_cast<std::uint32_t>(value);
}

bool StorePartsIfTheyFit(CMultiStringW& list, int first, std::span<const std::string> texts)
{
    // All writes go to this copy, so a failure partway leaves the caller's list untouched.
    CMultiStringW trial(list);
    const int count = static_cast<int>(texts.size());
    bool changed = false;
    for (int k = 0; k < count; ++k) {
        const std::string& text = texts[static_cast<std::size_t>(k)];
        if (trial.GetPart(first + k) != text) {
            trial.SetPart(first + k, text);
            changed = true;
        }
    }
    if (!changed)
        return true;
    // Every part, those written and those kept, must read back as meant.
    const int parts = std::max(list.GetPartCount(), first + count);
    // The check runs over the longer of the old list and the written range, because a long new
    // text may cut off parts outside that range.
    for (int part = 0; part < parts; ++part) {
        const bool written = part >= first && part < first + count;
        const std::string expected = written ? texts[static_cast<std::size_t>(part - first)] : list.GetPart(part);
        if (trial.GetPart(part) != expected)
            return false;
    }
    list = trial;
    return true;
}

std::string PortTextRefusal(std::string_view text)
{
    constexpr std::uint32_t kPortMax = 65535;
    // An empty field is no port: read as a number it would be 0.
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    // Reading up to 65536, one above the highest port, keeps excess visible: "70000" reads as
    // 65536 and is refused, whereas a limit of 65535 would let it pass.
    if (digits && ReadDecimalUpTo(text, kPortMax + 1) <= kPortMax)
        return {};
    return platform::Format("Please enter an integer between %d and %d.", 0, static_cast<int>(kPortMax));
}

std::string AddressTextRefusal(std::string_view text, AddressMessageLanguage language)
{
    if (text.empty())
        return {};
    const IpAddressTextCheck check = CheckIpAddressText(text);
    return check.Ok() ? std::string() : IpAddressRefusalText(check, text, language);
}
