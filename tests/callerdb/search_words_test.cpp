// The whole-word test of a caller's topic, as the phone-book search runs it
// on every candidate row: wildcards, word boundaries, one character for "?"
// whatever its length in bytes, and topics as long as a file may hold.
#include "callerdb/search_words.h"

#include "callerdb/case_fold.h"

#include "platform/format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
        // A character is at most four bytes; a continuation byte no lead
        // byte takes is one of its own.
        {"x\xC3\xA5\xA5\xA5\xA5y", "x??y", true},
        {"x\xC3\xA5\xA5\xA5\xA5y", "x?y", false},
        {"a\xA5", "??", true},
        // Letters beyond ASCII compare by their folded case, "?" still one
        // character, whatever the bytes of its other case.
        {"Grüße aus Köln", "GRÜßE", true},
        {"Grüße aus Köln", "kÖln", true},
        {"ÖZDEMIR ruft an", "öz*", true},
        {"ÖZDEMIR ruft an", "öz", false},
        {"Anruf von ZOË", "zoë", true},
        {"Ωmega", "ωMEGA", true},
        {"Ωmega", "?mega", true},
        {"Über alles", "über", true},
        {"Ärger", "ä?ger", true},
        {"Kälte", "KÄLTE", true},
        {"Strasse", "straße", false},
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

// A topic cut into overlapping parts at any byte, also inside a character or
// a run of continuation bytes (a topic need not be UTF-8): a word without "*"
// between its characters stands in the topic exactly when a part holds it.
// The overlap holds a match of the longest word here (three characters of at
// most four bytes) with the three bytes before it and the one after.
TEST(SearchWords, APartOfATopicHoldsAWordOnlyWhereTheTopicDoes)
{
    constexpr std::size_t kPart = 24;
    constexpr std::size_t kOverlap = 16;
    const std::string bytes[] = {"a",
                                 "b",
                                 "a",
                                 " ",
                                 ",",
                                 "\xC3\xA4",
                                 "\xC3\x84",
                                 "\xA5",
                                 "\xA5\xA5\xA5",
                                 "\xE2\x82\xAC",
                                 "\xE2\x84\xA6",
                                 "\xCF\x89",
                                 "\xC3"};
    const std::string letters[] = {"a", "b", "?", "\xC3\xA4", "\xC3\x84", "\xCF\x89", "\xA5"};
    std::mt19937 random(11);
    const auto pick = [&random](const auto& from) {
        return from[random() % std::size(from)];
    };
    const auto hex = [](const std::string& text) {
        std::string out;
        for (const char c : text)
            out += platform::Format("%02X ", static_cast<unsigned char>(c));
        return out;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string topic;
        for (std::size_t length = random() % 40; topic.size() < length;)
            topic += pick(bytes);
        std::string word = random() % 2 ? "*" : "";
        for (std::size_t characters = 1 + random() % 3; characters > 0; --characters)
            word += pick(letters);
        word += random() % 2 ? "*" : "";
        bool inParts = false;
        for (std::size_t start = 0;; start += kPart - kOverlap) {
            const std::size_t end = std::min(topic.size(), start + kPart);
            inParts =
                inParts || TopicPartHasWord(topic.substr(start, end - start), word, start == 0, end == topic.size());
            if (end == topic.size())
                break;
        }
        ASSERT_EQ(inParts, TopicHasWord(topic, word)) << "topic " << hex(topic) << "word " << hex(word);
    }
    // Stars at an end count once; one between characters the parts cannot decide.
    EXPECT_TRUE(TopicPartHasWord("xx abc", "**bc", false, true));
    EXPECT_TRUE(TopicPartHasWord("xx abc", "*b**", false, false));
    EXPECT_FALSE(TopicPartHasWord("xx abc", "a*c", true, true));
}

