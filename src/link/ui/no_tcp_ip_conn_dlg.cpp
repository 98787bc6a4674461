/*
 * Shows a text and a "Connect" button on a panel laid over a parent widget. The text may be set
 * before the window exists: SetText keeps it in m_pendingText and OnInitDialog puts it in the
 * label; once there is a window, setting the text also shows it.
 */
#include "link/ui/no_tcp_ip_conn_dlg.h"

#include "app/ui/current_resources.h"
#include "app/ui/rtf_message_box.h"
#include "controls/buttons/vex_button.h"
#include "platform/format.h"

#include <QLabel>

namespace {

constexpr platform::gui::COLORREF kPanel = 0x1E1E1E;
constexpr platform::gui::COLORREF kButtonText = 0x000000;
constexpr const char* kTextStyle = "QLabel { color: #F0F0F0; background: transparent; }";

} // namespace

CNoTcpIpConnDlg::CNoTcpIpConnDlg(std::function<void()> connect)
    : CBDialog(kTemplateId, nullptr), m_onConnect(std::move(connect))
{
}

CNoTcpIpConnDlg::~CNoTcpIpConnDlg() = default;

// OnInitDialog uses both controls without a null check, so they are made and bound before Create.
// On the first call the pointers are null and the deletes do nothing.
bool CNoTcpIpConnDlg::CreateModeless(QWidget* parent, unsigned templateId)
{
    if (HasHandle())
        hide();
    delete m_text;
    delete m_connect;
    m_text = new QLabel(this);
    m_connect = new CVexButton(this);
    BindControl(kTextId, m_text);
    BindControl(IDOK, m_connect);
    if (!Create(templateId, parent))
        return false;
    // A child of the tile, drawn with it.
    setWindowFlags(Qt::Widget);
    setParent(parent);
    // Starts hidden even when a text is waiting; SetText or Show(true) brings it up.
    hide();
    return true;
}

bool CNoTcpIpConnDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    SetBackgroundColor(kPanel, 0x0A, 15);
    m_text->setStyleSheet(QString::fromLatin1(kTextStyle));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    font.setBold(true);
    m_text->setFont(font);
    // The size the button has now is put back after the images and caption are set, so these
    // cannot alter the layout.
    const QSize size = m_connect->size();
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    m_connect->LoadImageStrip(resources.Bitmap(kMessageButtonImageId), resources.Bitmap(kMessageButtonMaskId),
                              kMessageButtonCellWidth, kMessageButtonCellHeight, kPanel);
    m_connect->SetImageIndices(0, 1, 1, 5, 10, -1);
    m_connect->SetCaptionFont(-13, 700, -11, 700, "Tahoma", kButtonText, 1);
    m_connect->SetCaptionText("Connect");
    m_connect->resize(size);
    if (!m_pendingText.empty())
        m_text->setText(QString::fromStdString(m_pendingText));
    return true;
}

void CNoTcpIpConnDlg::SetConnectionText(const std::string& addressAndPort)
{
    SetText(platform::Format(kTextFormat, addressAndPort));
}

void CNoTcpIpConnDlg::SetSerialPortText(const std::string& port)
{
    SetText(platform::Format(kSerialTextFormat, port));
}

void CNoTcpIpConnDlg::SetText(const std::string& text)
{
    m_pendingText = text;
    if (!HasHandle())
        return;
    m_text->setText(QString::fromStdString(m_pendingText));
    Show(true);
}

void CNoTcpIpConnDlg::Show(bool visible)
{
    if (!HasHandle())
        return;
    setVisible(visible);
    if (visible)
        raise();
}

std::string CNoTcpIpConnDlg::Text() const
{
    return m_text != nullptr ? m_text->text().toStdString() : m_pendingText;
}

// Does not call the base class, so the dialog is not ended and can be shown again. Hiding comes
// first: if the callback sets a new text, that shows the window, and a later hide would undo it.
void CNoTcpIpConnDlg::OnOK()
{
    Show(false);
    if (m_onConnect)
        m_onConnect();
}
