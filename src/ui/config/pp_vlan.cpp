/*
 * Shows one VLAN tag per service in a list and edits it in place, with the sheet's copy as the
 * only store of the tags. A click stores any open identifier edit, closes the editors and opens
 * the one for the clicked cell; the editors report back through OnCommand, which writes the tag to
 * the copy and then renews the cell texts from it. Rows are tied to tags by their item data, not
 * by their position. The check box is the exception: it reaches the copy only in StoreToCopy.
 */
#include "ui/config/pp_vlan.h"

#include "controls/buttons/group_check.h"
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "platform/gui/style_flags.h"
#include "registers/qx4_config_base.h"
#include "ui/config/page_controls.h"
#include "ui/config/vlan_page_values.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

constexpr int kRowHeight = 25;
constexpr int kFrameTop = 14;
constexpr int kFrameSide = 8;
constexpr int kFrameBottom = 8;
constexpr int kNoTag = -1;

} // namespace

// The page's list: after each row, a drop-down arrow at the right end of its
// tag protocol cell, and of its priority cell while the row has a tag protocol.
class CVLanListCtrl : public CEasyListCtrl {
public:
    // The list holds no tags itself. It asks this function at every paint, so the priority arrow
    // follows the copy's present state.
    explicit CVLanListCtrl(std::function<bool(int row)> hasTag, QWidget* parent)
        : CEasyListCtrl(parent), m_hasTag(std::move(hasTag))
    {
    }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base paints the row first; arrows drawn before it would be painted over.
        CEasyListCtrl::drawRow(painter, option, index);
        const int row = index.row();
        DrawCellDropDownArrow(*painter, GetCellRect(row, CppVLan::kTpidColumn), *this);
        if (m_hasTag(row))
            DrawCellDropDownArrow(*painter, GetCellRect(row, CppVLan::kPriorityColumn), *this);
    }

private:
    std::function<bool(int row)> m_hasTag;
};

CppVLan::CppVLan() : CConfigPropertyPage("System Settings::VLAN")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    page->setSpacing(6);
    page->addSpacing(6);

    // The list lies over its group box (both on the page, so that the list's
    // notices come to the page); the group check is the box's caption.
    auto* frame = new QGridLayout;
    frame->setSpacing(0);
    m_group = new QGroupBox(this);
    SetPageControlId(m_group, kVlanGroupId);
    // Created after the group box on purpose: both are children of the page, and Qt puts later
    // siblings on top, so the box would otherwise cover the list.
    m_list = new CVLanListCtrl([this](int row) { return GetVlanTag(Copy(), ElementOfRow(row)).tpid != 0; }, this);
    SetPageControlId(m_list, kListId);
    // The box spans all nine grid cells and the list takes only the middle one. The fixed outer
    // rows and columns leave 14 pixels above the list and 8 on the other sides for the caption and
    // frame, while the middle cell takes all extra space.
    frame->addWidget(m_group, 0, 0, 3, 3);
    frame->addWidget(m_list, 1, 1);
    frame->setRowMinimumHeight(0, kFrameTop);
    frame->setRowMinimumHeight(2, kFrameBottom);
    frame->setColumnMinimumWidth(0, kFrameSide);
    frame->setColumnMinimumWidth(2, kFrameSide);
    frame->setRowStretch(1, 1);
    frame->setColumnStretch(1, 1);
    page->addLayout(frame, 1);

    m_check = WithControlId(new CGroupCheck(QStringLiteral("VLAN"), this), kVlanCheckId);
    const int group[] = {kListId};
    m_check->SetIdList(group);
    new GroupCheckOnFrame(m_check, m_group);

    m_warning = WithControlId(
        new QLabel(QStringLiteral("Modification of the VLAN parameters may interrupt the connection to the PC!"), this),
        kWarningId);
    m_warning->setWordWrap(true);
    page->addWidget(m_warning);
}

CppVLan::~CppVLan() = default;

std::size_t CppVLan::ElementOfRow(int row) const
{
    // SetUpControls stored the service's element number as item data, so the order of the rows
    // need not be that of the tags. Element 0 is valid; a negative value becomes the largest
    // size_t, which stands for no element.
    const std::intptr_t data = m_list->GetItemData(row);
    return data >= 0 ? static_cast<std::size_t>(data) : static_cast<std::size_t>(-1);
}

