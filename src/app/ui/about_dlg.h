#pragma once
// CAboutDlg: the program's title and versions, the maker's address block and
// two link rows (web site and support e-mail) over a stretched background
// picture. The caller fills the texts before DoModal; FillAboutProgramTexts
// puts in everything the program knows of itself (the unit's versions are
// added by whoever knows the unit).
#include "app/ui/b_dialog.h"
#include "controls/lists/label.h"

#include <filesystem>
#include <string>

inline constexpr unsigned kAboutTemplate = 600;
inline constexpr int kAboutBackgroundBitmap = 148;
inline constexpr int IDC_ABOUT_WEB_LINK = 704;
inline constexpr int IDC_ABOUT_MAIL_LINK = 706;
inline constexpr int IDC_ABOUT_ADDRESS_FRAME = 725;
inline constexpr int IDC_ABOUT_VERSION_FRAME = 727;

class CAboutDlg : public CBDialog {
public:
    // openLink opens the targets of the web and mail rows (empty: the desktop's
    // handler); the creator passes its GUI services' opener.
    explicit CAboutDlg(CLabel::LinkOpener openLink = {});

    // The texts, UTF-8, filled by the caller.
    std::string versionsText;    // "<name> Version <version>\n" lines; empty = use the fields below
    std::string titleLine;       // "617205: ROVAN QX4 Riredovo Version"
    std::string releaseText;     // follows the title after a blank
    std::string pcSoftwareLabel; // used while versionsText is empty
    std::string pcSoftwareVersion;
    std::string unitSoftwareLabel; // "Firmware" or "Boot software"; empty = no unit line
    std::string unitSoftwareVersion;
    std::string yearText;
    std::string addressBlock; // several lines
    std::string webLink;
    std::string webText;
    std::string mailLink; // empty: the mail row is hidden
    std::string mailText;

    // The text of the version frame: title, release, versions and the notice.
    std::string ComposeVersionBlock() const;
    std::string NoticeLine() const;

    CLabel& WebLabel() { return m_webLabel; }
    CLabel& MailLabel() { return m_mailLabel; }

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetUpLink(CLabel& label, const std::string& text, const std::string& target);
    QRect FrameRect(int id, const QRect& fallback) const;

    CLabel m_webLabel;
    CLabel m_mailLabel;
};

// The "Release" of section "Version" in the folder's "version.ini" (at most 20
// characters); "2.420" when the file or the key is missing.
std::string ReadReleaseText(const std::filesystem::path& programFolder);

// Fills the title, release, PC software version, year, address and link rows.
// The versions text gets the PC software's line; callers that know the unit
// append its line ("%s Version %s\n") and may set the unit fields.
void FillAboutProgramTexts(CAboutDlg& about, const std::filesystem::path& programFolder);
