// The check an address typed on a configuration page gets before it is sent.
#include "util/ip_address_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Fault = IpAddressFault;
constexpr auto kEnglish = AddressMessageLanguage::English;
constexpr auto kGerman = AddressMessageLanguage::German;

TEST(IpAddressText, EachFieldIsCheckedInOrderAndTheFirstFailingOneNamed)
{
    struct Case {
        std::string text;
        Fault fault;
        int failingField;
        int value = -1;
        std::string field = {};
    };
    const Case cases[] = {
        {"192.168.10.20", Fault::None, 0},
        {"0.0.0.0", Fault::None, 0},
        {"255.255.255.255", Fault::None, 0},
        {"999.1.1.1", Fault::OutOfRange, 1, 999},
        {"1.256.1.1", Fault::OutOfRange, 2, 256},
        {"1.1.1.300", Fault::OutOfRange, 4, 300},
        {"1.1.1.999999999", Fault::OutOfRange, 4, 999999999}, // nine digits are still read
        {"10..0.1", Fault::MissingEntry, 2},                  // an empty field
        {"10.0.1", Fault::MissingEntry, 4},                   // a field missing
        {"1.2.3.", Fault::MissingEntry, 4},                   // the last field empty
        {"1.2.3.4.5", Fault::NotANumber, 4, -1, "4.5"},       // one too many
        {"abc", Fault::NotANumber, 1, -1, "abc"},             // no number at all
        {"0x7f.1.1.1", Fault::NotANumber, 1, -1, "0x7f"},     // no other base
        {"1.2. 3.4", Fault::NotANumber, 3, -1, " 3"},         // a blank is no digit
        {"1.2.3." + std::string(10000, '9'), Fault::NotANumber, 4, -1, std::string(10000, '9')},
        {" 1.2.3.4 ", Fault::BlanksAround, 1},
        {"1.2.3.4\t", Fault::BlanksAround, 1},
        {"2001:db8::1", Fault::None, 0},
        {"2001:db8:0:0:0:0:0:1", Fault::None, 0},
        {"::ffff:192.168.0.1", Fault::None, 0},
        {"2001:db8::g", Fault::NoIpv6, 1},
        {"1:2", Fault::NoIpv6, 1},
        {"fe80::1%eth0", Fault::NoIpv6, 1},
        {std::string("2001:db8::1\0", 12), Fault::NoIpv6, 1}, // read whole, not to the zero
        {std::string("2001:db8::1\0junk", 16), Fault::NoIpv6, 1},
        {std::string("1.2.3.4\0", 8), Fault::NotANumber, 4, -1, std::string("4\0", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const IpAddressTextCheck check = CheckIpAddressText(c.text);
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.failingField, c.failingField);
        if (c.fault == Fault::OutOfRange)
            EXPECT_EQ(check.value, c.value);
        if (c.fault == Fault::NotANumber)
            EXPECT_EQ(check.field, c.field);
    }
}

TEST(IpAddressText, RefusalsSpeakTheDesktopsLanguageAndQuoteWhatTheyRefuse)
{
    const auto refusal = [](const std::string& text, AddressMessageLanguage language) {
        return IpAddressRefusalText(CheckIpAddressText(text), text, language);
    };
    const std::string ellipsis = "\xE2\x80\xA6";
    struct Case {
        std::string text;
        AddressMessageLanguage language;
        std::string message;
    };
    const Case cases[] = {
        // The address control's own texts on a German desktop.
        {"10..0.1", kGerman, "Fehlender Eintrag in IP Adresse"},
        {"999.1.1.1", kGerman,
         "999 ist kein g\xC3\xBCltiger Eintrag.  Bitte geben Sie einen Wert zwischen 0 und 255 f\xC3\xBCr diese "
         "Feld ein."},
        {"0x7f.1.1.1", kGerman,
         "\"0x7f\" ist kein g\xC3\xBCltiger Eintrag.  Bitte geben Sie einen Wert zwischen 0 und 255 f\xC3\xBCr diese "
         "Feld ein."},
        // English everywhere else.
        {"10..0.1", kEnglish, "Missing entry in IP address."},
        {"999.1.1.1", kEnglish, "999 is not a valid entry. Please enter a value between 0 and 255 for this field."},
        {"0x7f.1.1.1", kEnglish,
         "\"0x7f\" is not a valid entry. Please enter a value between 0 and 255 for this field."},
        // A long run of digits is quoted as it begins, not read as a number it is not.
        {"1.2.3." + std::string(10000, '1'), kEnglish,
         "\"" + std::string(20, '1') + ellipsis +
             "\" is not a valid entry. Please enter a value between 0 and 255 for this field."},
        {" 1.2.3.4 ", kEnglish, "\" 1.2.3.4 \" has blanks before or after the address. Please remove them."},
        // A text of another kind is quoted so it keeps to its line.
        {"fe80::\n1", kEnglish, "\"fe80::?1\" is no IPv6 address."},
        {std::string("2001:db8::1\0", 12), kGerman, "\"2001:db8::1?\" is no IPv6 address."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(c.text, c.language), c.message) << c.text.substr(0, 40);
    EXPECT_EQ(IpAddressMessageCaption(kGerman), "Fehler");
    EXPECT_EQ(IpAddressMessageCaption(kEnglish), "Error");
}

} // namespace