// A search key keeps its text's bytes in place (a word found in the key
// stands there in the text) and folds the letters of both cases alike.
TEST(CaseFold, KeysFoldLettersAndKeepTheirTextsBytesInPlace)
{
    const auto bytes = [](char32_t c) {
        std::string text;
        utf8::Append(text, c);
        return text.size();
    };
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char32_t folded = case_fold::Fold(c);
        ASSERT_EQ(bytes(folded), bytes(c)) << std::hex << static_cast<std::uint32_t>(c);
        ASSERT_EQ(case_fold::Fold(folded), folded) << std::hex << static_cast<std::uint32_t>(c);
    }
    const std::pair<std::string, std::string> same[] = {
        {"Özdemir", "özDEMIR"},   {"ÜBER", "über"}, {"Zoë", "ZOË"}, {"Ÿves", "ÿves"}, {"ΣΟΦΊΑ", "σοφία"}, {"ς", "σ"},
        {"ЖУК", "жук"},           {"Ǆ", "ǅ"},       {"Ḁ", "ḁ"},     {"µ", "μ"},       {"Łódź", "ŁÓDŹ"},   {"Ĳ", "ĳ"},
        {"\xFF\xC3", "\xFF\xC3"}, {"Ňa", "ňA"},     {"Ǎ", "ǎ"}};
    for (const auto& [a, b] : same)
        EXPECT_EQ(case_fold::SearchKey(a), case_fold::SearchKey(b)) << a << " / " << b;
    const std::pair<std::string, std::string> other[] = {{"ß", "SS"}, {"ı", "I"}, {"ſ", "s"}, {"Ä", "A"}};
    for (const auto& [a, b] : other)
        EXPECT_NE(case_fold::SearchKey(a), case_fold::SearchKey(b)) << a << " / " << b;
    EXPECT_EQ(case_fold::SearchKey("Özdemir"), "öZDEMIR");
    EXPECT_EQ(case_fold::SearchKey(std::string("a\0b", 3)), std::string("A\0B", 3));
}

// Each range of letters that fold, at its first and its last pair: a range
// left out or cut short lets its letters' cases miss each other.
TEST(CaseFold, EveryRangeOfLettersFoldsToItsSmallLetters)
{
    const std::pair<char32_t, char32_t> pairs[] = {
        {0xC0, 0xE0},     {0xDE, 0xFE},     {0xB5, 0x3BC},    {0x100, 0x101}, {0x12E, 0x12F}, {0x132, 0x133},
        {0x136, 0x137},   {0x139, 0x13A},   {0x147, 0x148},   {0x14A, 0x14B}, {0x176, 0x177}, {0x178, 0xFF},
        {0x179, 0x17A},   {0x17D, 0x17E},   {0x1C4, 0x1C6},   {0x1C5, 0x1C6}, {0x1C7, 0x1C9}, {0x1C8, 0x1C9},
        {0x1CA, 0x1CC},   {0x1CB, 0x1CC},   {0x1CD, 0x1CE},   {0x1DB, 0x1DC}, {0x1DE, 0x1DF}, {0x1EE, 0x1EF},
        {0x1F1, 0x1F3},   {0x1F2, 0x1F3},   {0x1F4, 0x1F5},   {0x1F8, 0x1F9}, {0x21E, 0x21F}, {0x222, 0x223},
        {0x232, 0x233},   {0x386, 0x3AC},   {0x388, 0x3AD},   {0x38A, 0x3AF}, {0x38C, 0x3CC}, {0x38E, 0x3CD},
        {0x38F, 0x3CE},   {0x391, 0x3B1},   {0x3AB, 0x3CB},   {0x3C2, 0x3C3}, {0x400, 0x450}, {0x40F, 0x45F},
        {0x410, 0x430},   {0x42F, 0x44F},   {0x460, 0x461},   {0x480, 0x481}, {0x48A, 0x48B}, {0x4BE, 0x4BF},
        {0x4C0, 0x4CF},   {0x4C1, 0x4C2},   {0x4CD, 0x4CE},   {0x4D0, 0x4D1}, {0x52E, 0x52F}, {0x1E00, 0x1E01},
        {0x1E94, 0x1E95}, {0x1EA0, 0x1EA1}, {0x1EFE, 0x1EFF},
    };
    for (const auto& [capital, small] : pairs) {
        std::string a;
        std::string b;
        utf8::Append(a, capital);
        utf8::Append(b, small);
        EXPECT_EQ(case_fold::Fold(capital), small) << std::hex << static_cast<std::uint32_t>(capital);
        EXPECT_EQ(case_fold::Fold(small), small) << std::hex << static_cast<std::uint32_t>(small);
        EXPECT_EQ(case_fold::SearchKey(a), case_fold::SearchKey(b)) << a << " / " << b;
        const std::vector<char32_t> variants = case_fold::Variants(small);
        EXPECT_NE(std::ranges::find(variants, capital), variants.end())
            << std::hex << static_cast<std::uint32_t>(small);
    }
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

// A name word is looked up through ranges of the name index: LIKE folds A-Z
// itself, so only the letters beyond ASCII take their cases, and a common
// name stays a few ranges instead of a read of every name.
TEST(NameStarts, OnlyLettersBeyondAsciiTakeTheirCases)
{
    const NameMatch mueller = NameStarts("Müller");
    EXPECT_FALSE(mueller.folded);
    EXPECT_EQ(mueller.patterns.size(), 2U);
    EXPECT_EQ(NameStarts("Schneider").patterns.size(), 1U);
    // Five letters of two cases each: 32 spellings, past the limit.
    EXPECT_TRUE(NameStarts("ÄÖÜÄÖ").folded);
}
