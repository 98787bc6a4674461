/*
 * Shows and edits the LAN settings of the sheet's configuration copy. LoadFromCopy turns the copy
 * into a LanPageValues that ShowValues puts into the controls, and ReadValues collects the
 * controls again for StoreToCopy. DHCP swaps the first address setting and the DNS edit for
 * read-only labels with the unit's current values. CheckValues judges the texts as typed and also
 * reports whether the last StoreToCopy could store the addresses, so it depends on that call
 * having run before it.
 */
#include "ui/config/pp_line_lan.h"

#include "app/ui/message_box.h"
#include "controls/buttons/group_check.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "registers/basic_information_base.h"
#include "registers/qx4_config_base.h"
#include "ui/config/lan_address_combo_box.h"
#include "ui/config/page_controls.h"
#include "ui/config/page_texts.h"
#include "ui/config/ps_configuration.h"
#include "unit/kpl_base.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Also the number of fields in one setting (IP address, mask, gateway), which is how the flat
// array of address edits is divided into table rows.
constexpr int kAddressSettingCount = 3;
constexpr int kPortEditWidth = 48;
constexpr int kGroupTopMargin = 14;

QLabel* Label(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromLatin1(text), parent);
}

QGroupBox* Group(const char* title, int id, QWidget* parent)
{
    auto* box = new QGroupBox(QString::fromLatin1(title), parent);
    SetPageControlId(box, id);
    return box;
}

QString ToText(std::uint32_t number)
{
    return QString::number(number);
}

} // namespace

