// The "PRETALK Streaming" page of the Local Settings sheet as the operator uses
// it: without a streaming client (as always in this program) the device lists
// are empty and the test boxes change nothing outside the page, while OK stores
// the folder, the switches and the editor; with a loaded client the page lists
// its devices and switches its test signals; on a shared settings store a user
// who is no administrator finds the page disabled.
// Screenshot: screenshots/pretalk_streaming_page.png.
#include "service/ui/pp_audio_streaming_client.h"

#include "app/profile_storage.h"
#include "app/ui/dialog_ids.h"
#include "app/ui/local_settings_sheet.h"
#include "platform/gui/dialog_controls.h"
#include "scripted_streaming_control.h"
#include "service/streaming_client.h"
#include "support/temp_dir.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::kMic;
using testsupport::NotingControl;

// Opens the settings sheet on a store in a temporary folder and checks the streaming page through
// its controls. Open builds the sheet around a page for the given client, or for none, and brings
// that page to the front. Controls are looked up by id; a missing one is reported and comes back
// as null, which the click and typing helpers refuse. Values reach the store when the sheet's OK
// button is clicked, so the stored settings are read only after that. Store mode and administrator
// check have to be set before Open. With a client, a scripted control notes each call as text, and
// the test compares these notes.
QWidget* Item(QWidget& page, int id)
{
    QWidget* control = platform::gui::FindControl(page, id);
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// Clicks 6 pixels from the left edge at half height, where the box itself is drawn. The widget can
// be wider than its label, and a click in the empty part would not toggle it. The assertion leaves
// only this helper, so the calling test goes on after a failure.
void Tick(QWidget* box)
{
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Selects the existing text first, so that the typed text replaces a default such as the
// recordings folder.
void TypeInto(QWidget* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

class StreamingPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(resources.IsLoaded()) << resources.ErrorText();
        // The location has to be set before Load, so that the settings come from the fixture's own
        // folder and not from those of the user running the tests.
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
    }
    // The sheet with the page made for `client`, opened on the page.
    CppAudioStreamingClient& Open(streaming::CAudioStreamingClient* client)
    {
        LocalSettingsForeignPages pages;
        pages.streaming = [this, client] {
            std::unique_ptr<CPropertyPage> page = std::make_unique<CppAudioStreamingClient>(&store, client);
            return page;
        };
        sheet = std::make_unique<CpsLocalSettings>("Local Settings", nullptr, 0, pages);
        EXPECT_TRUE(sheet->Create());
        sheet->show();
        auto* page = dynamic_cast<CppAudioStreamingClient*>(sheet->StreamingPage());
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(sheet->SetActivePage(page));
        return *page;
    }
    // Goes through the sheet's real button, so the page stores its values the same way as for an
    // operator.
    void Ok() { QTest::mouseClick(dynamic_cast<QAbstractButton*>(sheet->GetDlgItem(IDOK)), Qt::LeftButton); }

    windowtest::LanguageResources resources;
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    // Declared last and so destroyed first: its page holds the address of the store above.
    std::unique_ptr<CpsLocalSettings> sheet;
};

TEST_F(StreamingPageTest, WithoutAClientTheSettingsAreStoredAndNothingElseChanges)
{
    CppAudioStreamingClient& page = Open(nullptr);
    EXPECT_EQ(sheet->GetTabControl()->tabText(sheet->GetPageIndex(&page)).toStdString(), "PRETALK Streaming");
    auto* path = dynamic_cast<QLineEdit*>(Item(page, CppAudioStreamingClient::kRecordingPathId));
    ASSERT_NE(path, nullptr);
    // Only the end is compared, because the folder in front of it can differ between machines.
    EXPECT_TRUE(path->text().endsWith("Recordings")) << "a folder never stored shows the default";
    EXPECT_EQ(dynamic_cast<QAbstractButton*>(Item(page, CppAudioStreamingClient::kTestToUnitId))->text().toStdString(),
              "Stream test signal to ROVAN QX4");
    EXPECT_EQ(dynamic_cast<QComboBox*>(Item(page, CppAudioStreamingClient::kCaptureListId))->count(), 0);
    EXPECT_EQ(dynamic_cast<QComboBox*>(Item(page, CppAudioStreamingClient::kOutputListId))->count(), 0);
    EXPECT_TRUE(page.isEnabled());

    // There is no client to receive a test signal, so this tick must have no effect on the saving
    // checked below.
    Tick(Item(page, CppAudioStreamingClient::kTestToUnitId));
    TypeInto(path, "/srv/recordings");
    Tick(Item(page, CppAudioStreamingClient::kStereoId));
    Tick(Item(page, CppAudioStreamingClient::kAutoStartId));
    TypeInto(Item(page, CppAudioStreamingClient::kEditorPathId), "/usr/bin/audacity");
    EXPECT_TRUE(page.grab().save(QString::fromStdString(windowtest::ScreenshotPath("pretalk_streaming_page.png"))));
    Ok();
    // The fallback values here and below ("" and -1) differ from the expected ones, so a key that
    // was never written fails the check.
    EXPECT_EQ(store.GetString("AudioStreaming", "RecPath", ""), "/srv/recordings");
    EXPECT_EQ(store.GetInt("AudioStreaming", "ScRecordMode", -1), 1);
    EXPECT_EQ(store.GetInt("AudioStreaming", "AutoStartRecording", -1), 1);
    EXPECT_EQ(store.GetString("AudioStreaming", "ExtWaveEditorPath", ""), "/usr/bin/audacity");
    Guid none;
    // GetGuid reports whether a value was stored. With empty device lists nothing can be chosen,
    // so no key may appear.
    EXPECT_FALSE(store.GetGuid("AudioStreaming", "CaptureDevice", none)) << "no device chosen";
}

TEST_F(StreamingPageTest, WithALoadedClientThePageListsItsDevicesAndSwitchesItsTestSignals)
{
    std::vector<std::string> calls;
    streaming::CAudioStreamingClient client(std::make_unique<NotingControl>(calls), 0, std::nullopt, std::nullopt);
    // Constructing the client may already leave notes. Clearing them makes the first entry below
    // the first call caused by opening the page.
    calls.clear();
    CppAudioStreamingClient& page = Open(&client);
    auto* capture = dynamic_cast<QComboBox*>(Item(page, CppAudioStreamingClient::kCaptureListId));
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->count(), 2);
    EXPECT_EQ(capture->itemText(1).toStdString(), "Studio Mic");
    EXPECT_EQ(calls.front(), "6") << "the client hears that its settings page opened";

    capture->setFocus();
    // Moves the selection by keyboard as an operator would; the client is expected to hold kMic
    // after the box is ticked.
    QTest::keyClick(capture, Qt::Key_Down);
    Tick(Item(page, CppAudioStreamingClient::kTestOnOutputId));
    EXPECT_TRUE(client.TestFlag(1));
    EXPECT_EQ(client.CaptureDevice(), kMic) << "the chosen device went to the client";
    // Checks the last note rather than the number of notes, so other calls may come before the one
    // that switches the signal.
    EXPECT_EQ(calls.back(), "15:1,1");

    Ok();
    // OK has to do both: switch off the signal that was just turned on, and still keep the chosen
    // device in the store.
    EXPECT_FALSE(client.TestFlag(1)) << "leaving the page switches the test signals off";
    Guid stored;
    EXPECT_TRUE(store.GetGuid("AudioStreaming", "CaptureDevice", stored));
    EXPECT_EQ(stored, kMic);
}

TEST_F(StreamingPageTest, ASharedStoreDisablesThePageForAUserWhoIsNoAdministrator)
{
    // Mode and check are set before the page exists, since it is examined straight after opening.
    // The first test leaves both alone and finds the page enabled.
    store.mode = 1;
    store.SetAdministratorCheck([] { return false; });
    EXPECT_FALSE(Open(nullptr).isEnabled());
}

} // namespace
