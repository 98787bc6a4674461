// The side bar and its recordings pane: placement, panes, and the recordings
// list as the operator clicks it, with a stand-in player and with the real
// audio output (which has no device in the tests and must say so).
// Screenshots: screenshots/side_bar_*.png.
#include "ui/operator/audio_output_player.h"
#include "ui/operator/side_bar_dlg.h"
#include "ui/operator/side_bar_logic.h"

#include "app/profile_storage.h"
#include "app/settings_paths.h"
#include "app/ui/current_resources.h"
#include "app/ui/dialog_ids.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "support/fake_desktop_opener.h"
#include "support/message_box_hands.h"
#include "support/temp_dir.h"
#include "unit/hold_signal_wav_bytes.h"
#include "window_test_support.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using namespace std::chrono_literals;
using namespace sidebar;

TEST(SideBarLogic, PaneRequests)
{
    // A request for kPaneNone keeps the current pane; without a current one the recordings come
    // first, then Last Calls. A request for a pane that is not available falls back to the other
    // one, and kPaneNone remains only when neither is available. In Availability the recordings
    // come first, Last Calls second.
    struct Case {
        int requested;
        int current;
        Availability available;
        int resolved;
    };
    const Case cases[] = {
        {kPaneNone, kPaneNone, {true, true}, kPaneRecordings},
        {kPaneNone, kPaneNone, {false, true}, kPaneLastCalls},
        {kPaneNone, kPaneNone, {false, false}, kPaneNone},
        {kPaneNone, kPaneLastCalls, {true, true}, kPaneLastCalls},
        {kPaneLastCalls, kPaneNone, {true, true}, kPaneLastCalls},
        {kPaneLastCalls, kPaneNone, {true, false}, kPaneRecordings}, // no Last Calls yet: the recordings
        {kPaneRecordings, kPaneLastCalls, {false, true}, kPaneLastCalls},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePane(c.requested, c.current, c.available), c.resolved) << c.requested << " " << c.current;
    // ViewButtonPane gives the pane a click would lead to, which is the other one, or kPaneNone
    // when that other pane is not available.
    EXPECT_EQ(ViewButtonPane(kPaneRecordings, {true, true}), kPaneLastCalls);
    EXPECT_EQ(ViewButtonPane(kPaneRecordings, {true, false}), kPaneNone);
    EXPECT_EQ(ViewButtonPane(kPaneLastCalls, {true, true}), kPaneRecordings);
    EXPECT_EQ(ViewButtonPane(kPaneNone, {false, true}), kPaneLastCalls);
}

TEST(SideBarLogic, PlacementAndLayout)
{
    testsupport::IsolatedFolders folders;
    platform::Registry registry(kCompanyFolderName, kApplicationName);
    const Rect templ{40, 50, 300, 600};
    // Nothing stored: the template.
    Rect place = ReadPlacement(registry, templ, 1920, 1080);
    EXPECT_EQ(place.x, 40);
    EXPECT_EQ(place.height, 600);
    // A first start with only the recordings window's place.
    registry.WriteInt("GUI", "RecX", 700);
    registry.WriteInt("GUI", "RecY", 20);
    registry.WriteInt("GUI", "RecCX", 250);
    // Deliberately taller than the work area of 1080, so the height read back shows the clipping
    // while the other three values pass unchanged.
    registry.WriteInt("GUI", "RecCY", 2000);
    place = ReadPlacement(registry, templ, 1920, 1080);
    EXPECT_EQ(place.x, 700);
    EXPECT_EQ(place.y, 20);
    EXPECT_EQ(place.width, 250);
    EXPECT_EQ(place.height, 1080); // within the work area
    // The side bar's own key now wins over RecX, which still holds 700. The value -500 is raised
    // to -10, a position that SavePlacement refuses below.
    registry.WriteInt("GUI", "SbX", -500);
    EXPECT_EQ(ReadPlacement(registry, templ, 1920, 1080).x, -10);

    // Dragged left of -9, minimised or hidden: not saved.
    EXPECT_FALSE(SavePlacement(registry, "Sb", {-10, 5, 200, 300}, false, false));
    EXPECT_FALSE(SavePlacement(registry, "Sb", {10, 5, 200, 300}, true, false));
    EXPECT_FALSE(SavePlacement(registry, "Sb", {10, 5, 200, 300}, false, true));
    // Still the value written by hand above: a refused save leaves the stored place untouched.
    EXPECT_EQ(registry.GetInt("GUI", "SbX", 0), -500);
    // -9 is the leftmost position that is saved, one pixel to the right of the refused -10.
    EXPECT_TRUE(SavePlacement(registry, "Sb", {-9, -9, 200, 300}, false, false));
    EXPECT_EQ(registry.GetInt("GUI", "SbX", 0), -9);
    EXPECT_EQ(registry.GetInt("GUI", "SbCY", 0), 300);

    // With a 108 by 33 button, e is 33 / 4 = 8 in whole numbers. The panes start at 2e = 16 and
    // are 500 - 66 - 16 = 418 high, so they end at 434. The button is centred at (300 - 108) / 2 =
    // 96 and starts at 500 - 33 - 16 = 451, which leaves 16 pixels below it.
    const Layout layout = LayOut(300, 500, 108, 33);
    EXPECT_EQ(layout.panes.y, 16); // 2e, e = 33 / 4
    EXPECT_EQ(layout.panes.height, 500 - 66 - 16);
    EXPECT_EQ(layout.close.x, 96);
    EXPECT_EQ(layout.close.y, 500 - 49);
}

