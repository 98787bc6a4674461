/*
 * Lets the operator edit a list of interface slots that lives in m_list; the table on screen is
 * only a view of it. Each action takes the selected row, changes m_list, then redraws the rows it
 * touched and works out anew which buttons are enabled. Edits, moves, removals and loaded files
 * stay in memory until OnOK writes them to the settings. Messages and the choice of a file go
 * through the functions in m_services where these are set, and otherwise to dialogs run here.
 * readOnly has to be set before OnInitDialog, which swaps the buttons by it.
 */
#include "link/ui/multi_control_port_config.h"

#include "app/profile_storage.h"
#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "controls/lists/easy_list_ctrl.h"
#include "link/comm_interface.h"
#include "link/control_interface_file.h"
#include "link/link_dialog_values.h"
#include "link/ui/ctrl_interface_settings_dlg.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/pc_file.h"
#include "platform/quotable_text.h"

#include <QFileDialog>
#include <QItemSelectionModel>

namespace {

// Written without the dot: the filter and the default name put one in front themselves, and
// setDefaultSuffix takes the bare extension.
constexpr std::string_view kFileExtension = "ifl";
constexpr std::string_view kFileKind = "Control Interface List";
// The default file name: the program's name with every '/' made a '-'.
constexpr std::string_view kDefaultFileName = "Riredovo";

} // namespace

