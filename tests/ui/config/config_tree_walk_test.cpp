// Every enabled page of the configuration sheet's tree, selected in turn with a
// click, shows without a message or a crash, for every hardware type the sheet
// opens on. The walk takes whatever pages the sheet has.
#include "config_sheet_fixture.h"
#include "registers/info_texts.h"
#include "ui/config/config_property_page.h"
#include "unit/hardware_information.h"

#include <QTreeWidget>

#include <string>
#include <vector>

using namespace configtest;
using namespace unitwindowtest;

namespace {

// The named hardware types that the console accepts as a QX4 unit.
std::vector<std::uint32_t> SheetHardwareTypes()
{
    std::vector<std::uint32_t> types;
    for (std::uint32_t code = 0; code < 256; ++code) {
        if (GetHardwareTypeName(code) != "unknown hardware" && IsQx4HardwareType(code))
            types.push_back(code);
    }
    return types;
}

// The tree item of a page title, its "::" levels followed from the top.
QTreeWidgetItem* ItemOfTitle(QTreeWidget& tree, const std::string& title)
{
    QTreeWidgetItem* item = nullptr;
    std::size_t start = 0;
    while (start <= title.size()) {
        const std::size_t end = std::min(title.find("::", start), title.size());
        const QString level = QString::fromStdString(title.substr(start, end - start));
        QTreeWidgetItem* next = nullptr;
        const int count = item != nullptr ? item->childCount() : tree.topLevelItemCount();
        for (int k = 0; k < count && next == nullptr; ++k) {
            QTreeWidgetItem* child = item != nullptr ? item->child(k) : tree.topLevelItem(k);
            if (child->text(0) == level)
                next = child;
        }
        if (next == nullptr)
            return nullptr;
        item = next;
        start = end + 2;
    }
    return item;
}

class ConfigTreeWalkTest : public ConfigurationSheetTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(ConfigTreeWalkTest, EveryEnabledPageShowsWhenClicked)
{
    CQx4& unit = OnlineUnit({.hardwareType = GetParam(), .unitName = "STUDIO 1"});
    // The LAN services on, so that their pages take part as well.
    sync->EditConfiguration([](CQx4ConfigBase& c) {
        c.dhdConfiguration.SetOn(true);
        c.emberPlusConfiguration.SetOn(true);
        c.cmdLightConfiguration.SetOn(true);
    });
    unit.ReadConfigBase();
    ASSERT_TRUE(PumpUntil([&] { return unit.GetQx4ConfigBase()->dhdConfiguration.IsOn(); }));

    std::vector<std::string> walked;
    std::vector<std::string> failures;
    WhenSheetOpens([&](CpsQx4& sheet) {
        QTreeWidget& tree = *sheet.GetPageTreeControl();
        const windowtest::PopupReader popup(&sheet);
        for (int index = 0; index < sheet.GetPageCount(); ++index) {
            if (sheet.IsPageDisabled(index))
                continue;
            CPropertyPage* page = sheet.GetPage(index);
            const std::string title = page->GetTitle();
            QTreeWidgetItem* item = ItemOfTitle(tree, title);
            if (item == nullptr) {
                failures.push_back(title + ": no tree item");
                continue;
            }
            tree.scrollToItem(item);
            QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(item).center());
            if (sheet.GetActivePage() != page || !page->isVisible() || page->size().isEmpty())
                failures.push_back(title + ": not shown");
            if (popup.Texts().seen)
                failures.push_back(title + ": message \"" + popup.Texts().body + "\"");
            walked.push_back(title);
        }
        Click(sheet, IDCANCEL);
    });
    EXPECT_FALSE(OpenOwnConfiguration(unit));
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_GE(walked.size(), 4u) << ::testing::PrintToString(walked);
}

INSTANTIATE_TEST_SUITE_P(HardwareTypes, ConfigTreeWalkTest, ::testing::ValuesIn(SheetHardwareTypes()),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                             return "Type" + std::to_string(info.param);
                         });

} // namespace