TEST(SideBarLogic, RecordingFolderFromTheSettings)
{
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    store.SetLocation((folders.Root() / "settings.dat").string(), 0);
    store.Load(false);
    const std::filesystem::path byDefault = RecordingFolder(store);
    EXPECT_EQ(byDefault.filename(), "Recordings");
    // The test makes no such folder itself, so asking for the path has to leave an existing
    // directory behind.
    EXPECT_TRUE(std::filesystem::is_directory(byDefault));
    // The blanks around the path are part of the test: they must be gone from the folder that
    // comes back.
    store.SetString("AudioStreaming", "RecPath", " /srv/rec ");
    EXPECT_EQ(RecordingFolder(store), std::filesystem::path("/srv/rec"));
}

// Plays nothing: remembers what it was asked.
class StandInPlayer : public IRecordingPlayer {
public:
    // Follows the player's contract: the play length in milliseconds on success, where 0 is also a
    // success, or -1 with a text in error. The length is the same for every file, whatever its
    // header says.
    int Play(const std::filesystem::path& file, std::string& error) override
    {
        played.push_back(file);
        if (fail) {
            error = "no audio here";
            return -1;
        }
        return length;
    }
    void Stop() override { ++stops; }
    // Keeps the pane's callback so that a test can report progress by hand: the first argument is
    // the position in milliseconds, the second is true once playback has ended.
    void SetProgressListener(ProgressListener l) override { listener = std::move(l); }

    std::vector<std::filesystem::path> played;
    int stops = 0;
    int length = 120000;
    bool fail = false;
    ProgressListener listener;
};

