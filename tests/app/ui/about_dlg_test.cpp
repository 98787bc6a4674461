#include "app/ui/about_dlg.h"

#include "support/temp_dir.h"
#include "window_test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_resources.IsLoaded()) << m_resources.ErrorText(); }

    void WriteVersionIni(const std::string& content) { std::ofstream(m_folder.Path() / "version.ini") << content; }

    windowtest::LanguageResources m_resources;
    testsupport::TempDir m_folder;
};

TEST_F(AboutBox, ReleaseComesFromVersionIni)
{
    EXPECT_EQ(ReadReleaseText(m_folder.Path()), "2.420") << "no file";
    WriteVersionIni("[Version]\nrelease = 2.512 beta\n");
    EXPECT_EQ(ReadReleaseText(m_folder.Path()), "2.512 beta");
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
    EXPECT_EQ(about.pcSoftwareVersion, "2.420");
    const std::string notice = about.NoticeLine();
    EXPECT_NE(notice.find("2018"), std::string::npos);

    about.versionsText += "Firmware Version 3.017\n";
    EXPECT_EQ(about.ComposeVersionBlock(), "617205: ROVAN QX4 Riredovo Version 2.431\n\n\n"
                                           "PC Software Version 2.431\nFirmware Version 3.017\n\n" +
                                               notice);

    about.versionsText.clear();
    about.unitSoftwareLabel = "Boot software";
    about.unitSoftwareVersion = "1.004";
    EXPECT_EQ(about.ComposeVersionBlock(), "617205: ROVAN QX4 Riredovo Version 2.431\n\n\n"
                                           "PC Software Version 2.420\nBoot software Version 1.004\n\n" +
                                               notice);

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
    EXPECT_FALSE(about.MailLabel().isHidden());

    for (CLabel* label : {&web, &about.MailLabel()}) {
        const QPointF inside(label->width() / 2.0, label->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, inside, inside, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, inside, inside, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &release);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{about.webLink, about.mailLink}));

    CAboutDlg withoutMail;
    FillAboutProgramTexts(withoutMail, m_folder.Path());
    withoutMail.mailLink.clear();
    ASSERT_TRUE(withoutMail.Create(kAboutTemplate));
    EXPECT_TRUE(withoutMail.MailLabel().isHidden());
}

TEST_F(AboutBox, Screenshot)
{
    CAboutDlg about;
    FillAboutProgramTexts(about, m_folder.Path());
    about.versionsText += "Firmware Version 3.017\n";
    ASSERT_TRUE(about.Create(kAboutTemplate));
    ASSERT_EQ(about.SetBackgroundBitmap(kAboutBackgroundBitmap, false), 0);
    about.SetBackgroundMode(2);
    about.show();
    const QImage shot = about.grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(windowtest::ScreenshotPath("about_box.png"))));
    about.hide();
}

} // namespace
