// The pop-up message history of a unit.
#include "ui/operator/pop_up_message_manager_dlg.h"

#include "app/ui/current_resources.h"
#include "app/ui/rtf_message_box.h"
#include "controls/buttons/vex_button.h"

#include <QHeaderView>
#include <QString>
#include <QTreeWidget>

#include <ctime>

namespace {

// The console's dark panel and the list in it.
constexpr platform::gui::COLORREF kPanelColour = 0x2D2D2D;
const char* const kListStyle = "QTreeWidget { background: #1E1E1E; alternate-background-color: #262626;"
                               " color: #E8E8E8; gridline-color: #424242; border: 1px solid #5A5A5A;"
                               " selection-background-color: #0A5AA0; selection-color: #FFFFFF; }"
                               "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                               " stop:0 #5A5A5A, stop:1 #3A3A3A); color: #FFFFFF; padding: 3px 6px;"
                               " border: 0px; border-right: 1px solid #2D2D2D; border-bottom: 1px solid #1E1E1E;"
                               " font-weight: bold; }"
                               "QTreeWidget::item { padding: 2px 0px; border-bottom: 1px solid #333333; }";

// "%c" of the local time: the date and time in the locale's form.
std::string FormatTimestamp(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[128] = {};
    std::strftime(text, sizeof text, "%c", &local);
    return text;
}

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CPopUpMessageManagerDlg::CPopUpMessageManagerDlg(QWidget* parent, MessageBoxRunner runner)
    : CBDialog(kTemplateId, nullptr), m_list(new QTreeWidget(this)), m_close(new CVexButton(this)),
      m_runner(std::move(runner))
{
    // Without owner: the history stays where the operator put it, apart from the windows.
    (void)parent;
    BindControl(kListId, m_list);
    BindControl(IDCANCEL, m_close);
    Create(kTemplateId, nullptr);
    hide();
}

CPopUpMessageManagerDlg::~CPopUpMessageManagerDlg() = default;

void CPopUpMessageManagerDlg::Show()
{
    show();
    raise();
    activateWindow();
}

int CPopUpMessageManagerDlg::AddMessage(std::string_view text, std::string_view caption, unsigned boxType)
{
    UnitMessage message;
    message.text = std::string(text);
    message.caption = caption.empty() ? std::string(" ") : std::string(caption);
    message.boxType = boxType;
    const Entry& entry = Record(message);
    if (HasHandle())
        AppendRow(entry);
    return DefaultAnswer(boxType);
}

int CPopUpMessageManagerDlg::ShowMessageWithCaption(std::string_view text, std::string_view caption, unsigned boxType,
                                                    QWidget* parent, std::uint32_t textColour, std::uint32_t backColour)
{
    const int answer = AddMessage(text, caption, boxType);
    if (ArePopUpsSuppressed())
        return answer;
    UnitMessage message;
    message.text = std::string(text);
    message.caption = std::string(caption);
    message.boxType = boxType;
    message.textColour = textColour;
    message.backgroundColour = backColour;
    return PopUp(message, parent);
}

int CPopUpMessageManagerDlg::ShowMessage(std::string_view text, unsigned boxType, QWidget* parent,
                                         std::uint32_t textColour, std::uint32_t backColour)
{
    return ShowMessageWithCaption(text, {}, boxType, parent, textColour, backColour);
}

int CPopUpMessageManagerDlg::ShowMessage(const UnitMessage& message)
{
    return ShowMessageWithCaption(message.text, message.caption, message.boxType, nullptr, message.textColour,
                                  message.backgroundColour);
}

bool CPopUpMessageManagerDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    SetBackgroundColor(kPanelColour);

    m_list->setStyleSheet(QString::fromLatin1(kListStyle));
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows); // full-row selection
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformRowHeights(false);
    m_list->setWordWrap(true);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Timestamp"), QStringLiteral("Caption"), QStringLiteral("Message")});
    m_list->header()->setStretchLastSection(true);
    const int width = m_list->width();
    m_list->setColumnWidth(0, width / 6 - 4);
    m_list->setColumnWidth(1, width / 6 - 4);
    m_list->setColumnWidth(2, width / 6 * 4 - 4);

    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    const QSize size = m_close->size();
    m_close->LoadImageStrip(resources.Bitmap(kMessageButtonImageId), resources.Bitmap(kMessageButtonMaskId),
                            kMessageButtonCellWidth, kMessageButtonCellHeight, kPanelColour);
    m_close->SetImageIndices(0, 1, 1, 5, 10, -1);
    m_close->SetCaptionFont(-13, 900, -11, 700, "Tahoma", kMessageButtonTextColour, 1);
    m_close->SetCaptionText("Close");
    m_close->resize(size);

    // Messages recorded before the window existed.
    for (const Entry& entry : GetEntries())
        AppendRow(entry);
    return true;
}

void CPopUpMessageManagerDlg::OnOK()
{
    hide();
}

void CPopUpMessageManagerDlg::OnCancel()
{
    hide();
}

int CPopUpMessageManagerDlg::PopUp(const UnitMessage& message, QWidget* parent)
{
    if (m_runner)
        return m_runner(message, parent);
    const std::optional<std::string_view> caption =
        message.caption.empty() ? std::nullopt : std::optional<std::string_view>(message.caption);
    return RtfMessageBox(message.text, caption, message.boxType, parent, message.textColour, message.backgroundColour,
                         "Tahoma");
}

void CPopUpMessageManagerDlg::AppendRow(const Entry& entry)
{
    auto* const row = new QTreeWidgetItem(m_list);
    row->setText(0, ToQString(FormatTimestamp(entry.time)));
    row->setText(1, ToQString(entry.caption.empty() ? std::string(" ") : entry.caption));
    row->setText(2, ToQString(entry.text));
    row->setData(0, Qt::UserRole, m_rowCount);
    ++m_rowCount;
}
