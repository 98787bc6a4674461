/*
 * Builds the SNMP page with its two tabs, one for the agent and one for the alarm traps, and moves
 * its values between the controls and the configuration copy. LoadFromCopy fills the controls from
 * the copy and ends by rebuilding the trap list; StoreToCopy gathers the fields and ticked traps
 * and writes them back. Trap categories are the exception, as choosing one writes it to the copy
 * at once. Each list row refers to its trap record through packed item data, because rows and
 * records do not run in step. CheckValues relies on the result that the last StoreToCopy left in
 * m_textsStored.
 */
#include "ui/config/pp_snmp_parameter.h"

#include "app/ui/message_box.h"
#include "controls/buttons/group_check.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "controls/lists/label.h"
#include "platform/folders.h"
#include "platform/gui/colour.h"
#include "registers/qx4_config_base.h"
#include "ui/config/lan_address_combo_box.h"
#include "ui/config/page_controls.h"
#include "ui/config/page_texts.h"
#include "ui/config/ps_configuration.h"
#include "unit/hardware_information.h"
#include "unit/kpl_base.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>
#include <vector>

namespace {

constexpr int kPortEditWidth = 48;
constexpr int kGroupTopMargin = 14;
constexpr std::uint32_t kPortMax = 65535;
constexpr int kPortDigits = 5;
constexpr int kNmsLanChars = 14;
constexpr int kNmsPortEditWidth = 42;
constexpr int kTrapRowHeight = 18;

QLabel* Label(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromLatin1(text), parent);
}

CFocusEditExCtrl* TextEdit(QWidget* parent, int id, int limit)
{
    auto* edit = WithControlId(new CFocusEditExCtrl(parent), id);
    edit->setMaxLength(limit);
    return edit;
}

std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

} // namespace

// The trap list: headings drawn as a button face over the whole row, and a
// drop-down arrow in the category cell of every alarm trap. A click reaches the
// page through the callback.
class CSnmpTrapListCtrl : public CEasyListCtrl {
public:
    // The record callback translates a row into its trap record and may return null; the list
    // itself knows nothing of the trap table. The click callback receives row and column.
    CSnmpTrapListCtrl(std::function<const SnmpTrapRecord*(int row)> record, std::function<void(int, int)> click,
                      QWidget* parent)
        : CEasyListCtrl(parent), m_record(std::move(record)), m_click(std::move(click))
    {
    }

protected:
    bool OnReflectedClick(controls::ListNotify& notify) override
    {
        m_click(notify.item, notify.subItem);
        return true;
    }

    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const SnmpTrapRecord* record = m_record(index.row());
        // A negative trap number marks a heading. It is drawn completely here and the base class
        // is skipped, as its cells would otherwise paint over the button face.
        if (record != nullptr && record->trap < 0) {
            QStyleOptionButton face;
            face.initFrom(this);
            face.rect = option.rect;
            style()->drawControl(QStyle::CE_PushButtonBevel, &face, painter, this);
            const QString text = GetItemText(index.row(), CppSnmpParameter::kTrapColumn).c_str();
            painter->setPen(palette().color(QPalette::ButtonText));
            // The text is shortened to four pixels less than the row's width, so a long heading
            // ends in an ellipsis before it reaches the edges.
            painter->drawText(option.rect, Qt::AlignCenter | Qt::TextSingleLine,
                              fontMetrics().elidedText(text, Qt::ElideRight, option.rect.width() - 4));
            return;
        }
        CEasyListCtrl::drawRow(painter, option, index);
        // The arrow is drawn after the base class has painted the row, so that the cell's
        // background does not cover it.
        if (record != nullptr && SnmpTrapHasCategory(*record))
            DrawCellDropDownArrow(*painter, GetCellRect(index.row(), CppSnmpParameter::kCategoryColumn), *this);
    }

private:
    std::function<const SnmpTrapRecord*(int row)> m_record;
    std::function<void(int, int)> m_click;
};

