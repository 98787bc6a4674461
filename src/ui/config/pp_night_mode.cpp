/*
 * Edits the night service settings of one studio at a time on the sheet's copy. A load sets up the
 * studio tabs, reads the current studio into m_loaded and fills the controls from it; a store
 * gathers the controls through Shown and hands them over together with m_loaded, for comparison.
 * Changing the tab or the function stores and then loads again, while a typed cell goes to the
 * copy directly through Commit. m_studio picks the half of the number and alias strings in use,
 * and m_loading keeps the page's own changes to tabs and combo from being taken for the user's.
 */
#include "ui/config/pp_night_mode.h"

#include "controls/lists/easy_combo_box.h"
#include "registers/qx4_config_base.h"
#include "ui/config/cell_edit_list.h"
#include "ui/config/labelled_row.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kRowHeight = 19;
constexpr int kNumberColumnWidth = 100;
// Rows count from 0, so with six numbers the last one is 5.
constexpr int kLastRow = kNightServiceNumbers - 1;
constexpr int kHelpTabStop = 36;

} // namespace

CppNightMode::CppNightMode() : CConfigPropertyPage("Operation Settings::Night Service")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    m_tabs = WithControlId(new QTabBar(this), kTabsId);
    m_tabs->setExpanding(false);
    page->addWidget(m_tabs);

    m_function = WithControlId(new CEasyComboBox(this), kFunctionId);
    page->addLayout(LabelledRow(QStringLiteral("Function:"), m_function, this));

    m_cells = new CCellEditList(kListId, this);
    m_cells->List().SetRowHeight(kRowHeight);
    // Six rows under the heading without scrolling.
    m_cells->setMinimumHeight(kRowHeight * (kNightServiceNumbers + 2) + 6);
    page->addWidget(m_cells, 1);

    auto* bottom = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    m_buttonLabelText = WithControlId(new QLabel(QStringLiteral("Button Label:"), this), kButtonLabelTextId);
    m_buttonLabel = WithControlId(new QLineEdit(this), kButtonLabelId);
    m_buttonLabel->setMaxLength(kNightButtonLabelLimit);
    m_messageText = WithControlId(new QLabel(QStringLiteral("Active Night Service Message:"), this), kMessageTextId);
    m_message = WithControlId(new QLineEdit(this), kMessageId);
    m_buttonLabelText->setBuddy(m_buttonLabel);
    m_messageText->setBuddy(m_message);
    texts->addWidget(m_buttonLabelText);
    texts->addWidget(m_buttonLabel);
    texts->addWidget(m_messageText);
    texts->addWidget(m_message);
    bottom->addLayout(texts, 1);
    m_constants = WithControlId(new QGroupBox(QStringLiteral("Constants"), this), kConstantsId);
    auto* constants = new QVBoxLayout(m_constants);
    m_help = WithControlId(new QPlainTextEdit(m_constants), kHelpId);
    m_help->setReadOnly(true);
    m_help->setFrameShape(QFrame::NoFrame);
    m_help->setFocusPolicy(Qt::NoFocus);
    // The viewport paints no background of its own, so the help reads as text on the group box,
    // not as an input field.
    m_help->viewport()->setAutoFillBackground(false);
    m_help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_help->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_help->setLineWrapMode(QPlainTextEdit::NoWrap);
    constants->addWidget(m_help);
    bottom->addWidget(m_constants, 1);
    page->addLayout(bottom);
    // The page keeps its layout while the transfer controls are hidden.
    for (QWidget* kept : std::initializer_list<QWidget*>{m_cells, m_buttonLabelText, m_buttonLabel, m_messageText,
                                                         m_message, m_constants}) {
        QSizePolicy policy = kept->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        kept->setSizePolicy(policy);
    }

    // The list calls these members for editing and for refitting its columns; Commit and Navigate
    // in turn ask it which cell is being edited.
    m_cells->HandNoticesTo(*this, &CppNightMode::BeginEdit, &CppNightMode::Commit, &CppNightMode::Navigate,
                           &CppNightMode::FitColumns);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
    connect(m_function, &QComboBox::currentIndexChanged, this, [this] { OnFunctionChanged(); });
}

