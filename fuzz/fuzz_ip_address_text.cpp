// deps: qx4_util
// Address texts come from the unit's configuration as well as from the pages'
// fields; whatever a text holds must be checked without fault, a refusal must
// name a field of 1..4 and quote no more than its excerpt, and an accepted
// IPv4 text must be four dotted runs of digits.
#include "util/ip_address_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IpAddressTextCheck check = CheckIpAddressText(text);
    if (check.Ok()) {
        if (text.find(':') == std::string_view::npos &&
            (text.find_first_not_of("0123456789.") != std::string_view::npos ||
             std::count(text.begin(), text.end(), '.') != 3))
            std::abort();
        return 0;
    }
    if (check.failingField < 1 || check.failingField > 4 || check.field.size() > text.size())
        std::abort();
    if (check.fault == IpAddressFault::OutOfRange && (check.value < 256 || check.value > 999999999))
        std::abort();
    for (const auto language : {AddressMessageLanguage::English, AddressMessageLanguage::German}) {
        // A refusal quotes an excerpt: its length is bounded whatever the text's.
        if (IpAddressRefusalText(check, text, language).size() > 400)
            std::abort();
    }
    return 0;
}
