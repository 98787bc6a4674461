// The pop-up message history of a unit.
#include "ui/operator/pop_up_message_manager_dlg.h"

#include "app/ui/current_resources.h"
#include "app/ui/rtf_message_box.h"
#include "controls/buttons/vex_button.h"

#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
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
                               "QTreeWidget::item { padding: 2px 0px; border-bottom: 1px solid #333333; }"
                               "QTreeWidget::item:selected { background: #0A5AA0; color: #FFFFFF; }";

// "%c" of the local time: the date and time in the locale's form.
std::string FormatTimestamp(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // The reentrant form fills the caller's own structure instead of a buffer shared by the whole
    // process.
    localtime_r(&seconds, &local);
    char text[128] = {};
    std::strftime(text, sizeof text, "%c", &local);
    return text;
}

// The colour of a row's mark for a message without colours: red for stop and
// warning, amber for a question, green otherwise.
std::uint32_t MarkColourOfType(unsigned boxType)
{
    // The mask keeps the icon bits of a message box type and drops the button bits: 0x34, a
    // warning with Yes and No, gives 0x30 and so red.
    switch (boxType & 0xF0) {
    case 0x10:
    case 0x30:
        return 0x0000FF;
    case 0x20:
        return 0x00A5FF;
    default:
        return 0x00D200;
    }
}

// A lit LED in the message box's colour: a round lamp with a highlight.
QIcon MarkIcon(std::uint32_t colourRef)
{
    // A COLORREF holds red in the lowest byte and blue in the third. 0x00A5FF therefore gives red
    // 255, green 165 and blue 0, which is the amber of a question.
    const QColor colour(static_cast<int>(colourRef & 0xFF), static_cast<int>((colourRef >> 8) & 0xFF),
                        static_cast<int>((colourRef >> 16) & 0xFF));
    QPixmap lamp(14, 14);
    // A new pixmap has undefined contents; without the fill the corners around the round lamp
    // could show anything.
    lamp.fill(Qt::transparent);
    QPainter painter(&lamp);
    painter.setRenderHint(QPainter::Antialiasing);
    // The centre lies up and to the left of the lamp's own centre at (7, 7), which makes the
    // bright spot look like a reflection.
    QRadialGradient glow(QPointF(5.5, 5.0), 7.0);
    glow.setColorAt(0.0, colour.lighter(190));
    glow.setColorAt(0.45, colour);
    glow.setColorAt(1.0, colour.darker(220));
    painter.setPen(QPen(QColor(0x10, 0x10, 0x10), 1.0));
    painter.setBrush(glow);
    painter.drawEllipse(QRectF(1.5, 1.5, 11.0, 11.0));
    return QIcon(lamp);
}

QString ToQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CPopUpMessageManagerDlg::CPopUpMessageManagerDlg(QWidget* parent, MessageBoxRunner runner)
    : CBDialog(kTemplateId, nullptr), m_runner(std::move(runner))
{
    // Without owner: the history stays where the operator put it, apart from the windows.
    (void)parent;
}

void CPopUpMessageManagerDlg::CreateWindowOnce()
{
    // Every unit has a history, most are never looked at: the window is built
    // when it is first shown or read, and lists what was recorded before.
    if (HasHandle())
        return;
    // The controls are made and bound before Create because OnInitDialog styles both and fills the
    // list. The dialog is their Qt parent and deletes them with itself.
    m_list = new QTreeWidget(this);
    m_close = new CVexButton(this);
    BindControl(kListId, m_list);
    BindControl(IDCANCEL, m_close);
    Create(kTemplateId, nullptr);
    // GetList also comes through here, and reading the history must not bring the window onto the
    // screen; Show makes it visible itself.
    hide();
}

QTreeWidget& CPopUpMessageManagerDlg::GetList()
{
    // The list exists only once the window is built, so a caller who reads the history first would
    // otherwise get a null pointer dereferenced.
    CreateWindowOnce();
    return *m_list;
}

CPopUpMessageManagerDlg::~CPopUpMessageManagerDlg() = default;

void CPopUpMessageManagerDlg::Show()
{
    CreateWindowOnce();
    show();
    raise();
    activateWindow();
}

int CPopUpMessageManagerDlg::AddMessage(std::string_view text, std::string_view caption, unsigned boxType)
{
    // Records the message without opening a box and returns the default answer for its buttons. As
    // no colours are given, the mark follows the icon type.
    return Add(text, caption, boxType, MarkColourOfType(boxType));
}

