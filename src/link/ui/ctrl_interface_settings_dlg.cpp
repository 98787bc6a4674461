/*
 * Runs one dialog over three pages that share the same frame and shows the page that fits the
 * chosen interface type. OnInitDialog creates the pages, looks for a named link equal to the
 * caller's parameters and then lets OnInterfaceChanged set the visibility. OnOK collects the
 * values and turns a link chosen from the list back into a plain type with page values, so the
 * caller reads all links in the same way. The type held in interfaceType steers each of these
 * steps.
 */
#include "link/ui/ctrl_interface_settings_dlg.h"

#include "controls/lists/easy_combo_box.h"
#include "link/interface_entry.h"

#include <QLineEdit>

CCtrlInterfaceSettingsDlg::CCtrlInterfaceSettingsDlg(unsigned templateId, QWidget* parent, CProfileStorage* settings)
    : CBDialog(templateId, parent),
      m_interface(new CEasyComboBox(this)),
      m_rs232(new CV24ParameterDlg(this)),
      m_tcpIp(new CTcpIpParameterDlg(this)),
      m_list(new CCtrlIfaceListParameterDlg(this, settings))
{
    BindControl(kInterfaceId, m_interface);
    // The pages exist from construction so that the caller can set their values before the run.
    // They stay hidden until OnInterfaceChanged picks one.
    for (QWidget* page :
         {static_cast<QWidget*>(m_rs232), static_cast<QWidget*>(m_tcpIp), static_cast<QWidget*>(m_list)})
        page->hide();
}

CCtrlInterfaceSettingsDlg::~CCtrlInterfaceSettingsDlg() = default;

std::string CCtrlInterfaceSettingsDlg::CurrentEntry()
{
    switch (interfaceType) {
    case 1:
        return FormatRs232InterfaceEntry("", m_rs232->GetPortDeviceName(), m_rs232->baudRate);
    case 3:
        return FormatTcpIpInterfaceEntry("", m_tcpIp->GetAdapter(), m_tcpIp->address, m_tcpIp->port);
    case 4:
        return FormatUdpInterfaceEntry("", m_tcpIp->GetAdapter(), m_tcpIp->address, m_tcpIp->port);
    // A type without parameters of its own gives an empty text, which makes OnInitDialog skip the
    // search for a matching named link.
    default:
        return {};
    }
}

bool CCtrlInterfaceSettingsDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kNameId)))
        edit->setText(QString::fromStdString(name));
    QWidget* frame = GetDlgItem(kPageFrameId);
    const QRect where = frame != nullptr ? frame->geometry() : rect();
    m_rs232->CreatePage(this, where);
    m_tcpIp->CreatePage(this, where);
    if (listPage) {
        m_list->CreatePage(this, where);
        // Must come before the search below, which runs over the loaded entries.
        m_list->LoadEntries();
    }
    // TCP/IP is offered as well: a slot that is reached over TCP must stay
    // editable, and a UDP slot must be able to change to TCP.
    m_interface->AddItems({{"RS232", 1}, {"TCP/IP", 3}, {"UDP", 4}});
    if (listPage) {
        m_interface->AddItem("Control Interface List", kListType);
        // Only a named link with exactly these parameters stands for this link:
        // one that merely begins with them (the same address and port with an
        // adapter) would change the link when OK takes it.
        const std::string entry = CurrentEntry();
        std::string found;
        if (!entry.empty()) {
            for (const std::string& candidate : m_list->Entries()) {
                // The entry is built with an empty name, so a named link with the same parameters
                // ends with it. The first match wins, and the type changes, for instance from 4 to
                // kListType, so the dialog opens on the list page.
                if (candidate.ends_with(entry)) {
                    found = GetInterfaceEntryName(candidate);
                    interfaceType = kListType;
                    m_list->selectedName = found;
                    break;
                }
            }
        }
        // Passing a name, even an empty one, keeps FillSystems from falling back on the text in
        // the combo box. A match also fills the selected type and entry that TakeListEntry needs
        // later.
        m_list->FillSystems(m_list->selectedName);
    }
    m_interface->SelectByData(interfaceType);
    OnInterfaceChanged();
    if (readOnly) {
        ShowCloseInsteadOfOkCancel(*this, kCloseId);
        m_interface->setEnabled(false);
        for (QWidget* page :
             {static_cast<QWidget*>(m_rs232), static_cast<QWidget*>(m_tcpIp), static_cast<QWidget*>(m_list)})
            page->setEnabled(false);
    }
    return true;
}

// Reads the type back from the combo box, so the shown item decides from here on; with nothing
// selected it becomes 0 and no page is visible.
void CCtrlInterfaceSettingsDlg::OnInterfaceChanged()
{
    interfaceType = m_interface->currentIndex() >= 0 ? static_cast<int>(m_interface->GetSelectedData()) : 0;
    const bool fromList = listPage && interfaceType == kListType;
    m_rs232->setVisible(!fromList && interfaceType == 1);
    m_tcpIp->setVisible(!fromList && (interfaceType == 3 || interfaceType == 4));
    if (listPage)
        m_list->setVisible(fromList);
}

// Replaces kListType with the type of the selected link and copies its parameters into the
// matching page. A named UDP link thus turns -2 into 4 and fills the TCP/IP page. The link's own
// name is dropped and leaves the name member alone. With no link selected the type becomes -1 and
// the page values stay as they are.
void CCtrlInterfaceSettingsDlg::TakeListEntry()
{
    interfaceType = m_list->selectedType;
    const std::string& entry = m_list->selectedEntry;
    std::string ignoredName;
    if (interfaceType == 1) {
        Rs232Parameter serial;
        ParseRs232InterfaceEntry(entry, ignoredName, serial);
        m_rs232->SetPortName(serial.port);
        m_rs232->baudRate = serial.baudRate;
    } else if (interfaceType == 3 || interfaceType == 4) {
        IpParameter ip;
        ParseIpInterfaceEntry(entry, ignoredName, ip);
        m_tcpIp->SetAdapter(ip.adapter);
        m_tcpIp->address = ip.address;
        m_tcpIp->port = ip.port;
    }
}

void CCtrlInterfaceSettingsDlg::OnOK()
{
    if (readOnly)
        return;
    if (!m_rs232->UpdateData(true))
        return;
    // Only the page the operator sees is checked: a hidden page's values are not taken.
    const bool ipShown = interfaceType == 3 || interfaceType == 4;
    // A page that refuses its input keeps the dialog open, and nothing has been saved at this
    // point.
    if (ipShown && !m_tcpIp->UpdateData(true))
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kNameId)))
        name = edit->text().toStdString();
    if (listPage) {
        // Runs whichever type is chosen, so changes made on the list page are written even when OK
        // takes an RS232 link.
        m_list->SaveEntries();
        if (interfaceType == kListType)
            TakeListEntry();
    }
    // Comes last because it ends the run, and the caller reads the type and page values right
    // after that.
    CBDialog::OnOK();
}

void CCtrlInterfaceSettingsDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (id == kInterfaceId && param == platform::gui::CBN_SELCHANGE) {
        OnInterfaceChanged();
        return;
    }
    if (id == kCloseId && param == platform::gui::BN_CLICKED) {
        // Closing a read-only view counts as a cancel, so a caller that tests for IDOK takes no
        // values from it.
        QDialog::done(IDCANCEL);
        return;
    }
    CBDialog::OnCommand(id, param);
}
