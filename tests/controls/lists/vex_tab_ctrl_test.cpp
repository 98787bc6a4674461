// The owner-drawn tab control: the layout of a tab's parts, its colours with and
// without the focus, item data kept with its tab, selection by data and by
// click, creation from a dialog template, and a picture of it.
#include "controls/buttons/image_list.h"
#include "controls/lists/list_control_classes.h"
#include "controls/lists/vex_tab_ctrl.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/resource_library.h"
#include "platform/gui/style_flags.h"
#include "platform/module.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

constexpr unsigned kSelected = CVexTabCtrl::ODS_SELECTED;
constexpr unsigned kFocus = CVexTabCtrl::ODS_FOCUS;

// Converts through the library's own function, so expected and drawn colours follow the same byte
// order. The tones used here are greys, which read the same in either order.
QColor Colour(platform::gui::COLORREF colour)
{
    return platform::gui::ColorFromColorRef(colour);
}

// Works on plain rectangles without a widget. imageRect is in the coordinates of the item's
// parent, while textLeft counts from the item's left edge. In the 24-pixel tab the margin is (24 -
// 16) / 2 = 4, so an item at (10, 2) puts its image at (14, 6) and its text at 4 + 16 + 4 = 24. A
// tab as high as its image still gets a margin of 1, hence 1 + 16 + 1 = 18. A tab of 10 pixels
// cuts the image to its own height and uses a margin of 2, hence 20.
TEST(VexTabCtrl, LayoutOfATab)
{
    struct Case {
        const char* name;
        QRect item;
        unsigned state;
        QSize image;
        platform::gui::COLORREF colour;
        bool drawImage;
        QRect imageRect;
        int textLeft;
    };
    const Case cases[] = {
        {"selected, no image", {10, 0, 80, 24}, kSelected, {}, 0xFAFAFA, false, {}, 4},
        {"selected with the focus: unselected tone", {10, 0, 80, 24}, kSelected | kFocus, {}, 0xA0A0A0, false, {}, 4},
        {"unselected", {10, 0, 80, 24}, 0, {}, 0xA0A0A0, false, {}, 4},
        {"image centred in a higher tab", {10, 2, 80, 24}, 0, {16, 16}, 0xA0A0A0, true, {14, 6, 16, 16}, 24},
        {"image as high as the tab", {0, 0, 80, 16}, kSelected, {16, 16}, 0xFAFAFA, true, {1, 1, 16, 16}, 18},
        {"tab lower than its image", {0, 0, 80, 10}, 0, {16, 16}, 0xA0A0A0, true, {2, 0, 16, 10}, 20},
    };
    for (const Case& c : cases) {
        const CVexTabCtrl::ItemLayout layout = CVexTabCtrl::LayoutItem(c.item, c.state, c.image);
        EXPECT_EQ(layout.colour, c.colour) << c.name;
        EXPECT_EQ(layout.drawImage, c.drawImage) << c.name;
        // Rows without an image leave imageRect empty in the table, so it is compared only where
        // an image is drawn.
        if (c.drawImage) {
            EXPECT_EQ(layout.imageRect, c.imageRect) << c.name;
        }
        EXPECT_EQ(layout.textLeft, c.textLeft) << c.name;
    }
}

// Three tabs without images whose data values, 10, 20 and 30, differ from their indexes, so a
// mix-up of the two shows. The window is the parent of the tab control and deletes it, so the raw
// pointer is valid as long as the panel lives.
struct TabPanel {
    TabPanel()
    {
        window.resize(400, 60);
        tabs = new CVexTabCtrl(&window);
        tabs->m_backgroundColour = 0x2D2D2D;
        tabs->setGeometry(10, 10, 380, 30);
        tabs->InsertItem(0, "W one", -1, 10);
        tabs->InsertItem(1, "W two", -1, 20);
        tabs->InsertItem(2, "W three", -1, 30);
        window.show();
    }
    // Samples the background near the top right corner, away from the text, which starts at the
    // left. Each call grabs a new picture, so it shows the selection and focus of that moment.
    QColor PixelInItem(int index)
    {
        const QImage picture = tabs->grab().toImage();
        const QRect item = tabs->ItemRect(index);
        return picture.pixelColor(item.right() - 2, item.top() + 2);
    }
    QWidget window;
    CVexTabCtrl* tabs = nullptr;
};

