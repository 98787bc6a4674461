/*
 * Lays a label and its field side by side in a parentless layout the caller must place.
 */
#include "ui/config/labelled_row.h"

#include <QHBoxLayout>
#include <QLabel>

QHBoxLayout* LabelledRow(const QString& label, QWidget* field, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    auto* text = new QLabel(label, parent);
    text->setBuddy(field);
    row->addWidget(text);
    row->addWidget(field, 1);
    return row;
}
