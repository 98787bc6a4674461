/*
 * Checks the texts shown for register values: cause codes, status and type names, data rates,
 * addresses, versions, dial numbers and dates. The cases set an entry's value directly, or decode
 * it from bytes, and compare the formatted string exactly. Much of the weight lies on values
 * without a proper text, where a function may return a fallback with the number, an empty string
 * or a dash.
 */
#include "registers/info_texts.h"

#include "registers/info_entries.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

TEST(InfoTexts, IsdnAndSipCauses)
{
    struct Case {
        int code;
        const char* isdn;
        const char* sip;
    };
    // Each code goes through both tables. An ISDN code without its own text, such as 5, gets a
    // numbered fallback, while 16, 31 and codes from 128 up stay empty. The SIP fallback covers
    // 1000 but not 1001, 0 or -1.
    const Case cases[] = {
        {0, "", ""},
        {1, "Unallocated (unassigned) number", "SIP Error 1"},
        {5, "Fault: ISDN Error 5", "SIP Error 5"},
        {16, "", "SIP Error 16"},
        {17, "User busy", "SIP Error 17"},
        {31, "", "SIP Error 31"},
        {111, "Protocoll error, unspecified", "SIP Error 111"},
        {127, "Interworking, unspecified", "SIP Error 127"},
        {128, "", "SIP Error 128"},
        {200, "", "SIP Error 200"},
        {404, "", "Not found"},
        {480, "", "SIP Error 480"},
        {486, "", "User busy"},
        {600, "", "User busy"},
        {700, "", "Network out of order"},
        {701, "", "No answer"},
        {1000, "", "SIP Error 1000"},
        {1001, "", ""},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetIsdnErrorText(c.code), c.isdn) << c.code;
        EXPECT_EQ(GetSipErrorText(c.code), c.sip) << c.code;
    }
}

TEST(InfoTexts, StatusAndTypeTables)
{
    EXPECT_EQ(GetBootStatusText(0), "Software started from FLASH EPROM");
    EXPECT_EQ(GetBootStatusText(10), "BOOT software requested by TTL adapter");
    EXPECT_EQ(GetBootStatusText(11), "Boot software status 11");
    EXPECT_EQ(GetSampleRateName(2), "44.1 kHz");
    EXPECT_EQ(GetSampleRateName(0), "unspecified");
    EXPECT_EQ(GetDhcpStateName(10), "bound");
    EXPECT_EQ(GetDhcpStateName(12), "backing off");
    EXPECT_EQ(GetDhcpStateName(3), "");
    // The ISDN variant is hardware 54 but software 57.
    EXPECT_EQ(GetHardwareTypeName(54), "ROVAN QX4 ISDN");
    EXPECT_EQ(GetSoftwareTypeName(57), "ROVAN QX4 ISDN");
    // Hardware and software types are separate number ranges: 57 names one device here and another
    // as a software type, so the two lookups must not be swapped.
    EXPECT_EQ(GetHardwareTypeName(57), "ROVAN BCR");
    EXPECT_EQ(GetHardwareTypeName(133), "AEC 8 Module");
    EXPECT_EQ(GetHardwareTypeName(134), "unknown hardware");
    EXPECT_EQ(GetSoftwareTypeName(0), "undefined software");
    EXPECT_EQ(GetSoftwareTypeName(54), "unknown software");
}

