/*
 * Drops files, folders, links and web addresses on the list and checks which names it takes, in
 * what order and under which flags. The fixture creates real entries in a temporary folder,
 * because the outcome depends on what a name is on disk and where a link leads. Files turns names
 * into URLs, Drop sends them as a drag followed by a drop, and Rows reads back what the list then
 * shows. Whether a drop is accepted and which names end up listed are separate questions: an
 * accepted drop may still leave some names out.
 */
#include "controls/lists/file_drop_list_ctrl.h"

#include "support/temp_dir.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder with files, a sub-folder and links to them, as the file manager shows it.
class DropFolder : public ::testing::Test {
protected:
    // Runs anew for each test, so no test sees the files of another. The last link points to a
    // name that is never created, which gives an entry that exists but leads nowhere.
    DropFolder()
    {
        for (const char* name : {"preset.CFG", "notes.txt", "hold.cfg", "noext"})
            std::ofstream(folder / name) << "x";
        fs::create_directory(folder / "recordings");
        fs::create_symlink(folder / "preset.CFG", folder / "link to preset");
        fs::create_symlink(folder / "recordings", folder / "link to recordings");
        fs::create_symlink(folder / "gone", folder / "broken link");
    }

    std::string Path(const char* name) const { return folder / name; }

    // Drags the names over the list and drops them, as the file manager does.
    static bool Drop(CFileDropListCtrl& list, const std::vector<QUrl>& urls)
    {
        // Both events keep a pointer to this object, so it has to outlive them.
        QMimeData data;
        data.setUrls(QList<QUrl>(urls.begin(), urls.end()));
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The list is a scroll area, whose drag events arrive at the viewport and not at the
        // widget itself.
        QApplication::sendEvent(list.viewport(), &enter);
        // A refused drag never becomes a drop, so the second event is not sent.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &drop);
        return drop.isAccepted();
    }
    // The names need not exist: a missing one still becomes a valid local URL, and sorting it out
    // is left to the list.
    std::vector<QUrl> Files(std::initializer_list<const char*> names) const
    {
        std::vector<QUrl> urls;
        for (const char* name : names)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(Path(name))));
        return urls;
    }
    // Top row first, so the newest entry comes at index 0.
    static std::vector<std::string> Rows(const CFileDropListCtrl& list)
    {
        std::vector<std::string> rows;
        rows.reserve(static_cast<std::size_t>(list.count()));
        for (int i = 0; i < list.count(); ++i)
            rows.push_back(list.item(i)->text().toStdString());
        return rows;
    }

    testsupport::TempDir folder;
};

struct DropCase {
    const char* name;
    // Without kAllowDuplicates, which the test adds to every case.
    int flags;
    const char* extension;
    std::vector<const char*> listed; // newest first
};

// The expected rows are the dropped names in reverse, with links replaced by their targets. "link
// to recordings" comes after "recordings", so the same folder fills the two top rows. The broken
// link and the missing file appear in no case, yet the drop as a whole is accepted.
TEST_F(DropFolder, DroppedNamesAreFilteredAndListedNewestFirst)
{
    const std::vector<DropCase> cases = {
        {"files and folders",
         CFileDropListCtrl::kAcceptFiles | CFileDropListCtrl::kAcceptFolders,
         "",
         {"recordings", "recordings", "preset.CFG", "noext", "hold.cfg", "notes.txt", "preset.CFG"}},
        {"files only",
         CFileDropListCtrl::kAcceptFiles,
         "",
         {"preset.CFG", "noext", "hold.cfg", "notes.txt", "preset.CFG"}},
        {"folders only", CFileDropListCtrl::kAcceptFolders, "", {"recordings", "recordings"}},
        // The filter compares without regard to case; a link counts by its target's name.
        {"configuration files",
         CFileDropListCtrl::kAcceptFiles | CFileDropListCtrl::kFilterExtension,
         ".cfg",
         {"preset.CFG", "hold.cfg", "preset.CFG"}},
    };
    for (const DropCase& c : cases) {
        CFileDropListCtrl list;
        // Duplicates have to be allowed here, or a link and its target would merge into one row
        // and hide how the link was resolved.
        ASSERT_TRUE(list.SetDropMode(c.flags | CFileDropListCtrl::kAllowDuplicates, c.extension)) << c.name;
        EXPECT_TRUE(Drop(list, Files({"preset.CFG", "notes.txt", "hold.cfg", "noext", "link to preset", "recordings",
                                      "link to recordings", "broken link", "missing"})))
            << c.name;
        std::vector<std::string> expected;
        for (const char* name : c.listed)
            expected.push_back(Path(name));
        EXPECT_EQ(Rows(list), expected) << c.name;
    }
}