// Gives each test its own settings, registry object and folder of four recordings. The side bar
// works with pointers and references to these members, so a test keeps the bar as a local
// variable, which goes before the fixture does. The player is likewise declared ahead of the bar
// in each test.
class SideBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and the test body is then not run at all.
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
        gui.settings = &store;
        recordings = folders.Root() / "Recordings";
        std::filesystem::create_directories(recordings);
        // 16-bit stereo at 8 kHz: 32000 bytes a second.
        Write("PC7 - 2024-03-05 14-07-09 - Studio Guest - 17 - 5550 - 2 - HD.wav", 3840000);
        // 2400000 bytes at 32000 a second are 75 seconds, listed as 01:15. This file is written
        // second but has the earliest time of the PC7 files, so it must come first in the list.
        Write("PC7 - 2024-03-05 09-30-00 - Anna Weber - 4 - 0301234567 - 0 - SD.wav", 32000 * 75);
        Write("PC7 - 2024-03-06 11-02-44 - Traffic Desk - 9 - 0409876 - 2 - HQ.wav", 32000 * 9);
        // Belongs to another computer name: it lies in the same folder only to prove that the list
        // leaves it out.
        Write("PC8 - 2024-03-05 10-00-00 - Other PC - 1 - 111 - 0 - SD.wav", 32000);
    }
    // Writes a WAV file of silence whose length follows from the number of data bytes alone.
    void Write(const std::string& name, std::uint32_t dataBytes)
    {
        using namespace unittest;
        // Two channels of two bytes make a block of 4, and 8000 blocks a second give the byte rate
        // of 32000. The three values must agree for the durations in the tests to hold.
        const std::string fmt = FmtChunk({.channels = 2, .rate = 8000, .byteRate = 32000, .blockAlign = 4});
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything lists the folder.
        std::ofstream(recordings / name, std::ios::binary)
            << Riff(fmt + WavChunk("data", std::string(dataBytes, '\0')));
    }
    // Sets everything the panes need before Create, so that the window comes up with its list
    // already filled. Returns null when creation fails, which the tests catch with ASSERT_TRUE.
    std::unique_ptr<CSideBarDlg> MakeSideBar(IRecordingPlayer* player)
    {
        auto bar = std::make_unique<CSideBarDlg>(gui, &registry);
        // Recordings only, no Last Calls: this hides the view button and decides which pane
        // ShowLastCalls can show.
        bar->SetAvailability({true, false});
        bar->Recordings().SetComputerName("PC7");
        bar->Recordings().SetSource(recordings, player);
        bar->Recordings().SetNotify([this](const std::string& text) { notices.push_back(text); });
        if (!bar->Create(CSideBarDlg::kTemplateId, nullptr))
            return nullptr;
        bar->resize(330, 520);
        bar->show();
        // Lets the pending show and resize events run, since the click points are computed from
        // the list's cell rectangles.
        QCoreApplication::processEvents();
        return bar;
    }
    QPoint RowCentre(CSideBarDlg& bar, int row) { return bar.Recordings().List().GetCellRect(row, 0).center(); }
    void ClickRow(CSideBarDlg& bar, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        // The click goes to the viewport and not to the list itself: a scroll area gets its mouse
        // events there, and the cell rectangles are in viewport coordinates.
        QTest::mouseClick(bar.Recordings().List().viewport(), button, {}, RowCentre(bar, row));
    }
    void Screenshot(QWidget& window, const char* name)
    {
        EXPECT_TRUE(window.grab().save(QString::fromStdString(windowtest::ScreenshotPath(name))));
    }

    windowtest::LanguageResources resources;
    testsupport::IsolatedFolders folders;
    platform::Registry registry{kCompanyFolderName, kApplicationName};
    CProfileStorage store;
    GuiServices gui;
    std::filesystem::path recordings;
    std::vector<std::string> notices;
};

TEST_F(SideBarTest, ListsThisComputersRecordingsAndPlaysTheClickedOne)
{
    StandInPlayer player;
    auto bar = MakeSideBar(&player);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetCurrentPane(), kPaneRecordings);
    EXPECT_FALSE(bar->Recordings().isHidden());
    EXPECT_TRUE(bar->ViewButton().isHidden()); // only one pane can show

    const auto& entries = bar->Recordings().GetEntries();
    ASSERT_EQ(entries.size(), 3u); // the other computer's recording is not listed
    EXPECT_EQ(entries[0].GetPart(recording_part::kCaller), "Anna Weber");
    EXPECT_EQ(entries[0].GetPart(recording_part::kDuration), "01:15");
    EXPECT_EQ(entries[1].GetPart(recording_part::kCaller), "Studio Guest");
    EXPECT_EQ(entries[1].GetPart(recording_part::kDuration), "02:00");
    EXPECT_EQ(entries[1].GetPart(recording_part::kQuality), "HD");
    EXPECT_EQ(bar->Recordings().List().GetItemCount(), 3);

    ClickRow(*bar, 1);
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0].filename(), entries[1].GetPart(recording_part::kFileName));
    EXPECT_EQ(bar->Recordings().GetPlayingRow(), 1);
    // Stops the test here if no listener was set, because calling an empty std::function throws.
    ASSERT_TRUE(player.listener);
    player.listener(48000, false); // 40 % of two minutes
    EXPECT_EQ(bar->Recordings().GetPlayback().playPosition, 48000);
    // Row 2 is selected while row 1 plays, so the picture shows both states at once.
    bar->Recordings().List().SelectOnly(2);
    Screenshot(*bar, "side_bar_recordings_playing.png");

    // The row menu while one plays: "Stop" for every row, "Delete" too.
    std::vector<CRecordingsDlg::MenuItem> offered;
    // Takes the place of the real menu, which would wait for the operator. It notes the items
    // offered, and returning 0 chooses none of them.
    bar->Recordings().SetMenuRunner([&](const std::vector<CRecordingsDlg::MenuItem>& items, const QRect&) {
        offered = items;
        return 0;
    });
    ClickRow(*bar, 0, Qt::RightButton);
    ASSERT_EQ(offered.size(), 3u); // no editor set: no "Edit"
    EXPECT_EQ(offered[0].text, "Stop");
    EXPECT_EQ(offered[2].text, "Delete");

    // A click on the playing row stops it and plays nothing else.
    ClickRow(*bar, 1);
    EXPECT_EQ(bar->Recordings().GetPlayingRow(), -1);
    EXPECT_EQ(player.played.size(), 1u);
    // At least one stop is required; how often the pane calls Stop beyond that is left open.
    EXPECT_GE(player.stops, 1);

    // Playback that ends leaves no row playing.
    ClickRow(*bar, 2);
    EXPECT_EQ(bar->Recordings().GetPlayingRow(), 2);
    // The end flag alone ends playback for the pane, although no Stop was asked for and the
    // position is 0.
    player.listener(0, true);
    EXPECT_EQ(bar->Recordings().GetPlayingRow(), -1);

    // A recording with a play length of 0 plays without progress and reads 00:00.
    player.length = 0;
    ClickRow(*bar, 0);
    ASSERT_EQ(bar->Recordings().GetPlayingRow(), 0);
    // A position of 500 ms in a length of 0 is the awkward case: the share played cannot be
    // computed by dividing by the length.
    player.listener(500, false);
    EXPECT_FALSE(bar->grab().isNull()); // the row is painted
    const RecordingRowView view = MakeRecordingRowView(entries[0], 0, bar->Recordings().GetPlayback(), 300);
    // The file itself lasts 01:15, but a playing row shows the length the player reported, here 0.
    EXPECT_EQ(view.duration, "00:00");
    EXPECT_EQ(view.progressWidth, 0);
}

