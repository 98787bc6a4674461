// What a line's level panel shows: the meter levels by index and where the
// scale labels go for narrow and wide panels.
#include "ui/operator/line_level_meters.h"

#include <gtest/gtest.h>

namespace {

TEST(LineLevelMeters, AnIndexOutsideTheTwentyMetersReadsBelowTheRange)
{
    LevelSet levels{};
    for (std::size_t k = 0; k < levels.size(); ++k)
        levels[k] = -static_cast<int>(k);
    const struct {
        int index;
        int level;
    } cases[] = {{0, 0},         {5, -5}, {19, -19}, {20, kNoMeterLevel}, {21, kNoMeterLevel}, {-1, kNoMeterLevel},
                 {65536 + 3, -3}}; // the index counts as 16 bits
    for (const auto& c : cases)
        EXPECT_EQ(GetMeterLevel(levels, c.index), c.level) << c.index;
}

TEST(LineLevelMeters, NarrowPanelsShowThreeScaleLabelsWideOnesFive)
{
    using Labels = std::vector<std::pair<int, int>>; // x, image
    const auto placed = [](int width, int imageWidth, int set) {
        Labels out;
        for (const ScaleLabel& label : PlaceScaleLabels(width, imageWidth, set))
            out.emplace_back(label.x, label.image);
        return out;
    };
    // Wide: s = (216 - 24) / 4 = 48 >= 18.
    EXPECT_EQ(placed(216, 24, 1), (Labels{{0, 0}, {48, 1}, {96, 2}, {144, 3}, {192, 4}}));
    EXPECT_EQ(placed(216, 24, 0), (Labels{{0, 5}, {48, 6}, {96, 7}, {144, 8}, {192, 9}}));
    // Exactly three quarters of a label apart still fits five: s = 18.
    EXPECT_EQ(placed(96, 24, 1).size(), 5u);
    // Narrow: s = 17; the middle keeps the label of its own mark.
    EXPECT_EQ(placed(92, 24, 1), (Labels{{0, 0}, {34, 2}, {68, 4}}));
    EXPECT_EQ(placed(10, 24, 1).size(), 3u); // narrower than one label: nothing divides by zero
}

TEST(LineLevelMeters, MetersFillThePanelLessOneLabel)
{
    EXPECT_EQ(LevelMeterWidth(216, 24, 96), 4 * 48 + 1);
    EXPECT_EQ(LevelMeterWidth(216, 24, 192), 4 * 48 + 2);
    EXPECT_EQ(LevelMeterWidth(20, 24, 96), 5);   // at least one step a quarter
    EXPECT_EQ(LevelMeterWidth(3, 24, 96), 3);    // never wider than the panel
    EXPECT_EQ(LevelMeterWidth(200, 0, 96), 200); // without a scale: the whole panel
}

} // namespace