void CppVLan::SetUpControls()
{
    m_list->CreateComboEditor(kComboEditorId, false);
    m_list->CreateEditEditor(kEditEditorId, false, nullptr, platform::gui::WS_BORDER, true);
    // The cast is unchecked: it holds only while the list creates its edit editor as a
    // CFocusEditExCtrl.
    if (auto* edit = static_cast<CFocusEditExCtrl*>(m_list->EditEditor())) {
        edit->SetValidChars("0123456789");
        edit->setMaxLength(kVlanIdDigits);
    }
    m_list->ModifyExtendedStyle(0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Column widths from the list's width: the page has a fixed size, so the
    // list's width is known before the page is first laid out.
    const int laidOut = m_list->viewport()->width();
    // A viewport not yet laid out can report a small width. Anything up to half the page width is
    // taken as such, and the page width less 36 (twice 8 + 10) is used instead.
    const int w = laidOut > kConfigPageWidth / 2 ? laidOut : kConfigPageWidth - 2 * (kFrameSide + 10);
    // With w = 500, service and priority get (300 - 3) / 2 = 148 each, TPID gets 94 and the
    // identifier the remaining 108. The sum is 498, two pixels less than the list.
    const int service = (3 * (w / 5) - 3) / 2;
    const int tpid = w / 5 - 6;
    m_list->SetColumns({{"Service", LVCFMT_LEFT, service},
                        {"TPID", LVCFMT_LEFT, tpid},
                        {"Priority", LVCFMT_LEFT, service},
                        {"VID (12-Bit)", LVCFMT_LEFT, w - 2 * service - tpid - 2}});
    m_list->SetRowHeight(kRowHeight);
    for (const VlanService& service : kVlanServices)
        m_list->AddRow(service.name, static_cast<std::intptr_t>(service.element));
}

void CppVLan::LoadFromCopy()
{
    m_check->SetCheck(Copy().vlanEnabled.GetValue() != 0 ? 1 : 0);
    Refresh();
}

void CppVLan::CommitVlanIdEditor()
{
    // The identifier is taken when its edit closes, whether or not the edit
    // had the keyboard focus (a window without focus sends no focus change).
    if (m_list->EditEditor() != nullptr && m_list->EditEditor()->isVisible())
        OnVlanIdEdited();
}

void CppVLan::StoreToCopy()
{
    // An identifier still being typed has to reach the copy first, or it would be missing from
    // what is stored.
    CommitVlanIdEditor();
    // A stored value other than 1 that the check still shows stays as it is.
    const bool on = m_check->GetCheck() == 1;
    if (on != (Copy().vlanEnabled.GetValue() != 0))
        Copy().vlanEnabled.GetValue() = on ? 1 : 0;
}

void CppVLan::Refresh()
{
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const VlanRowTexts texts = VlanRowTextsOf(GetVlanTag(Copy(), ElementOfRow(row)));
        m_list->SetSubItemText(row, kTpidColumn, texts.tpid);
        m_list->SetSubItemText(row, kPriorityColumn, texts.priority);
        m_list->SetSubItemText(row, kVlanIdColumn, texts.vlanId);
    }
    // The arrows are painted in drawRow and are not part of the cell texts, so the repaint is
    // asked for explicitly when a tag protocol may have changed.
    m_list->viewport()->update();
}

std::intptr_t CppVLan::OnNotify(int /*controlId*/, controls::NotifyHeader& header)
{
    if (header.from != m_list || header.code != controls::NM_CLICK)
        return 0;
    // The cast relies on the test above: only a click notice from the list is read as a
    // ListNotify.
    const auto& click = reinterpret_cast<controls::ListNotify&>(header);
    OnCellClick(click.item, click.subItem);
    return 0;
}

void CppVLan::OnCellClick(int row, int column)
{
    // This has to come before the editors are hidden, because CommitVlanIdEditor stores the text
    // only while the edit is visible.
    CommitVlanIdEditor();
    m_list->HideCellEditors();
    // A click outside the rows still stores and closes the open editor, but opens no new one.
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    const VlanTag tag = GetVlanTag(Copy(), ElementOfRow(row));
    if (column == kTpidColumn) {
        QComboBox* combo = m_list->ShowComboEditor(row, column, -1);
        if (combo == nullptr)
            return;
        // One combo serves both the protocol and the priority column, so its old entries must go
        // before each use. Each entry carries its value as item data, which OnComboChosen reads
        // back.
        combo->clear();
        combo->addItem(QStringLiteral("none"), static_cast<int>(kVlanTpidNone));
        combo->addItem(QStringLiteral("802.1QTag"), static_cast<int>(kVlanTpidTag));
        const int current = combo->findData(static_cast<int>(tag.tpid));
        // A protocol value that is in neither entry shows as "none"; the copy keeps its value
        // until an entry is chosen.
        combo->setCurrentIndex(current >= 0 ? current : 0);
        combo->show();
        combo->setFocus();
        combo->showPopup();
        return;
    }
    // Without a tag protocol, priority and identifier cannot be edited; only the protocol column
    // above opens an editor.
    if (tag.tpid == kVlanTpidNone)
        return;
    if (column == kPriorityColumn) {
        QComboBox* combo = m_list->ShowComboEditor(row, column, -1);
        if (combo == nullptr)
            return;
        combo->clear();
        for (std::size_t p = 0; p < kVlanPriorityNames.size(); ++p)
            combo->addItem(QString::fromUtf8(kVlanPriorityNames[p].data(),
                                             static_cast<qsizetype>(kVlanPriorityNames[p].size())),
                           static_cast<int>(p));
        const int current = combo->findData(tag.Priority());
        combo->setCurrentIndex(current >= 0 ? current : 0);
        combo->show();
        combo->setFocus();
        combo->showPopup();
        return;
    }
    if (column == kVlanIdColumn)
        OpenVlanIdEditor(row);
}

