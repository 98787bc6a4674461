// The Local Settings sheet makes the pages of other subsystems from the makers
// it is handed, in their places, and owns them: each goes exactly once, with
// the sheet, also after OK had it store its values.
#include "app/ui/local_settings_sheet.h"

#include "window_test_support.h"

#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class CountingPage : public CPropertyPage {
public:
    CountingPage(std::string title, int& stored) : CPropertyPage(std::move(title)), m_stored(stored) {}
    void OnOK() override { ++m_stored; }

private:
    int& m_stored;
};

QStringList TabTexts(const CpsLocalSettings& sheet)
{
    QStringList texts;
    for (int i = 0; i < sheet.GetTabControl()->count(); ++i)
        texts << sheet.GetTabControl()->tabText(i);
    return texts;
}

TEST(LocalSettingsSheet, MadePagesTakeTheirPlacesAndGoWithTheSheet)
{
    windowtest::LanguageResources resources;
    ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
    int stored = 0;
    int destroyed = 0;
    const auto maker = [&](const char* title) {
        return [&, title]() -> std::unique_ptr<CPropertyPage> {
            auto page = std::make_unique<CountingPage>(title, stored);
            QObject::connect(page.get(), &QObject::destroyed, [&] { ++destroyed; });
            return page;
        };
    };
    LocalSettingsForeignPages pages;
    pages.database = maker("Database");
    pages.quickDials = maker("Quick Dials");
    {
        CpsLocalSettings sheet("Local Settings", nullptr, 0, pages);
        ASSERT_TRUE(sheet.Create());
        sheet.show();
        EXPECT_EQ(TabTexts(sheet), (QStringList{"Window Parameters", "Database", "Quick Dials", "Settings Location"}));
        EXPECT_EQ(sheet.GetPageIndex(sheet.QuickDialsPage()), 2);
        QTest::mouseClick(sheet.GetTabControl(), Qt::LeftButton, {}, sheet.GetTabControl()->tabRect(2).center());
        EXPECT_EQ(sheet.GetActivePage(), sheet.QuickDialsPage());
        QWidget* ok = sheet.GetDlgItem(IDOK);
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        EXPECT_EQ(sheet.result(), IDOK);
        EXPECT_EQ(stored, 2);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 2);

    // A maker that makes nothing, or none at all, leaves its page out.
    pages.database = [] {
        return nullptr;
    };
    pages.quickDials = {};
    CpsLocalSettings sheet("Local Settings", nullptr, 0, pages);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(TabTexts(sheet), (QStringList{"Window Parameters", "Settings Location"}));
    EXPECT_EQ(sheet.DatabasePage(), nullptr);
    EXPECT_EQ(sheet.QuickDialsPage(), nullptr);
}

} // namespace
