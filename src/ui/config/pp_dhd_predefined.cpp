/*
 * Edits the DHD ids of the predefined functions and the stations' dial info boxes directly in the
 * sheet's copy. LoadFromCopy fills both lists; after that an edited id goes through OnIdEdited and
 * a changed box through OnAssignmentClicked, and both then show again what the copy holds. Filling
 * a list raises the same change signals as a user's edit, so m_loading must be set around such
 * writes or they would run back into the handlers.
 */
#include "ui/config/pp_dhd_predefined.h"

#include "registers/qx4_config_base.h"
#include "ui/config/dhd_id_cell_delegate.h"
#include "ui/config/dhd_predefined_values.h"
#include "unit/unit_definitions.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

CppDhdPredefined::CppDhdPredefined() : CConfigPropertyPage("Operation Settings::GPIO::DHD")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    m_functions = WithControlId(new QTableWidget(dhd_predefined::kFunctions, 3, this), kFunctionListId);
    m_functions->setHorizontalHeaderLabels(
        {QStringLiteral("Category"), QStringLiteral("Predefined Function"), QStringLiteral("DHD ID")});
    m_functions->verticalHeader()->hide();
    m_functions->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_functions->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    // The delegate reports a row and a step, and MoveEditor opens the next id cell. The table is
    // the delegate's parent because setting a delegate does not pass ownership.
    m_functions->setItemDelegateForColumn(kIdColumn, new DhdIdCellDelegate(m_functions, [this](int row, int step) {
                                              MoveEditor(row, step);
                                          }));
    m_functions->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_functions->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_functions->verticalHeader()->setDefaultSectionSize(18);
    // The cells are created once here; LoadFromCopy and OnIdEdited only change their text and rely
    // on the items being there.
    for (int row = 0; row < dhd_predefined::kFunctions; ++row) {
        for (int column = 0; column < 3; ++column) {
            auto* item =
                new QTableWidgetItem(column == 0   ? QStringLiteral("Dial Pad")
                                     : column == 1 ? QString::fromStdString(GetPredefinedDhdFunctionName(row, false))
                                                   : QString());
            // The edit triggers apply to the whole table, so the category and name cells must lose
            // their editable flag.
            if (column != kIdColumn)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_functions->setItem(row, column, item);
        }
    }
    page->addWidget(m_functions, 3);
    page->addWidget(new QLabel(QStringLiteral("DHD to Client assignment"), this));
    m_assignments = WithControlId(new QTreeWidget(this), kAssignmentListId);
    m_assignments->setHeaderLabels({QStringLiteral(" "), QStringLiteral("Show DHD Dial Info")});
    m_assignments->setRootIsDecorated(false);
    page->addWidget(m_assignments, 1);
    // Connected after the table is filled, so creating the cells does not reach OnIdEdited.
    connect(m_functions, &QTableWidget::cellChanged, this, [this](int row, int column) { OnIdEdited(row, column); });
    connect(m_assignments, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { OnAssignmentClicked(m_assignments->indexOfTopLevelItem(item)); });
}

void CppDhdPredefined::LoadFromCopy()
{
    m_loading = true;
    for (int row = 0; row < dhd_predefined::kFunctions; ++row)
        m_functions->item(row, kIdColumn)->setText(QString::number(dhd_predefined::GetId(Copy(), row)));
    m_assignments->clear();
    for (const dhd_predefined::StationRow& station : dhd_predefined::StationRows(Copy())) {
        auto* item = new QTreeWidgetItem(m_assignments, {QString::fromStdString(station.name), QString()});
        // The station's own value is kept with the item, so later lookups do not depend on its row
        // number.
        item->setData(0, Qt::UserRole, station.data);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    // Gives the name column half the list, less one pixel: a width of 400 makes it 199.
    m_assignments->setColumnWidth(0, m_assignments->width() / 2 - 1);
    m_loading = false;
    // Called last because ShowAssignments sets m_loading itself and leaves it cleared; called
    // earlier, it would end the protection of the loading above.
    ShowAssignments();
}

void CppDhdPredefined::ShowAssignments()
{
    m_loading = true;
    for (int i = 0; i < m_assignments->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_assignments->topLevelItem(i);
        const int state = dhd_predefined::GetDialInfoState(Copy(), item->data(0, Qt::UserRole).toInt());
        // Unavailable while the DHD control is off: shown as an empty, greyed box.
        item->setCheckState(1, state == 1 ? Qt::Checked : Qt::Unchecked);
        item->setForeground(0, state == dhd_predefined::kUnavailable ? QBrush(Qt::gray) : QBrush());
    }
    m_loading = false;
}

void CppDhdPredefined::OnIdEdited(int row, int column)
{
    if (m_loading || column != kIdColumn || row < 0 || row >= dhd_predefined::kFunctions)
        return;
    QTableWidgetItem* item = m_functions->item(row, column);
    // The typed text is parsed and stored, then the cell is rewritten from the copy, so it shows
    // the id actually held. That rewrite would call this method again without m_loading.
    dhd_predefined::SetId(Copy(), row, dhd_predefined::ParseId(item->text().toStdString()));
    m_loading = true;
    item->setText(QString::number(dhd_predefined::GetId(Copy(), row)));
    m_loading = false;
}

void CppDhdPredefined::OnAssignmentClicked(int row)
{
    if (m_loading || row < 0)
        return;
    // The box's new check state is not read: the copy decides what the click does, and redrawing
    // from it takes back a tick it did not accept. A row of -1, for an item not at the top level,
    // was turned away above.
    dhd_predefined::ClickDialInfo(Copy(), m_assignments->topLevelItem(row)->data(0, Qt::UserRole).toInt());
    ShowAssignments();
}

void CppDhdPredefined::MoveEditor(int row, int step)
{
    // The last row goes no further down, the first no further up.
    const int target = row + step;
    if (target < 0 || target >= dhd_predefined::kFunctions)
        return;
    // Once the closed editor has left the list.
    QTimer::singleShot(0, m_functions, [this, target] {
        // The table is the timer's context object, so this call is dropped if the table is
        // destroyed first. Making the cell current keeps the selection on the row being edited.
        QTableWidgetItem* item = m_functions->item(target, kIdColumn);
        m_functions->setCurrentItem(item);
        m_functions->editItem(item);
    });
}