TEST_F(DropFolder, TheSameFileDroppedTwiceIsListedOnce)
{
    CFileDropListCtrl list;
    EXPECT_TRUE(Drop(list, Files({"notes.txt"})));
    // The known name is skipped and the link adds preset.CFG above it. The drop counts as accepted
    // even when, as in the next one, nothing new is listed.
    EXPECT_TRUE(Drop(list, Files({"notes.txt", "link to preset"})));
    // The link's target is the file already listed.
    EXPECT_TRUE(Drop(list, Files({"preset.CFG"})));
    EXPECT_EQ(Rows(list), (std::vector<std::string>{Path("preset.CFG"), Path("notes.txt")}));
    // A direct call reports the duplicate by returning -1 instead of a row.
    EXPECT_EQ(list.AddDroppedItem(Path("notes.txt")), -1);
}

TEST_F(DropFolder, CallbackTakesTheNamesInsteadOfTheList)
{
    CFileDropListCtrl list;
    // Callback mode without a callback is refused, and the flags keep their former value, here the
    // default of files and folders.
    EXPECT_FALSE(list.SetDropMode(CFileDropListCtrl::kUseCallback | CFileDropListCtrl::kAcceptFiles));
    EXPECT_EQ(list.GetDropFlags(), CFileDropListCtrl::kAcceptFiles | CFileDropListCtrl::kAcceptFolders);

    std::vector<std::pair<std::string, int>> handed;
    // The callback receives the names in the order of the drop, each with its kind, and the list
    // itself stays empty.
    ASSERT_TRUE(list.SetDropMode(
        CFileDropListCtrl::kUseCallback | CFileDropListCtrl::kAcceptFiles | CFileDropListCtrl::kAcceptFolders, {},
        [&handed](CFileDropListCtrl&, const std::string& name, int kind) { handed.emplace_back(name, kind); }));
    EXPECT_TRUE(Drop(list, Files({"hold.cfg", "recordings"})));
    EXPECT_EQ(handed, (std::vector<std::pair<std::string, int>>{{Path("hold.cfg"), CFileDropListCtrl::kKindFile},
                                                                {Path("recordings"), CFileDropListCtrl::kKindFolder}}));
    EXPECT_EQ(list.count(), 0);
}

TEST_F(DropFolder, OnlyLocalFilesAreTaken)
{
    CFileDropListCtrl list;
    // With no local file among the URLs the drop is refused as a whole.
    EXPECT_FALSE(Drop(list, {QUrl(QStringLiteral("https://example.org/preset.cfg"))}));
    // A file name of 301 characters exceeds the usual limit of 255, so asking the file system
    // about it fails. The list has to skip it and still take the good name behind it.
    const std::string tooLong = Path("x") + std::string(300, 'y');
    EXPECT_TRUE(Drop(list, {QUrl::fromLocalFile(QString::fromStdString(tooLong)),
                            QUrl(QStringLiteral("https://example.org/a")), Files({"noext"})[0]}));
    EXPECT_EQ(Rows(list), (std::vector<std::string>{Path("noext")}));
}

} // namespace
