/*
 * Checks the About box from its texts to its links. FillAboutProgramTexts puts the texts into
 * public members of the dialog, taking the release from version.ini in the given folder, and
 * Create then builds the window from them; the tests adjust members between the two calls. Clicks
 * go to an injected opener, or to a fake desktop opener whose failure must bring up a message box.
 * The last test saves a picture of the whole box.
 */
#include "app/ui/about_dlg.h"

#include "app/application.h"
#include "app/ui/rtf_message_box.h"
#include "app/ui/vex_tcx_msg_box.h"
#include "platform/window.h"
#include "support/fake_desktop_opener.h"
#include "support/temp_dir.h"
#include "window_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <vector>

namespace {

class AboutBox : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no dialog is created without
    // its template.
    void SetUp() override { ASSERT_TRUE(m_resources.IsLoaded()) << m_resources.ErrorText(); }

    // The temporary stream truncates the old file and closes at the end of the statement, so the
    // next read sees the complete new content.
    void WriteVersionIni(const std::string& content) { std::ofstream(m_folder.Path() / "version.ini") << content; }

    windowtest::LanguageResources m_resources;
    testsupport::TempDir m_folder;
};

TEST_F(AboutBox, ReleaseComesFromVersionIni)
{
    EXPECT_EQ(ReadReleaseText(m_folder.Path()), "2.420") << "no file";
    // The key is found in lower case too, and the blanks around the equals sign are dropped while
    // the one inside the value stays.
    WriteVersionIni("[Version]\nrelease = 2.512 beta\n");
    EXPECT_EQ(ReadReleaseText(m_folder.Path()), "2.512 beta");
    // 25 digits, of which the last five are cut.
    WriteVersionIni("[Version]\nRelease=0123456789012345678901234\n");
    EXPECT_EQ(ReadReleaseText(m_folder.Path()), "01234567890123456789") << "at most 20 characters";
    WriteVersionIni("[Other]\nRelease=9.9\n");
    EXPECT_EQ(ReadReleaseText(m_folder.Path()), "2.420") << "no such section";
}

TEST_F(AboutBox, VersionBlockVariants)
{
    CAboutDlg about;
    WriteVersionIni("[Version]\nRelease=2.431\n");
    FillAboutProgramTexts(about, m_folder.Path());
    EXPECT_EQ(about.titleLine, "617205: ROVAN QX4 Riredovo Version");
    EXPECT_EQ(about.releaseText, "2.431");
    // Stays at 2.420 although the file says 2.431: this member does not follow version.ini.
    EXPECT_EQ(about.pcSoftwareVersion, "2.420");
    const std::string notice = about.NoticeLine();
    EXPECT_NE(notice.find("2018"), std::string::npos);

    // versionsText already holds the PC software line with the release from the file, so the added
    // line comes second.
    about.versionsText += "Firmware Version 3.017\n";
    EXPECT_EQ(about.ComposeVersionBlock(), "617205: ROVAN QX4 Riredovo Version 2.431\n\n\n"
                                           "PC Software Version 2.431\nFirmware Version 3.017\n\n" +
                                               notice);

    // With versionsText empty the lines are built from the single members instead, which is why
    // the PC software version falls back from 2.431 to 2.420.
    about.versionsText.clear();
    about.unitSoftwareLabel = "Boot software";
    about.unitSoftwareVersion = "1.004";
    EXPECT_EQ(about.ComposeVersionBlock(), "617205: ROVAN QX4 Riredovo Version 2.431\n\n\n"
                                           "PC Software Version 2.420\nBoot software Version 1.004\n\n" +
                                               notice);

    // Without a unit label the title line goes as well as the unit's own line.
    about.unitSoftwareLabel.clear();
    EXPECT_EQ(about.ComposeVersionBlock(), "PC Software Version 2.420\n\n" + notice);
}

