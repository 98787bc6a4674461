/*
 * Exercises a property sheet that offers its pages in a tree, along with its plain tabbed form.
 * Page titles make the tree: "::" separates levels, and a level that has no page becomes a node of
 * its own. Selecting an item shows its page, or a message in the frame where the node has none,
 * and a page may refuse to be left. Build does the steps in the order the sheet needs,
 * configuration before Create, and TreeText then gives the whole tree as one string to compare.
 */
#include "app/ui/vex_tree_prop_sheet.h"

#include "app/ui/b_dialog.h"
#include "support/key_press.h"
#include "window_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::PressKey;

using TreePropSheet::CVexTreePropSheet;

// A page with a few controls, as a configuration page has them.
class SamplePage : public CPropertyPage {
public:
    explicit SamplePage(const std::string& title) : CPropertyPage(title)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QString::fromStdString("Settings of " + title), this));
        layout->addWidget(new QLineEdit(this));
        layout->addWidget(new QCheckBox(QStringLiteral("Enabled"), this));
        layout->addStretch();
        resize(420, 260);
    }
    // Set by a test after the sheet is up; OnKillActive then returns false, which keeps this page
    // active.
    bool refuseToLeave = false;
    bool OnKillActive() override { return !refuseToLeave; }
};

// The tree as text: one item a line, two spaces per level, "*" after items
// without page, "(grey)" after greyed ones.
std::string TreeText(const QTreeWidget& tree)
{
    std::string text;
    std::function<void(const QTreeWidgetItem*, int)> add = [&](const QTreeWidgetItem* item, int level) {
        text += std::string(static_cast<std::size_t>(level) * 2, ' ') + item->text(0).toStdString();
        // The item's data is read as a number, negative for a node without page. An item with no
        // data at all would read as 0 and pass for one with a page.
        if (item->data(0, Qt::UserRole).toInt() < 0)
            text += " *";
        if (item->isDisabled())
            text += " (grey)";
        text += "\n";
        for (int i = 0; i < item->childCount(); ++i)
            add(item->child(i), level + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        add(tree.topLevelItem(i), 0);
    return text;
}

class TreeSheet : public ::testing::Test {
protected:
    TreeSheet()
    {
        // The order sets the page indexes the tests use: 0 Directory Numbers, 1 Lines, 2 Audio, 3
        // A\::B.
        for (const char* title : {"System Settings::Directory Numbers", "System Settings::Lines", "Audio", "A\\::B"})
            m_pages.push_back(std::make_unique<SamplePage>(title));
    }

    void Build(bool audioDisabled = false)
    {
        m_sheet = std::make_unique<CVexTreePropSheet>("Configuration");
        // Has to come before Create: once the window exists, ConfigureTree and SetTreeWidth return
        // false.
        ASSERT_TRUE(m_sheet->ConfigureTree(true, true, false, 0));
        ASSERT_TRUE(m_sheet->SetTreeWidth(200));
        m_sheet->SetEmptyPageText("Please select a child item of '%s'.");
        m_sheet->SetApplyEnabled(true);
        for (auto& page : m_pages)
            m_sheet->AddPageEx(page.get(), audioDisabled && page.get() == Audio());
        ASSERT_TRUE(m_sheet->Create());
        m_sheet->show();
    }

    QTreeWidget& Tree() { return *m_sheet->GetPageTreeControl(); }
    std::string Current() { return Tree().currentItem() ? Tree().currentItem()->text(0).toStdString() : ""; }
    SamplePage* Audio() { return m_pages[2].get(); }
    void Select(const char* text)
    {
        // Searches all levels by the item's own text, so a caller passes Lines and not the full
        // title. The text must be unique in the tree.
        const auto found = Tree().findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text;
        Tree().setCurrentItem(found.front());
    }

    std::vector<std::unique_ptr<SamplePage>> m_pages;
    // Declared after m_pages and so destroyed before it; the sheet was given plain pointers to the
    // pages.
    std::unique_ptr<CVexTreePropSheet> m_sheet;
};

TEST_F(TreeSheet, TreeFollowsThePageTitles)
{
    Build();
    ASSERT_NE(m_sheet->GetPageTreeControl(), nullptr);
    // Both System Settings titles share one parent node. The backslash before :: keeps A\::B a
    // single item, and stays in its text.
    EXPECT_EQ(TreeText(Tree()), "System Settings *\n"
                                "  Directory Numbers\n"
                                "  Lines\n"
                                "Audio\n"
                                "A\\::B\n");
    // The first page is active and selected; the tab control is out of sight.
    EXPECT_EQ(Current(), "Directory Numbers");
    EXPECT_TRUE(m_pages[0]->isVisible());
    EXPECT_FALSE(m_sheet->GetTabControlWindow()->isVisible());
    // Once the window exists the tree's configuration is fixed.
    EXPECT_FALSE(m_sheet->ConfigureTree(false));
    EXPECT_FALSE(m_sheet->SetTreeWidth(300));
    EXPECT_TRUE(m_sheet->IsTreeMode());
    EXPECT_EQ(m_sheet->GetTreeWidth(), 200);
}

TEST_F(TreeSheet, ANodeWithoutPageShowsTheBlankNodeMessage)
{
    Build();
    EXPECT_EQ(m_sheet->GetFrame()->GetMessageText(), ""); // a page is shown from the start
    Select("System Settings");
    EXPECT_FALSE(m_pages[0]->isVisible());
    EXPECT_EQ(m_sheet->GetFrame()->GetMessageText(), "Please select a child item of 'System Settings'.");
    EXPECT_EQ(m_sheet->GetFrame()->GetCaptionText(), "System Settings");

    Select("Lines");
    EXPECT_TRUE(m_pages[1]->isVisible());
    // Counted in the order the pages were added, not by tree items: Lines is the third item but
    // page 1.
    EXPECT_EQ(m_sheet->GetActiveIndex(), 1);
    EXPECT_EQ(m_sheet->GetFrame()->GetCaptionText(), "Lines");
}

TEST_F(TreeSheet, ABlankNodeFormatThatDoesNotFitTheNodeShowsNothing)
{
    Build();
    // The format is meant for the node's text alone, so a second %s, a %d or a %n finds no
    // argument that fits it.
    for (const char* format : {"%s and %s", "%d", "%n"}) {
        m_sheet->SetEmptyPageText(format);
        // Leaves the node first; from the second round on it is already current, and selecting it
        // again would change nothing.
        Select("Lines");
        Select("System Settings");
        EXPECT_EQ(m_sheet->GetFrame()->GetMessageText(), "") << format;
    }
}

TEST_F(TreeSheet, OutsideTreeModeItIsATabbedSheet)
{
    CVexTreePropSheet sheet("Tabs");
    ASSERT_TRUE(sheet.ConfigureTree(false, true, true, 2));
    for (auto& page : m_pages)
        sheet.AddPage(page.get());
    ASSERT_TRUE(sheet.Create());
    sheet.show();
    EXPECT_EQ(sheet.GetPageTreeControl(), nullptr);
    EXPECT_EQ(sheet.GetFrame(), nullptr);
    EXPECT_TRUE(sheet.GetTabControlWindow()->isVisible());
    // Ctrl+Tab steps through the pages with wrap-around, both ways.
    PressKey(*m_pages[0], Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    // The key goes to the page and not to the sheet, which has to catch it. One step back from
    // page 0 of four is page 3.
    EXPECT_EQ(sheet.GetActiveIndex(), 3);
    PressKey(*m_pages[3], Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_TRUE(m_pages[0]->isVisible());
    EXPECT_FALSE(m_pages[3]->isVisible());
}

TEST_F(TreeSheet, DisabledPagesAreGreyedInPlaceAndCannotBeSelected)
{
    Build(true);
    EXPECT_EQ(TreeText(Tree()), "System Settings *\n  Directory Numbers\n  Lines\nAudio (grey)\nA\\::B\n");

    // A click on the greyed item leaves the page shown.
    QTreeWidgetItem* audio = Tree().findItems("Audio", Qt::MatchExactly).front();
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, Qt::NoModifier, Tree().visualItemRect(audio).center());
    QApplication::processEvents();
    EXPECT_EQ(Current(), "Directory Numbers");
    EXPECT_EQ(m_sheet->GetActiveIndex(), 0);
    EXPECT_FALSE(Audio()->isVisible());

    // Ctrl+Tab passes over it: forward in pre-order, round to the first item;
    // backward from the first item to the last one.
    const char* forward[] = {"Lines", "A\\::B", "System Settings", "Directory Numbers"};
    // Starts at Directory Numbers; four steps make the full round of five items less Audio. The
    // node without page is a stop like the others.
    for (const char* expected : forward) {
        PressKey(Tree(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(Current(), expected);
    }
    const char* backward[] = {"System Settings", "A\\::B", "Lines"};
    for (const char* expected : backward) {
        PressKey(Tree(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Current(), expected);
    }
    EXPECT_EQ(m_sheet->GetActiveIndex(), 1);

    // Enabled again it can be selected; disabled after the window exists it is greyed.
    EXPECT_TRUE(m_sheet->SetPageDisabled(Audio(), false));
    EXPECT_EQ(TreeText(Tree()), "System Settings *\n  Directory Numbers\n  Lines\nAudio\nA\\::B\n");
    EXPECT_FALSE(m_sheet->SetPageDisabled(m_pages[3].get(), true));
    EXPECT_EQ(TreeText(Tree()), "System Settings *\n  Directory Numbers\n  Lines\nAudio\nA\\::B (grey)\n");
    EXPECT_EQ(Current(), "Lines");
}

TEST_F(TreeSheet, HeldUpdatesLeaveTheTreeUntilRefreshed)
{
    Build();
    m_sheet->LockTreeUpdates(true);
    m_sheet->LockTreeUpdates(true);
    m_sheet->LockTreeUpdates(false);
    // The locks are counted: two taken and one given back leave one.
    EXPECT_EQ(m_sheet->GetUpdateLocks(), 1);
    EXPECT_FALSE(m_sheet->SetPageDisabled(Audio(), true));
    EXPECT_TRUE(m_sheet->IsPageDisabled(2));
    // The false does not mean the title is lost; it is kept and appears in the tree once that is
    // refreshed.
    EXPECT_FALSE(m_sheet->SetPageTitle(Audio(), "System Settings::Audio"));
    EXPECT_EQ(TreeText(Tree()), "System Settings *\n  Directory Numbers\n  Lines\nAudio\nA\\::B\n");

    m_sheet->LockTreeUpdates(false);
    // One release more than was taken; the count stops at 0 instead of going negative.
    m_sheet->LockTreeUpdates(false);
    EXPECT_EQ(m_sheet->GetUpdateLocks(), 0);
    // No lock is held now, so the tree catches up: Audio appears under System Settings by the
    // title set earlier, and not greyed.
    m_sheet->SetPageDisabled(Audio(), false);
    EXPECT_EQ(TreeText(Tree()), "System Settings *\n  Directory Numbers\n  Lines\n  Audio\nA\\::B\n");

    EXPECT_TRUE(m_sheet->SetPageTitle(m_pages[3].get(), "Extras::Numbers"));
    EXPECT_FALSE(m_sheet->SetPageTitle(m_pages[3].get(), "Extras::Numbers")); // unchanged
    SamplePage stranger("Stranger");
    EXPECT_FALSE(m_sheet->SetPageTitle(&stranger, "Other"));
    EXPECT_EQ(TreeText(Tree()), "System Settings *\n  Directory Numbers\n  Lines\n  Audio\nExtras *\n  Numbers\n");
}

TEST_F(TreeSheet, APageThatRefusesToGoStaysSelected)
{
    Build();
    m_pages[0]->refuseToLeave = true;
    // Makes Lines current in the tree, so after the refusal the sheet has to set the selection
    // back.
    Select("Lines");
    // Lets queued work run, so the checks see the settled state.
    QApplication::processEvents();
    EXPECT_EQ(m_sheet->GetActiveIndex(), 0);
    EXPECT_TRUE(m_pages[0]->isVisible());
    EXPECT_EQ(Current(), "Directory Numbers");
}

TEST_F(TreeSheet, EnterAndEscapeLeaveTheSheetOpenAndTheButtonsFollowTheEditableState)
{
    Build();
    auto* name = m_pages[0]->findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    name->setFocus();
    // A plain QDialog would close on Escape and press its default button on Return.
    PressKey(*name, Qt::Key_Return);
    PressKey(*name, Qt::Key_Escape);
    EXPECT_TRUE(m_sheet->isVisible());

    auto* apply = qobject_cast<QPushButton*>(m_sheet->GetDlgItem(ID_APPLY_NOW));
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->text(), "Apply Now");
    EXPECT_TRUE(apply->isVisible());
    EXPECT_TRUE(m_sheet->GetDlgItem(IDOK)->isEnabled());
    m_sheet->SetApplyEnabled(false);
    EXPECT_FALSE(apply->isVisible());
    EXPECT_FALSE(m_sheet->GetDlgItem(IDOK)->isEnabled());

    ASSERT_NE(m_sheet->GetCaptionStrip(), nullptr);
    m_sheet->SetStatus(true, "Changes are not yet sent to the unit");
    EXPECT_EQ(m_sheet->GetCaptionStrip()->text(), "Changes are not yet sent to the unit");

    // OK closes it.
    static_cast<QPushButton*>(m_sheet->GetDlgItem(IDOK))->click();
    EXPECT_FALSE(m_sheet->isVisible());
    // The sheet was shown without a modal loop, so the code is read from result().
    EXPECT_EQ(m_sheet->result(), IDOK);
}

TEST_F(TreeSheet, Screenshots)
{
    Build();
    m_sheet->SetStatus(true, "Not sent yet");
    Select("Lines");
    // Checks that the picture could be saved, not what it shows; the second one has the message in
    // place of a page.
    EXPECT_TRUE(m_sheet->grab().save(QString::fromStdString(windowtest::ScreenshotPath("tree_sheet_page.png"))));
    Select("System Settings");
    EXPECT_TRUE(m_sheet->grab().save(QString::fromStdString(windowtest::ScreenshotPath("tree_sheet_blank_node.png"))));
}

} // namespace
