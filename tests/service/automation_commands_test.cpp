// The automation text parser: which pieces become commands, their arguments,
// the exit-on-error flag and the room of the list.
#include "service/automation_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The code can be filled in although the command is invalid: "/com rs232" lacks its second
// argument and gives valid false with kCom.
struct Parsed {
    bool valid = false;
    int code = -1;
    std::string first, second, third;
};

Parsed Command(CAutomationCommands& commands, int index)
{
    Parsed parsed;
    parsed.valid = commands.ParseCommand(index, parsed.code, parsed.first, parsed.second, parsed.third);
    return parsed;
}

TEST(AutomationCommandsTest, ComStringCommandAndExitOnError)
{
    CAutomationCommands commands;
    // Each slash starts a piece, stored without the slash and the blank at its end. The
    // exit-on-error piece turns into the flag and takes no place in the list, which leaves two
    // entries.
    EXPECT_TRUE(commands.Parse("/com udp 192.168.1.10 /strcmd sip r /exitonerror"));
    EXPECT_EQ(commands.GetCommands(), (std::vector<std::string>{"com udp 192.168.1.10", "strcmd sip r"}));
    EXPECT_TRUE(commands.GetExitOnError());

    const Parsed com = Command(commands, 0);
    EXPECT_TRUE(com.valid);
    EXPECT_EQ(com.code, CAutomationCommands::kCom);
    EXPECT_EQ(com.first, "udp");
    EXPECT_EQ(com.second, "192.168.1.10");
    EXPECT_EQ(CAutomationCommands::ParseLinkTypeWord(com.first), 4);

    // A string command keeps the rest of its line as one argument, so "sip r" is not split at the
    // blank.
    const Parsed text = Command(commands, 1);
    EXPECT_EQ(text.code, CAutomationCommands::kStringCommand);
    EXPECT_EQ(text.first, "sip r");
    EXPECT_FALSE(Command(commands, 2).valid);
}

TEST(AutomationCommandsTest, ArgumentsOfEachKind)
{
    struct Case {
        const char* text;
        bool valid;
        int code;
        const char* first;
        const char* second;
        const char* third;
    };
    // Words are split at runs of blanks unless quoted, an unclosed quote runs to the end, and a
    // fourth word is dropped. kCom takes one word and then the whole rest, as in "host 8000".
    // kStringCommand removes a single blank after its name, so a second one stays in the argument.
    const Case cases[] = {
        {"/close", true, CAutomationCommands::kClose, "", "", ""},
        {"/MSG hello world again extra", true, CAutomationCommands::kMessage, "hello", "world", "again"},
        {"/download \"C:My File.txt\" \"D: two\" x", true, CAutomationCommands::kDownload, "C:My File.txt", "D: two",
         "x"},
        {"/upload \"unclosed text", true, CAutomationCommands::kUpload, "unclosed text", "", ""},
        {"/cmdfile   spaced    words", true, CAutomationCommands::kCommandFile, "spaced", "words", ""},
        {"/com rs232", false, CAutomationCommands::kCom, "", "", ""},
        {"/com tcp  host 8000 ", true, CAutomationCommands::kCom, "tcp", "host 8000", ""},
        {"/strcmd  two  blanks", true, CAutomationCommands::kStringCommand, " two  blanks", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CAutomationCommands commands;
        commands.Parse(c.text);
        // Even "/com rs232" gets its list entry, because missing arguments are noticed in
        // ParseCommand and not in Parse.
        ASSERT_EQ(commands.GetCommands().size(), 1u);
        const Parsed parsed = Command(commands, 0);
        EXPECT_EQ(parsed.valid, c.valid);
        EXPECT_EQ(parsed.code, c.code);
        EXPECT_EQ(parsed.first, c.first);
        EXPECT_EQ(parsed.second, c.second);
        EXPECT_EQ(parsed.third, c.third);
    }
}

TEST(AutomationCommandsTest, UnknownPiecesAndTextBeforeTheFirstSlashAreDropped)
{
    CAutomationCommands commands;
    // Names match in any case and keep their spelling, but must match whole: "exitonerrors"
    // neither sets the flag nor becomes a command.
    commands.Parse("close /foo bar /Close/ /exitonerrors /upload a");
    EXPECT_EQ(commands.GetCommands(), (std::vector<std::string>{"Close", "upload a"}));
    EXPECT_FALSE(commands.GetExitOnError());
}

TEST(AutomationCommandsTest, FindRemoveAndASecondExitOnError)
{
    CAutomationCommands commands;
    // The first exit-on-error piece sets the flag; the second is stored like an ordinary command,
    // which is why it can be found and removed by its code.
    commands.Parse("/exitonerror /msg a /exitonerror /close");
    EXPECT_EQ(commands.GetCommands(), (std::vector<std::string>{"msg a", "exitonerror", "close"}));
    EXPECT_EQ(commands.FindCommand(CAutomationCommands::kClose), 2);
    EXPECT_EQ(commands.FindCommand(CAutomationCommands::kUpload), -1);
    EXPECT_TRUE(commands.HasCommand(CAutomationCommands::kMessage));
    EXPECT_TRUE(commands.RemoveCommandByCode(CAutomationCommands::kExitOnError));
    EXPECT_FALSE(commands.RemoveCommandByCode(CAutomationCommands::kExitOnError));
    // Removal shifts the later entries down: once "msg a" is gone, "close" is at index 0 and index
    // 1 is out of range.
    EXPECT_TRUE(commands.RemoveCommand(0));
    EXPECT_FALSE(commands.RemoveCommand(1));
    EXPECT_FALSE(commands.RemoveCommand(-1));
    EXPECT_EQ(commands.GetCommands(), (std::vector<std::string>{"close"}));

    // A new text starts from an empty list.
    commands.Parse("");
    EXPECT_TRUE(commands.GetCommands().empty());
}

TEST(AutomationCommandsTest, TheLinesHoldAtMost256CharactersTogether)
{
    const std::string long_argument(200, 'x');
    CAutomationCommands commands;
    // The first line takes 204 characters plus one, 205 in all. The second would add 65 and reach
    // 270, so it is dropped whole. "close" would still fit with 6 more, yet it is missing too:
    // parsing ends at the first line without room.
    commands.Parse("/msg " + long_argument + " /msg " + std::string(60, 'y') + " /close");
    std::size_t used = 0;
    for (const std::string& line : commands.GetCommands())
        used += line.size() + 1;
    EXPECT_LE(used, CAutomationCommands::kCapacity);
    ASSERT_EQ(commands.GetCommands().size(), 1u);
    EXPECT_EQ(commands.GetCommands()[0], "msg " + long_argument);
}

TEST(AutomationCommandsTest, LinkTypeWords)
{
    // "ip" and "tcp" are two words for the same link type; an unknown or empty word gives -1.
    const std::pair<const char*, int> cases[] = {{"rs232", 1}, {"ISDN", 2}, {"ip", 3}, {"Tcp", 3},
                                                 {"udp", 4},   {"usb", -1}, {"", -1}};
    for (const auto& [word, code] : cases)
        EXPECT_EQ(CAutomationCommands::ParseLinkTypeWord(word), code) << word;
}

} // namespace
