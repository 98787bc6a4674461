/*
 * Shows the DTMF event labels in two columns of edits and writes back just those the user changed.
 * LoadFromCopy remembers each edit's text in m_loaded, and StoreToCopy compares against it, so a
 * load must come before a store.
 */
#include "ui/config/pp_dtmf_labels.h"

#include "registers/qx4_config_base.h"
#include "ui/config/config_text_parts.h"
#include "ui/config/line_label_values.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kRowsPerColumn = 6;

} // namespace

CppDtmfLabels::CppDtmfLabels() : CConfigPropertyPage("Operation Settings::DTMF Event Labels")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("DTMF Event Labels"), this);
    auto* grid = new QGridLayout(group);
    for (int n = 0; n < kDigits; ++n) {
        const auto k = static_cast<std::size_t>(n);
        auto* edit = WithControlId(new QLineEdit(group), kDtmfEditIds[k]);
        edit->setMaxLength(kDtmfLabelLimit);
        m_edits[k] = edit;
        // A digit takes two grid columns, its label and its edit: n = 7 gives column 2 and row 1,
        // with the edit in column 3.
        const int column = (n / kRowsPerColumn) * 2;
        const int row = n % kRowsPerColumn;
        auto* digit = new QLabel(QStringLiteral("%1 :").arg(QString::fromLatin1(kDtmfDigits[k])), group);
        digit->setBuddy(edit);
        grid->addWidget(digit, row, column);
        grid->addWidget(edit, row, column + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    page->addWidget(group);
    auto* note = new QLabel(QStringLiteral("These labels are only relevant when using the DTMF Event mode."), this);
    note->setWordWrap(true);
    page->addWidget(note);
    page->addStretch(1);
}

void CppDtmfLabels::LoadFromCopy()
{
    const auto& labels = Copy().textList119.GetValue();
    for (int n = 0; n < kDigits; ++n) {
        const auto k = static_cast<std::size_t>(n);
        m_edits[k]->setText(QString::fromStdString(labels.GetPart(n)));
        // Read back from the edit, not from the register: the edit cuts a text beyond its length
        // limit, and that cut must not count as a change.
        m_loaded[k] = m_edits[k]->text().toStdString();
    }
}

void CppDtmfLabels::StoreToCopy()
{
    auto& labels = Copy().textList119.GetValue();
    for (int n = 0; n < kDigits; ++n) {
        const auto k = static_cast<std::size_t>(n);
        const std::string text = m_edits[k]->text().toStdString();
        if (text != m_loaded[k]) {
            WriteChangedPart(labels, n, text);
            // The written text becomes the new baseline, so storing again without an edit writes
            // nothing.
            m_loaded[k] = text;
        }
    }
}
