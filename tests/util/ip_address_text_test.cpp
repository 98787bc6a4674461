// The check an address typed on a configuration page gets before it is sent.
#include "util/ip_address_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IpAddressText, EachFieldIsCheckedInOrderAndTheFirstFailingOneNamed)
{
    struct Case {
        const char* text;
        int failingField;
        int value;
        bool badIpv6 = false;
    };
    const Case cases[] = {
        {"192.168.10.20", 0, -1},
        {"0.0.0.0", 0, -1},
        {"255.255.255.255", 0, -1},
        {"999.1.1.1", 1, 999},
        {"1.256.1.1", 2, 256},
        {"1.1.1.300", 4, 300},
        {"10..0.1", 2, -1},              // an empty field
        {"10.0.1", 4, -1},               // a field missing
        {"1.2.3.4.5", 4, -1},            // one too many: the last field is no number
        {"1.2.3.", 4, -1},               // the last field empty
        {"abc", 1, -1},                  // no number at all
        {"1.2.3.4 ", 4, -1},             // a blank is no digit
        {"1.2.3.99999999999", 4, 99999}, // a long run of digits stays a number
        {"2001:db8::1", 0, -1},
        {"2001:db8:0:0:0:0:0:1", 0, -1},
        {"2001:db8::g", 1, -1, true},
        {"1:2", 1, -1, true},
    };
    for (const Case& c : cases) {
        const IpAddressTextCheck check = CheckIpAddressText(c.text);
        EXPECT_EQ(check.failingField, c.failingField) << c.text;
        if (c.failingField != 0)
            EXPECT_EQ(check.value, c.value) << c.text;
        EXPECT_EQ(check.badIpv6, c.badIpv6) << c.text;
    }
}

TEST(IpAddressText, RefusalsUseTheAddressControlsTexts)
{
    EXPECT_EQ(IpAddressRefusalText(CheckIpAddressText("10..0.1"), "10..0.1"), "Fehlender Eintrag in IP Adresse");
    EXPECT_EQ(IpAddressRefusalText(CheckIpAddressText("999.1.1.1"), "999.1.1.1"),
              "999 ist kein g\xC3\xBCltiger Eintrag.  Bitte geben Sie einen Wert zwischen 0 und 255 f\xC3\xBCr diese "
              "Feld ein.");
    // A text of another kind is quoted so it keeps to its line.
    EXPECT_EQ(IpAddressRefusalText(CheckIpAddressText("fe80::\n1"), "fe80::\n1"), "\"fe80::?1\" is no IPv6 address.");
}

} // namespace