// Each row marks its quality with image 1 ("HD") or 4 ("HQ") of the audio-mode
// strip, in the box 29 pixels before the row's inner right edge.
TEST_F(SideBarTest, RowsMarkTheirQualityWithTheStripsImages)
{
    StandInPlayer player;
    auto bar = MakeSideBar(&player);
    ASSERT_TRUE(bar);
    // Strip and grabbed list are brought to the same pixel format, because the colours are
    // compared for exact equality below.
    const QImage strip = CurrentResourceLibrary().Bitmap(10275).convertToFormat(QImage::Format_RGB32);
    // The images are 22 pixels wide, so image 4 covers x 88 to 109 and the strip must be at least
    // 110 wide.
    ASSERT_GE(strip.width(), 5 * 22);
    // The brightest colour of an area: a mark's own.
    const auto markColour = [](const QImage& image, const QRect& area) {
        QRgb best = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) > qGray(best))
                    best = image.pixel(x, y);
        return best;
    };
    // True as soon as one pixel has exactly this colour, so the mark's exact place in the row is
    // not tested.
    const auto holds = [](const QImage& image, const QRect& area, QRgb colour) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) == colour)
                    return true;
        return false;
    };
    // Samples the first 14 of the image's 22 columns: x 22 to 35 for image 1 and 88 to 101 for
    // image 4.
    const QRgb hd = markColour(strip, QRect(1 * 22, 0, 14, 20));
    const QRgb hq = markColour(strip, QRect(4 * 22, 0, 14, 20));
    // With equal colours the search could not tell an HD row from an HQ row.
    ASSERT_NE(hd, hq);
    QWidget* const viewport = bar->Recordings().List().viewport();
    const QImage rows = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Screenshot(*bar, "side_bar_recordings.png");
    const auto& entries = bar->Recordings().GetEntries();
    int marked = 0;
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const std::string quality = entries[static_cast<std::size_t>(row)].GetPart(recording_part::kQuality);
        SCOPED_TRACE(quality);
        const QRect cell = bar->Recordings().List().GetCellRect(row, 0);
        const QRect whole(0, cell.top(), viewport->width(), cell.height());
        // Compared in both directions: a row must show its own mark and must not show the other
        // one, and the SD row must show neither.
        EXPECT_EQ(holds(rows, whole, hd), quality == "HD");
        EXPECT_EQ(holds(rows, whole, hq), quality == "HQ");
        marked += quality == "HD" || quality == "HQ" ? 1 : 0;
    }
    // One HD and one HQ recording. The count keeps the test from passing on an empty list, where
    // the loop would check nothing.
    EXPECT_EQ(marked, 2);
}

