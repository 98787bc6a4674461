#pragma once
// A field with its label in front of it, as the pages' single-field rows are.

class QHBoxLayout;
class QString;
class QWidget;

// The label names the field as its buddy (its mnemonic focuses the field); the
// field takes the row's spare width.
QHBoxLayout* LabelledRow(const QString& label, QWidget* field, QWidget* parent);