// The same tab is sampled before and after the control takes the focus; the selection does not
// change in between, so the focus alone accounts for the new tone.
TEST(VexTabCtrl, SelectedTabIsDrawnUnselectedWhileTheControlHasTheFocus)
{
    TabPanel panel;
    panel.tabs->SetCurSel(1);
    EXPECT_EQ(panel.PixelInItem(1), Colour(0xFAFAFA));
    EXPECT_EQ(panel.PixelInItem(0), Colour(0xA0A0A0));

    panel.window.activateWindow();
    // A widget reports hasFocus() only while its window is active, so the window must be active
    // before the focus is set and checked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel.window));
    panel.tabs->setFocus();
    ASSERT_TRUE(panel.tabs->hasFocus());
    // Both flags are set together: the tab still counts as selected and only its colour falls back
    // to the unselected tone.
    EXPECT_EQ(panel.tabs->ItemState(1), kSelected | kFocus);
    EXPECT_EQ(panel.PixelInItem(1), Colour(0xA0A0A0));
}

// Tab 0 is selected and tab 1 is not, so the text position is checked in both states.
TEST(VexTabCtrl, TextStartsFourPixelsRightOfTheLeftEdgeWithoutImages)
{
    TabPanel panel;
    panel.tabs->SetCurSel(0);
    const QImage picture = panel.tabs->grab().toImage();
    for (int index : {0, 1}) {
        const QRect item = panel.tabs->ItemRect(index);
        // If no ink is found this stays -1, and the difference below is then negative and fails
        // the lower bound.
        int firstInk = -1;
        // Going column by column from the left makes the first dark pixel found the leftmost one
        // of the text.
        for (int x = item.left(); x <= item.right() && firstInk < 0; ++x) {
            for (int y = item.top(); y <= item.bottom(); ++y) {
                // Both tab tones, 0xFA and 0xA0 (160), are lighter than 100, so neither background
                // counts as ink.
                if (qGray(picture.pixel(x, y)) < 100) {
                    firstInk = x;
                    break;
                }
            }
        }
        // "W" starts at its pen position, give or take its side bearing.
        EXPECT_GE(firstInk - item.left(), 4) << index;
        EXPECT_LE(firstInk - item.left(), 5) << index;
    }
}

// Runs as one sequence on a single control: each step starts from the tabs and the selection that
// the step before it left, so the order of the steps matters.
TEST(VexTabCtrl, ItemDataStaysWithItsTab)
{
    TabPanel panel;
    CVexTabCtrl& tabs = *panel.tabs;
    struct Case {
        std::intptr_t data;
        int selected;
    };
    const Case cases[] = {{30, 2}, {10, 0}, {99, 0}, {20, 1}};
    for (const Case& c : cases) {
        tabs.SelectByData(c.data);
        EXPECT_EQ(tabs.GetCurSel(), c.selected) << c.data;
    }
    // The data values now read 20, 10, 20, 30. Two tabs carry 20, and the search must stop at the
    // lower index.
    tabs.InsertItem(0, "W zero", 2, 20); // the first tab with data 20 now
    tabs.SelectByData(20);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_EQ(tabs.GetItemImage(0), 2);
    // Removing the tab with data 10 leaves 20, 20, 30, so the data of the later tabs has to move
    // down one index with them.
    ASSERT_TRUE(tabs.DeleteItem(1));
    EXPECT_EQ(tabs.GetItemData(1), 20);
    EXPECT_EQ(tabs.GetItemData(2), 30);
    EXPECT_EQ(tabs.GetItemData(3), 0); // no such tab
    EXPECT_EQ(tabs.GetItemImage(7), -1);
    EXPECT_FALSE(tabs.SetItemData(7, 1));

    // The selection is on tab 0 here, so ending at index 2 can only come from the click. The
    // rectangle is fetched after the insert and delete, which move the tabs.
    const QRect third = tabs.tabRect(2);
    QTest::mouseClick(&tabs, Qt::LeftButton, Qt::NoModifier, third.center());
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_EQ(tabs.GetItemData(tabs.GetCurSel()), 30);
}