TEST_F(SideBarTest, DeleteAsksAndTheEditorIsOfferedWhenSet)
{
    // Set before the side bar is made; this path is what adds "Edit" as the fourth menu item.
    store.SetString("AudioStreaming", "ExtWaveEditorPath", "/usr/bin/true");
    StandInPlayer player;
    auto bar = MakeSideBar(&player);
    ASSERT_TRUE(bar);
    std::vector<CRecordingsDlg::MenuItem> offered;
    int choose = CRecordingsDlg::kMenuDelete;
    bar->Recordings().SetMenuRunner([&](const std::vector<CRecordingsDlg::MenuItem>& items, const QRect&) {
        offered = items;
        return choose;
    });
    std::string caption;
    bool answer = false;
    // Stands in for the question box and returns the current answer, so the first pass says No and
    // the second says Yes.
    bar->Recordings().SetConfirm([&](const std::string& text, const std::string& shownCaption) {
        EXPECT_EQ(text, "Do you really want to delete this file?");
        caption = shownCaption;
        return answer;
    });
    // Copied by value, since the entry goes from the list once the file is deleted and the name is
    // still needed after that.
    const std::string name = bar->Recordings().GetEntries()[0].GetPart(recording_part::kFileName);
    ClickRow(*bar, 0, Qt::RightButton);
    ASSERT_EQ(offered.size(), 4u);
    // No row is playing here, so the first item reads "Play" where the playing case above has
    // "Stop".
    EXPECT_EQ(offered[0].text, "Play");
    EXPECT_EQ(offered[3].text, "Edit");
    EXPECT_EQ(caption, (recordings / name).string());
    EXPECT_TRUE(std::filesystem::exists(recordings / name)); // No keeps it

    answer = true;
    ClickRow(*bar, 0, Qt::RightButton);
    EXPECT_FALSE(std::filesystem::exists(recordings / name));
    EXPECT_EQ(bar->Recordings().GetEntries().size(), 2u);
}

// The real audio output has no device here: playing fails at once with a message.
TEST_F(SideBarTest, PlayingWithoutAnAudioDeviceFailsCleanly)
{
    CAudioOutputPlayer player;
    auto bar = MakeSideBar(&player);
    ASSERT_TRUE(bar);
    QElapsedTimer timer;
    timer.start();
    ClickRow(*bar, 0);
    // The condition is never true, so events are handled for the full 300 ms and a failure
    // reported late still arrives.
    platform::PumpFor(300ms, [] { return false; });
    // A generous upper limit: it only catches a click that blocks while it looks for a device.
    EXPECT_LT(timer.elapsed(), 10000);
    if (bar->Recordings().GetPlayingRow() == 0) {
        // A machine with an audio output plays it; stopping must work as well.
        ClickRow(*bar, 0);
        EXPECT_EQ(bar->Recordings().GetPlayingRow(), -1);
        // Leaves the test at this point, so the checks for the failure message run only where no
        // audio output took the recording.
        GTEST_SKIP() << "this machine has an audio output";
    }
    EXPECT_EQ(bar->Recordings().GetPlayingRow(), -1);
    // Exactly one message for one failed click, not one from each stage of the attempt.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_FALSE(notices[0].empty());

    // A file that is no PCM recording is refused by the player itself.
    const std::filesystem::path broken = recordings / "PC7 broken.wav";
    std::ofstream(broken, std::ios::binary) << "RIFF....WAVEjunk";
    std::string error;
    // Asks the player directly, past the pane, so the notices play no part: the refusal has to
    // show in the return value and in error.
    EXPECT_EQ(player.Play(broken, error), -1);
    EXPECT_FALSE(error.empty());
}

TEST_F(SideBarTest, PlacementIsKeptAndACloseHides)
{
    // Written before the window is created, because that is when the stored place is read. Only
    // the position is stored here, not the size.
    registry.WriteInt("GUI", "SbX", 120);
    registry.WriteInt("GUI", "SbY", 30);
    StandInPlayer player;
    auto bar = MakeSideBar(&player);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frameGeometry().topLeft(), QPoint(120, 30));
    bar->move(60, 70);
    // Closing saves the place and hides the window without destroying it; the same object is shown
    // again below.
    QTest::mouseClick(&bar->CloseButton(), Qt::LeftButton, {}, bar->CloseButton().rect().center());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(registry.GetInt("GUI", "SbX", 0), 60);
    EXPECT_EQ(registry.GetInt("GUI", "SbY", 0), 70);

    // 40139: shown again with the pane it can show.
    bar->ShowLastCalls();
    EXPECT_FALSE(bar->isHidden());
    // Last Calls is not available in this fixture, so the request falls back to the recordings, as
    // in the pane table above.
    EXPECT_EQ(bar->GetCurrentPane(), kPaneRecordings);
    // Returns as soon as the window is fully opaque; the 20 seconds are only the limit for a slow
    // machine.
    EXPECT_TRUE(platform::PumpFor(20s, [&] { return bar->windowOpacity() == 1.0; })) << "it fades in";
    // And restored when minimised.
    bar->showMinimized();
    bar->ShowLastCalls();
    EXPECT_FALSE(bar->isMinimized());
}