// m_services is declared before m_saver, so it is already filled when m_saver takes the settings
// pointer from it. The parameter has been moved from by then and must not be used in its place.
// The list control is bound to its template id here, before the window is created.
CMultiControlPortConfig::CMultiControlPortConfig(ControlInterfaceDialogServices services, QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_services(std::move(services)),
      m_saver(m_services.settings,
              [this](const std::string& question) {
                  // An answer other than IDYES counts as a refusal.
                  return Message(question, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
              }),
      m_listCtrl(new CEasyListCtrl(this))
{
    BindControl(kListId, m_listCtrl);
}

CMultiControlPortConfig::~CMultiControlPortConfig() = default;

// The caption goes only to the program's own message box; a message service gets just the text and
// the type.
int CMultiControlPortConfig::Message(std::string_view text, unsigned type)
{
    if (m_services.message)
        return m_services.message(text, type);
    return RtfMessageBox(text, kCaption, type, this);
}

// Tries three ways in turn: the chooseFile service, which needs no dialog at all; the dialog set
// up here but run by runFileDialog; or the same dialog run here. Each way reports a cancelled
// choice as an empty string, which OnSave and OnLoad take as "do nothing".
std::string CMultiControlPortConfig::ChooseFile(bool save)
{
    if (m_services.chooseFile)
        return m_services.chooseFile(save);
    // Gives "Control Interface List Files (*.ifl)".
    const QString filter = QString::fromStdString(
        platform::Format("%s Files (*.%s)", std::string(kFileKind), std::string(kFileExtension)));
    const QString name = QString::fromStdString(std::string(kDefaultFileName) + "." + std::string(kFileExtension));
    QFileDialog dialog(this, QString(), QString(), filter);
    dialog.setObjectName(QStringLiteral("ControlInterfaceFileDialog"));
    dialog.selectFile(name);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The extension is added by the window itself, before it asks whether an
    // existing file may be replaced, so the question is about the file written.
    dialog.setDefaultSuffix(QString::fromStdString(std::string(kFileExtension)));
    if (m_services.runFileDialog)
        return m_services.runFileDialog(dialog).value_or(std::string());
    dialog.setDirectory(QString::fromStdString(platform::DocumentsFolder().string()));
    // Selected once more so that the default name goes with the folder just set.
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

bool CMultiControlPortConfig::OnInitDialog()
{
    CBDialog::OnInitDialog();
    // The columns take 1, 2, 2 and 5 of ten equal shares, each share 2 pixels short of a tenth. A
    // list 500 pixels wide gives w = 48 and columns of 48, 96, 96 and 240, together 480, which
    // leaves 20 pixels free.
    const int w = m_listCtrl->width() / 10 - 2;
    m_listCtrl->SetColumns({{"Slot", LVCFMT_RIGHT, w},
                            {"Type", LVCFMT_CENTER, 2 * w},
                            {"Status", LVCFMT_CENTER, 2 * w},
                            {"Parameter", LVCFMT_LEFT, 5 * w}});
    m_listCtrl->ModifyExtendedStyle(0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    if (m_services.settings != nullptr)
        m_list.Fill(*m_services.settings, m_services.linkOpen);
    // The table gets its rows once, here, one for each row of m_list in the same order. Later
    // changes rewrite rows and neither add nor delete any, so a table row number can be used
    // directly as an index into m_list. ShowAllRows then fills the other columns.
    for (int row = 0; row < m_list.RowCount(); ++row)
        m_listCtrl->AddRow(SlotText(row), m_list.Row(row).type);
    ShowAllRows();
    // The test stands here because OnEdit itself also runs read-only: the Edit button still opens
    // a row for viewing, while a double click does nothing.
    connect(m_listCtrl, &QAbstractItemView::doubleClicked, this, [this] {
        if (!readOnly)
            OnEdit();
    });
    connect(m_listCtrl->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    if (readOnly)
        ShowCloseInsteadOfOkCancel(*this, kCloseId);
    UpdateButtons();
    return true;
}

// Column 0 is left alone: the slot number belongs to the position and stays when the contents move
// to another row. The item data is set again because an edit or a move can change the type.
void CMultiControlPortConfig::ShowRow(int row)
{
    const ControlInterfaceRow& data = m_list.Row(row);
    m_listCtrl->SetItemData(row, data.type);
    m_listCtrl->SetSubItemText(row, 1, data.typeText);
    m_listCtrl->SetSubItemText(row, 2, data.status);
    m_listCtrl->SetSubItemText(row, 3, data.parameter);
}

void CMultiControlPortConfig::ShowAllRows()
{
    for (int row = 0; row < m_list.RowCount(); ++row)
        ShowRow(row);
}

int CMultiControlPortConfig::SelectedRow() const
{
    return m_listCtrl->GetFirstSelectedItem();
}

void CMultiControlPortConfig::SelectRow(int row)
{
    m_listCtrl->SelectOnly(row);
    m_listCtrl->ScrollRowIntoView(row);
    UpdateButtons();
}

// With no row selected the number is negative and goes to CanRemove, CanMoveDown and CanMoveUp as
// it is, so these must accept it and refuse. Call this after each change of m_list as well: a
// change of contents does not by itself change the selection.
void CMultiControlPortConfig::UpdateButtons()
{
    const int row = SelectedRow();
    const auto enable = [this](int id, bool on) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(on);
    };
    // Read-only: the list can be looked at (and a row opened read-only), nothing changed.
    enable(kRemoveId, !readOnly && m_list.CanRemove(row));
    enable(kMoveDownId, !readOnly && m_list.CanMoveDown(row));
    enable(kMoveUpId, !readOnly && m_list.CanMoveUp(row));
    enable(kRemoveAllId, !readOnly);
    enable(kLoadId, !readOnly);
    enable(kSaveId, !readOnly);
    enable(kEditId, row >= 0);
}

// Turns the row's type and parameter text into link values, presets the serial and the TCP/IP page
// with them, and after OK builds a new parameter text from what the pages hold. Both pages are
// preset whatever the type, so the operator can switch to the other kind of link and find values
// there.
void CMultiControlPortConfig::OnEdit()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const ControlInterfaceRow& current = m_list.Row(row);
    InterfaceLinkValues values = LinkValuesFromRow(current.type, current.parameter);
    if (values.type != kListInterfaceTcp && values.type != kListInterfaceUdp && m_services.settings != nullptr) {
        // The network page shows what the store gives for the slot's UDP
        // link (its defaults when it holds none), read through the store:
        // fields the operator leaves as shown are then no change of his.
        const std::string link = platform::Format("%d\\UDP", row);
        // For row 3 the link name is "3\UDP".
        values.ip.address = GetInterfaceProfileString(link, "Address", values.ip.address, m_services.settings);
        values.ip.port = GetInterfaceProfileInt(link, "RemotePort", values.ip.port, m_services.settings);
        values.ip.adapter = GetInterfaceProfileString(link, "Adapter", values.ip.adapter, m_services.settings);
    }
    CCtrlInterfaceSettingsDlg dialog(CCtrlInterfaceSettingsDlg::kSlotTemplateId, this, m_services.settings);
    dialog.readOnly = readOnly;
    // An unused slot starts as a UDP link, the kind most units are reached by.
    dialog.interfaceType = values.type == kListInterfaceUnused ? kListInterfaceUdp : values.type;
    dialog.Rs232Page().SetPortName(values.serial.port);
    dialog.Rs232Page().baudRate = values.serial.baudRate;
    dialog.TcpIpPage().address = values.ip.address;
    dialog.TcpIpPage().port = values.ip.port;
    dialog.TcpIpPage().SetAdapter(values.ip.adapter);
    // A read-only run ends here even when the dialog returns IDOK, so m_list cannot change.
    if (dialog.DoModal() != IDOK || readOnly)
        return;
    InterfaceLinkValues edited;
    edited.type = dialog.interfaceType;
    if (edited.type != kListInterfaceRs232 && edited.type != kListInterfaceTcp && edited.type != kListInterfaceUdp)
        return; // no link was chosen (a list without a selection): the row stays as it was
    edited.serial.port = dialog.Rs232Page().GetPortDeviceName();
    edited.serial.baudRate = dialog.Rs232Page().baudRate;
    edited.ip.address = dialog.TcpIpPage().address;
    edited.ip.port = dialog.TcpIpPage().port;
    edited.ip.adapter = dialog.TcpIpPage().GetAdapter();
    // The row is redrawn only when Edit returns true.
    if (m_list.Edit(row, edited.type, ParameterTextFromLinkValues(edited)))
        ShowRow(row);
    UpdateButtons();
}

// Asks only when the row can be removed, so a call without a selection ends quietly. The table
// keeps the row, and ShowRow displays what m_list holds for that slot afterwards.
void CMultiControlPortConfig::OnRemove()
{
    const int row = SelectedRow();
    if (!m_list.CanRemove(row))
        return;
    if (Message("Do you really want to remove the interface from the list?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_list.Remove(row);
    ShowRow(row);
    UpdateButtons();
}

void CMultiControlPortConfig::OnRemoveAll()
{
    if (Message("Do you really want to remove all interfaces from the list?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_list.RemoveAll();
    ShowAllRows();
    UpdateButtons();
}

// MoveDown and MoveUp report whether the move took place; at the end of the list, or with nothing
// to move, the table stays as it is. Moving row 4 down gives other = 5: both rows are redrawn, and
// the selection follows the entry to row 5, so that pressing the button again carries the same
// entry further.
void CMultiControlPortConfig::OnMove(bool down)
{
    const int row = SelectedRow();
    if (!(down ? m_list.MoveDown(row) : m_list.MoveUp(row)))
        return;
    const int other = down ? row + 1 : row - 1;
    ShowRow(row);
    ShowRow(other);
    SelectRow(other);
}

// Writes m_list as it stands, with changes that have not been confirmed by OK. The settings are
// not touched.
void CMultiControlPortConfig::OnSave()
{
    const std::string path = ChooseFile(true);
    if (path.empty())
        return;
    if (!SaveControlInterfaceFile(path, m_list))
        Message(platform::Format("The file %s could not be written. The file that was there is unchanged.",
                                 platform::QuotableText(path)),
                MB_OK | MB_ICONEXCLAMATION);
}

// Reads and parses the whole file before asking, and changes m_list only after a Yes. An
// unreadable file, one of the wrong kind or a No therefore leaves the rows as they were.
void CMultiControlPortConfig::OnLoad()
{
    const std::string path = ChooseFile(false);
    if (path.empty())
        return;
    std::string bytes;
    if (const platform::PcFileRead read = platform::ReadPcFile(path, platform::kControlInterfaceListFile, bytes);
        !read.Ok()) {
        Message(read.message, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const std::optional<ControlInterfaceFile> file = ReadControlInterfaceFile(bytes);
    if (!file) {
        Message(kWrongControlInterfaceFile, MB_OK);
        return;
    }
    if (Message("Do you rellay want to load the control interface settings from the file?", MB_YESNO) != IDYES)
        return;
    LoadControlInterfaceFile(m_list, *file);
    ShowAllRows();
    UpdateButtons();
    // Comes after the redraw, so the operator sees the rows that were loaded while reading which
    // lines were skipped.
    if (!file->skipped.empty())
        Message(SkippedLinesText(file->skipped), MB_OK | MB_ICONEXCLAMATION);
}

// Read-only, an OK that still arrives is ignored and the window stays open. Without a settings
// store the write is left out and the dialog closes with success all the same.
void CMultiControlPortConfig::OnOK()
{
    if (readOnly)
        return;
    // Taken before the write, while the list still differs from the settings, but stored in
    // m_writtenSlots only once the write has succeeded. After a failed OK, ChangedSlots thus names
    // nothing that was not written.
    const std::vector<int> changed = m_list.ChangedSlots();
    if (m_services.settings != nullptr && !m_list.ApplyToSettings(*m_services.settings, m_saver))
        return; // the store has told the operator why and holds its old values again; the rows stay for another try
    m_writtenSlots = changed;
    CBDialog::OnOK();
}

// Only clicks are handled here; other notifications, and clicks on ids not listed, go to the base
// class.
void CMultiControlPortConfig::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (param != platform::gui::BN_CLICKED) {
        CBDialog::OnCommand(id, param);
        return;
    }
    switch (id) {
    case kEditId:
        OnEdit();
        return;
    case kRemoveId:
        OnRemove();
        return;
    case kRemoveAllId:
        OnRemoveAll();
        return;
    case kMoveUpId:
        OnMove(false);
        return;
    case kMoveDownId:
        OnMove(true);
        return;
    case kSaveId:
        OnSave();
        return;
    case kLoadId:
        OnLoad();
        return;
    case kCloseId:
        // Ends the run directly, without passing through OnOK, so nothing is written and the
        // caller gets IDCANCEL.
        QDialog::done(IDCANCEL);
        return;
    default:
        CBDialog::OnCommand(id, param);
    }
}