CppLineLan::CppLineLan() : CConfigPropertyPage("System Settings::LAN Interface")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    page->setSpacing(4);

    // The address settings as a table: one row per setting, the primary one
    // with DHCP, whose current values take the edits' places while DHCP is on.
    auto* addresses = new QGridLayout;
    addresses->setHorizontalSpacing(4);
    addresses->setVerticalSpacing(3);
    addresses->addWidget(Label("IP Address:", this), 0, 1);
    addresses->addWidget(Label("Sub Net Mask:", this), 0, 2);
    addresses->addWidget(Label("Default Gateway:", this), 0, 3);
    m_dhcp = WithControlId(new QCheckBox(QStringLiteral("DHCP"), this), kDhcpId);
    addresses->addWidget(m_dhcp, 1, 0);
    addresses->addWidget(SetPageControlId(Label("Second IP Address", this), kSecondAddressId), 2, 0);
    addresses->addWidget(SetPageControlId(Label("Third IP Address", this), kThirdAddressId), 3, 0);
    for (int part = 0; part < kLanAddressParts; ++part) {
        auto* edit = WithControlId(new CFocusEditExCtrl(this), kAddressIds[static_cast<std::size_t>(part)]);
        m_addresses[static_cast<std::size_t>(part)] = edit;
        // Row 0 holds the headings and column 0 the setting names, hence the 1 added to both. Part
        // 5, the second setting's gateway, lands in row 1 + 5 / 3 = 2, column 1 + 5 % 3 = 3.
        addresses->addWidget(edit, 1 + part / kAddressSettingCount, 1 + part % kAddressSettingCount);
    }
    addresses->addWidget(Label("DNS Server:", this), 4, 0);
    m_dns = WithControlId(new CFocusEditExCtrl(this), kDnsId);
    addresses->addWidget(m_dns, 4, 1, 1, 3);
    // Labels 0 to 2 share the grid cells of the first setting's edits and label 3 shares the DNS
    // edit's cell. They start hidden, and ShowDhcpState must keep just one of each pair visible or
    // they would overlap.
    for (int n = 0; n < 4; ++n) {
        auto* current = WithControlId(new QLabel(this), kCurrentIds[static_cast<std::size_t>(n)]);
        current->setFrameShape(QFrame::StyledPanel);
        current->setFrameShadow(QFrame::Sunken);
        current->hide();
        m_current[static_cast<std::size_t>(n)] = current;
        if (n < 3)
            addresses->addWidget(current, 1, 1 + n);
        else
            addresses->addWidget(current, 4, 1, 1, 3);
    }
    for (int column = 1; column <= 3; ++column)
        addresses->setColumnStretch(column, 1);
    page->addLayout(addresses);
    page->addSpacing(8);

    auto* ports = new QHBoxLayout;
    // Control ports: the group check stands for the group's caption.
    auto* control = Group("Control UDP Port Addresses", kPortGroupId, this);
    m_portCheck = WithControlId(new CGroupCheck(QStringLiteral("Port Addresses"), this), kPortCheckId);
    auto* controlGrid = new QGridLayout(control);
    controlGrid->setContentsMargins(8, kGroupTopMargin, 8, 6);
    controlGrid->setVerticalSpacing(3);
    std::vector<int> groupIds;
    groupIds.reserve(kControlPortCount + 2);
    // The last control port is left out here and placed below with its own caption. The others
    // fill two blocks of four rows, each a label column and an edit column: pc 5 is "PC 6:" in row
    // 1, with its label in column 2 and its edit in column 3.
    for (int pc = 0; pc < kControlPortCount - 1; ++pc) {
        auto* edit = MakeDigitEdit(control, kControlPortIds[static_cast<std::size_t>(pc)], kPortDigits);
        edit->setFixedWidth(kPortEditWidth);
        m_controlPorts[static_cast<std::size_t>(pc)] = edit;
        const int row = pc % 4;
        const int column = pc / 4 * 2;
        controlGrid->addWidget(new QLabel(QStringLiteral("PC %1:").arg(pc + 1), control), row, column);
        controlGrid->addWidget(edit, row, column + 1);
    }
    auto* ventrix = SetPageControlId(Label("Ventrix:", control), kVentrixLabelId);
    // The last array element, so loops over m_controlPorts load, read and check it together with
    // the PC ports.
    m_controlPorts.back() = MakeDigitEdit(control, kControlPortIds.back(), kPortDigits);
    m_controlPorts.back()->setFixedWidth(kPortEditWidth);
    controlGrid->addWidget(ventrix, 4, 0);
    controlGrid->addWidget(m_controlPorts.back(), 4, 1);
    m_defaultPorts = WithControlId(new QPushButton(QStringLiteral("Default Ports"), control), kDefaultPortsId);
    controlGrid->addWidget(m_defaultPorts, 4, 2, 1, 2);
    controlGrid->setColumnStretch(4, 1);
    // The group check switches the whole group box with its controls.
    groupIds.push_back(kPortGroupId);
    m_portCheck->SetIdList(groupIds);
    new GroupCheckOnFrame(m_portCheck, control);
    ports->addWidget(control);

    auto* right = new QVBoxLayout;
    auto* stream = Group("PRETALK Streaming UDP Ports", kStreamGroupId, this);
    auto* streamGrid = new QGridLayout(stream);
    streamGrid->setVerticalSpacing(3);
    // Three rows to a block: port 4 is "Port 5:" in row 1, with its label in column 2 and its edit
    // in column 3.
    for (int port = 0; port < kStreamPortCount; ++port) {
        auto* edit = MakeDigitEdit(stream, kStreamPortIds[static_cast<std::size_t>(port)], kPortDigits);
        edit->setFixedWidth(kPortEditWidth);
        m_streamPorts[static_cast<std::size_t>(port)] = edit;
        auto* label = WithControlId(new QLabel(QStringLiteral("Port %1:").arg(port + 1), stream),
                                    kStreamLabelIds[static_cast<std::size_t>(port)]);
        const int row = port % 3;
        const int column = port / 3 * 2;
        streamGrid->addWidget(label, row, column);
        streamGrid->addWidget(edit, row, column + 1);
    }
    streamGrid->setColumnStretch(4, 1);
    right->addWidget(stream);
    auto* linkRow = new QHBoxLayout;
    m_linkType = WithControlId(new CEasyComboBox(this), kLinkTypeId);
    linkRow->addWidget(Label("Link Type:", this));
    linkRow->addWidget(m_linkType, 1);
    right->addLayout(linkRow);
    m_lanAlarmOff =
        WithControlId(new QCheckBox(QStringLiteral("Disable Insufficient LAN Alarm"), this), kLanAlarmOffId);
    right->addWidget(m_lanAlarmOff);
    right->addStretch(1);
    ports->addLayout(right, 1);
    page->addLayout(ports);

    auto* access = new QHBoxLayout;
    access->addWidget(WithControlId(Label("Accessible from:", this), kAccessibleFromLabelId));
    m_accessibleFrom = WithControlId(new CEasyComboBox(this), kAccessibleFromId);
    access->addWidget(m_accessibleFrom, 1);
    page->addLayout(access);
    page->addStretch(1);

    // The clicked signal comes from user action and not from setChecked, so ShowValues can tick
    // the box without storing and reloading the page again.
    connect(m_dhcp, &QCheckBox::clicked, this, [this] { OnDhcpClicked(); });
    connect(m_defaultPorts, &QPushButton::clicked, this, [this] { OnDefaultPorts(); });
    // The activated signal comes only from a choice by the user, so filling the combo or selecting
    // the stored type in code does not count as picking one.
    connect(m_linkType, &QComboBox::activated, this, [this] { m_linkTypeChosen = true; });
}

