/*
 * Forwards the GPIO control interfaces to Qt widgets, converting between std::string and QString
 * on the way. Item data stays attached to the combo and list entries, so a selection can be read
 * back by its number and not only by its text. The adapters keep no state but the widget pointer,
 * so what they report is the widget's present state.
 */
#include "gpio/ui/gpio_qt_controls.h"

#include "controls/lists/easy_combo_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace gpio_ui {

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

void ComboControl::Show(bool visible)
{
    m_combo->setVisible(visible);
}

void ComboControl::Enable(bool enabled)
{
    m_combo->setEnabled(enabled);
}

bool ComboControl::IsVisible() const
{
    // isHidden tells whether the widget itself was hidden. QWidget::isVisible would be false for a
    // control until its dialog is on screen, and the dialogs fill their controls before that.
    return !m_combo->isHidden();
}

void ComboControl::ResetContent()
{
    m_combo->clear();
}

void ComboControl::AddItem(const std::string& text, long data)
{
    m_combo->AddItem(text, data);
}

bool ComboControl::SelectByData(long data)
{
    return m_combo->SelectByData(data) >= 0;
}

bool ComboControl::GetSelectedData(long& data) const
{
    // With nothing selected the caller's data is left untouched and only the false result tells
    // it.
    if (m_combo->currentIndex() < 0)
        return false;
    data = static_cast<long>(m_combo->GetSelectedData());
    return true;
}

std::string ComboControl::GetSelectedText() const
{
    return m_combo->currentIndex() < 0 ? std::string() : m_combo->currentText().toStdString();
}

void CheckControl::Show(bool visible)
{
    m_check->setVisible(visible);
}

void CheckControl::Enable(bool enabled)
{
    m_check->setEnabled(enabled);
}

bool CheckControl::IsVisible() const
{
    return !m_check->isHidden();
}

void CheckControl::SetCheck(bool checked)
{
    m_check->setChecked(checked);
}

bool CheckControl::IsChecked() const
{
    return m_check->isChecked();
}

void LabelControl::Show(bool visible)
{
    m_label->setVisible(visible);
}

void LabelControl::Enable(bool enabled)
{
    m_label->setEnabled(enabled);
}

bool LabelControl::IsVisible() const
{
    return !m_label->isHidden();
}

void LabelControl::SetText(const std::string& text)
{
    m_label->setText(Text(text));
}

void EditControl::Show(bool visible)
{
    m_edit->setVisible(visible);
}

void EditControl::Enable(bool enabled)
{
    m_edit->setEnabled(enabled);
}

bool EditControl::IsVisible() const
{
    return !m_edit->isHidden();
}

void EditControl::SetText(const std::string& text)
{
    m_edit->setText(Text(text));
}

std::string EditControl::GetText() const
{
    return m_edit->text().toStdString();
}

void EditControl::SetLimitText(int characters)
{
    // Qt also cuts text already in the edit when it is longer than the new limit.
    m_edit->setMaxLength(characters);
}

void CheckListControl::Show(bool visible)
{
    m_list->setVisible(visible);
}

void CheckListControl::Enable(bool enabled)
{
    m_list->setEnabled(enabled);
}

bool CheckListControl::IsVisible() const
{
    return !m_list->isHidden();
}

void CheckListControl::ResetContent(const std::string& heading)
{
    m_list->clear();
    m_list->setHeaderLabels({Text(heading)});
}

void CheckListControl::AddItem(const std::string& text, long data, bool checked)
{
    // The constructor hands the item to the tree, which deletes it in clear().
    auto* item = new QTreeWidgetItem(m_list, {Text(text)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(data));
}

long CheckListControl::GetCheckedData() const
{
    // Combines the data of the checked items with OR, so each item's data has to be a bit mask:
    // items 1, 2 and 4 with 1 and 4 checked give 5. No checked item gives 0.
    long bits = 0;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            bits |= static_cast<long>(item->data(0, Qt::UserRole).toLongLong());
    }
    return bits;
}

} // namespace gpio_ui