// Packs the record index into the low ten bits and the trap number above them: index 5 with trap
// 12 gives 12 * 1024 + 5 = 12293. A heading with trap -1 and index 3 gives -1024 | 3 = -1021,
// whose low ten bits are still 3. Multiplying serves negative numbers as well. Indexes must stay
// below 1024, since higher bits are masked off.
std::intptr_t CppSnmpParameter::TrapItemData(int recordIndex, int trap)
{
    return static_cast<std::intptr_t>(recordIndex & 0x3FF) | (static_cast<std::intptr_t>(trap) * 1024);
}

CppSnmpParameter::CppSnmpParameter(const SnmpTrapTable& traps)
    : CConfigPropertyPage("System Settings::SNMP"), m_traps(traps)
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    m_tabs = new QTabWidget(this);
    // Both tab pages start without a parent; addTab hands them to the tab widget, which then owns
    // them.
    auto* agent = new QWidget;
    auto* trapsTab = new QWidget;
    m_tabs->addTab(agent, QStringLiteral("SNMP"));
    m_tabs->addTab(trapsTab, QStringLiteral("Alarm Traps"));
    BuildAgentTab(agent);
    BuildTrapsTab(trapsTab);
    page->addWidget(m_tabs);
}

CppSnmpParameter::~CppSnmpParameter() = default;

