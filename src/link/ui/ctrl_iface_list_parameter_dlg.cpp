/*
 * Keeps the named links as a vector of entry texts and shows their names in a combo box whose item
 * data is the position in that vector. New, edit and delete change the vector in memory only;
 * SaveEntries writes it to the settings. The selected type, entry and name mirror the chosen item,
 * and the surrounding dialog reads them when it takes a link from the list. Whatever shifts
 * positions or changes a name must therefore refill the combo box through FillSystems.
 */
#include "link/ui/ctrl_iface_list_parameter_dlg.h"

#include "app/ui/kept_file_question.h"
#include "controls/lists/easy_combo_box.h"
#include "link/interface_entry.h"
#include "link/link_dialog_values.h"
#include "link/ui/ctrl_interface_settings_dlg.h"

#include <QLabel>

CCtrlIfaceListParameterDlg::CCtrlIfaceListParameterDlg(QWidget* parent, CProfileStorage* settings)
    : CLinkPage(kTemplateId, parent),
      m_settings(settings),
      m_saver(settings, KeptFileQuestionBox(this)),
      m_systems(new CEasyComboBox(this)),
      m_section(kInterfaceListSection)
{
    BindControl(kSystemId, m_systems);
}

CCtrlIfaceListParameterDlg::~CCtrlIfaceListParameterDlg() = default;

QLabel* CCtrlIfaceListParameterDlg::ParameterLabel() const
{
    return qobject_cast<QLabel*>(GetDlgItem(kParameterId));
}

void CCtrlIfaceListParameterDlg::LoadEntries()
{
    m_entries = LoadInterfaceList(m_section, m_settings);
}

bool CCtrlIfaceListParameterDlg::SaveEntries()
{
    // Reads the stored list again and compares, so an unchanged list causes neither a write nor a
    // question from the saver. Without settings there is nothing to write, which counts as
    // success.
    if (m_settings == nullptr || LoadInterfaceList(m_section, m_settings) == m_entries)
        return true;
    SetInterfaceList(m_section, m_entries, m_settings);
    return m_saver.Save();
}

void CCtrlIfaceListParameterDlg::SelectEntry(const std::string& entry)
{
    selectedType = GetInterfaceEntryType(entry);
    selectedEntry = entry;
    selectedName = GetInterfaceEntryName(entry);
    if (QLabel* label = ParameterLabel())
        label->setText(QString::fromStdString(GetInterfaceEntryDescription(entry)));
}

// Rebuilds the combo box from m_entries and selects the wanted name. When two names differ only in
// case, both match and the later one stays selected. When none matches, this method leaves
// selectedType and selectedEntry as they were, so a caller that wants them empty must clear them
// first, as OnDelete does.
void CCtrlIfaceListParameterDlg::FillSystems(std::optional<std::string> name)
{
    // The shown text has to be read before the combo box is cleared below.
    selectedName = name ? *name : m_systems->currentText().toStdString();
    // A separate copy is compared because SelectEntry overwrites selectedName inside the loop.
    const std::string wanted = selectedName;
    if (QLabel* label = ParameterLabel())
        label->clear();
    m_systems->clear();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::string& entry = m_entries[i];
        // Entries without a '|' stay in the vector but are not listed. The item data still counts
        // them: if the second of three entries is skipped, the two items carry 0 and 2.
        if (entry.find('|') == std::string::npos)
            continue;
        const std::string entryName = GetInterfaceEntryName(entry);
        const int index = m_systems->AddItem(entryName, static_cast<std::intptr_t>(i));
        if (LinkNamesEqual(entryName, wanted)) {
            m_systems->setCurrentIndex(index);
            SelectEntry(entry);
        }
    }
    UpdateButtons();
}

void CCtrlIfaceListParameterDlg::OnSystemChanged()
{
    // Cleared first, so that with no valid item the type stays -1 and no earlier link remains
    // selected.
    selectedType = -1;
    selectedEntry.clear();
    selectedName.clear();
    const std::size_t position = static_cast<std::size_t>(m_systems->GetSelectedData());
    if (m_systems->currentIndex() >= 0 && position < m_entries.size() &&
        m_entries[position].find('|') != std::string::npos) {
        SelectEntry(m_entries[position]);
    } else if (QLabel* label = ParameterLabel()) {
        label->clear();
    }
    UpdateButtons();
}

// Leaves name untouched when nothing is found.
bool CCtrlIfaceListParameterDlg::FindEntry(std::string_view text, std::string& name) const
{
    const int found = FindInterfaceEntry(m_entries, text);
    if (found < 0)
        return false;
    name = GetInterfaceEntryName(m_entries[static_cast<std::size_t>(found)]);
    return true;
}

