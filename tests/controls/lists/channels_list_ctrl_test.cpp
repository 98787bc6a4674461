// The channel strip list: where channels stand, what a click reaches, what is
// drawn, and that a layout of no channels per group is a layout of one.
#include "controls/lists/channels_list_ctrl.h"
#include "list_test_support.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using testsupport::ListParent;

// The three recorders below reach this through the context pointer. Calls are kept in the order
// they arrive, and the tests compare whole vectors, so an extra or repeated callback fails too.
struct Calls {
    std::vector<std::tuple<int, std::intptr_t, int, int>> channelClicks; // row, data, channel, value
    std::vector<std::tuple<int, std::intptr_t, int>> cellClicks;         // row, data, subItem
    std::vector<std::pair<int, int>> imagesAsked;                        // row, channel
    bool repaintClicked = true;
};

// The list hands the context back untyped, so callbackContext must point to a Calls object; the
// cast cannot check it.
bool RecordChannelClick(int row, std::intptr_t data, int channel, void* context, int value, QWidget*)
{
    auto* calls = static_cast<Calls*>(context);
    calls->channelClicks.emplace_back(row, data, channel, value);
    return calls->repaintClicked;
}

void RecordCellClick(int row, std::intptr_t data, int subItem, void* context, int, QWidget*)
{
    static_cast<Calls*>(context)->cellClicks.emplace_back(row, data, subItem);
}

int RecordImage(int row, std::intptr_t, int channel, void* context, int)
{
    static_cast<Calls*>(context)->imagesAsked.emplace_back(row, channel);
    // Even channels get image 1 and odd ones image 2, both within the three images of Strip19.
    return 1 + channel % 2;
}

// Three 19 x 19 images side by side on white, each with an 11 x 11 square in the middle. The red
// part is 0, 40 or 80, so the images differ.
QImage Strip19()
{
    QImage strip(19 * 3, 19, QImage::Format_RGB32);
    strip.fill(Qt::white);
    for (int i = 0; i < 3; ++i) {
        for (int y = 4; y < 15; ++y) {
            for (int x = 4; x < 15; ++x)
                strip.setPixel(i * 19 + x, y, qRgb(40 * i, 200, 40));
        }
    }
    return strip;
}

// A shown list: column 1 holds the channel strip; row 0 is a label row.
struct ChannelFixture {
    // Declared before the list, whose initializer takes its address. As a child widget the list is
    // deleted by the parent.
    ListParent parent;
    CChannelsListCtrl* list = new CChannelsListCtrl(&parent);
    Calls calls;

    explicit ChannelFixture(int channels, int perGroup, int stripWidth = 300)
    {
        list->setGeometry(0, 0, 400, 160);
        list->SetColumns({{"Function", LVCFMT_LEFT, 80}, {"Channels", LVCFMT_LEFT, stripWidth}});
        list->SetRowHeight(24);
        list->LoadStateImageStrip(Strip19(), QRect(0, 0, 19, 19));
        list->SetChannelLayout(1, channels, perGroup);
        // The label row carries the data -1 and the two channel rows carry 11 and 12, so a
        // recorded click shows both its row and its data.
        list->AddRow("", -1, {});
        list->AddRow("GPI 1", 11, {});
        list->AddRow("GPI 2", 12, {});
        // The list keeps a plain pointer into this fixture, so a fixture must stay where it was
        // built and not be copied.
        list->callbackContext = &calls;
        // Comes back as the last argument of the channel click, which is the final 1 in the
        // recorded {1, 11, 2, 1}.
        list->callbackValue = 1;
        list->channelClick = RecordChannelClick;
        list->cellClick = RecordCellClick;
        list->channelImage = RecordImage;
        parent.show();
        // Lets the events caused by show() run, so that cell rectangles and painting are settled
        // before a test uses them.
        QCoreApplication::processEvents();
    }

    void Click(QPoint point) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point); }
};

