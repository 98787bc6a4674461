/*
 * Edits one phone number per line, and a SPID where the layout has that column, in a cell list on
 * the sheet's copy. Each load rebuilds columns and rows from the copy and the unit's capability,
 * then fills the cells from the registers; storing walks the same rows back. In between, the cell
 * list calls BeginEdit, Commit and Navigate, and a typed cell goes to the copy and the list at
 * once. LayOutList sets m_layout, which picks the register behind a column, so it has to run
 * before the others look one up.
 */
#include "ui/config/pp_msn.h"

#include "registers/qx4_config_base.h"
#include "ui/config/cell_edit_list.h"
#include "ui/config/config_text_parts.h"
#include "ui/config/ps_configuration.h"
#include "unit/hardware_information.h"
#include "unit/kpl_base.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRowHeight = 20;
// The highest row Commit writes, counted from 0, so six rows at most can be edited into the copy.
constexpr int kLastRow = 5;

const char* CaptionOf(int instance)
{
    // Any instance other than kPotsNumbersInstance gets the MSN caption.
    return instance == kPotsNumbersInstance ? "System Settings::POTS Phone Numbers" : "System Settings::MSN";
}

} // namespace

CppMsn::CppMsn(int instance) : CConfigPropertyPage(CaptionOf(instance)), m_instance(instance)
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    m_group = WithControlId(new QGroupBox(this), kGroupId);
    auto* inside = new QVBoxLayout(m_group);
    m_cells = new CCellEditList(kListId, m_group);
    m_cells->List().SetRowHeight(kRowHeight);
    inside->addWidget(m_cells);
    page->addWidget(m_group);

    m_cells->HandNoticesTo(*this, &CppMsn::BeginEdit, &CppMsn::Commit, &CppMsn::Navigate, &CppMsn::FitColumns);
}

void CppMsn::LayOutList()
{
    m_layout = MsnLayoutOf(m_instance, Copy());
    CCellList& list = m_cells->List();
    list.DeleteAllItemsAndColumns();
    // Activating the layout applies pending geometry, so that FitColumns measures the list at its
    // current size.
    if (layout() != nullptr)
        layout()->activate();
    const std::string heading = MsnNumberHeading(m_layout);
    if (HasSpidColumn(m_layout))
        list.SetColumns({{"Line", LVCFMT_LEFT, 1}, {heading, LVCFMT_LEFT, 1}, {"SPID", LVCFMT_LEFT, 1}});
    else
        list.SetColumns({{"Line", LVCFMT_LEFT, 1}, {heading, LVCFMT_LEFT, 1}});
    FitColumns();
    m_cells->FitColumnsSoon();

    CKplBase* unit = GetSheet() != nullptr ? GetSheet()->GetUnit() : nullptr;
    // With no sheet or no unit the capability counts as 0, and MsnRowCount alone decides what that
    // gives.
    const int capability = unit == nullptr
                               ? 0
                               : unit->GetHardwareInformation().GetCapability(
                                     m_instance == kPotsNumbersInstance ? kCapabilityPotsLines : kCapabilityIsdnLines);
    for (int row = 0; row < MsnRowCount(capability); ++row)
        list.AddRow(std::to_string(row + 1), row);
}

void CppMsn::FitColumns()
{
    CCellList& list = m_cells->List();
    // Before the group box has laid the list out, the page's width tells it.
    constexpr int kGroupMargins = 44;
    const int width = std::max(m_cells->ClientWidth(), this->width() - kGroupMargins);
    // The last column takes what integer division leaves over, so the widths add up exactly: 402
    // gives 100, 150 and 152 with a SPID column, or 100 and 302 without one.
    const int quarter = width / 4;
    list.setColumnWidth(0, quarter);
    if (list.GetColumnCount() == 3) {
        list.setColumnWidth(1, quarter * 3 / 2);
        list.setColumnWidth(2, width - quarter - quarter * 3 / 2);
    } else if (list.GetColumnCount() == 2) {
        list.setColumnWidth(1, width - quarter);
    }
}

void CppMsn::LoadFromCopy()
{
    m_cells->HideEditors();
    LayOutList();
    CCellList& list = m_cells->List();
    for (const int column : {kNumberColumn, kSpidColumn}) {
        const TBasicMultiString<wchar_t>* strings = MsnRegister(Copy(), m_layout, column);
        if (strings == nullptr)
            continue;
        for (int part = 0; part < strings->GetPartCount(); ++part) {
            // Rows are found by their data, so a part beyond the unit's lines is passed over: with
            // four rows, part 4 finds none and is not shown.
            const int row = list.FindRowByData(part);
            if (row >= 0)
                list.SetSubItemText(row, column, strings->GetPart(part));
        }
    }
    m_group->setTitle(QString::fromStdString(MsnGroupCaption(m_layout)));
}

void CppMsn::StoreToCopy()
{
    // An edit still open has to reach the list first, since the loop below reads only the list's
    // texts.
    m_cells->CommitOpenEdit();
    const CCellList& list = m_cells->List();
    for (const int column : {kNumberColumn, kSpidColumn}) {
        TBasicMultiString<wchar_t>* strings = MsnRegister(Copy(), m_layout, column);
        if (strings == nullptr)
            continue;
        // Rows shown as stored write nothing; strings without a row are kept.
        for (int row = 0; row < list.GetItemCount(); ++row) {
            const auto part = static_cast<int>(list.GetItemData(row));
            const std::string shown = list.GetItemText(row, column);
            // The shown text is compared before its leading white space is cut, so a stored number
            // that begins with a blank stays as it is until someone changes it.
            if (shown != strings->GetPart(part))
                WriteChangedPart(*strings, part, WithoutLeadingWhiteSpace(shown));
        }
    }
}

void CppMsn::BeginEdit(int row, int column)
{
    const TBasicMultiString<wchar_t>* strings = MsnRegister(Copy(), m_layout, column);
    if (strings == nullptr || row < 0 || row >= m_cells->List().GetItemCount()) {
        m_cells->HideEditors();
        return;
    }
    // The editor opens with the register's text rather than the cell's; only the number column
    // restricts the characters that can be typed.
    const bool number = column == kNumberColumn;
    m_cells->BeginEdit(row, column, strings->GetPart(row), number ? kNumberLimit : kSpidLimit,
                       number ? std::optional<std::string_view>(kNumberChars) : std::nullopt, false);
}

void CppMsn::Commit()
{
    // Position, text and typed state are taken before the editors are hidden; the rest works on
    // these values. An edit opened but not typed in changes nothing.
    const int row = m_cells->EditedRow();
    const int column = m_cells->EditedColumn();
    const std::string text = WithoutLeadingWhiteSpace(m_cells->EditorText());
    const bool typed = m_cells->EditorTyped();
    m_cells->HideEditors();
    if (!typed)
        return;
    TBasicMultiString<wchar_t>* strings = MsnRegister(Copy(), m_layout, column);
    if (strings == nullptr || row < 0 || row > kLastRow || row >= m_cells->List().GetItemCount())
        return;
    WriteChangedPart(*strings, row, text);
    m_cells->List().SetSubItemText(row, column, text);
}

void CppMsn::Navigate(std::uint32_t command)
{
    if (m_cells->EditedRow() < 0)
        return;
    // No next cell means the command is ignored and the current edit stays as it is.
    if (const auto next = NextMsnCell({m_cells->EditedRow(), m_cells->EditedColumn()}, command, m_layout))
        BeginEdit(next->row, next->column);
}