TEST_F(AboutBox, LinkRowsOpenTheirTargets)
{
    // Captures what the links open instead of starting a browser or mailer.
    std::vector<std::string> opened;
    CAboutDlg about([&opened](const std::string& target) { opened.push_back(target); });
    FillAboutProgramTexts(about, m_folder.Path());
    ASSERT_TRUE(about.Create(kAboutTemplate));
    CLabel& web = about.WebLabel();
    EXPECT_EQ(about.GetDlgItem(IDC_ABOUT_WEB_LINK), &web);
    EXPECT_EQ(web.text().toStdString(), about.webText);
    EXPECT_TRUE(web.IsLink());
    EXPECT_TRUE(web.IsTransparent());
    EXPECT_EQ(web.GetLogFont().lfFaceName, "Arial");
    EXPECT_EQ(web.GetLogFont().lfWeight, 700);
    EXPECT_TRUE(web.GetLogFont().lfUnderline);
    // isHidden asks whether the label itself was hidden. isVisible would be false here in any
    // case, since the dialog is never shown.
    EXPECT_FALSE(about.MailLabel().isHidden());

    // The events are sent straight to the labels, which works without a shown window. The release
    // carries NoButton because Qt reports the buttons still held after the event.
    for (CLabel* label : {&web, &about.MailLabel()}) {
        const QPointF inside(label->width() / 2.0, label->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, inside, inside, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, inside, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &release);
    }
    // Compares the whole list, so a link opened twice or in the wrong order fails too.
    EXPECT_EQ(opened, (std::vector<std::string>{about.webLink, about.mailLink}));

    CAboutDlg withoutMail;
    FillAboutProgramTexts(withoutMail, m_folder.Path());
    // Must come before Create, where the mail row's visibility is settled.
    withoutMail.mailLink.clear();
    ASSERT_TRUE(withoutMail.Create(kAboutTemplate));
    EXPECT_TRUE(withoutMail.MailLabel().isHidden());
}

// A link of the About box that nothing opens (no opener, or one that ends
// with a complaint) is said as the program's other files are: in its red box
// under the program's title, naming the link. Screenshot: about_link_opens_nothing.png.
TEST_F(AboutBox, ALinkThatOpensNothingIsSaidInTheProgramsRedBox)
{
    for (const std::optional<int> exitStatus : {std::optional<int>(), std::optional<int>(3)}) {
        SCOPED_TRACE(exitStatus.value_or(-1));
        // Has to outlive the click below, since it stands in for the desktop's opener until the
        // end of the pass.
        const testsupport::FakeDesktopOpener opener(exitStatus);
        CAboutDlg about;
        FillAboutProgramTexts(about, m_folder.Path());
        ASSERT_TRUE(about.Create(kAboutTemplate));
        about.show();
        bool seen = false;
        bool red = false;
        QString title;
        std::string text;
        // Declared after the variables its handler writes to, so it is destroyed, and its
        // connection with it, before they are. The timer keeps firing while a modal box runs its
        // own event loop, which is how the box can be read and closed from here.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Any box is read and closed, so that another kind fails the test, not hangs it.
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A box that is not yet visible is left for a later tick, and seen keeps a closing box
            // from being read twice.
            if (box == nullptr || !box->isVisible() || seen)
                return;
            seen = true;
            title = box->windowTitle();
            // A box of another class leaves red false, which fails the check after the wait.
            if (auto* styled = dynamic_cast<CVexTcxMsgBox*>(box)) {
                red = styled->DialogBackColour() == kErrorBackColour;
                EXPECT_TRUE(box->grab().save(
                    QString::fromStdString(windowtest::ScreenshotPath("about_link_opens_nothing.png"))));
            }
            // The message may sit in plain labels or in a rich text view, so the text of both is
            // collected.
            for (const QLabel* label : box->findChildren<QLabel*>())
                text += label->text().toStdString();
            for (const QTextEdit* view : box->findChildren<QTextEdit*>())
                text += view->toPlainText().toStdString();
            box->done(1);
        });
        poll.start(10);
        CLabel& web = about.WebLabel();
        QTest::mouseClick(&web, Qt::LeftButton, {}, web.rect().center());
        // The box need not appear before mouseClick returns, so events are pumped until the poll
        // has seen it. The bound turns a silent failure into a message.
        ASSERT_TRUE(platform::PumpFor(std::chrono::seconds(30), [&] { return seen; })) << "the click said nothing";
        EXPECT_TRUE(red);
        EXPECT_EQ(title.toStdString(), kProductTitle);
        EXPECT_NE(text.find("Nothing was opened"), std::string::npos) << text;
        EXPECT_NE(text.find(about.webLink), std::string::npos) << text;
        // Without an opener there is no call to compare.
        if (exitStatus)
            EXPECT_EQ(opener.Opened(), std::vector<std::string>{about.webLink});
    }
}

TEST_F(AboutBox, Screenshot)
{
    CAboutDlg about;
    FillAboutProgramTexts(about, m_folder.Path());
    about.versionsText += "Firmware Version 3.017\n";
    ASSERT_TRUE(about.Create(kAboutTemplate));
    // Zero means the bitmap was loaded.
    ASSERT_EQ(about.SetBackgroundBitmap(kAboutBackgroundBitmap, false), 0);
    about.SetBackgroundMode(2);
    about.show();
    const QImage shot = about.grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(windowtest::ScreenshotPath("about_box.png"))));
    about.hide();
}

} // namespace