struct RectCase {
    int perGroup;
    int channel;
    int left; // past the cell's left edge
};

TEST(ChannelsList, ChannelsStandInGroups)
{
    // Each channel takes 28 pixels, the 19 of its image and 9 more, and another 9 stand before
    // each group. Channel 4 in groups of four: 4 * 28 + 2 * 9 = 130. Channel 2 in groups of one: 2
    // * 28 + 3 * 9 = 83.
    const std::vector<RectCase> cases = {
        {4, 0, 9},
        {4, 3, 93},
        {4, 4, 130},
        {4, 7, 214},
        {1, 1, 46},
        {1, 2, 83},
        // No channels per group (or fewer) would divide by zero: groups of one.
        {0, 1, 46},
        {0, 2, 83},
        {-3, 2, 83},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perGroup << " per group, channel " << c.channel);
        CChannelsListCtrl list;
        list.LoadStateImageStrip(Strip19(), QRect(0, 0, 19, 19));
        list.SetChannelLayout(1, 8, c.perGroup);
        const QRect cell(50, 10, 400, 24);
        const QRect rect = list.ChannelRect(c.channel, cell);
        // The cell spans 10 to 34 vertically. Half its height (12) and half the image's (9) are
        // taken off, which centres the image at a top of 13.
        EXPECT_EQ(rect, QRect(50 + c.left, 34 - 12 - 9, 19, 19));
    }
}

TEST(ChannelsList, HitRectanglesWidenAtTheEndOfAGroup)
{
    CChannelsListCtrl list;
    list.AttachStateImages(ListImageList::FromStrip(Strip19(), {19, 19}, std::nullopt));
    EXPECT_EQ(list.ImageRect(), QRect(0, 0, 19, 19));
    list.SetChannelLayout(1, 8, 4);
    const QRect cell(0, 0, 400, 24);
    // The hit rectangle starts 5 pixels before the image (93 - 5 = 88) and is 3 pixels higher than
    // it. Its width of 28 grows by the group gap of 9 to 37 when the channel ends a group and the
    // last argument is true.
    EXPECT_EQ(list.ChannelRectEx(3, cell, true), QRect(88, 24 - 12 - 11, 37, 22));
    EXPECT_EQ(list.ChannelRectEx(3, cell, false).width(), 28);
    EXPECT_EQ(list.ChannelRectEx(2, cell, true).width(), 28);
    list.SetChannelLayout(1, 8, 0);
    EXPECT_EQ(list.ChannelsPerGroup(), 1);
    EXPECT_EQ(list.ChannelRectEx(2, cell, true), QRect(18 + 56 + 4, 1, 37, 22)); // every channel ends a group
}

TEST(ChannelsList, ClicksReachTheCallbacksAndNotTheParent)
{
    ChannelFixture fixture(6, 1);
    CChannelsListCtrl& list = *fixture.list;
    const QRect cell = list.GetCellRect(1, 1);
    fixture.Click(list.ChannelRect(2, cell).center());
    fixture.Click(list.ChannelRect(2, list.GetCellRect(0, 1)).center()); // label row: no channel
    fixture.Click(list.GetCellRect(2, 0).center());
    // The first image starts 9 pixels into the cell and its hit rectangle at 4, so 2 misses both.
    // Such a click is not reported as a cell click either.
    fixture.Click(QPoint(cell.left() + 2, cell.center().y())); // between channels
    EXPECT_EQ(fixture.calls.channelClicks, (std::vector<std::tuple<int, std::intptr_t, int, int>>{{1, 11, 2, 1}}));
    EXPECT_EQ(fixture.calls.cellClicks, (std::vector<std::tuple<int, std::intptr_t, int>>{{2, 12, 0}}));
    EXPECT_TRUE(fixture.parent.notifications.empty());
    EXPECT_EQ(list.GetFirstSelectedItem(), -1); // clicking never selects
    // Selecting from code has no effect either, so callers cannot use the selection to mark a row
    // in this list.
    list.SelectOnly(1);
    EXPECT_EQ(list.GetFirstSelectedItem(), -1);
}

