#include "app/ui/page_tree_path.h"

#include <gtest/gtest.h>

namespace {

using TreePropSheet::SplitPagePath;

TEST(PageTreePath, SplitsAtTheFirstUnescapedSeparator)
{
    struct Case {
        const char* path;
        const char* name;
        const char* rest;
    };
    const Case cases[] = {
        {"Audio", "Audio", ""},
        {"System Settings::Directory Numbers", "System Settings", "Directory Numbers"},
        {"A::B::C", "A", "B::C"},
        // One backslash escapes the separator: without another one the title is
        // one name, its backslash kept.
        {"A\\::B", "A\\::B", ""},
        // Escaped inside the first level of a path: the escape goes.
        {"A\\::B::C", "A::B", "C"},
        // Two backslashes are one backslash before a real separator.
        {"A\\\\::B", "A\\", "B"},
        // Three: an escaped backslash, then an escaped separator.
        {"A\\\\\\::B::C", "A\\::B", "C"},
        {"::B", "", "B"},
        {"A::", "A", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const auto step = SplitPagePath(c.path);
        EXPECT_EQ(step.name, c.name) << c.path;
        EXPECT_EQ(step.rest, c.rest) << c.path;
    }
}

} // namespace
