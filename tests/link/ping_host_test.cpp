/*
 * Checks how echo replies are recognised, the Internet checksum and the ping itself. EchoReply
 * builds the ICMP bytes, WithIpHeader puts an IPv4 header in front as a raw socket delivers it,
 * and a table of good and spoiled packets then goes through IsEchoReplyTo without any network.
 * Only the last test really pings, and its loopback part is skipped where CanOpenIcmp finds no
 * usable socket type.
 */
#include "link/ping_host.h"

#include "platform/unique_fd.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

std::vector<std::uint8_t> EchoReply(std::uint16_t identifier, std::uint16_t sequence, std::uint8_t type = 0)
{
    // Identifier and sequence go high byte first: 0x1234 becomes 12 34. The checksum bytes stay 0,
    // so the cases that must match also show that the match does not depend on them.
    std::vector<std::uint8_t> icmp = {type,
                                      0,
                                      0,
                                      0,
                                      static_cast<std::uint8_t>(identifier >> 8),
                                      static_cast<std::uint8_t>(identifier),
                                      static_cast<std::uint8_t>(sequence >> 8),
                                      static_cast<std::uint8_t>(sequence)};
    icmp.resize(8 + kEchoPayloadSize);
    return icmp;
}

std::vector<std::uint8_t> WithIpHeader(const std::vector<std::uint8_t>& icmp, std::uint8_t headerWords = 5)
{
    std::vector<std::uint8_t> packet(headerWords * 4u, 0);
    // The high half is the IP version, the low half the header length in 4-byte words: 5 gives
    // 0x45 and 20 bytes. More than 15 words would spill into the version.
    packet[0] = static_cast<std::uint8_t>(0x40 | headerWords);
    packet.insert(packet.end(), icmp.begin(), icmp.end());
    return packet;
}

bool CanOpenIcmp()
{
    for (const int type : {SOCK_DGRAM, SOCK_RAW}) {
        // One type may be permitted where the other is refused, so either is enough; the temporary
        // closes the socket again at once.
        if (platform::UniqueFd(socket(AF_INET, type, IPPROTO_ICMP)).IsOpen())
            return true;
    }
    return false;
}

TEST(EchoReplyTest, MatchesOnlyOurReply)
{
    const auto reply = EchoReply(0x1234, 7);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> packet;
        bool withIpHeader;
        bool matches;
    };
    const Case cases[] = {
        {"datagram reply", reply, false, true},
        {"raw reply", WithIpHeader(reply), true, true},
        {"raw reply, longer header", WithIpHeader(reply, 6), true, true},
        {"other sequence", EchoReply(0x1234, 8), false, false},
        {"other identifier on a raw socket", WithIpHeader(EchoReply(0x4321, 7)), true, false},
        {"our own request looped back", WithIpHeader(EchoReply(0x1234, 7, 8)), true, false},
        {"cut short", std::vector<std::uint8_t>(reply.begin(), reply.begin() + 7), false, false},
        {"header longer than the packet",
         [&] {
             auto p = WithIpHeader(reply);
             // Claims 15 words, a 60-byte header, where only 20 bytes were put in front.
             p[0] = 0x4F;
             return p;
         }(),
         true, false},
        {"header length below 20", WithIpHeader(reply, 4), true, false},
        {"not IPv4",
         [&] {
             auto p = WithIpHeader(reply);
             // Version 6 with a valid length of 5 words, so only the version can rule the packet
             // out.
             p[0] = 0x65;
             return p;
         }(),
         true, false},
        {"empty", {}, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsEchoReplyTo(c.packet.data(), c.packet.size(), c.withIpHeader, 0x1234, 7), c.matches) << c.name;
    EXPECT_FALSE(IsEchoReplyTo(nullptr, 40, false, 0x1234, 7));
}

TEST(EchoReplyTest, ChecksumIsTheInternetOne)
{
    // The example of RFC 1071: words 0001 f203 f4f5 f6f7 sum to ddf2 (complement 220d).
    const std::uint8_t words[] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    EXPECT_EQ(InternetChecksum(words, sizeof words), 0x220D);
    // A last odd byte counts as the high half of a word filled up with zero: 01 becomes 0100,
    // whose complement is FEFF.
    const std::uint8_t odd[] = {0x01};
    EXPECT_EQ(InternetChecksum(odd, 1), static_cast<std::uint16_t>(~0x0100));
}

TEST(PingHostTest, LoopbackAnswersAndUnusableHostsDoNot)
{
    EXPECT_EQ(PingHost("no such host", 100), -1); // no lookup for a text that is no host name
    EXPECT_EQ(PingHost("255.255.255.255", 100), -1);
    if (!CanOpenIcmp())
        GTEST_SKIP() << "no ICMP socket may be opened here";
    // 0 counts as an answer too; failure is -1.
    EXPECT_GE(PingHost("127.0.0.1", 1000), 0);
}

} // namespace