int CPopUpMessageManagerDlg::ShowMessageWithCaption(std::string_view text, std::string_view caption, unsigned boxType,
                                                    QWidget* parent, std::uint32_t textColour, std::uint32_t backColour)
{
    // The message is recorded before any box opens, so the history has it even when pop-ups are
    // suppressed. In that case the caller gets the default answer as if the box had been closed
    // with it.
    const int answer = Add(text, caption, boxType, backColour);
    if (ArePopUpsSuppressed())
        return answer;
    UnitMessage message;
    message.text = std::string(text);
    // The caption is passed on as it came, even when empty; the blank that replaces it in Add is
    // for the history only, and PopUp treats an empty one as no caption.
    message.caption = std::string(caption);
    message.boxType = boxType;
    message.textColour = textColour;
    message.backgroundColour = backColour;
    return PopUp(message, parent);
}

int CPopUpMessageManagerDlg::Add(std::string_view text, std::string_view caption, unsigned boxType,
                                 std::uint32_t markColour)
{
    UnitMessage message;
    message.text = std::string(text);
    message.caption = caption.empty() ? std::string(" ") : std::string(caption);
    message.boxType = boxType;
    const Entry& entry = Record(message);
    // The marks run parallel to the entries: OnInitDialog pairs entry k with mark k. A message
    // recorded without its colour would shift the marks of those after it.
    m_marks.push_back(markColour);
    // Without a window the message is only stored, and OnInitDialog adds its row later; with one
    // the row is added at once. Thus each message is listed once.
    if (HasHandle())
        AppendRow(entry, markColour);
    return DefaultAnswer(boxType);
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
    m_list->setIconSize(QSize(14, 14));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Timestamp"), QStringLiteral("Caption"), QStringLiteral("Message")});
    m_list->header()->setStretchLastSection(true);
    // The columns share the width 1 : 1 : 4, less 4 pixels each. A list of 600 pixels gives 96, 96
    // and 396.
    const int width = m_list->width();
    m_list->setColumnWidth(0, width / 6 - 4);
    m_list->setColumnWidth(1, width / 6 - 4);
    m_list->setColumnWidth(2, width / 6 * 4 - 4);

    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    // Kept and put back after the strip is loaded, so the button stays as large as it was laid
    // out.
    const QSize size = m_close->size();
    m_close->LoadImageStrip(resources.Bitmap(kMessageButtonImageId), resources.Bitmap(kMessageButtonMaskId),
                            kMessageButtonCellWidth, kMessageButtonCellHeight, kPanelColour);
    m_close->SetImageIndices(0, 1, 1, 5, 10, -1);
    m_close->SetCaptionFont(-13, 900, -11, 700, "Tahoma", kMessageButtonTextColour, 1);
    m_close->SetCaptionText("Close");
    m_close->resize(size);

    // Messages recorded before the window existed.
    for (std::size_t k = 0; k < GetEntries().size(); ++k)
        AppendRow(GetEntries()[k], m_marks[k]);
    return true;
}

void CPopUpMessageManagerDlg::OnOK()
{
    // Closing only hides the window. The list and its rows stay, new messages are still added to
    // it, and Show brings it back.
    hide();
}

void CPopUpMessageManagerDlg::OnCancel()
{
    hide();
}

int CPopUpMessageManagerDlg::PopUp(const UnitMessage& message, QWidget* parent)
{
    // A runner given to the constructor takes the place of the message box; its result goes back
    // to the caller as the answer.
    if (m_runner)
        return m_runner(message, parent);
    // The view points into the message's own caption, so the message has to live until the box
    // returns, which the reference parameter ensures.
    const std::optional<std::string_view> caption =
        message.caption.empty() ? std::nullopt : std::optional<std::string_view>(message.caption);
    return RtfMessageBox(message.text, caption, message.boxType, parent, message.textColour, message.backgroundColour,
                         "Tahoma");
}

void CPopUpMessageManagerDlg::AppendRow(const Entry& entry, std::uint32_t markColour)
{
    // Creating the item with the list as its parent appends it and makes the list its owner, so it
    // is not deleted here.
    auto* const row = new QTreeWidgetItem(m_list);
    row->setText(0, ToQString(FormatTimestamp(entry.time)));
    row->setIcon(0, MarkIcon(markColour));
    row->setText(1, ToQString(entry.caption.empty() ? std::string(" ") : entry.caption));
    row->setText(2, ToQString(entry.text));
    // The row keeps its running number, counted from 0 in the order of adding.
    row->setData(0, Qt::UserRole, m_rowCount);
    ++m_rowCount;
    // The time stamp stays whole: its column grows beyond its share when the text needs it.
    const int needed = m_list->fontMetrics().horizontalAdvance(row->text(0)) + m_list->iconSize().width() + 24;
    // The column only ever grows, and the message column pays for it. If 168 pixels are needed and
    // the columns are 96 and 396 wide, they become 168 and 324, so their sum stays the same.
    if (needed > m_list->columnWidth(0)) {
        // Worked out before column 0 is changed, because the difference needs its old width.
        const int message = m_list->columnWidth(2) - (needed - m_list->columnWidth(0));
        m_list->setColumnWidth(0, needed);
        m_list->setColumnWidth(2, message);
    }
}
