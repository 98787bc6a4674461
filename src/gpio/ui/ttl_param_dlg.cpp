/*
 * Builds the parameter panel once, with all its controls, and hides them until a parameter editor
 * shows the ones its function needs. The widgets are wrapped in adapters whose plain pointers are
 * collected in m_panel, which the owner passes on. A choice in one of the combos calls the stored
 * m_changed.
 */
#include "gpio/ui/ttl_param_dlg.h"

#include "controls/lists/easy_combo_box.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

CTtlParamDlg::CTtlParamDlg(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int n = 0; n < 4; ++n) {
        m_labels[n] = new QLabel(this);
        m_labels[n]->setObjectName(QString::number(kLabelIds[n]));
        m_combos[n] = new CEasyComboBox(this);
        m_combos[n]->setObjectName(QString::number(kComboIds[n]));
        m_combos[n]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_combos[n]->setMinimumContentsLength(8);
        m_edits[n] = new QLineEdit(this);
        m_edits[n]->setObjectName(QString::number(kEditIds[n]));
        m_labelControls[n] = std::make_unique<gpio_ui::LabelControl>(m_labels[n]);
        m_comboControls[n] = std::make_unique<gpio_ui::ComboControl>(m_combos[n]);
        m_editControls[n] = std::make_unique<gpio_ui::EditControl>(m_edits[n]);
        // The callback is looked up when the choice is made, so the owner can set it after
        // construction; calling an unset std::function would throw. Edits and the check list do
        // not report.
        connect(m_combos[n], &QComboBox::activated, this, [this] {
            if (m_changed)
                m_changed();
        });
    }
    m_checkList = new QTreeWidget(this);
    m_checkList->setObjectName(QString::number(kCheckListId));
    m_checkList->setRootIsDecorated(false);
    m_checkList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_checkListControl = std::make_unique<gpio_ui::CheckListControl>(m_checkList);

    // Label 1 with combo 1; label 2 with combos 2 and 3; label 3 with combo 4 or
    // edits 1 and 2; label 4 with edits 3 and 4; the check list below. The editors
    // never show two controls that share a cell.
    grid->addWidget(m_labels[0], 0, 0);
    grid->addWidget(m_combos[0], 0, 1, 1, 2);
    grid->addWidget(m_labels[1], 1, 0);
    grid->addWidget(m_combos[1], 1, 1);
    grid->addWidget(m_combos[2], 1, 2);
    grid->addWidget(m_labels[2], 2, 0);
    grid->addWidget(m_combos[3], 2, 1);
    grid->addWidget(m_edits[0], 2, 1);
    grid->addWidget(m_edits[1], 2, 2);
    grid->addWidget(m_labels[3], 3, 0);
    grid->addWidget(m_edits[2], 3, 1);
    grid->addWidget(m_edits[3], 3, 2);
    grid->addWidget(m_checkList, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // Row 5 is empty and takes the spare height, which keeps the rows above together at the top.
    grid->setRowStretch(5, 1);

    m_panel.label1 = m_labelControls[0].get();
    m_panel.label2 = m_labelControls[1].get();
    m_panel.label3 = m_labelControls[2].get();
    m_panel.label4 = m_labelControls[3].get();
    // The order is combos 1 to 4, edits 1 to 4, then the check list. The pointers stay valid as
    // long as this widget, which owns the adapters.
    m_panel.read = {m_comboControls[0].get(), m_comboControls[1].get(), m_comboControls[2].get(),
                    m_comboControls[3].get(), m_editControls[0].get(),  m_editControls[1].get(),
                    m_editControls[2].get(),  m_editControls[3].get(),  m_checkListControl.get()};
    m_panel.HideAll();
}