// Explore hands the recordings folder to the desktop's opener; when nothing
// opens it (no opener, or one ending with a complaint) the red box says so.
TEST_F(SideBarTest, ExploreThatOpensNothingSaysSo)
{
    StandInPlayer player;
    auto bar = MakeSideBar(&player);
    ASSERT_TRUE(bar);
    bar->Recordings().SetMenuRunner(
        [](const std::vector<CRecordingsDlg::MenuItem>&, const QRect&) { return CRecordingsDlg::kMenuExplore; });
    // The empty value stands for a desktop without an opener, 3 for an opener that runs and ends
    // with that exit status. Both must lead to the same message.
    for (const std::optional<int> exitStatus : {std::optional<int>(), std::optional<int>(3)}) {
        SCOPED_TRACE(exitStatus.value_or(-1));
        const testsupport::FakeDesktopOpener opener(exitStatus);
        auto answered = std::make_shared<bool>(false);
        std::string text;
        // Set up before the click, because a modal box can hold the click until somebody answers
        // it.
        testsupport::AnswerNextMessageBox(IDOK, answered, &text);
        ClickRow(*bar, 0, Qt::RightButton);
        ASSERT_TRUE(platform::PumpFor(std::chrono::seconds(30), [&] { return *answered; })) << "Explore said nothing";
        // The message has to name the folder as well, so that the operator can find it by hand.
        EXPECT_NE(text.find("Nothing was opened"), std::string::npos) << text;
        EXPECT_NE(text.find(recordings.string()), std::string::npos) << text;
        // Only an opener that ran can have noted a path, and it must have been given the
        // recordings folder once.
        if (exitStatus)
            EXPECT_EQ(opener.Opened(), std::vector<std::string>{recordings.string()});
    }
}

TEST_F(SideBarTest, TheViewButtonSwitchesBetweenBothPanes)
{
    QWidget lastCalls;
    lastCalls.setStyleSheet(QStringLiteral("background: #3A3A3A;"));
    int reloads = 0;
    StandInPlayer player;
    // Built by hand and not with MakeSideBar, because the Last Calls pane has to be handed over
    // before Create and both panes are available here.
    auto bar = std::make_unique<CSideBarDlg>(gui, &registry);
    bar->SetLastCallsPane(&lastCalls, [&] { ++reloads; });
    bar->SetAvailability({true, true});
    bar->Recordings().SetComputerName("PC7");
    bar->Recordings().SetSource(recordings, &player);
    ASSERT_TRUE(bar->Create(CSideBarDlg::kTemplateId, nullptr));
    bar->show();
    // With both panes available the window comes up on Last Calls, whereas ResolvePane picks the
    // recordings for a request of kPaneNone without a current pane. Showing the pane calls its
    // reload function once.
    EXPECT_EQ(bar->GetCurrentPane(), kPaneLastCalls);
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(bar->ViewButton().isHidden());
    // The button carries the name of the pane now shown, not of the one a click leads to.
    EXPECT_EQ(bar->ViewButton().GetWindowText(), "LAST CALLS");
    QTest::mouseClick(&bar->ViewButton(), Qt::LeftButton, {}, bar->ViewButton().rect().center());
    EXPECT_EQ(bar->GetCurrentPane(), kPaneRecordings);
    EXPECT_TRUE(lastCalls.isHidden());
    EXPECT_EQ(bar->ViewButton().GetWindowText(), "RECORDINGS");
    Screenshot(*bar, "side_bar_both_panes.png");
    // Destroys the side bar while the pane still lives. The pane is a local variable, so the bar
    // must release it first: Qt deletes the children of a widget with it, and this one was never
    // allocated with new.
    bar.reset();
    EXPECT_EQ(lastCalls.parent(), nullptr);
}

} // namespace