// Lays out the agent settings in a grid of four columns: the label in column 0 and the fields in 1
// to 3. Rows with a single field or a nested layout span all three, while an NMS row uses them for
// LAN, address and port.
void CppSnmpParameter::BuildAgentTab(QWidget* tab)
{
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(6, 12, 6, 6);
    auto* group = new QGroupBox(tab);
    SetPageControlId(group, kSnmpGroupId);
    // The check box is a child of the tab and not of the group it governs. As a child of the group
    // it would be disabled together with it and could not be ticked again.
    m_check = WithControlId(new CGroupCheck(QStringLiteral("SNMP"), tab), kSnmpCheckId);
    const int ids[] = {kSnmpGroupId};
    m_check->SetIdList(ids);
    new GroupCheckOnFrame(m_check, group);

    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(8, kGroupTopMargin, 8, 6);
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(4);
    int row = 0;
    m_version = WithControlId(new CEasyComboBox(group), kVersionId);
    m_port = MakeDigitEdit(group, kPortId, kPortDigits);
    m_port->setFixedWidth(kPortEditWidth);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(m_version);
    versionRow->addSpacing(12);
    versionRow->addWidget(Label("SNMP Port:", group));
    versionRow->addWidget(m_port);
    versionRow->addStretch(1);
    grid->addWidget(Label("SNMP Version:", group), row, 0);
    // The row counter advances with the field, after the label has used it. Swapping the two
    // statements would put the label one row too low.
    grid->addLayout(versionRow, row++, 1, 1, 3);

    grid->addWidget(Label("Read/Trap Community:", group), row, 0);
    auto* communities = new QHBoxLayout;
    for (int n = 0; n < kSnmpCommunityCount; ++n) {
        m_communities[static_cast<std::size_t>(n)] =
            TextEdit(group, kCommunityIds[static_cast<std::size_t>(n)], kSnmpListTextLimit);
        communities->addWidget(m_communities[static_cast<std::size_t>(n)]);
    }
    grid->addLayout(communities, row++, 1, 1, 3);
    // Loop and grid row advance together, so the rows after the loop follow the last NMS entry
    // whatever kSnmpNmsCount is.
    for (int n = 0; n < kSnmpNmsCount; ++n, ++row) {
        const auto k = static_cast<std::size_t>(n);
        m_nmsLan[k] = WithControlId(new CEasyComboBox(group), kNmsLanIds[k]);
        // The open list is as wide as its items; the closed combo leaves room for the address.
        m_nmsLan[k]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_nmsLan[k]->setMinimumContentsLength(kNmsLanChars);
        m_nmsAddress[k] = TextEdit(group, kNmsAddressIds[k], kSnmpListTextLimit);
        m_nmsPort[k] = MakeDigitEdit(group, kNmsPortIds[k], kPortDigits);
        m_nmsPort[k]->setFixedWidth(kNmsPortEditWidth);
        grid->addWidget(new QLabel(QStringLiteral("NMS %1:").arg(n + 1), group), row, 0);
        grid->addWidget(m_nmsLan[k], row, 1);
        grid->addWidget(m_nmsAddress[k], row, 2);
        grid->addWidget(m_nmsPort[k], row, 3);
    }
    m_description = TextEdit(group, kDescriptionId, kSnmpDescriptionLimit);
    m_contact = TextEdit(group, kContactId, kSnmpContactLimit);
    m_location = TextEdit(group, kLocationId, kSnmpLocationLimit);
    grid->addWidget(Label("System Description:", group), row, 0);
    grid->addWidget(m_description, row++, 1, 1, 3);
    grid->addWidget(Label("Contact:", group), row, 0);
    grid->addWidget(m_contact, row++, 1, 1, 3);
    grid->addWidget(Label("System Location:", group), row, 0);
    grid->addWidget(m_location, row++, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    layout->addWidget(group);
    layout->addStretch(1);
}

// Creates the trap list with its buttons and the alias fields. Columns and the category editor are
// added later by SetUpControls, and rows by RebuildTrapList.
void CppSnmpParameter::BuildTrapsTab(QWidget* tab)
{
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    m_startup = WithControlId(new QCheckBox(QStringLiteral("Send all traps at system startup"), tab), kStartupId);
    m_onEnabling =
        WithControlId(new QCheckBox(QStringLiteral("Send traps immediately after enabling"), tab), kOnEnablingId);
    layout->addWidget(m_startup);
    layout->addWidget(m_onEnabling);

    auto* listRow = new QHBoxLayout;
    // The list asks the page for records and reports clicks to it, so the page alone reads the
    // trap table.
    m_list = new CSnmpTrapListCtrl([this](int row) { return RecordOfRow(row); },
                                   [this](int row, int column) { OnCellClick(row, column); }, tab);
    SetPageControlId(m_list, kTrapListId);
    listRow->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    m_setAll = WithControlId(new QPushButton(QStringLiteral("Set All"), tab), kSetAllId);
    m_clearAll = WithControlId(new QPushButton(QStringLiteral("Clear All"), tab), kClearAllId);
    buttons->addWidget(m_setAll);
    buttons->addWidget(m_clearAll);
    buttons->addStretch(1);
    listRow->addLayout(buttons);
    layout->addLayout(listRow, 1);

    auto* aliases = new QGridLayout;
    aliases->setVerticalSpacing(3);
    for (int n = 0; n < kSnmpAliasCount; ++n) {
        const auto k = static_cast<std::size_t>(n);
        m_aliases[k] = TextEdit(tab, kAliasIds[k], kSnmpListTextLimit);
        const QString label = QStringLiteral("Category %1 Alias:").arg(QChar('A' + n));
        // Two aliases share a grid row, each with a label and a field. For n = 3 the label
        // "Category D Alias:" goes to row 1, column 2, and its field to column 3.
        aliases->addWidget(new QLabel(label, tab), n / 2, (n % 2) * 2);
        aliases->addWidget(m_aliases[k], n / 2, (n % 2) * 2 + 1);
    }
    layout->addLayout(aliases);
    m_mibLink = WithControlId(new CLabel(tab), kMibLinkId);
    m_mibLink->SetText("Click here to find the MIB files");
    layout->addWidget(m_mibLink);

    connect(m_setAll, &QPushButton::clicked, this, [this] { OnSetAll(); });
    connect(m_clearAll, &QPushButton::clicked, this, [this] { OnClearAll(); });
}

void CppSnmpParameter::SetUpControls()
{
    m_list->ModifyExtendedStyle(0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // The page has a fixed size: the list's width is known before it is first laid out.
    const int laidOut = m_list->viewport()->width();
    // A viewport no wider than half the page is taken as not yet laid out, and three quarters of
    // the page width is used in its place.
    const int w = laidOut > kConfigPageWidth / 2 ? laidOut : kConfigPageWidth * 3 / 4;
    // The trap column gets about two thirds. With w = 400 it is 133 * 2 - 3 = 263 and the category
    // column 400 - 263 - 2 = 135, together 398 and so two pixels less than the list.
    const int traps = (w / 3) * 2 - 3;
    m_list->SetColumns({{"Alarm Traps", LVCFMT_LEFT, traps}, {"Category", LVCFMT_LEFT, w - traps - 2}});
    m_list->SetRowHeight(kTrapRowHeight);
    m_list->CreateComboEditor(kCategoryComboId, false);
    // The editor must exist before it can be connected. The activated signal comes only from a
    // choice by the user, so filling the combo and setting its index in OnCellClick does not
    // trigger OnCategoryChosen.
    connect(m_list->ComboEditor(), &QComboBox::activated, this, [this] { OnCategoryChosen(); });

    // The MIB files lie in the folder "MIB" beside the program.
    const std::filesystem::path mib = platform::ProgramFolder() / "MIB";
    std::error_code error;
    // With the error code argument a missing or unreadable folder yields false and no exception,
    // and the link is then hidden.
    if (std::filesystem::is_directory(mib, error)) {
        m_mibLink->SetTextColor(platform::gui::RGB(0, 0, 200));
        m_mibLink->SetBkColor(platform::gui::RGB(0, 0, 0), true);
        m_mibLink->SetFontUnderline(true);
        // The path is turned into a file URL, which also encodes characters such as spaces. The
        // added slash marks the target as a folder.
        m_mibLink->SetLink(true,
                           QUrl::fromLocalFile(QString::fromStdString(mib.string() + "/")).toString().toStdString());
        m_mibLink->show();
    } else {
        m_mibLink->hide();
    }
}

void CppSnmpParameter::LoadFromCopy()
{
    const SnmpPageValues values = LoadSnmpPage(Copy());
    CKplBase* unit = GetSheet() != nullptr ? GetSheet()->GetUnit() : nullptr;
    // Without a sheet or a unit the number of LAN interfaces counts as 0.
    const int lanCount = unit != nullptr ? unit->GetHardwareInformation().GetCapability(kCapabilityLanInterfaces) : 0;
    for (int n = 0; n < kSnmpNmsCount; ++n) {
        const auto k = static_cast<std::size_t>(n);
        const SnmpNmsValues& nms = values.nms[k];
        const LanAddressSelection selection = SplitLanAddressItemData(nms.lanItem.value_or(0));
        CLanAddressComboBox combo(*m_nmsLan[k]);
        // When the stored choice cannot be selected, the combo is left without a selection.
        // StoreToCopy then passes no LAN item for this NMS, so loading and storing does not put
        // another choice in its place.
        if (!FillLanAddressCombo(combo, &Copy().lanAddresses, selection.lan, selection.address, lanCount,
                                 kSnmpAddressesPerLan))
            m_nmsLan[k]->setCurrentIndex(-1);
        m_nmsAddress[k]->setText(QString::fromStdString(nms.address));
        m_nmsAddress[k]->setCursorPosition(0); // the address shows from its start
        m_nmsPort[k]->setText(QString::number(nms.port));
    }
    m_check->SetCheck(values.enabled ? 1 : 0);
    // The page can be loaded repeatedly, so the old entries go first; otherwise the versions would
    // pile up.
    m_version->clear();
    m_version->AddItems({{"v1", 0}, {"v2c", 1}});
    // A version that the page has no value for is shown as an empty selection, and StoreToCopy
    // likewise passes none on.
    if (values.version)
        m_version->SelectByData(*values.version);
    else
        m_version->setCurrentIndex(-1);
    m_startup->setChecked(values.sendAllAtStartup);
    m_onEnabling->setChecked(values.sendOnEnabling);
    for (std::size_t k = 0; k < m_communities.size(); ++k)
        m_communities[k]->setText(QString::fromStdString(values.communities[k]));
    m_port->setText(QString::number(values.port));
    m_description->setText(QString::fromStdString(values.description));
    m_contact->setText(QString::fromStdString(values.contact));
    m_location->setText(QString::fromStdString(values.location));
    for (std::size_t k = 0; k < m_aliases.size(); ++k)
        m_aliases[k]->setText(QString::fromStdString(values.aliases[k]));
    RebuildTrapList();
}

// Builds the rows anew from the trap table and reads check marks and categories from the copy.
// Ticks that have not been stored are lost, so callers that want to keep them store first.
void CppSnmpParameter::RebuildTrapList()
{
    // The category editor sits on a row that is about to be deleted, so it is closed beforehand.
    m_list->HideCellEditors();
    m_list->DeleteAllItems();
    for (std::size_t index = 0; index < m_traps.records.size(); ++index) {
        const SnmpTrapRecord& record = m_traps.records[index];
        const bool heading = record.trap < 0;
        // Records that are not listed get no row. From there on row numbers lag behind record
        // indexes, which is why the index is kept in the item data.
        if (!heading && !SnmpTrapIsListed(m_traps, record))
            continue;
        const int row = m_list->AddRow(SnmpTrapText(record), TrapItemData(static_cast<int>(index), record.trap));
        if (heading) {
            // A heading has no check box.
            m_list->SetItemState(row, 0, LVIS_STATEIMAGEMASK);
            continue;
        }
        m_list->SetCheck(row, Copy().snmpTrapEnables.IsTrapEnabled(static_cast<unsigned>(record.trap)));
        if (SnmpTrapHasCategory(record))
            m_list->SetSubItemText(row, kCategoryColumn,
                                   SnmpCategoryText(
                                       Copy().snmpCategories.GetAlarmCategory(static_cast<unsigned>(record.trap))));
    }
}

// Returns null for a row outside the list and for an index beyond the table, so callers can pass a
// row straight from a click or paint event and only need to test the result.
const SnmpTrapRecord* CppSnmpParameter::RecordOfRow(int row) const
{
    if (row < 0 || row >= m_list->GetItemCount())
        return nullptr;
    const int index = RecordOfItemData(m_list->GetItemData(row));
    return index < static_cast<int>(m_traps.records.size()) ? &m_traps.records[static_cast<std::size_t>(index)]
                                                            : nullptr;
}

// Searches the rows one by one and returns -1 if the trap has no row. It is meant for trap numbers
// from 0 up, as a negative number could match a heading.
int CppSnmpParameter::RowOfTrap(int trap) const
{
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const SnmpTrapRecord* record = RecordOfRow(row);
        if (record != nullptr && record->trap == trap)
            return row;
    }
    return -1;
}

void CppSnmpParameter::StoreToCopy()
{
    SnmpPageValues values;
    // Any state other than 1 counts as switched off.
    values.enabled = m_check->GetCheck() == 1;
    // An empty selection leaves the version unset in the values, as the counterpart of how
    // LoadFromCopy shows a missing one.
    if (m_version->currentIndex() >= 0)
        values.version = static_cast<int>(m_version->GetSelectedData());
    values.sendAllAtStartup = m_startup->isChecked();
    values.sendOnEnabling = m_onEnabling->isChecked();
    for (std::size_t k = 0; k < m_communities.size(); ++k)
        values.communities[k] = Text(m_communities[k]);
    values.port = ReadDecimalUpTo(Text(m_port), kPortMax);
    for (std::size_t k = 0; k < m_nmsLan.size(); ++k) {
        // Without a selection the stored choice stays.
        if (m_nmsLan[k]->currentIndex() >= 0)
            values.nms[k].lanItem = static_cast<std::uint32_t>(m_nmsLan[k]->GetSelectedData());
        values.nms[k].address = Text(m_nmsAddress[k]);
        values.nms[k].port = ReadDecimalUpTo(Text(m_nmsPort[k]), kPortMax);
    }
    values.description = Text(m_description);
    values.contact = Text(m_contact);
    values.location = Text(m_location);
    for (std::size_t k = 0; k < m_aliases.size(); ++k)
        values.aliases[k] = Text(m_aliases[k]);
    // The result is kept for CheckValues, which reports texts that did not fit. The traps below
    // are stored whatever the result is.
    m_textsStored = StoreSnmpPage(values, Copy());

    std::vector<int> checked;
    checked.reserve(static_cast<std::size_t>(m_list->GetItemCount()));
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        // Headings are passed over by their negative trap number. A trap whose record is not
        // listed has no row and so never appears among the checked ones.
        const SnmpTrapRecord* record = RecordOfRow(row);
        if (record != nullptr && record->trap >= 0 && m_list->GetCheck(row))
            checked.push_back(record->trap);
    }
    StoreSnmpTraps(m_traps, checked, Copy());
}

