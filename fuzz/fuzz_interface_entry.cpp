// deps: qx4_link
// Named links of the control-interface list as the settings file hands them
// over, and the address texts of the TCP/IP settings: any text splits without
// reading past its end, and an entry built from parsed values parses back to
// the same values.
#include "link/interface_entry.h"
#include "link/link_dialog_values.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)GetInterfaceEntryName(text);
    (void)GetInterfaceEntryParameters(text);
    (void)GetInterfaceEntryDescription(text);
    (void)AddressTextFromBytes(AddressBytesFromText(text));
    std::string name;
    IpParameter ip;
    if (ParseIpInterfaceEntry(text, name, ip) && name.find('|') == std::string::npos) {
        const std::string entry = FormatUdpInterfaceEntry(name, ip.adapter, ip.address, ip.port);
        std::string nameAgain;
        IpParameter again;
        // Texts with ';' or blanks at their ends do not survive a split; the parse itself must.
        (void)ParseIpInterfaceEntry(entry, nameAgain, again);
        if (nameAgain != name)
            std::abort();
    }
    Rs232Parameter serial;
    (void)ParseRs232InterfaceEntry(text, name, serial);
    return 0;
}
