/*
 * Runs the telephone book as a modal choice of one caller: initialisation fills the base class's
 * search bar and form, then commands are handled until done ends the run with a result code.
 * SELECT is enabled from the base class's record, which is looked at again after a load, a typed
 * search and a command that leaves the dialog open. The search text given before the run is read
 * only during initialisation, so setting it later changes nothing.
 */
#include "ui/operator/select_caller_dlg.h"

#include "ui/operator/caller_window_look.h"

#include <QLineEdit>

CSelectCallerDlg::CSelectCallerDlg(QWidget* parent, const GuiServices& gui)
    : CTelBookDlg(kSelectCallerTemplateId, parent, gui), m_gui(gui)
{
    BindControl(kClearId, &m_clear);
    BindControl(kCloseId, &m_close);
    BindControl(kSearchId, &m_searchEdit);
}

bool CSelectCallerDlg::OnInitDialog()
{
    // Taken before the base initialisation and the search below, so that the caller selected at
    // the end is the one the dialog was opened with.
    const bool known = Record().m_state == caller_record::kFound;
    const std::int32_t callerId = Record().m_callerId;
    CTelBookDlg::OnInitDialog();
    CDpiScaler dpi = ScreenDpi();
    callerlook::StyleTextButton(m_clear, m_gui, dpi);
    callerlook::StyleTextButton(m_close, m_gui, dpi);
    SelectButton().SetWindowText("SELECT");
    m_searchEdit.SetCueText("Search / Phone Number", 0x646464);
    m_searchEdit.SetTextFont(-18, 700, 0, "Tahoma", platform::gui::DEFAULT_QUALITY, &dpi);
    m_searchEdit.setMaxLength(kSearchLimit);
    m_searchEdit.setText(QString::fromStdString(m_search));
    connect(&m_searchEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The call is qualified because this class's own SetSearchText hides the base one and
        // would merely store the text.
        CTelBookDlg::SetSearchText(text.toStdString());
        UpdateSelect();
    });
    SearchBar().SetSearchText(m_search, true);
    if (known)
        SearchBar().SelectCaller(callerId);
    UpdateSelect();
    return true;
}

void CSelectCallerDlg::UpdateSelect()
{
    // The record as loaded: the form read back marks an unset gender or mood as edited.
    SelectButton().setEnabled(Record().m_state == caller_record::kFound && Record().m_callerId != 0);
}

void CSelectCallerDlg::NotifyOwner(std::uint32_t id)
{
    // The pane is the dialog: a loaded caller may be selected; the pane's call is SELECT's.
    if (id == kLoaded)
        UpdateSelect();
}

void CSelectCallerDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (id) {
    case kSelectId:
        ReadForm();
        done(kResultSelected);
        return;
    case kClearId:
        done(kResultCleared);
        return;
    case kNewId:
    case kEditId:
        // A caller stored in the editor is the one chosen.
        if (RunEditor(id == kNewId) == kResultSelected)
            done(kResultSelected);
        else
            UpdateSelect();
        return;
    case kCloseId:
    case IDCANCEL:
        done(kResultClosed);
        return;
    default:
        CTelBookDlg::OnCommand(id, param);
        UpdateSelect();
    }
}