bool CppSnmpParameter::CheckValues()
{
    // Nothing outside its range reaches the unit: the fields are checked as typed.
    if (!CheckPortEdits({m_port}) || !CheckAddressEdits(m_nmsAddress) || !CheckPortEdits(m_nmsPort))
        return false;
    // This flag stems from the last StoreToCopy, so the page must have been stored before its
    // values are checked.
    if (!m_textsStored)
        ShowPlainMessageBox("The communities, the NMS addresses or the category aliases are too long to be "
                            "stored together.\nPlease shorten them.");
    return m_textsStored;
}

// Every click closes an open editor first. A new one opens only in the category column of a trap
// that has a category, so clicks on headings or names end here.
void CppSnmpParameter::OnCellClick(int row, int column)
{
    m_list->HideCellEditors();
    const SnmpTrapRecord* record = RecordOfRow(row);
    if (record == nullptr || column != kCategoryColumn || !SnmpTrapHasCategory(*record))
        return;
    QComboBox* combo = m_list->ShowComboEditor(row, column, -1);
    if (combo == nullptr)
        return;
    // The combo serves all rows and is filled anew for each click. Item data is the category
    // number, with 0 for none, so "No Category" comes first and category 2 stands at index 2.
    combo->clear();
    combo->addItem(QStringLiteral("No Category"), 0);
    for (int category = 1; category <= kSnmpCategoryCount; ++category)
        combo->addItem(QString::fromStdString(SnmpCategoryText(static_cast<unsigned>(category))), category);
    const auto current = static_cast<int>(Copy().snmpCategories.GetAlarmCategory(static_cast<unsigned>(record->trap)));
    const int index = combo->findData(current);
    // A stored category that is not among the entries shows as "No Category"; the register keeps
    // its value until the user picks an entry.
    combo->setCurrentIndex(index >= 0 ? index : 0);
    combo->show();
    combo->setFocus();
    // Opening the list right away lets the user choose with the same click that opened the editor.
    combo->showPopup();
}

