// deps: qx4_link
// What the UDP and TCP links read from outside: the connection text of the
// settings ("address:port,adapter"), host texts checked before a lookup or a
// ping, and the echo replies the network sends back. The first byte picks the
// reader; nothing may read outside the input, and the results must agree with
// each other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/connection_text.h"
#include "link/ip_address.h"
#include "link/ping_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (selector % 3) {
    case 0: {
        const ConnectionText parsed = ParseConnectionText(text);
        if (parsed.address.size() > text.size() || parsed.adapter.size() > text.size())
            std::abort();
        // The address is the text before the first ':' (or all of it).
        if (text.compare(0, parsed.address.size(), parsed.address) != 0)
            std::abort();
        break;
    }
    case 1:
        // A dotted address is always a usable host text, and a usable one never
        // carries blanks, zero bytes or a leading '-'.
        if (IsIPv4AddressText(text) && !IsUsableHostText(text))
            std::abort();
        if (IsUsableHostText(text) && (text.find_first_of(" \t\r\n;", 0) != std::string::npos ||
                                       text.find('\0') != std::string::npos || text.front() == '-'))
            std::abort();
        if (IsIPv4AddressText(text))
            FormatIPv4Address(ResolveIPv4Address(text)); // a dotted text needs no lookup
        break;
    default:
        IsEchoReplyTo(data + 1, size - 1, (selector & 0x80) != 0, 0x1234, 7);
        InternetChecksum(data + 1, size - 1);
        break;
    }
    return 0;
}
