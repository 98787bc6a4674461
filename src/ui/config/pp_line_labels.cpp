/*
 * Edits one text label per line of the unit in a two-column list that works on the sheet's
 * configuration copy. LoadFromCopy rebuilds the rows from the unit's line capability and fills
 * them from the copy. The cell list then reports to BeginEdit, Commit and Navigate, and a typed
 * label goes to both the copy and the visible cell. StoreToCopy closes an open edit before it
 * compares the cells with the copy.
 */
#include "ui/config/pp_line_labels.h"

#include "controls/lists/list_notify.h"
#include "registers/qx4_config_base.h"
#include "ui/config/cell_edit_list.h"
#include "ui/config/config_text_parts.h"
#include "ui/config/line_label_values.h"
#include "ui/config/ps_configuration.h"
#include "unit/hardware_information.h"
#include "unit/kpl_base.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kLabelColumn = 1;
constexpr int kRowHeight = 20;
constexpr int kLastLine = 5;
constexpr int kHelpTabStop = 44;

// Gives null when the page has no sheet or the sheet has no unit; callers then treat every
// capability as absent.
const CHardwareInformation* HardwareOf(const CConfigPropertyPage& page)
{
    CKplBase* unit = page.GetSheet() != nullptr ? page.GetSheet()->GetUnit() : nullptr;
    return unit != nullptr ? &unit->GetHardwareInformation() : nullptr;
}

} // namespace

CppLineLabels::CppLineLabels() : CConfigPropertyPage("Operation Settings::Line Labels")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    auto* group = WithControlId(new QGroupBox(QStringLiteral("Line Labels"), this), kGroupId);
    auto* columns = new QHBoxLayout(group);
    auto* left = new QVBoxLayout;
    m_cells = new CCellEditList(kListId, group);
    left->addWidget(m_cells, 1);
    m_defaults = WithControlId(new QPushButton(QStringLiteral("Default Settings"), group), kDefaultSettingsId);
    left->addWidget(m_defaults);
    // The stretches 5 and 6 are the ratio FitColumns assumes when it estimates the list's width as
    // 5 / 11 of the page; change them together.
    columns->addLayout(left, 5);
    m_help = WithControlId(new QPlainTextEdit(group), kHelpId);
    m_help->setReadOnly(true);
    m_help->setFrameShape(QFrame::NoFrame);
    m_help->setFocusPolicy(Qt::NoFocus);
    m_help->viewport()->setAutoFillBackground(false);
    columns->addWidget(m_help, 6);
    page->addWidget(group);

    m_cells->HandNoticesTo(*this, &CppLineLabels::BeginEdit, &CppLineLabels::Commit, &CppLineLabels::Navigate,
                           &CppLineLabels::FitColumns);
    connect(m_defaults, &QPushButton::clicked, this, [this] { OnDefaultSettings(); });
}

void CppLineLabels::SetUpControls()
{
    const CHardwareInformation* hardware = HardwareOf(*this);
    // Without hardware each answer is false, so the help text is still built, just with no line
    // type reported as present.
    const auto has = [hardware](int capability) {
        return hardware != nullptr && hardware->GetCapability(capability) > 0;
    };
    // A font sized in pixels reports a point size of -1, so the shrink to 85 percent has to pick
    // the unit in use. In pixels 20 becomes 17, while 1 would round down to 0, which the lower
    // bound of 1 prevents.
    QFont small = m_help->font();
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.85);
    else
        small.setPixelSize(std::max(1, small.pixelSize() * 85 / 100));
    m_help->setFont(small);
    m_help->setTabStopDistance(kHelpTabStop);
    m_help->setPlainText(QString::fromStdString(
        LineLabelHelpText(has(kCapabilityIsdnLines), has(kCapabilityVoipLines), has(kCapabilityPotsLines))));
    m_cells->List().SetRowHeight(kRowHeight);
}

void CppLineLabels::LayOutList()
{
    CCellList& list = m_cells->List();
    // The page reloads on activation, so rows and columns of the earlier load have to go before
    // new ones are added.
    list.DeleteAllItemsAndColumns();
    // Applies pending geometry now, so that FitColumns measures the list at its laid-out size
    // where it can.
    if (layout() != nullptr)
        layout()->activate();
    list.SetColumns({{"Line", LVCFMT_LEFT, 1}, {"Label", LVCFMT_LEFT, 1}});
    FitColumns();
    m_cells->FitColumnsSoon();
    const CHardwareInformation* hardware = HardwareOf(*this);
    const CQx4ConfigBase& copy = Copy();
    // The line interface and the low bit of voipMarksValid come from the copy, not from the unit,
    // so the row count follows settings changed in the copy but not yet sent. Without hardware the
    // capability is 0.
    const int capability = hardware != nullptr
                               ? hardware->GetLineCapability(static_cast<int>(copy.lineInterface.GetValue()),
                                                             (copy.voipMarksValid.GetValue() & 1u) != 0)
                               : 0;
    // The visible number starts at 1, but the row's data is the zero-based index by which
    // LoadFromCopy finds the row for a label part.
    for (int row = 0; row < LineLabelRowCount(capability); ++row)
        list.AddRow(std::to_string(row + 1), row);
}

