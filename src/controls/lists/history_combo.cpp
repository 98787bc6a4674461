/*
 * Orders entered texts by recency, with an entry's age as its item data: ages are raised before
 * the list changes, so in a list filled here an entry's age equals its row.
 */
#include "controls/lists/history_combo.h"

#include <QLineEdit>

CHistoryCombo::CHistoryCombo(QWidget* parent) : CComboCompletion(parent) {}

int CHistoryCombo::AgeOf(int index) const
{
    return itemData(index).toInt();
}

void CHistoryCombo::SetAge(int index, int age)
{
    setItemData(index, age);
}

void CHistoryCombo::AddToHistory(std::string_view utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (text.isEmpty())
        return;
    // Changing the items must not change what the user sees in the edit.
    const QString editText = lineEdit()->text();
    const int found = findText(text, Qt::MatchFixedString);
    if (found < 0) {
        for (int i = 0; i < count(); ++i)
            SetAge(i, AgeOf(i) + 1);
        insertItem(0, text, 0);
        if (count() >= m_maxItems) {
            for (int i = 0; i < count(); ++i) {
                if (AgeOf(i) >= m_maxItems) {
                    removeItem(i);
                    break;
                }
            }
        }
    } else {
        // Only the entries above the match move down, so they alone age: with the match at row 2,
        // ages 0, 1, 2 become 1, 2, and the match returns with 0.
        for (int i = 0; i < found; ++i)
            SetAge(i, AgeOf(i) + 1);
        const QString listed = itemText(found);
        removeItem(found);
        insertItem(0, listed, 0);
    }
    setCurrentIndex(-1);
    lineEdit()->setText(editText);
}