void CppNightMode::SetUpControls()
{
    m_help->setTabStopDistance(kHelpTabStop);
    m_help->setPlainText(QString::fromLatin1(kNightServiceHelp.data(), static_cast<int>(kNightServiceHelp.size())));
}

void CppNightMode::SetUpTabs()
{
    // Removing and adding tabs makes the tab bar emit currentChanged, which would otherwise store
    // and reload in the middle of this.
    m_loading = true;
    const std::vector<std::string> tabs = NightServiceTabs(Copy());
    // The tabs are rebuilt only if their number or a text differs; an unchanged set is left alone.
    bool same = m_tabs->count() == static_cast<int>(tabs.size());
    for (int tab = 0; same && tab < m_tabs->count(); ++tab)
        same = m_tabs->tabText(tab).toStdString() == tabs[static_cast<std::size_t>(tab)];
    if (!same) {
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (const std::string& tab : tabs)
            m_tabs->addTab(QString::fromStdString(tab));
    }
    // A single tab edits studio 1's half.
    if (m_studio >= m_tabs->count())
        m_studio = 0;
    // The bar may have moved its selection during the rebuild, so it is set back to the studio
    // being edited.
    m_tabs->setCurrentIndex(m_studio);
    m_loading = false;
}

void CppNightMode::LoadFromCopy()
{
    m_cells->HideEditors();
    SetUpTabs();
    // Set again here because SetUpTabs clears the flag on its way out, and filling the combo below
    // changes its index.
    m_loading = true;
    m_loaded = LoadNightServiceStudio(Copy(), m_studio);
    m_function->clear();
    m_function->AddItems(
        {{"Disabled", kNightServiceFunctionDisabled}, {"Transfer incoming call", kNightServiceFunctionTransfer}});
    m_function->SelectByData(m_loaded.function);
    const bool transfer = m_loaded.function == kNightServiceFunctionTransfer;
    // The table and the edits are filled whatever the function: hidden, they keep
    // the studio's values for storing.
    CCellList& list = m_cells->List();
    list.DeleteAllItemsAndColumns();
    // Pending geometry is applied first, so that the columns are fitted to the list's present
    // width.
    if (layout() != nullptr)
        layout()->activate();
    list.SetColumns({{"#", LVCFMT_LEFT, kNumberColumnWidth},
                     {"Phone Numbers", LVCFMT_LEFT, 1},
                     {"Phone Number Alias", LVCFMT_LEFT, 1}});
    FitColumns();
    m_cells->FitColumnsSoon();
    for (int n = 0; n < kNightServiceNumbers; ++n) {
        const auto k = static_cast<std::size_t>(n);
        // The data is the part's index over both studios: with six numbers each, row 2 of m_studio
        // 1 carries 8. Commit works out the same index.
        const int row = list.AddRow(std::to_string(n + 1), m_studio * kNightServiceNumbers + n);
        list.SetSubItemText(row, kNightNumberColumn, m_loaded.numbers[k]);
        list.SetSubItemText(row, kNightAliasColumn, m_loaded.aliases[k]);
    }
    // The label edit cuts a text longer than its limit. Reading it back into m_loaded keeps that
    // cut from looking like a change by the user when the page is stored.
    m_buttonLabel->setText(QString::fromStdString(m_loaded.buttonLabel));
    m_message->setText(QString::fromStdString(m_loaded.message));
    // What the edits show is what storing compares with.
    m_loaded.buttonLabel = m_buttonLabel->text().toStdString();
    m_loaded.message = m_message->text().toStdString();
    ShowTransferControls(transfer);
    m_loading = false;
}

void CppNightMode::FitColumns()
{
    CCellList& list = m_cells->List();
    if (list.GetColumnCount() < 3)
        return;
    // Room for the vertical scroll bar, so that the columns never need a horizontal one.
    const int width = m_cells->ClientWidth() - list.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The number column ends just short of the middle and the alias column takes the rest: a width
    // of 500 gives 100, 149 and 251. In a very narrow list the results are held at 0 instead of
    // going negative.
    const int numbers = std::max(0, width / 2 - kNumberColumnWidth - 1);
    list.setColumnWidth(0, kNumberColumnWidth);
    list.setColumnWidth(1, numbers);
    list.setColumnWidth(2, std::max(0, width - kNumberColumnWidth - numbers));
}