void CppLineLabels::FitColumns()
{
    CCellList& list = m_cells->List();
    // SetColumnWidth needs both columns, and a resize notice may call this before LayOutList has
    // created them.
    if (list.GetColumnCount() < 2)
        return;
    // Before the group box has laid the list out, the page's width tells it (the
    // list takes 5 of 11 parts beside the help text).
    constexpr int kGroupMargins = 60;
    // A page 500 wide gives (500 - 60) * 5 / 11 = 200, split into 50 and 150. The label column
    // takes the remainder, so 201 splits into 50 and 151 with no pixel lost to rounding.
    const int width = std::max(m_cells->ClientWidth(), (this->width() - kGroupMargins) * 5 / 11);
    list.setColumnWidth(0, width / 4);
    list.setColumnWidth(1, width - width / 4);
}

void CppLineLabels::LoadFromCopy()
{
    // Closes the editor before the rows it belongs to are deleted.
    m_cells->HideEditors();
    LayOutList();
    const auto& labels = Copy().textList118.GetValue();
    CCellList& list = m_cells->List();
    // Parts without a row are skipped and stay in the copy: with four rows, parts 4 and 5 are
    // neither shown nor changed.
    for (int part = 0; part < labels.GetPartCount(); ++part) {
        const int row = list.FindRowByData(part);
        if (row >= 0)
            list.SetSubItemText(row, kLabelColumn, labels.GetPart(part));
    }
}

void CppLineLabels::StoreToCopy()
{
    // Has to come first, so that text still in the editor reaches the list before the rows are
    // compared.
    m_cells->CommitOpenEdit();
    auto& labels = Copy().textList118.GetValue();
    const CCellList& list = m_cells->List();
    // A row whose label is as stored writes nothing: a label from the unit keeps its bytes.
    for (int row = 0; row < list.GetItemCount(); ++row) {
        const std::string shown = list.GetItemText(row, kLabelColumn);
        if (shown != labels.GetPart(row))
            WriteChangedPart(labels, row, WithoutLeadingWhiteSpace(shown));
    }
}

void CppLineLabels::BeginEdit(int row, int column)
{
    // Only the label column of an existing row can be edited; any other position closes the editor
    // instead.
    if (column != kLabelColumn || row < 0 || row >= m_cells->List().GetItemCount()) {
        m_cells->HideEditors();
        return;
    }
    // The editor starts from the stored label without its leading white space. The stored text
    // itself keeps it unless the user types, because Commit writes nothing for an untouched
    // editor.
    const std::string label = WithoutLeadingWhiteSpace(Copy().textList118.GetValue().GetPart(row));
    m_cells->BeginEdit(row, column, label, kLineLabelLimit, std::nullopt, false);
}

void CppLineLabels::Commit()
{
    // Row, column, text and typed state are all taken before HideEditors ends the edit they
    // describe.
    const int row = m_cells->EditedRow();
    const int column = m_cells->EditedColumn();
    const std::string text = WithoutLeadingWhiteSpace(m_cells->EditorText());
    const bool typed = m_cells->EditorTyped();
    m_cells->HideEditors();
    if (!typed)
        return;
    if (row < 0 || row > kLastLine || column != kLabelColumn || row >= m_cells->List().GetItemCount())
        return;
    // Copy and cell get the same trimmed text, since StoreToCopy later compares the two.
    WriteChangedPart(Copy().textList118.GetValue(), row, text);
    m_cells->List().SetSubItemText(row, column, text);
}

void CppLineLabels::Navigate(std::uint32_t command)
{
    const int row = m_cells->EditedRow();
    if (m_cells->EditedColumn() != kLabelColumn || row < 0)
        return;
    // Tab and Enter move down, any other command moves up. At row 0 or 5 a move past the end does
    // nothing. With only four rows, moving down from row 3 asks BeginEdit for row 4, which is
    // outside the list and so closes the editor.
    const bool down = command == controls::ID_LIST_EDIT_TAB || command == controls::ID_LIST_EDIT_ENTER;
    if (down && row < kLastLine)
        BeginEdit(row + 1, kLabelColumn);
    else if (!down && row > 0)
        BeginEdit(row - 1, kLabelColumn);
}

void CppLineLabels::OnDefaultSettings()
{
    // Storing first finishes an open edit, so its text cannot land on top of the defaults; the
    // reload then shows what the copy holds.
    StoreToCopy();
    SetDefaultLineLabels(Copy());
    LoadFromCopy();
}