TEST(ChannelsList, ChannelsPastTheCellAreNotDrawnButStillClickable)
{
    // Channel 3 stands at 3 x 28 + 4 x 9 = 120 to 139; the cell ends at 130.
    ChannelFixture fixture(5, 1, 130);
    CChannelsListCtrl& list = *fixture.list;
    // Showing the fixture may already have painted the list. Clearing first leaves just the
    // requests made by grab().
    fixture.calls.imagesAsked.clear();
    list.grab();
    std::vector<int> drawnChannels;
    for (const auto& [row, channel] : fixture.calls.imagesAsked) {
        // Both channel rows are painted and ask for images; looking at one row keeps the expected
        // list short.
        if (row == 1)
            drawnChannels.push_back(channel);
    }
    EXPECT_EQ(drawnChannels, (std::vector<int>{0, 1, 2}));
    const QRect cell = list.GetCellRect(1, 1);
    const QRect cut = list.ChannelRect(3, cell);
    // Guards the layout this test needs: channel 3 must really stick out of its cell, or the click
    // below would prove nothing.
    ASSERT_GT(cut.right(), cell.right());
    // 125 lies on channel 3 and still inside the 130 pixel wide cell.
    fixture.Click(QPoint(cell.left() + 125, cut.center().y()));
    ASSERT_EQ(fixture.calls.channelClicks.size(), 1u);
    EXPECT_EQ(std::get<2>(fixture.calls.channelClicks[0]), 3);
}

TEST(ChannelsList, NoChannelsPerGroupPaintsAsGroupsOfOne)
{
    ChannelFixture fixture(8, 0, 300);
    CChannelsListCtrl& list = *fixture.list;
    EXPECT_EQ(list.ChannelsPerGroup(), 1);
    fixture.calls.imagesAsked.clear();
    list.grab();
    EXPECT_FALSE(fixture.calls.imagesAsked.empty());
    // Channel 7 starts at 7 * 28 + 8 * 9 = 268 and ends before 288, so the 300 pixel column holds
    // the last channel completely.
    fixture.Click(list.ChannelRect(7, list.GetCellRect(2, 1)).center());
    ASSERT_EQ(fixture.calls.channelClicks.size(), 1u);
    EXPECT_EQ(std::get<2>(fixture.calls.channelClicks[0]), 7);
}

TEST(ChannelsList, HeadingClicksOnlyHideTheEditors)
{
    ChannelFixture fixture(4, 4);
    CChannelsListCtrl& list = *fixture.list;
    list.CreateEditEditor(5, false, nullptr, 0, false);
    // ShowEditEditor returns the editor widget, and the test shows it itself before asking whether
    // an editor is visible.
    list.ShowEditEditor(1, 0, 0, nullptr, 0)->show();
    ASSERT_TRUE(list.IsEditorVisible());
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_FALSE(list.IsEditorVisible());
    EXPECT_TRUE(fixture.parent.notifications.empty());
}

TEST(ChannelsList, ListFontAndImagesThatDoNotLoad)
{
    CChannelsListCtrl list;
    list.CreateListFont();
    EXPECT_GT(list.ListFont().pixelSize(), 0);
    list.SetListFont("No Such Face Here", -12, 0);
    // A negative height is a character height in pixels, so -12 gives 12. The size holds even
    // though no such face is installed.
    EXPECT_EQ(list.ListFont().pixelSize(), 12);
    EXPECT_FALSE(list.LoadStateImages(4711, QRect(0, 0, 16, 16))); // no bitmap source
    // The image rectangle is taken over although loading fails, so channel geometry can still be
    // computed while the image list stays empty.
    EXPECT_EQ(list.ImageRect(), QRect(0, 0, 16, 16));
    EXPECT_TRUE(list.StateImages().IsEmpty());
}

} // namespace