NightServiceStudio CppNightMode::Shown() const
{
    // Starting from the loaded values means that whatever has no control to read, such as the
    // function with nothing selected or a number without a row, keeps what was loaded.
    NightServiceStudio shown = m_loaded;
    if (m_function->currentIndex() >= 0)
        shown.function = static_cast<int>(m_function->GetSelectedData());
    const CCellList& list = m_cells->List();
    for (int row = 0; row < list.GetItemCount() && row < kNightServiceNumbers; ++row) {
        const auto k = static_cast<std::size_t>(row);
        shown.numbers[k] = list.GetItemText(row, kNightNumberColumn);
        shown.aliases[k] = list.GetItemText(row, kNightAliasColumn);
    }
    shown.buttonLabel = m_buttonLabel->text().toStdString();
    shown.message = m_message->text().toStdString();
    return shown;
}

void CppNightMode::StoreToCopy()
{
    // The open edit comes first, because Shown reads the cells and not the editor.
    m_cells->CommitOpenEdit();
    const NightServiceStudio shown = Shown();
    StoreNightServiceStudio(Copy(), m_studio, shown, m_loaded);
    // What was just stored becomes the new basis, so a second store without further edits compares
    // equal values.
    m_loaded = shown;
}

void CppNightMode::ShowTransferControls(bool show)
{
    // The controls keep their space while hidden, so switching the function does not move the rest
    // of the page.
    for (QWidget* control : std::initializer_list<QWidget*>{m_cells, m_buttonLabelText, m_buttonLabel, m_messageText,
                                                            m_message, m_constants})
        control->setVisible(show);
}

void CppNightMode::BeginEdit(int row, int column)
{
    // A cell outside the rows, or in the \"#\" column, closes the editors instead of opening one.
    if (row < 0 || row >= m_cells->List().GetItemCount() ||
        (column != kNightNumberColumn && column != kNightAliasColumn)) {
        m_cells->HideEditors();
        return;
    }
    const bool number = column == kNightNumberColumn;
    m_cells->BeginEdit(row, column, m_cells->List().GetItemText(row, column),
                       number ? kNightNumberLimit : kNightAliasLimit,
                       number ? std::optional<std::string_view>(kNightNumberChars) : std::nullopt, false);
}

void CppNightMode::Commit()
{
    // The edit's state is read before the editors are hidden; an edit nobody typed in is dropped.
    const int row = m_cells->EditedRow();
    const int column = m_cells->EditedColumn();
    const std::string text = m_cells->EditorText();
    const bool typed = m_cells->EditorTyped();
    m_cells->HideEditors();
    if (!typed || row < 0 || row > kLastRow || row >= m_cells->List().GetItemCount() ||
        (column != kNightNumberColumn && column != kNightAliasColumn))
        return;
    // The strings hold both studios one after the other, so row 2 is part 2 for m_studio 0 and
    // part 8 for m_studio 1.
    const int part = m_studio * kNightServiceNumbers + row;
    // The transfer numbers and their aliases, as the unit dials them on night service.
    auto& strings =
        column == kNightNumberColumn ? Copy().nightServiceNumbers.GetValue() : Copy().nightServiceAliases.GetValue();
    strings.SetPart(part, text);
    // The cell is updated with the copy; a later store reads the cells and would otherwise bring
    // back the old text.
    m_cells->List().SetSubItemText(row, column, text);
}

void CppNightMode::Navigate(std::uint32_t command)
{
    if (m_cells->EditedRow() < 0)
        return;
    if (const auto next = NextNightServiceCell({m_cells->EditedRow(), m_cells->EditedColumn()}, command))
        BeginEdit(next->row, next->column);
}

void CppNightMode::OnTabChanged(int tab)
{
    // A tab of -1 comes from a bar that has lost its last tab and names no studio.
    if (m_loading || !IsInitialised() || tab < 0)
        return;
    // The order matters: storing uses m_studio, so it must run while that still names the studio
    // being left. The load then shows the new one.
    StoreToCopy();
    m_studio = tab;
    LoadFromCopy();
}

void CppNightMode::OnFunctionChanged()
{
    if (m_loading || !IsInitialised())
        return;
    // Storing first saves the new function along with the other edits; the load then reads it back
    // and shows or hides the transfer controls accordingly.
    StoreToCopy();
    LoadFromCopy();
}