// Fills a nested settings dialog from the entry, runs it and builds a new entry from its values.
// The type is read again after OK, so a UDP link can come back as a TCP/IP one. newEntry is
// written only when true is returned.
bool CCtrlIfaceListParameterDlg::EditEntry(const std::string& entry, std::string& newEntry)
{
    CCtrlInterfaceSettingsDlg dialog(CCtrlInterfaceSettingsDlg::kEntryTemplateId, this, m_settings);
    // Without its list page the nested dialog neither loads nor saves the named links, so this
    // page's unsaved changes are not bypassed.
    dialog.listPage = false;
    const int type = GetInterfaceEntryType(entry);
    dialog.interfaceType = type;
    if (type == 1) {
        Rs232Parameter serial;
        ParseRs232InterfaceEntry(entry, dialog.name, serial);
        dialog.Rs232Page().SetPortName(serial.port);
        dialog.Rs232Page().baudRate = serial.baudRate;
    } else if (type == 3 || type == 4) {
        IpParameter ip;
        ParseIpInterfaceEntry(entry, dialog.name, ip);
        dialog.TcpIpPage().SetAdapter(ip.adapter);
        dialog.TcpIpPage().address = ip.address;
        dialog.TcpIpPage().port = ip.port;
    }
    if (dialog.DoModal() != IDOK)
        return false;
    CTcpIpParameterDlg& tcp = dialog.TcpIpPage();
    switch (dialog.interfaceType) {
    case 1:
        newEntry =
            FormatRs232InterfaceEntry(dialog.name, dialog.Rs232Page().GetPortDeviceName(), dialog.Rs232Page().baudRate);
        return true;
    case 3:
        newEntry = FormatTcpIpInterfaceEntry(dialog.name, tcp.GetAdapter(), tcp.address, tcp.port);
        return true;
    case 4:
        newEntry = FormatUdpInterfaceEntry(dialog.name, tcp.GetAdapter(), tcp.address, tcp.port);
        return true;
    // Reached when no link type is selected, for example type 0 from an empty combo box.
    default:
        return false;
    }
}

void CCtrlIfaceListParameterDlg::OnNew()
{
    std::string entry;
    // The new link starts as a UDP entry called "Name" with port 10000. Cancelling leaves the list
    // as it was, because the entry is appended only after OK.
    if (!EditEntry(FormatUdpInterfaceEntry("Name", "", "", 10000), entry))
        return;
    m_entries.push_back(entry);
    const int index =
        m_systems->AddItem(GetInterfaceEntryName(entry), static_cast<std::intptr_t>(m_entries.size() - 1));
    m_systems->setCurrentIndex(index);
    // Called directly so that the selected members, the label and the buttons follow even if
    // setting the index raises no command.
    OnSystemChanged();
}

void CCtrlIfaceListParameterDlg::OnEdit()
{
    const std::size_t position = static_cast<std::size_t>(m_systems->GetSelectedData());
    if (m_systems->currentIndex() < 0 || position >= m_entries.size())
        return;
    std::string entry;
    if (!EditEntry(m_entries[position], entry))
        return;
    m_entries[position] = entry;
    SelectEntry(entry);
    // The name is passed on because the combo box still shows the old one if the link was renamed.
    FillSystems(selectedName);
}

void CCtrlIfaceListParameterDlg::OnDelete()
{
    const std::size_t position = static_cast<std::size_t>(m_systems->GetSelectedData());
    if (m_systems->currentIndex() < 0 || position >= m_entries.size())
        return;
    // Later entries move down by one: after position 1 of three is erased, the item holding 2
    // points past the end. The item data is stale until FillSystems rebuilds it.
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
    // Nothing is selected any more: the next fill must not pick the name the
    // combo box still shows, which may belong to the deleted entry.
    m_systems->setCurrentIndex(-1);
    selectedType = -1;
    selectedEntry.clear();
    FillSystems(std::string());
}

void CCtrlIfaceListParameterDlg::UpdateButtons()
{
    const bool selected = m_systems->currentIndex() >= 0;
    for (const int id : {kEditId, kDeleteId})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(selected);
}

void CCtrlIfaceListParameterDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (id == kSystemId && param == platform::gui::CBN_SELCHANGE) {
        OnSystemChanged();
        return;
    }
    if (param == platform::gui::BN_CLICKED) {
        switch (id) {
        case kNewId:
            OnNew();
            return;
        case kEditId:
            OnEdit();
            return;
        case kDeleteId:
            OnDelete();
            return;
        default:
            break;
        }
    }
    CLinkPage::OnCommand(id, param);
}
