// The pop-up message history of a unit.
#include "ui/operator/pop_up_message_manager_dlg.h"

#include "app/ui/rtf_message_box.h"

#include <QTreeWidget>

CPopUpMessageManagerDlg::CPopUpMessageManagerDlg(QWidget* parent, MessageBoxRunner runner)
    : CBDialog(kTemplateId, parent), m_list(new QTreeWidget(this)), m_runner(std::move(runner))
{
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
    AppendRow(Record(message));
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
    return CBDialog::OnInitDialog();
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
    return RtfMessageBox(message.text, message.caption.empty() ? std::nullopt : std::optional<std::string_view>(message.caption),
                         message.boxType, parent, message.textColour, message.backgroundColour, "Tahoma");
}

void CPopUpMessageManagerDlg::AppendRow(const Entry&)
{
    ++m_rowCount;
}