TEST(InfoTexts, AesStatusAndDataRates)
{
    EXPECT_EQ(FormatAesInputStatus(0x00), "No AES signal available");
    // Bit 0 reports a signal, bit 1 the professional format, and the bits above hold the sample
    // rate number. 0x0B is binary 1011: signal, professional, rate 2, which is 44.1 kHz. 0x05 is
    // signal, consumer, rate 1.
    EXPECT_EQ(FormatAesInputStatus(0x03), "Professional format, unspecified");
    EXPECT_EQ(FormatAesInputStatus(0x07), "");
    EXPECT_EQ(FormatAesInputStatus(0x0B), "Professional format, 44.1 kHz");
    EXPECT_EQ(FormatAesInputStatus(0x01), "Consumer format");
    EXPECT_EQ(FormatAesInputStatus(0x09), "Consumer format, 44.1 kHz");
    CAesInputStatusEntry entry;
    entry.GetValue() = 0x05;
    EXPECT_EQ(FormatAesInputStatus(entry), "Consumer format, 48 kHz");

    EXPECT_EQ(FormatDataRate(0), "0 Bit/s");
    EXPECT_EQ(FormatDataRate(999), "999 Bit/s");
    EXPECT_EQ(FormatDataRate(1000), "1.0 kBit/s");
    // The unit is chosen from the raw value before rounding. 999999 is below a million, so it
    // stays in kBit/s and rounds up to 1000.0.
    EXPECT_EQ(FormatDataRate(999'999), "1000.0 kBit/s");
    EXPECT_EQ(FormatDataRate(1'000'000), "1.0 MBit/s");
    EXPECT_EQ(FormatDataRate(12'345'678), "12.3 MBit/s");
}

TEST(InfoEntries, AddressesVersionsAndStreams)
{
    CIpAddressEntry ip;
    // With true an all-zero address gives an empty string, with false it is printed as 0.0.0.0.
    EXPECT_EQ(ip.Format(true), "");
    EXPECT_EQ(ip.Format(false), "0.0.0.0");
    ip.GetBytes() = {192, 168, 0, 254};
    EXPECT_EQ(ip.GetValue(), 0xC0A800FEu);
    EXPECT_EQ(ip.Format(true), "192.168.0.254");

    CPortAndIpAddressEntry port;
    // The port shown is byte 0 and the address is bytes 2 to 5; byte 1, here 99, does not appear.
    port.GetValue() = {80, 99, 10, 1, 2, 3};
    EXPECT_EQ(port.Format(), "10.1.2.3:80");

    CMultiIpAddressEntry<2, 19> multi;
    std::uint32_t consumed = 0;
    // A length byte of 8, then two addresses of four bytes. The entry holds two, so position 5 is
    // out of range and must give an empty text and 0.
    const std::uint8_t wire[] = {8, 10, 0, 0, 7, 0, 0, 0, 0};
    ASSERT_TRUE(multi.Decode(55, wire, consumed, nullptr, true)); // most significant byte first
    EXPECT_EQ(multi.GetAddress(0), 0x0A000007u);
    EXPECT_EQ(multi.Format(0, true), "10.0.0.7");
    EXPECT_EQ(multi.Format(1, true), "");
    EXPECT_EQ(multi.Format(1, false), "0.0.0.0");
    EXPECT_EQ(multi.Format(5, true), "");
    EXPECT_EQ(multi.GetAddress(5), 0u);

    CSoftwareVersionEntry version;
    // The value counts thousandths, and the digits after the point keep their leading zero: 2045
    // is 2.045.
    version.GetValue() = 2045;
    EXPECT_EQ(version.Format(""), "2.045");
    EXPECT_EQ(version.Format(" (BCR)"), "2.045 (BCR)");

    CIpAudioStreamOccupationInfo streams;
    // Stream 7 appears twice and the first position, 1, is returned. Looking for 0 gives -1 even
    // though three places hold it.
    streams.GetValue() = {0, 7, 3, 7, 0, 0};
    EXPECT_EQ(streams.FindStream(7), 1);
    EXPECT_EQ(streams.FindStream(3), 2);
    EXPECT_EQ(streams.FindStream(9), -1);
    EXPECT_EQ(streams.FindStream(0), -1);
}

TEST(InfoEntries, Preselection)
{
    struct Case {
        const char* text;
        bool hd;
        const char* number;
    };
    // An h in either case at the start, after blanks if need be, marks HD. Then every h and blank
    // is removed from the number. Without the mark the text is returned unchanged, blanks
    // included.
    const Case cases[] = {
        {"0301234", false, "0301234"},
        {" h0301234", true, "0301234"},
        {"H 030H1234h", true, "0301234"},
        {" 030 ", false, " 030 "},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        CPreselectionInfo preselection;
        preselection.GetValue() = c.text;
        EXPECT_EQ(preselection.IsHd(), c.hd) << c.text;
        EXPECT_EQ(preselection.GetNumberWithoutHdMark(), c.number) << c.text;
    }
}

TEST(InfoEntries, DatesShowADashUnlessValid)
{
    testsupport::ScopedEnv utc("TZ", "UTC");
    // The C library takes up a changed TZ only here; without it the expected clock times could
    // depend on the machine's zone.
    tzset();

    CKplDateTimeEntry date;
    EXPECT_EQ(date.Format(), "-"); // all zero: no date yet
    // Bytes are day, month, year of the century, hour, minute and second. Format(2000) adds the
    // century, giving 2024.
    date.GetValue() = {29, 2, 24, 13, 5, 9, 0};
    EXPECT_EQ(date.Format(2000), "Thu Feb 29 13:05:09 2024");
    const std::string now = date.Format();
    EXPECT_NE(now.find(":05:09 "), std::string::npos) << now;
    struct Bad {
        std::array<unsigned char, 7> bytes;
    };
    // Each row but the last breaks a single field. Such dates must not roll over, for instance 31
    // April into 1 May.
    const Bad bad[] = {
        {{29, 2, 23, 13, 5, 9, 0}}, // no 29 February in 2023
        {{31, 4, 24, 0, 0, 0, 0}},  // April has 30 days
        {{1, 13, 24, 0, 0, 0, 0}},  // month 13
        {{1, 1, 100, 0, 0, 0, 0}},  // year of the century 100
        {{1, 1, 24, 24, 0, 0, 0}},  // hour 24
        {{1, 1, 24, 0, 60, 0, 0}},  // minute 60
        {{1, 1, 24, 0, 0, 255, 0}}, // second 255
        {{255, 255, 255, 255, 255, 255, 255}},
    };
    for (const Bad& b : bad) {
        date.GetValue() = b.bytes;
        EXPECT_EQ(date.Format(2000), "-") << int(b.bytes[0]) << "." << int(b.bytes[1]) << "." << int(b.bytes[2]);
    }

    CGmtTimeEntry gmt;
    EXPECT_EQ(gmt.Format(), "-");
    // 2024-02-29 13:05:09.500 UTC = 1709211909500 ms
    const std::uint64_t ms = 1709211909500ull;
    // Stores the count in six bytes, most significant first: i = 0 takes bits 40 to 47, i = 5 the
    // lowest eight.
    for (int i = 0; i < 6; ++i)
        gmt.GetValue()[static_cast<std::size_t>(i)] = static_cast<unsigned char>(ms >> (8 * (5 - i)));
    EXPECT_EQ(gmt.GetMilliseconds(), ms);
    EXPECT_EQ(gmt.Format(), "Thu Feb 29 13:05:09 2024");
    // Six bytes of FF are 2^48 - 1 ms, around the year 10889, so a year of five digits must be
    // handled too.
    gmt.GetValue().fill(0xFF); // the largest count still shows a date
    EXPECT_NE(gmt.Format(), "-");
}

} // namespace