void CppLineLan::SetUpControls()
{
    for (CFocusEditExCtrl* edit : m_addresses)
        edit->setMaxLength(kLanAddressLimit);
    m_dns->setMaxLength(kDnsServerLimit);
    // Emptied first, so that a repeated set-up does not list the link types twice.
    m_linkType->clear();
    for (const auto& [text, type] : kLanLinkTypes)
        m_linkType->AddItem(text, type);
}

void CppLineLan::LoadFromCopy()
{
    ShowValues(LoadLanPage(Copy()));
}

void CppLineLan::ShowValues(const LanPageValues& values)
{
    // Each load starts with the control ports unlocked; the tick is not part of the stored values.
    m_portCheck->SetCheck(1);
    for (std::size_t part = 0; part < m_addresses.size(); ++part)
        m_addresses[part]->setText(QString::fromStdString(values.addresses[part]));
    m_dns->setText(QString::fromStdString(values.dnsServer));
    for (std::size_t k = 0; k < m_controlPorts.size(); ++k)
        m_controlPorts[k]->setText(ToText(values.controlPorts[k]));
    for (std::size_t k = 0; k < m_streamPorts.size(); ++k)
        m_streamPorts[k]->setText(ToText(values.streamPorts[k]));

    m_dhcp->setChecked(values.dhcp);
    // The settings of the first LAN that have an address, then every address.
    CLanAddressComboBox combo(*m_accessibleFrom);
    FillLanAddressCombo(combo, &Copy().lanAddresses, 0, 0, 1, kAddressSettingCount);
    m_accessibleFrom->AddItem("All IP Addresses (not recommended)", kAccessibleFromAll);
    m_accessibleFrom->FitDroppedWidth();
    // With no value to show, nothing is selected. ReadValues then sees index -1 and leaves the
    // value unset, so a load followed by a store does not invent a choice.
    if (values.accessibleFrom)
        m_accessibleFrom->SelectByData(*values.accessibleFrom);
    else
        m_accessibleFrom->setCurrentIndex(-1);
    // An absent link type is shown as type 0. The flag is cleared with it, so ReadValues passes on
    // no link type until the user picks one.
    m_linkType->SelectByData(values.linkType.value_or(0));
    m_linkTypeChosen = false;
    m_lanAlarmOff->setChecked(values.lanAlarmOff);

    // The current addresses come from the unit's own information, not from the copy. Without a
    // sheet, unit or information object the four labels are empty.
    const CKplBase* unit = GetSheet() != nullptr ? GetSheet()->GetUnit() : nullptr;
    const CBasicInformationBase* info = unit != nullptr ? unit->GetInfoBase() : nullptr;
    const std::array<std::string, 4> current =
        info != nullptr ? CurrentLanAddressTexts(*info) : std::array<std::string, 4>{};
    for (std::size_t n = 0; n < m_current.size(); ++n)
        m_current[n]->setText(QString::fromStdString(current[n]));
    // Comes after the texts are filled and decides which of each edit and label pair is seen.
    ShowDhcpState(values.dhcp);
}

std::vector<CFocusEditExCtrl*> CppLineLan::AddressEditsHiddenByDhcp(bool hidden) const
{
    std::vector<CFocusEditExCtrl*> edits;
    for (std::size_t part = 0; part < m_addresses.size(); ++part) {
        // Parts 0 to 2 go into the list for true, parts 3 to 8 into the list for false. The DNS
        // edit joins only the first list, so the two lists together hold each edit exactly once.
        if ((part < kAddressSettingCount) == hidden)
            edits.push_back(m_addresses[part]);
    }
    if (hidden)
        edits.push_back(m_dns);
    return edits;
}

void CppLineLan::ShowDhcpState(bool dhcp)
{
    // Only the first setting gives way to DHCP; the second and third stay visible and editable in
    // both states.
    for (int n = 0; n < kAddressSettingCount; ++n) {
        m_addresses[static_cast<std::size_t>(n)]->setVisible(!dhcp);
        m_current[static_cast<std::size_t>(n)]->setVisible(dhcp);
    }
    m_dns->setVisible(!dhcp);
    m_current[3]->setVisible(dhcp);
}