void CppSnmpParameter::OnCategoryChosen()
{
    const int row = m_list->comboRow;
    const SnmpTrapRecord* record = RecordOfRow(row);
    if (record == nullptr || !SnmpTrapHasCategory(*record))
        return;
    // The choice is read while the combo is still open; it is hidden only at the end.
    const auto category = static_cast<unsigned>(m_list->GetComboEditorData());
    // Written to the copy immediately, as StoreToCopy does not collect categories from the list.
    // The cell text is set by hand because the list is not rebuilt here.
    Copy().snmpCategories.SetAlarmCategory(static_cast<unsigned>(record->trap), category);
    m_list->SetSubItemText(row, kCategoryColumn, SnmpCategoryText(category));
    m_list->HideComboEditor();
}

void CppSnmpParameter::OnSetAll()
{
    // Storing comes before enabling: done afterwards, it would write the old ticks over the traps
    // just enabled. The rebuild then shows the new state in the list and leaves the other fields
    // untouched.
    StoreToCopy();
    EnableAllSnmpTraps(m_traps, Copy());
    RebuildTrapList();
}

void CppSnmpParameter::OnClearAll()
{
    // As in OnSetAll, the old ticks must be stored before the traps are cleared, or they would
    // bring them back. Only the list is read again afterwards.
    StoreToCopy();
    ClearAllSnmpTraps(m_traps, Copy());
    RebuildTrapList();
}