void CppVLan::OpenVlanIdEditor(int row)
{
    const VlanTag tag = GetVlanTag(Copy(), ElementOfRow(row));
    QLineEdit* edit = m_list->ShowEditEditor(row, kVlanIdColumn, 0, nullptr, kNoTag);
    if (edit == nullptr)
        return;
    // The text comes from the tag in the copy, not from the cell, and is selected so that typing
    // replaces it.
    edit->setText(QString::number(tag.VlanId()));
    edit->show();
    edit->selectAll();
    edit->setFocus();
}

void CppVLan::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (id) {
    case kComboEditorId:
        if (param == controls::CBN_SELCHANGE)
            OnComboChosen();
        return;
    case kEditEditorId:
        if (param == controls::EN_KILLFOCUS)
            OnVlanIdEdited();
        return;
    case controls::ID_LIST_EDIT_TAB:
    case controls::ID_LIST_EDIT_ENTER:
        // Store first, then move: OnVlanIdEdited takes the row from editedRow, so after a move the
        // text would go to the wrong service.
        OnVlanIdEdited();
        MoveVlanIdEditor(1);
        return;
    case controls::ID_LIST_EDIT_SHIFT_TAB:
    case controls::ID_LIST_EDIT_SHIFT_ENTER:
        OnVlanIdEdited();
        MoveVlanIdEditor(-1);
        return;
    default:
        return;
    }
}

void CppVLan::OnComboChosen()
{
    // The combo's own cell decides what is changed, not the list's selection.
    const int row = m_list->comboRow;
    const int column = m_list->comboColumn;
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    const std::size_t element = ElementOfRow(row);
    VlanTag tag = GetVlanTag(Copy(), element);
    const auto value = static_cast<int>(m_list->GetComboEditorData());
    // Only the protocol is replaced here; priority and identifier stay in the tag even when "none"
    // is chosen.
    if (column == kTpidColumn)
        tag.tpid = static_cast<std::uint16_t>(value);
    else if (column == kPriorityColumn)
        tag = WithVlanPriority(tag, value);
    else
        return;
    SetVlanTag(Copy(), element, tag);
    m_list->HideComboEditor();
    // All cells are renewed, since a new protocol can also change what the row's other cells show.
    Refresh();
}

void CppVLan::OnVlanIdEdited()
{
    // Escape has cleared the cell fields: nothing is stored then.
    const int row = m_list->editedRow;
    if (m_list->editedColumn != kVlanIdColumn || row < 0 || row >= m_list->GetItemCount())
        return;
    const std::size_t element = ElementOfRow(row);
    const VlanTag tag = WithVlanId(GetVlanTag(Copy(), element), VlanIdFromText(m_list->GetEditEditorText()));
    SetVlanTag(Copy(), element, tag);
    // The cell shows the identifier as taken into the tag, which need not be the text as typed.
    m_list->SetSubItemText(row, kVlanIdColumn, VlanRowTextsOf(tag).vlanId);
}

void CppVLan::MoveVlanIdEditor(int step)
{
    if (m_list->editedColumn != kVlanIdColumn || m_list->editedRow < 0)
        return;
    // Stops at the ends instead of wrapping: in a list of 8 rows, Tab in row 7 gives clamp(8, 0,
    // 7) = 7 and opens the same row again.
    const int row = std::clamp(m_list->editedRow + step, 0, m_list->GetItemCount() - 1);
    // The identifier is edited only in rows with a tag protocol.
    if (GetVlanTag(Copy(), ElementOfRow(row)).tpid != kVlanTpidNone)
        OpenVlanIdEditor(row);
}
