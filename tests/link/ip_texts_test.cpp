/*
 * Checks how link texts are read: a connection text split into address, port and adapter, a host
 * text sorted into dotted address, possible name or unusable, and an address turned into a number
 * and back. The first two tests run tables of inputs, with the input as the failure message. The
 * last one also asks the running system, so it needs localhost to resolve and the machine to have
 * a host name.
 */
#include "link/connection_text.h"
#include "link/ip_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ConnectionCase {
    const char* text;
    const char* address;
    int port;
    const char* adapter;
};

TEST(ConnectionTextTest, SplitsAddressPortAndAdapter)
{
    // Blanks around the adapter are trimmed but inner ones stay, as in "LAN 2". The port is read
    // up to the first non-digit, so " 4002x" gives 4002, and a number too large for int ends at
    // 2147483647.
    const ConnectionCase cases[] = {
        {"10.0.0.5:4000,LAN 2", "10.0.0.5", 4000, "LAN 2"},
        {"unit7", "unit7", 10000, ""},
        {"unit7:4001", "unit7", 4001, ""},
        {"unit7:4001,  eth0 \t", "unit7", 4001, "eth0"},
        {"unit7:4001,", "unit7", 4001, ""},
        {":4000,eth0", ":4000,eth0", 10000, ""}, // ':' first: all of it is the address
        {"unit7:,eth0", "unit7", 10000, "eth0"}, // no number: the default port
        {"unit7: 4002x,eth0", "unit7", 4002, "eth0"},
        {"unit7:-5", "unit7", -5, ""}, // read as written; opening refuses it
        {"unit7:99999999999", "unit7", 2147483647, ""},
        {"a:1:2,b,c", "a", 1, "b,c"}, // first ':' and first ',' count
        {"", "", 10000, ""},
    };
    for (const auto& c : cases) {
        const ConnectionText parsed = ParseConnectionText(c.text);
        EXPECT_EQ(parsed.address, c.address) << c.text;
        EXPECT_EQ(parsed.port, c.port) << c.text;
        EXPECT_EQ(parsed.adapter, c.adapter) << c.text;
    }
}

TEST(IpAddressTextTest, TellsAddressesAndHostNamesFromUnusableTexts)
{
    // A text that is usable but not dotted is a name left to the lookup.
    struct Case {
        const char* text;
        bool dotted;
        bool usable;
    };
    const Case cases[] = {
        {"10.0.0.5", true, true},   {"255.255.255.255", true, true}, {"0.0.0.0", true, true},
        {"256.1.1.1", false, true}, // not an address; a name lookup may still try it
        {"10.0.0", false, true},    {"unit-7.example", false, true}, {"unit_7", false, true},
        {"", false, false},         {"-c 5", false, false},          {"-host", false, false},
        {".host", false, false},    {"host name", false, false},     {"host;rm", false, false},
        {"host\n", false, false},   {"10.0.0.5 ", false, false},     {"h\xC3\xA4st", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsIPv4AddressText(c.text), c.dotted) << c.text;
        EXPECT_EQ(IsUsableHostText(c.text), c.usable) << c.text;
    }
    // Letters alone are accepted elsewhere, so it is the length that refuses this one: a DNS name
    // has at most 253 characters.
    EXPECT_FALSE(IsUsableHostText(std::string(254, 'a')));
    // The explicit length 13 keeps the embedded zero and "junk" in the string; a check that
    // stopped at the zero would see a valid address.
    EXPECT_FALSE(IsIPv4AddressText(std::string("10.0.0.5\0junk", 13)));
}

TEST(IpAddressTextTest, ResolvesDottedTextsAndLocalNames)
{
    EXPECT_EQ(ResolveIPv4Address("10.0.0.5"), 0x0A000005u);
    // This valid address has the same value as the failure result, so a caller cannot tell the two
    // apart by the number.
    EXPECT_EQ(ResolveIPv4Address("255.255.255.255"), kUnresolvedAddress);
    EXPECT_EQ(ResolveIPv4Address("localhost"), 0x7F000001u);
    // No lookup is made for a text that is no host name.
    EXPECT_EQ(ResolveIPv4Address("no such host"), kUnresolvedAddress);
    EXPECT_EQ(ResolveIPv4Address(std::string("localhost\0x", 11)), kUnresolvedAddress);

    EXPECT_EQ(FormatIPv4Address(0x0A000005u), "10.0.0.5");
    EXPECT_EQ(FormatIPv4Address(kUnresolvedAddress), "255.255.255.255");

    std::string name;
    ASSERT_TRUE(QueryHostName(name));
    EXPECT_FALSE(name.empty());
    std::string tooSmall;
    EXPECT_FALSE(QueryHostName(tooSmall, name.size())); // no room for the terminating zero
    std::string address;
    // A false result is accepted, so the test also passes on a machine that finds no address for
    // itself.
    if (QueryHostAddressText(address)) {
        EXPECT_TRUE(IsIPv4AddressText(address)) << address;
        std::string cut;
        EXPECT_FALSE(QueryHostAddressText(cut, address.size()));
    }
}

} // namespace
