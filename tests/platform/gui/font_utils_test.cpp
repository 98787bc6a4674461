#include "platform/gui/font_folder.h"
#include "platform/gui/font_utils.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::gui::LogFont;

// A font list of the test's choosing that counts how often it is read.
class FakeFontList : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFontFamilySource([this] {
            ++m_enumerations;
            return m_families;
        });
    }
    void TearDown() override { SetFontFamilySource({}); }

    std::vector<InstalledFontFamily> m_families;
    int m_enumerations = 0;
};

TEST_F(FakeFontList, FaceCacheIsEmptiedOnceWhenItOverflows)
{
    for (int i = 0; i < 27; ++i)
        m_families.push_back({"Face " + std::to_string(i), false});
    LogFont font;
    for (int i = 0; i < 27; ++i)
        ASSERT_TRUE(FindFontCached(font, "Face " + std::to_string(i)));
    EXPECT_EQ(m_enumerations, 27);

    // The 27th entry emptied the cache: it alone is still there.
    EXPECT_TRUE(FindFontCached(font, "Face 26"));
    EXPECT_EQ(m_enumerations, 27);
    EXPECT_TRUE(FindFontCached(font, "Face 0"));
    EXPECT_EQ(m_enumerations, 28);
    EXPECT_EQ(font.lfFaceName, "Face 0");

    // Faces match without regard to case; missing faces are not cached.
    EXPECT_TRUE(FindFontCached(font, "FACE 3"));
    EXPECT_EQ(font.lfFaceName, "Face 3");
    const int before = m_enumerations;
    EXPECT_FALSE(FindFontCached(font, "Missing"));
    EXPECT_FALSE(FindFontCached(font, "Missing"));
    EXPECT_EQ(m_enumerations, before + 2);
}

TEST_F(FakeFontList, SymbolFontAnswersAreCachedBothWays)
{
    m_families = {{"Tahoma", false}, {"Wingdings", true}};
    EXPECT_FALSE(IsSymbolFontInstalled("NoSuchSymbols"));
    EXPECT_FALSE(IsSymbolFontInstalled("NoSuchSymbols"));
    EXPECT_EQ(m_enumerations, 1);
    EXPECT_TRUE(IsSymbolFontInstalled("Wingdings"));
    EXPECT_FALSE(IsSymbolFontInstalled("Tahoma")); // installed, but not a symbol font
    EXPECT_EQ(m_enumerations, 3);
}

TEST_F(FakeFontList, ComboBoxListsFacesWithoutNeighbouringRepeats)
{
    m_families = {{"Arial", false}, {"arial", false}, {"Tahoma", false}, {"Arial", false}};
    QComboBox combo;
    combo.addItem("old");
    EXPECT_EQ(FillFontComboBox(combo), 3);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    EXPECT_EQ(items, QStringList({"Arial", "Tahoma", "Arial"}));
}

TEST(FitFontHeight, LargestHeightThatFits)
{
    const std::string face = "Tahoma";
    auto measure = [&](int height) {
        LogFont record;
        record.lfHeight = -height;
        record.lfFaceName = face;
        return platform::gui::TextMetricsOf(platform::gui::FontFromLogFont(record)).tmHeight;
    };
    // A height whose measure the next height exceeds is found exactly.
    int size = 15;
    while (measure(size + 1) == measure(size))
        ++size;
    EXPECT_EQ(FitFontHeight(face, measure(size)), size);
    for (const int target : {9, 13, 20, 31, 64}) {
        const int height = FitFontHeight(face, target);
        EXPECT_LE(measure(height), target) << target;
        EXPECT_GT(measure(height + 1), target) << target;
    }
    // Nothing fits: the smallest height, without endless stepping.
    EXPECT_EQ(FitFontHeight(face, 0), 1);
    EXPECT_EQ(FitFontHeight(face, -5), 1);
}

TEST(MessageFont, HasAFacePositiveHeightAndPointSize)
{
    std::string face;
    int height = 0;
    int points = 0;
    EXPECT_TRUE(GetMessageFontInfo(face, height, points));
    EXPECT_FALSE(face.empty());
    EXPECT_GT(height, 0);
    EXPECT_GT(points, 0);
}

} // namespace

// A window's private symbol font: an installed face needs no file, and a file
// that is not there adds nothing and harms nothing.
TEST(PrivateFont, AddedOnlyWhenTheFaceIsMissing)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    EXPECT_TRUE(platform::gui::AddPrivateFontWhenMissing(families.front().toStdString(), "/nonexistent/any.ttf"));
    EXPECT_FALSE(platform::gui::AddPrivateFontWhenMissing("No Such Symbol Face", "/nonexistent/NoSuch-Webfont.ttf"));
    EXPECT_FALSE(QFontDatabase::families().contains("No Such Symbol Face"));
}
