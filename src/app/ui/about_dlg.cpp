/*
 * Fills and shows the about box: the web and mail rows are label controls, while the address and
 * version texts are painted straight onto the dialog. FillAboutProgramTexts has to run before
 * OnInitDialog, because the link texts and targets are handed to the labels there. The painted
 * texts are read from the dialog's fields again on each paint.
 */
#include "app/ui/about_dlg.h"

#include "app/ui/desktop_open.h"
#include "platform/format.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/draw_text.h"
#include "platform/gui/gdi_font.h"
#include "platform/ini_file.h"
#include "platform/utf.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int kLinkFontSize = 14;
constexpr int kTextWeight = 600;
constexpr std::size_t kMaxReleaseLength = 20;
constexpr std::uint8_t OUT_CHARACTER_PRECIS = 2;
constexpr std::uint8_t CLIP_STROKE_PRECIS = 2;

// The program's own version, 2.420.
std::string DefaultRelease()
{
    return platform::Format("%d.%d%d%d", 2, 4, 2, 0);
}

QFont AboutTextFont(int dpiY)
{
    platform::gui::LogFont record;
    // A negative height asks for the character height rather than the cell height. It scales from
    // 14 pixels at 96 dpi, so 144 dpi gives -21.
    record.lfHeight = MulDiv(-14, dpiY, 96);
    record.lfWeight = kTextWeight;
    record.lfCharSet = platform::gui::ANSI_CHARSET;
    record.lfOutPrecision = OUT_CHARACTER_PRECIS;
    record.lfClipPrecision = CLIP_STROKE_PRECIS;
    record.lfFaceName = "Arial";
    return platform::gui::FontFromLogFont(record);
}

} // namespace

CAboutDlg::CAboutDlg(CLabel::LinkOpener openLink) : CBDialog(kAboutTemplate, nullptr)
{
    // By default the desktop opens the links; when nothing opens one, the
    // program's own red box with its title says so, as for its other files.
    if (!openLink)
        openLink = [this](const std::string& target) {
            OpenLinkWithDesktop(target, this);
        };
    // The web label gets a copy and the mail label takes the original; moving first would leave
    // the web label with an emptied opener.
    m_webLabel.SetLinkOpener(openLink);
    m_mailLabel.SetLinkOpener(std::move(openLink));
    BindControl(IDC_ABOUT_WEB_LINK, &m_webLabel);
    BindControl(IDC_ABOUT_MAIL_LINK, &m_mailLabel);
}

bool CAboutDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    SetUpLink(m_webLabel, webText, webLink);
    SetUpLink(m_mailLabel, mailText, mailLink);
    // Without a mail target the row would be a link to nothing, so it is hidden; the web row has
    // no such case.
    if (mailLink.empty())
        m_mailLabel.hide();
    return true;
}

void CAboutDlg::SetUpLink(CLabel& label, const std::string& text, const std::string& target)
{
    CDpiScaler dpi = ScreenDpi();
    label.SetFontName("Arial");
    label.SetFontSize(kLinkFontSize, &dpi);
    label.SetText(text);
    label.SetTextColor(platform::gui::RGB(0, 0, 0));
    label.SetBkColor(platform::gui::RGB(0, 0, 0), true);
    label.SetFontBold(true);
    label.SetFontUnderline(true);
    label.SetLink(true, target);
    label.SetLinkCursor(701);
    // The template's link rows are centred statics.
    label.setAlignment(Qt::AlignCenter);
}

std::string CAboutDlg::NoticeLine() const
{
    return "Copyright \xC2\xA9 " + yearText + ". All rights reserved.";
}

// The first filled field picks the layout: versionsText replaces the software lines altogether,
// and unitSoftwareLabel adds a second line below the PC one. A versionsText that ends in a line
// feed, as FillAboutProgramTexts leaves it, gets a blank line before the notice, since another
// line feed is added here.
std::string CAboutDlg::ComposeVersionBlock() const
{
    const std::string heading = titleLine + " " + releaseText + "\n\n\n";
    if (!versionsText.empty())
        return heading + versionsText + "\n" + NoticeLine();
    const std::string pcLine = pcSoftwareLabel + " Version " + pcSoftwareVersion;
    if (!unitSoftwareLabel.empty())
        return heading + pcLine + "\n" + unitSoftwareLabel + " Version " + unitSoftwareVersion + "\n\n" + NoticeLine();
    return pcLine + "\n\n" + NoticeLine();
}

QRect CAboutDlg::FrameRect(int id, const QRect& fallback) const
{
    const QWidget* frame = GetDlgItem(id);
    // The geometry is in the parent's coordinates, which are the painter's own as long as the
    // frame is a direct child of the dialog.
    return frame ? frame->geometry() : fallback;
}

void CAboutDlg::paintEvent(QPaintEvent* event)
{
    // The base class paints first so that the texts land on top of its output.
    CBDialog::paintEvent(event);
    QPainter painter(this);
    painter.setFont(AboutTextFont(ScreenDpi().DpiY()));
    painter.setPen(Qt::black);
    QRect address = FrameRect(IDC_ABOUT_ADDRESS_FRAME, rect());
    DrawText(painter, addressBlock, address, DT_CENTER | DT_WORDBREAK);
    // Falls back in two steps: a missing version frame uses the address frame, and without that
    // the whole dialog area.
    QRect versions = FrameRect(IDC_ABOUT_VERSION_FRAME, FrameRect(IDC_ABOUT_ADDRESS_FRAME, rect()));
    DrawText(painter, ComposeVersionBlock(), versions, DT_CENTER | DT_WORDBREAK);
}

std::string ReadReleaseText(const std::filesystem::path& programFolder)
{
    const std::string release =
        platform::GetProfileString(programFolder / "version.ini", "Version", "Release", DefaultRelease());
    // The limit counts UTF-16 units but the cut is made in UTF-8 bytes, so the helper turns one
    // into the other without splitting a character.
    return release.substr(0, platform::Utf8PrefixForUtf16Units(release, kMaxReleaseLength));
}

void FillAboutProgramTexts(CAboutDlg& about, const std::filesystem::path& programFolder)
{
    about.titleLine = platform::Format("617205: ROVAN %s Riredovo Version", "QX4");
    about.releaseText = ReadReleaseText(programFolder);
    about.pcSoftwareLabel = "PC Software";
    about.pcSoftwareVersion = DefaultRelease();
    // Needs pcSoftwareLabel and releaseText set above. The line shows the release from
    // version.ini, not pcSoftwareVersion, which ComposeVersionBlock reads only while versionsText
    // is empty.
    about.versionsText = platform::Format("%s Version %s\n", about.pcSoftwareLabel, about.releaseText);
    about.yearText = "2018";
    // The hex escape in the city name ends by itself because "n" is no hex digit; a letter from a
    // to f there would be taken into it.
    about.addressBlock = "Rovan Studio Systems GmbH\nAm Sendeturm 12\n80339 M\xC3\xBCnchen\nGermany\n"
                         "Hotline: +49 89 5550 1270\nFax: +49 89 5550 1279";
    about.webLink = "https://www.rovan-studio.example";
    about.webText = "Internet: www.rovan-studio.example";
    about.mailLink = "mailto:support@rovan-studio.example";
    about.mailText = "E-Mail: support@rovan-studio.example";
}
