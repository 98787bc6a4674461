// The label a line is shown under, from its template.
#include "unit/line_label_template.h"

#include <gtest/gtest.h>

namespace {

LineLabelValues Isdn(int line, std::string identity)
{
    LineLabelValues values;
    values.line = line;
    values.kind = kLineKindIsdn;
    values.identity = std::move(identity);
    values.audioInterface = "AES/EBU 1 Left";
    return values;
}

LineLabelValues Voip(int account)
{
    LineLabelValues values;
    values.line = 3;
    values.kind = kLineKindVoip;
    values.sipAccount = account;
    values.identity = "studio";
    values.sipServer = "sip.example.net";
    values.sipAuthName = "auth7";
    values.sipDisplayName = "Studio Line";
    return values;
}

TEST(LineLabelTemplate, PlaceholdersAndWidths)
{
    struct Case {
        const char* labelTemplate;
        LineLabelValues values;
        const char* expected;
    };
    const Case cases[] = {
        // Line 2 of an ISDN line with a seven-digit MSN: the first four digits.
        {"Line {index}: {lineid:-4}", Isdn(1, "1234567"), "Line 2: 1234"},
        {"{lineid:4}", Isdn(0, "1234567"), "4567"},
        {"{lineid:0}|{lineid:99}|{lineid:-99}", Isdn(0, "123"), "123|123|123"},
        {"{lineid}", Isdn(0, ""), ""},
        {"{index}{index}", Isdn(5, "x"), "66"},
        {"   {airai} ", Isdn(0, "x"), "AES/EBU 1 Left "}, // leading white space goes
        {"{airai:-7}", Isdn(0, "x"), "AES/EBU"},
        // Tokens that are not the line's stay; SIP tokens only on VoIP lines.
        {"{name} {sipsrv} {lineid", Isdn(0, "77"), "{name} {sipsrv} {lineid"},
        {"{{lineid}}", Isdn(0, "77"), "{77}"},
        {"{sipsrv#} {sipsrv} {sipaut} {sipdisp:-6} {lineid}", Voip(1), "1 sip.example.net auth7 Studio studio"},
        {"{sipsrv#}:{sipsrv:3}", Voip(2), "2:net"},
        {"{sipsrv#}|{sipsrv}", Voip(3), "-|-"},
        // Widths count characters, never bytes.
        {"{lineid:-2}|{lineid:2}", Isdn(0, "\xC3\xA4\xC3\xB6\xC3\xBC"), "\xC3\xA4\xC3\xB6|\xC3\xB6\xC3\xBC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandLineLabel(c.labelTemplate, c.values), c.expected) << c.labelTemplate;
}

TEST(LineLabelTemplate, VoipLineWithoutSipServerIsInvalidWhateverTheTemplate)
{
    for (const char* labelTemplate : {"", "{lineid}", "Line {index}"})
        EXPECT_EQ(ExpandLineLabel(labelTemplate, Voip(0)), "<invalid>");
    EXPECT_EQ(ExpandLineLabel("", Isdn(0, "1")), ""); // other kinds need no server
}

TEST(LineLabelTemplate, CutNeverSplitsASurrogatePair)
{
    const std::string text = "a\xF0\x9F\x93\x9E"; // 'a' and U+1F4DE, three UTF-16 units
    EXPECT_EQ(CutToWidth(text, -2), "a");
    EXPECT_EQ(CutToWidth(text, 2), "\xF0\x9F\x93\x9E");
    EXPECT_EQ(CutToWidth(text, 1), "\xF0\x9F\x93\x9E"); // the last unit ends a pair: the pair stays whole
}

} // namespace
