// The service console's own words and the text of its output.
#include "service/system_panel_command.h"
#include "service/unit_log_text.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemPanelCommand, WordsAreRecognisedWithoutRegardToCase)
{
    const struct {
        const char* text;
        SystemPanelWord word;
    } cases[] = {
        {"showipstatistic", SystemPanelWord::ShowIpStatistic},
        {"SHOWIPSTATISTIC", SystemPanelWord::ShowIpStatistic},
        {"HideIpStatistic", SystemPanelWord::HideIpStatistic},
        {"showinterfacestatistic", SystemPanelWord::ShowInterfaceStatistic},
        {"showprofilepath", SystemPanelWord::ShowProfilePath},
        {"StreamTest", SystemPanelWord::StreamTest},
        {"streamstartstop", SystemPanelWord::StreamStartStop},
        {"showsiplogdlg", SystemPanelWord::ShowSipLogDialog},
        {"reset", SystemPanelWord::ToUnit},            // not a console word
        {"showipstatistic ", SystemPanelWord::ToUnit}, // the whole text is compared
        {"shellexecute", SystemPanelWord::ToUnit},     // needs its space
        {"", SystemPanelWord::ToUnit},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSystemPanelCommand(c.text).word, c.word) << c.text;
    EXPECT_TRUE(IsStreamingWord(SystemPanelWord::StreamSetSoundDevice));
    EXPECT_FALSE(IsStreamingWord(SystemPanelWord::ShowIpStatistic));
}

TEST(SystemPanelCommand, ShellExecuteSplitsAtTheFirstBarAfterTheFirstCharacter)
{
    const struct {
        const char* text;
        const char* program;
        const char* arguments;
    } cases[] = {
        {"shellexecute notepad.exe|x.txt", "notepad.exe", "x.txt"},
        {"ShellExecute a|b|c", "a", "b|c"},
        {"shellexecute |x", "|x", ""}, // a bar at the start does not split
        {"shellexecute calc.exe", "calc.exe", ""},
        {"shellexecute ", "", ""},
    };
    for (const auto& c : cases) {
        const SystemPanelCommand command = ParseSystemPanelCommand(c.text);
        EXPECT_EQ(command.word, SystemPanelWord::ShellExecute) << c.text;
        EXPECT_EQ(command.program, c.program) << c.text;
        EXPECT_EQ(command.arguments, c.arguments) << c.text;
    }
}

TEST(UnitLogText, LineBreaksOfEitherOrderCountOnce)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"a\r\nb\n\rc", "a\r\nb\r\nc"},
        {"a\n\nb", "a\r\n\r\nb"}, // two line feeds are two breaks
        {"a\rb", "a\r\nb"},
        {"\n", "\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) {
        UnitLogText log;
        log.Append(c.text);
        EXPECT_EQ(log.Text(), c.shown) << c.text;
    }
    UnitLogText log;
    log.Append("a\r\nb\n\rc");
    EXPECT_EQ(log.LineCount(), 3);
}

TEST(UnitLogText, AtItsLimitTheNewerHalfStaysBeforeTheNewText)
{
    UnitLogText log(20);
    log.Append("0123456789abcdefghij"); // exactly the limit
    ASSERT_EQ(log.Text().size(), 20U);
    log.Append("XY");
    EXPECT_EQ(log.Text(), "\r\nabcdefghijXY");

    // A text that does not fit is cut at the limit.
    log.Append("0123456789");
    EXPECT_EQ(log.Text().size(), 20U);
    EXPECT_EQ(log.Text(), "\r\nabcdefghijXY012345");

    // The half never ends inside a line break.
    UnitLogText lines(8);
    lines.Append("abc\r\nxyz");
    lines.Append("Q");
    EXPECT_EQ(lines.Text(), "\r\nxyzQ");
}

TEST(UnitLogText, TheEndStaysInViewAndNoCharacterIsCut)
{
    UnitLogText log;
    for (int line = 0; line < 30; ++line)
        log.Append("line\n");
    EXPECT_EQ(log.LineCount(), 31); // the empty line after the last break counts
    EXPECT_EQ(log.FirstVisibleLine(), 31 - UnitLogText::kVisibleLines);

    UnitLogText small(5);
    small.Append("ab\xC3\xA4\xC3\xB6"); // "abäö": the limit falls inside "ö"
    EXPECT_EQ(small.Text(), "ab\xC3\xA4");
}

} // namespace
