#include "util/person_name.h"

#include <gtest/gtest.h>

TEST(PersonName, CombineNames)
{
    EXPECT_EQ(CombineNames("", ""), "Unknown");
    EXPECT_EQ(CombineNames("Anna", ""), "Anna");
    EXPECT_EQ(CombineNames("", "Berger"), "Berger");
    EXPECT_EQ(CombineNames("Anna", "Berger"), "Anna Berger");
}

TEST(PersonName, SplitPersonName)
{
    struct Case {
        std::string name;
        std::string first;
        std::string last;
    };
    const Case cases[] = {
        {"", "", ""},
        {"   ", "", "   "},                               // nothing left: the untrimmed name
        {"Berger, Anna", " Anna", "Berger"},              // comma: first keeps its blank
        {"  Berger,Anna Maria ", "Anna Maria", "Berger"}, // trimmed before the comma split
        {"Anna", "Anna", ""},
        {"  Anna  ", "Anna", ""},
        {"Anna Berger", "Anna", "Berger"},
        {"Anna Maria von Berg", "Anna Maria", "von Berg"},
        {"Anna Maria Berger", "Anna Maria", "Berger"},     // no particle: split at the last blank
        {"Dr. Hans Meier", "", "Dr. Hans Meier"},          // particle at the start
        {"Hans Peter VAN Dijk", "Hans Peter", "VAN Dijk"}, // found in the lower-cased name
        {"Sean Patrick O'Brien", "Sean Patrick", "O'Brien"},
        {"Eva Maria Fr\xC3\x84ulein Kurz", "Eva Maria", "Fr\xC3\x84ulein Kurz"}, // capital umlaut
        // A particle inside a word does not count.
        {"Michael John Smith", "Michael John", "Smith"},
        {"Jean Claude Leduc Martin", "Jean Claude Leduc", "Martin"},
        {"Karl Theodor zu Guttenberg", "Karl Theodor", "zu Guttenberg"},
        // Table order decides, not the position.
        {"Hans zu Berg von Dorf", "Hans zu Berg", "von Dorf"},
        // A later occurrence as a word counts when the first is inside a word.
        {"Daniel Abel el Sayed", "Daniel Abel", "el Sayed"},
    };
    for (const Case& c : cases) {
        std::string first = "old";
        std::string last = "old";
        SplitPersonName(c.name, first, last);
        EXPECT_EQ(first, c.first) << '"' << c.name << '"';
        EXPECT_EQ(last, c.last) << '"' << c.name << '"';
    }
}

TEST(PersonName, SplitIntoTheStringItReads)
{
    std::string name = "Anna Maria von Berg";
    std::string last;
    SplitPersonName(name, name, last);
    EXPECT_EQ(name, "Anna Maria");
    EXPECT_EQ(last, "von Berg");
}