// Hidden edits are read as well, so the fixed addresses behind DHCP are kept in the values and not
// lost when it is switched on.
LanPageValues CppLineLan::ReadValues() const
{
    LanPageValues values;
    values.dhcp = m_dhcp->isChecked();
    for (std::size_t part = 0; part < m_addresses.size(); ++part)
        values.addresses[part] = m_addresses[part]->text().toStdString();
    values.dnsServer = m_dns->text().toStdString();
    // Port texts become numbers with kPortMax as the limit. CheckValues therefore has to look at
    // the texts themselves, because the number no longer shows what was typed.
    for (std::size_t k = 0; k < m_controlPorts.size(); ++k)
        values.controlPorts[k] = ReadDecimalUpTo(m_controlPorts[k]->text().toStdString(), kPortMax);
    for (std::size_t k = 0; k < m_streamPorts.size(); ++k)
        values.streamPorts[k] = ReadDecimalUpTo(m_streamPorts[k]->text().toStdString(), kPortMax);
    if (m_accessibleFrom->currentIndex() >= 0)
        values.accessibleFrom = static_cast<std::uint32_t>(m_accessibleFrom->GetSelectedData());
    // Until the engineer picks a type the stored one stays (also one the combo does not list).
    if (m_linkTypeChosen && m_linkType->currentIndex() >= 0)
        values.linkType = static_cast<int>(m_linkType->GetSelectedData());
    values.lanAlarmOff = m_lanAlarmOff->isChecked();
    return values;
}

void CppLineLan::StoreToCopy()
{
    // The result is remembered instead of reported here; CheckValues shows the message and
    // OnDhcpClicked uses it to decide whether a reload would lose typed text.
    m_addressesStored = StoreLanPage(ReadValues(), Copy());
}

bool CppLineLan::CheckValues()
{
    // Nothing outside its range reaches the unit: the fields are checked as typed.
    // The edits DHCP hides were checked when DHCP hid them, or hold what the unit
    // stores; a refusal there would name a field the engineer cannot reach.
    const bool dhcp = m_dhcp->isChecked();
    // Unticking "Port Addresses" locks the control ports: a refused one is
    // unlocked first, so that it can take the focus.
    if (std::ranges::any_of(m_controlPorts, [](const CFocusEditExCtrl* edit) {
            // An empty refusal means the port text is acceptable.
            return !PortTextRefusal(edit->text().toStdString()).empty();
        }))
        m_portCheck->SetCheck(1);
    // The checks run in this order and stop at the first group that fails. With DHCP on, the first
    // setting and the DNS edit are skipped, while the second and third settings are still checked.
    if ((!dhcp && !CheckAddressEdits(AddressEditsHiddenByDhcp(true))) ||
        !CheckAddressEdits(AddressEditsHiddenByDhcp(false)) || !CheckPortEdits(m_controlPorts) ||
        !CheckPortEdits(m_streamPorts))
        return false;
    // Reached only when each checked field is acceptable by itself; the address texts can still be
    // too long together. The flag is that of the last StoreToCopy, not of a new attempt.
    if (!m_addressesStored)
        ShowPlainMessageBox("The IP addresses, subnet masks and gateways are too long to be stored together.\n"
                            "Please shorten them.");
    return m_addressesStored;
}

void CppLineLan::OnDhcpClicked()
{
    // What DHCP is about to hide is checked while the engineer can still mend it.
    if (m_dhcp->isChecked() && !CheckAddressEdits(AddressEditsHiddenByDhcp(true))) {
        // The box has already changed when clicked arrives, so a refusal has to take the tick
        // back. The edits were not hidden yet, and setChecked does not call this handler again.
        m_dhcp->setChecked(false);
        return;
    }
    // The store must precede the reload, which overwrites the controls from the copy and clears
    // m_linkTypeChosen; a link type just picked would otherwise be dropped.
    StoreToCopy();
    // Texts that could not be stored stay in their edits.
    if (m_addressesStored)
        LoadFromCopy();
    else
        ShowDhcpState(m_dhcp->isChecked());
}

void CppLineLan::OnDefaultPorts()
{
    StoreToCopy();
    // A full set of values is read only because SetDefaultControlPorts works on one. Just the
    // control ports are written back, and only to the edits, so the defaults reach the copy with
    // the next StoreToCopy.
    LanPageValues values = ReadValues();
    SetDefaultControlPorts(values);
    for (std::size_t k = 0; k < m_controlPorts.size(); ++k)
        m_controlPorts[k]->setText(ToText(values.controlPorts[k]));
}
