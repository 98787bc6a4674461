#pragma once
// The check an address typed as text gets before it is sent to a unit: a
// dotted IPv4 address field by field (0..255), as the four-field address
// control checks its fields, or an IPv6 address in its text form.
#include <string>
#include <string_view>

struct IpAddressTextCheck {
    // 0 when the text is an address; else the first failing field, 1..4.
    int failingField = 0;
    // The failing field's number; -1 when the field is empty or no number.
    int value = -1;
    // The text holds ':' and is no IPv6 address (failingField is 1 then).
    bool badIpv6 = false;

    bool Ok() const { return failingField == 0; }
};

// Checks a non-empty address text; an empty text (an unused setting) is left
// to the caller.
IpAddressTextCheck CheckIpAddressText(std::string_view text);

// The address control's messages (its system's German texts): an empty field,
// and a field outside 0..255.
std::string IpAddressMissingEntryText();
std::string IpAddressOutOfRangeText(int value);
// The message for a failed check of `text`: one of the two above, or for an
// IPv6 text that is none, a message quoting it.
std::string IpAddressRefusalText(const IpAddressTextCheck& check, std::string_view text);
