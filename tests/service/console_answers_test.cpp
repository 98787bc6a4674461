// Matching a unit console's text to the commands one window sent.
#include "service/console_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The refusal lines a window hears for its commands, in order.
std::vector<std::string> Refusals(const std::vector<std::string>& commands, const std::vector<std::string>& telegrams)
{
    // One object takes all telegrams of a case, since it carries unfinished lines and the commands
    // still awaited from one call to the next.
    ConsoleAnswers answers;
    answers.Expect(commands);
    std::vector<std::string> refusals;
    for (const std::string& text : telegrams) {
        // An empty string from Take means that no refusal was found.
        if (std::string refusal = answers.Take(text); !refusal.empty())
            refusals.push_back(refusal);
    }
    return refusals;
}

TEST(ConsoleAnswersTest, ARefusalIsTheFirstLineOfAnAwaitedAnswer)
{
    struct Case {
        const char* what;
        std::vector<std::string> commands;
        // Telegram borders need not match line ends; a command or a refusal may be cut anywhere.
        std::vector<std::string> telegrams;
        std::vector<std::string> refusals;
    };
    // A line of "> " and an awaited command, in any case, opens its answer, and only the next line
    // decides. So "Peer unknown" two lines later does not count, nor does a refusal under a
    // command this window did not send. An answer uses up its command along with those awaited
    // before it: once "sip d1" is answered, "ngij ulwwz" is no longer waited for. A line counts
    // only once its line break has arrived.
    const Case cases[] = {
        {"refused", {"sip d1"}, {"> sip d1\r\nUnknown command: sip d1\r\n"}, {"Unknown command: sip d1"}},
        {"taken", {"sip d1"}, {"> sip d1\r\nSIP debug on\r\n"}, {}},
        {"the second of two",
         {"ngij ulwwz", "sip d0"},
         {"> ngij ulwwz\r\nService access\r\n", "> sip d0\r\nAccess denied\r\n"},
         {"Access denied"}},
        {"split across telegrams, inside a word",
         {"ngij ulwwz", "sip d1"},
         {"> ngij", " ulwwz\r", "\nService acc", "ess\r\n> sip d1\r\nAccess den", "ied\r\n"},
         {"Access denied"}},
        {"text with a header's line break first",
         {"sip x"},
         {"\r\n> sip x\r\nUnknown SIP command: sip x\r\n"},
         {"Unknown SIP command: sip x"}},
        {"the repeated command is no answer", {"unknown thing"}, {"> unknown thing\r\nService access\r\n"}, {}},
        {"another window's answer first",
         {"sip d1"},
         {"> xyz\r\nUnknown command: xyz\r\n", "> sip d1\r\nSIP debug on\r\n"},
         {}},
        {"another window's answer between",
         {"ngij ulwwz", "sip d1"},
         {"> ngij ulwwz\r\nService access\r\n", "> xyz\r\nUnknown command: xyz\r\n", "> sip d1\r\nSIP debug on\r\n"},
         {}},
        {"the unit's own output after the answer", {"sip d1"}, {"> sip d1\r\nSIP debug on\r\nPeer unknown\r\n"}, {}},
        {"nothing awaited", {}, {"> sip d1\r\nAccess denied\r\n"}, {}},
        {"an answer that never came is passed over",
         {"ngij ulwwz", "sip d1"},
         {"> sip d1\r\nAccess denied\r\n"},
         {"Access denied"}},
        {"each command answered once",
         {"sip d1"},
         {"> sip d1\r\nSIP debug on\r\n", "> sip d1\r\nAccess denied\r\n"},
         {}},
        {"the same command twice",
         {"sip r", "sip r"},
         {"> sip r\r\nSIP registering\r\n> SIP R\r\nAccess denied\r\n"},
         {"Access denied"}},
        {"a line not yet ended", {"sip d1"}, {"> sip d1\r\nAccess denied"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Refusals(c.commands, c.telegrams), c.refusals) << c.what;
}

// Text that never breaks its line is held only up to a line's length; the
// answers after it are still found.
TEST(ConsoleAnswersTest, AnEndlessLineDoesNotHideTheAnswersAfterIt)
{
    ConsoleAnswers answers;
    answers.Expect({"sip d0"});
    // About four million characters arrive without a line break. The object may drop the excess
    // but must keep the awaited command, and the line break that finally comes must let the next
    // prompt be recognised.
    const std::string endless(4096, 'x');
    for (int k = 0; k < 1000; ++k)
        EXPECT_EQ(answers.Take(endless), "");
    EXPECT_EQ(answers.Take("\r\n> sip d0\r\nAccess denied\r\n"), "Access denied");
}

} // namespace
