#pragma once
// The check an address typed as text gets before it is sent to a unit: a
// dotted IPv4 address field by field (0..255), as the four-field address
// control checks its fields, or an IPv6 address in its text form.
#include <string>
#include <string_view>

// What is wrong with an address text.
enum class IpAddressFault {
    None,
    MissingEntry, // a field empty or missing
    OutOfRange,   // a field's number above 255
    NotANumber,   // a field that is no run of at most nine digits ("0x7f", " 1")
    BlanksAround, // blanks before or after the address
    NoIpv6,       // the text holds ':' and is no IPv6 address
};

struct IpAddressTextCheck {
    IpAddressFault fault = IpAddressFault::None;
    // The first failing field, 1..4 (1 for a fault of the whole text).
    int failingField = 0;
    // The failing field's number (OutOfRange).
    int value = -1;
    // The failing field's text (NotANumber).
    std::string field = {};

    bool Ok() const { return fault == IpAddressFault::None; }
};

// Checks a non-empty address text; an empty text (an unused setting) is left
// to the caller.
IpAddressTextCheck CheckIpAddressText(std::string_view text);

// The language of the address control's messages: the German texts its system
// shows on a German desktop, English on every other.
enum class AddressMessageLanguage { English, German };

// The address control's messages: an empty field, and a field outside 0..255,
// with the caption of their box.
std::string IpAddressMissingEntryText(AddressMessageLanguage language);
std::string IpAddressOutOfRangeText(int value, AddressMessageLanguage language);
std::string IpAddressMessageCaption(AddressMessageLanguage language);
// The message for a failed check of `text`: one of the two above, the second
// with the field's text quoted for a field that is no number, or for a text
// with blanks around it or a text that is no IPv6 address a message quoting it.
std::string IpAddressRefusalText(const IpAddressTextCheck& check, std::string_view text,
                                 AddressMessageLanguage language);
