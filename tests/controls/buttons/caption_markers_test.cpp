#include "controls/buttons/caption_markers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Marks = std::vector<std::pair<std::size_t, int>>;

Marks MarksOf(const CaptionMarkers& markers)
{
    Marks marks;
    for (std::size_t i = 0; i < markers.count; ++i)
        marks.emplace_back(markers.markers[i].position, markers.markers[i].code);
    return marks;
}

TEST(CaptionMarkers, ImageMarkers)
{
    struct Case {
        const char* text;
        const char* kept;
        Marks marks;
    };
    const std::vector<Case> cases = {
        {"\a1CALL", "CALL", {{0, 1}}},
        {"A\a1B\a2C", "ABC", {{1, 1}, {2, 2}}},
        {"END\a", "END", {}},                               // a marker at the end is removed
        {"\xC3\xA4\a9x", "\xC3\xA4x", {{1, 9}}},            // positions count UTF-16 units
        {"\a/", "", {{0, -1}}},                             // below 0: kept, draws no image
        {"\a\xF0\x9F\x98\x80Z", "Z", {{0, 0x1F600 - '0'}}}, // a whole character, never half a pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CaptionMarkers markers = ExtractImageMarkers(c.text);
        EXPECT_EQ(markers.text, c.kept);
        EXPECT_EQ(MarksOf(markers), c.marks);
        EXPECT_EQ(markers.dropped, 0u);
    }
}

TEST(CaptionMarkers, SymbolMarkers)
{
    struct Case {
        const char* text;
        const char* kept;
        Marks marks;
    };
    const std::vector<Case> cases = {
        {"A\a004AB", "AB", {{1, 0x4A}}},
        {"\af118 OK", " OK", {{0, 0xF118}}},
        {"X\azzzzY", "XY", {}}, // not hexadecimal: removed without a symbol
        {"X\a-001Y", "XY", {}}, // not a character code
        {"X\a0x4AY", "XY", {{1, 0x4A}}},
        {"X\a12", "X12", {}}, // fewer than four characters: only the marker goes
        {"\a", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CaptionMarkers markers = ExtractSymbolMarkers(c.text);
        EXPECT_EQ(markers.text, c.kept);
        EXPECT_EQ(MarksOf(markers), c.marks);
    }
}

// A line holds ten markers; further ones leave the text but are not stored.
TEST(CaptionMarkers, MarkersBeyondTheCapacityAreNotStored)
{
    std::string images;
    std::string symbols;
    for (int i = 0; i < 14; ++i) {
        images += "\a" + std::to_string(i % 10) + "x";
        symbols += "\a0041y";
    }
    const CaptionMarkers imageMarkers = ExtractImageMarkers(images);
    EXPECT_EQ(imageMarkers.count, kMaxCaptionMarkers);
    EXPECT_EQ(imageMarkers.dropped, 4u);
    EXPECT_EQ(imageMarkers.text, std::string(14, 'x'));
    EXPECT_EQ(imageMarkers.markers[9].position, 9u);
    EXPECT_EQ(imageMarkers.markers[9].code, 9);

    const CaptionMarkers symbolMarkers = ExtractSymbolMarkers(symbols);
    EXPECT_EQ(symbolMarkers.count, kMaxCaptionMarkers);
    EXPECT_EQ(symbolMarkers.dropped, 4u);
    EXPECT_EQ(symbolMarkers.text, std::string(14, 'y'));
}

} // namespace
