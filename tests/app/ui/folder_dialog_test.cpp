/*
 * Runs CFolderDialog with its real modal QFileDialog and checks what reaches the caller's bound
 * string. DoModal blocks, so a test first queues a step with WithBrowser and then calls DoModal;
 * the step runs from a timer inside the modal loop. The step types a path, accepts or rejects, and
 * any browser it leaves open is rejected afterwards so that DoModal returns.
 */
#include "app/ui/folder_dialog.h"

#include "app/ui/dialog_ids.h"
#include "support/temp_dir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Runs `step` on the browser once it is open; cancels it should it stay open.
void WithBrowser(const std::function<void(QFileDialog&)>& step, int triesLeft = 500)
{
    // Polls every 10 ms, rearming itself with one try less, so 500 tries give the browser about
    // five seconds to appear. The step is copied into the timer; whatever it captures by reference
    // must live until DoModal has returned.
    QTimer::singleShot(10, [step, triesLeft] {
        auto* browser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!browser || !browser->isVisible()) {
            if (triesLeft > 0)
                WithBrowser(step, triesLeft - 1);
            else
                ADD_FAILURE() << "the folder browser did not open";
            return;
        }
        step(*browser);
        // The step may have closed the browser, so this later look goes through a QPointer. The
        // zero timer runs after the step has returned, which lets a step record whether the
        // browser was still open.
        QPointer<QFileDialog> open(browser);
        QTimer::singleShot(0, browser, [open] {
            if (open && open->isVisible())
                open->reject();
        });
    });
}

// Chooses the path as a user who types it does: the list lets go of what it
// had selected (the edit has the focus), and the typed name counts.
void TypePath(QFileDialog& browser, const std::string& path)
{
    // QFileDialog gives its name edit this object name. Should it not be found, the assertion
    // leaves only this helper, not the test that called it.
    auto* name = browser.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    for (QAbstractItemView* view : browser.findChildren<QAbstractItemView*>())
        view->clearSelection();
    name->setText(QString::fromStdString(path));
}

std::string Canonical(const std::filesystem::path& path)
{
    // Only tidies the text of the path and does not look at the disk, so it also works for a
    // folder that does not exist.
    return QDir::cleanPath(QString::fromStdString(path.string())).toStdString();
}

class FolderDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.Path() / "exports" / "2024");
        std::filesystem::create_directories(m_dir.Path() / "imports");
    }
    testsupport::TempDir m_dir;
};

TEST_F(FolderDialog, CancelLeavesTheBoundPathAlone)
{
    std::string bound = Canonical(m_dir.Path() / "imports");
    CFolderDialog dialog(bound);
    EXPECT_EQ(dialog.GetTitle(), "Folder Selection");
    EXPECT_EQ(dialog.GetFlags(), BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE);
    // Must be queued before DoModal, which does not return until the browser is closed.
    WithBrowser([](QFileDialog& browser) { browser.reject(); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(bound, Canonical(m_dir.Path() / "imports"));
}

TEST_F(FolderDialog, InitialFolderIsPreselectedAndChoiceIsReturned)
{
    const std::string initial = Canonical(m_dir.Path() / "exports" / "2024");
    // A separate copy, so the comparison after DoModal would notice a changed bound string.
    std::string bound = initial;
    CFolderDialog dialog(bound);
    WithBrowser([&](QFileDialog& browser) {
        EXPECT_EQ(browser.windowTitle(), "Folder Selection");
        ASSERT_FALSE(browser.selectedFiles().isEmpty());
        EXPECT_EQ(QDir::cleanPath(browser.selectedFiles().front()).toStdString(), initial);
        // QFileDialog declares accept() protected, but it is public in QDialog. The call is
        // virtual, so the file dialog's own checks still run.
        static_cast<QDialog&>(browser).accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(bound, initial);

    const std::string other = Canonical(m_dir.Path() / "imports");
    // The same dialog object is run a second time, now with another folder chosen.
    WithBrowser([&](QFileDialog& browser) {
        TypePath(browser, other);
        static_cast<QDialog&>(browser).accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetFolderPath(), other);
    EXPECT_EQ(bound, other);
}

// Counts the browser's reports and lets a typed name that is no folder through
// or not, as told.
class ProbeFolderDialog : public CFolderDialog {
public:
    using CFolderDialog::CFolderDialog;
    // Returned from the validation hook; 1 keeps the browser open after a bad name.
    int validateResult = 1;
    std::string failedText;
    int selectionChanges = 0;

protected:
    void OnBrowseSelChanged(const std::string& path) override
    {
        if (!path.empty())
            ++selectionChanges;
    }
    int OnBrowseValidateFailed(const std::string& text) override
    {
        failedText = text;
        return validateResult;
    }
};

TEST_F(FolderDialog, TypedNameThatIsNoFolderKeepsTheBrowserOpen)
{
    ProbeFolderDialog dialog("Export Folder", Canonical(m_dir.Path()), nullptr, BIF_RETURNONLYFSDIRS);
    const std::string missing = Canonical(m_dir.Path() / "missing");
    bool stillOpen = false;
    WithBrowser([&](QFileDialog& browser) {
        EXPECT_EQ(dialog.GetBrowserWindow(), &browser);
        EXPECT_EQ(browser.windowTitle(), "Export Folder");
        TypePath(browser, missing);
        static_cast<QDialog&>(browser).accept();
        // Read right after accept(), before WithBrowser rejects the browser. That rejection is why
        // DoModal gives IDCANCEL below.
        stillOpen = browser.isVisible();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dialog.failedText, missing);
    EXPECT_EQ(dialog.GetBrowserWindow(), nullptr);
}

} // namespace