// The two controls share a window class and differ in their styles: the one with
// TCS_OWNERDRAWFIXED becomes the owner-drawn control, the other a plain tab bar.
TEST(VexTabCtrl, MadeFromADialogTemplate)
{
    // Registration comes before the build, since the builder picks the widget for a class name
    // while it runs.
    RegisterListControlClasses();
    const auto dialogTemplate = platform::gui::ParseDialogTemplate(
        "1 DIALOGEX 0, 0, 200, 100\n"
        "FONT 8, \"Tahoma\"\n"
        "BEGIN\n"
        "  CONTROL \"\", 1010, \"SysTabControl32\", TCS_OWNERDRAWFIXED | TCS_FIXEDWIDTH | WS_VISIBLE, 5, 5, 190, 14\n"
        "  CONTROL \"\", 1011, \"SysTabControl32\", WS_VISIBLE, 5, 30, 190, 14\n"
        "END\n");
    ASSERT_TRUE(dialogTemplate);
    QWidget dialog;
    platform::gui::DialogBuilder builder;
    builder.Build(dialog, *dialogTemplate);
    ASSERT_EQ(builder.Controls().size(), 2u);
    EXPECT_NE(dynamic_cast<CVexTabCtrl*>(builder.Controls()[0]), nullptr);
    // Checked together with the next line: the control must exist as a QTabBar, so a null pointer
    // here cannot come from a control that was not made.
    EXPECT_EQ(dynamic_cast<CVexTabCtrl*>(builder.Controls()[1]), nullptr);
    EXPECT_NE(qobject_cast<QTabBar*>(builder.Controls()[1]), nullptr);
}

TEST(VexTabCtrl, PictureWithImagesAndASelectedTab)
{
    platform::Module module;
    ASSERT_TRUE(module.Load(QX4_RESOURCES_LIBRARY)) << module.ErrorText();
    const platform::gui::ResourceLibrary library = platform::gui::ResourceLibrary::FromModule(module);
    auto images = std::make_shared<controls::ImageList>(QSize(16, 16));
    // One bitmap is added and four images result: it is a strip that the list divides by its
    // 16-pixel image width. Add returns the index of the first of them, so tab i can use image i
    // below.
    ASSERT_EQ(images->Add(library.MaskedBitmap(9720, 9721)), 0);
    ASSERT_EQ(images->Count(), 4);

    QWidget window;
    window.resize(500, 44);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x2D, 0x2D, 0x2D));
    window.setPalette(palette);
    auto* tabs = new CVexTabCtrl(&window);
    tabs->m_backgroundColour = 0x2D2D2D;
    tabs->setFont(QFont(QStringLiteral("Tahoma"), 9));
    tabs->SetImageList(images);
    tabs->SetItemSize(QSize(118, 26));
    const char* pages[] = {"Studio A", "Studio B", "Newsroom", "Spare"};
    for (int i = 0; i < 4; ++i)
        tabs->InsertItem(i, pages[i], i, 100 + i);
    tabs->setGeometry(8, 10, 484, 30);
    // The data is 100 plus the index, so 101 selects tab 1, "Studio B".
    tabs->SelectByData(101);
    // Without the focus, so the selected tab shows in its own tone.
    tabs->setFocusPolicy(Qt::NoFocus);
    window.show();
    QApplication::processEvents();

    const QDir folder(QCoreApplication::applicationDirPath() + "/screenshots");
    // QPixmap::save does not create folders, so the folder is made first.
    folder.mkpath(".");
    const QString path = folder.filePath(QStringLiteral("vex_tab_ctrl.png"));
    ASSERT_TRUE(window.grab().save(path));
    EXPECT_TRUE(std::filesystem::exists(path.toStdString()));
    EXPECT_EQ(tabs->GetCurSel(), 1);
    // The image sits m = (item height - 16) / 2 in from the item's corner.
    const QImage picture = tabs->grab().toImage();
    const QRect item = tabs->ItemRect(0);
    // An item 26 pixels high gives m = (26 - 16) / 2 = 5. Adding 8, half the image size, then
    // samples the middle of the image, 13 pixels in from the corner both ways.
    const int m = std::max(1, (item.height() - 16) / 2);
    const QColor lamp = picture.pixelColor(item.left() + m + 8, item.top() + m + 8);
    EXPECT_GT(lamp.green(), 150); // the green "online" lamp of image 0
}

} // namespace
