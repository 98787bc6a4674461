// The SIP log's console commands and the names its file gets on the PC.
#include "service/sip_log_recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SipLogRecordingTest, TheServiceCommandGoesFirstWhileTheStatusBitIsClear)
{
    struct Case {
        const char* command;
        bool statusBit;
        std::vector<std::string> sent;
    };
    // The bit decides only whether the service command is put in front; the command itself is sent
    // in both states. The vectors are compared in order, so a service command sent second would
    // fail.
    const Case cases[] = {
        {siplog::kStartLogging, false, {"ngij ulwwz", "sip d1"}},
        {siplog::kStopLogging, false, {"ngij ulwwz", "sip d0"}},
        {siplog::kStartRegistering, false, {"ngij ulwwz", "sip r"}},
        {siplog::kStartLogging, true, {"sip d1"}},
        {siplog::kStopLogging, true, {"sip d0"}},
        {siplog::kStartRegistering, true, {"sip r"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(siplog::CommandsFor(c.command, c.statusBit), c.sent) << c.command << " " << c.statusBit;
    EXPECT_EQ(std::string(siplog::kServiceCommand).size(), 10u);
}

TEST(SipLogRecordingTest, TheUnitNameBecomesASafeFileNamePart)
{
    // A dot followed by another dot becomes "_", and the last dot of a run stays: ".." gives "_."
    // and "..." gives "__.". Slashes, control characters and the other reserved characters become
    // "_" one for one, while the single dot in "v1.2" is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"Studio 1", "Studio 1"}, {"../../etc/passwd", "_.__._etc_passwd"},     {"..", "_."},
        {"...", "__."},           {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"}, {"tab\there", "tab_here"},
        {"v1.2", "v1.2"},
    };
    for (const auto& [name, safe] : cases) {
        const std::string made = siplog::SafeFileNamePart(name);
        EXPECT_EQ(made, safe) << name;
        // These two checks hold for every row, whatever the table expects: no separator and no
        // double dot may be left to lead out of the folder.
        EXPECT_EQ(made.find('/'), std::string::npos);
        EXPECT_EQ(made.find(".."), std::string::npos);
    }
}

TEST(SipLogRecordingTest, CaptionsFileNamesAndFilter)
{
    std::tm time{};
    time.tm_year = 2026 - 1900;
    // Months count from 0, so 11 is December. The one-digit day, hour, minute and second show the
    // padding to two digits.
    time.tm_mon = 11;
    time.tm_mday = 3;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 7;
    EXPECT_EQ(siplog::LogFileBaseName("Studio", time), "SIPLOG - Studio - 2026-12-03 09-05-07");
    // An empty unit name takes its " - " with it, so no doubled separator is left.
    EXPECT_EQ(siplog::LogFileBaseName("", time), "SIPLOG - 2026-12-03 09-05-07");
    EXPECT_EQ(siplog::LogFileBaseName("a/../b", time), "SIPLOG - a__._b - 2026-12-03 09-05-07");
    EXPECT_EQ(siplog::WindowCaption("Studio"), "Record SIP Logfile - Studio");
    EXPECT_EQ(siplog::WindowCaption(""), "Record SIP Logfile");
    EXPECT_EQ(siplog::TrimmedFilter("   "), "");
    EXPECT_EQ(siplog::TrimmedFilter(" \t1001 "), "1001");
}

// The unit's line is quoted as an excerpt that keeps to the state's line,
// whatever the unit sent (up to a telegram's length, control characters, its
// narrow characters).
TEST(SipLogRecordingTest, TheStateQuotesTheRefusalAsAnExcerpt)
{
    // Control characters each become "?", so ESC, BEL and TAB give three of them. The narrow byte
    // 0xFC comes out as the UTF-8 letter. A long line is cut after 32 characters and ends in an
    // ellipsis.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Logfile stopped"},
        {"Access denied", "Logfile stopped - the unit refused: Access denied"},
        {"Unknown command: sip d1", "Logfile stopped - the unit refused: Unknown command: sip d1"},
        {"denied\x1b[2J\x07\tx", "Logfile stopped - the unit refused: denied?[2J??x"},
        {"verweigert f\xfcr SIP", "Logfile stopped - the unit refused: verweigert f\u00fcr SIP"},
        {std::string(1000, 'x') + "denied", "Logfile stopped - the unit refused: " + std::string(32, 'x') + "\u2026"},
    };
    for (const auto& [line, state] : cases)
        EXPECT_EQ(siplog::StateText(false, line), state) << line;
    // The started state has no refusal to quote, so its text stands alone.
    EXPECT_EQ(siplog::StateText(true, ""), "Logfile started");
}

} // namespace
