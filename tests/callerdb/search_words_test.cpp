// The whole-word test of a caller's topic, as the phone-book search runs it
// on every candidate row: wildcards, word boundaries, one character for "?"
// whatever its length in bytes, and topics as long as a file may hold.
#include "callerdb/search_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(SearchWords, TopicWordsMatchWholeWordsWithWildcards)
{
    struct Case {
        std::string topic;
        std::string word;
        bool found;
    };
    const Case cases[] = {
        {"quiz\r\nwinner, 2024", "winner", true},
        {"quiz\r\nwinner, 2024", "WIN", false},
        {"quiz\r\nwinner, 2024", "*in?er", true},
        {"quizmaster", "quiz*", true},
        {"quizmaster", "quiz", false},
        {"o'clock news,weather", "clock", true},
        {"abba abbaabba ab", "ab*ba", true},
        {"ab ab", "ab*b", true},
        {"ab cd ef", "a*d*f", true},
        {"ab cd ef", "a*d*g", false},
        {"ab cd ef", "c*e", false},
        {"ab cd ef", "*d e*", true},
        {"a b", "a?b", true},
        {"aXb aYb", "a?b", true},
        {"foobar", "*bar", true},
        {"foo bar", "*bar", true},
        {"foo barx", "*bar", false},
        {"Hausmann kommt", "*MANN", true},
        {"Mannschaft und Trainer", "*mann", false},
        {"abc", "*a*b*c*", true},
        {"cba", "*a*b*c*", false},
        {"ab", "a**b", true},
        {"", "*", true},
        {"x y", "*", true},
        {"", "a*", false},
        {"", "", true},
        {"x", "", false},
        // "?" is one character, also one that takes two bytes.
        {"Ärger mit dem Nachbarn", "?rger", true},
        {"Ärger mit dem Nachbarn", "??rger", false},
        {"Ärger mit dem Nachbarn", "?rg*", true},
        {"Herr Müller", "m?ller", true},
        {"Herr Müller", "m??ller", false},
        {"Herr Müller", "*?ller", true},
        {"Herr Müller", "mü*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TopicHasWord(c.topic, c.word), c.found) << c.topic << " / " << c.word;
}

// A topic of 20,000 characters, with every word boundary a place a wildcard
// word might start or end, is read a few times, not once per pair of them.
TEST(SearchWords, LongTopicsAreSearchedInOnePass)
{
    std::string mannx = "mannx";
    while (mannx.size() < 20000)
        mannx += " b";
    std::string prose;
    while (prose.size() < 20000)
        prose += "Die Mannschaft spielte, aber schon bald kam der Regen. ";
    EXPECT_FALSE(TopicHasWord(mannx, "*mann"));
    EXPECT_FALSE(TopicHasWord(mannx, "*m"));
    EXPECT_FALSE(TopicHasWord(prose, "*mann"));
    EXPECT_FALSE(TopicHasWord(prose, "*mann*x"));
    EXPECT_TRUE(TopicHasWord(prose, "*a*b*c*"));
    EXPECT_TRUE(TopicHasWord(prose + " Hausmann", "*mann"));
}

// However many words a search has, its conditions nest only a few levels.
TEST(SearchWords, ManyWordsNestShallowly)
{
    EXPECT_EQ(JoinConditions({}, " OR "), "");
    EXPECT_EQ(JoinConditions({"a"}, " OR "), "a");
    EXPECT_EQ(JoinConditions({"a", "b", "c", "d", "e"}, " OR "), "(a OR b) OR (c OR (d OR e))");
    std::string search;
    for (int i = 0; i < 1000; ++i)
        search += "w" + std::to_string(i) + " ";
    const SearchClauses clauses = BuildSearchClauses(search);
    ASSERT_EQ(clauses.topicWords.size(), 1000u);
    for (const std::string& condition : {clauses.names, clauses.topics}) {
        int depth = 0;
        int deepest = 0;
        for (const char c : condition) {
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            deepest = std::max(deepest, depth);
        }
        EXPECT_LE(deepest, 12);
    }
}

} // namespace
