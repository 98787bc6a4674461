/*
 * Shows the quick dials of the sheet's copy as rows of a kind combo and a preset combo, and writes
 * changed rows back. LoadFromCopy fills both combos of a row and remembers the result in m_shown
 * and the entry's own type in m_entryTypes. Chosen reads a row back from the combos, and
 * StoreToCopy hands it to StoreQuickDial together with m_shown. ShowRowKind decides which controls
 * of a row are visible, after a load and whenever the user changes the kind.
 */
#include "ui/config/pp_short_cuts.h"

#include "controls/lists/easy_combo_box.h"
#include "registers/qx4_config_base.h"
#include "ui/config/ps_configuration.h"
#include "unit/config_storage.h"
#include "unit/kpl_base.h"
#include "util/sorted_string_list.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CppShortCuts::CppShortCuts() : CConfigPropertyPage("System Settings::Quick Dials")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Quick Dials"), this);
    group->setObjectName(QStringLiteral("1224"));
    auto* grid = new QGridLayout(group);
    for (int row = 0; row < kRows; ++row) {
        const auto k = static_cast<std::size_t>(row);
        RowControls& controls = m_rows[k];
        grid->addWidget(new QLabel(QStringLiteral("%1 :").arg(row), group), row, 0);
        controls.type = WithControlId(new CEasyComboBox(group), kTypeIds[k]);
        controls.preset = WithControlId(new QComboBox(group), kPresetIds[k]);
        controls.typeThreeA = WithControlId(new QComboBox(group), kTypeThreeAIds[k]);
        controls.typeThreeB = WithControlId(new QComboBox(group), kTypeThreeBIds[k]);
        controls.typeThreeText = WithControlId(new QLineEdit(group), kTypeThreeTextIds[k]);
        // The unit's own kind of entry is shown, not edited here.
        for (QWidget* typeThree :
             {static_cast<QWidget*>(controls.typeThreeA), static_cast<QWidget*>(controls.typeThreeB),
              static_cast<QWidget*>(controls.typeThreeText)})
            typeThree->setEnabled(false);
        grid->addWidget(controls.type, row, 1);
        // The preset combo spans columns 2 to 4, the same cells the three type-3 controls take one
        // by one. They can share them because ShowRowKind never shows both sets at once.
        grid->addWidget(controls.preset, row, 2, 1, 3);
        grid->addWidget(controls.typeThreeA, row, 2);
        grid->addWidget(controls.typeThreeB, row, 3);
        grid->addWidget(controls.typeThreeText, row, 4);
        controls.type->AddItems({{"<unused>", kQuickDialUnused}, {"Preset", kQuickDialPreset}});
        // Connected after the items are added, because filling an empty combo selects its first
        // item and would already run the handler. The row is captured by value, as the loop
        // variable moves on.
        connect(controls.type, &QComboBox::currentIndexChanged, this, [this, row] { OnTypeChanged(row); });
    }
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    page->addWidget(group);
    page->addStretch(1);
}

std::vector<std::string> CppShortCuts::UnitPresets() const
{
    std::vector<std::string> names;
    // A page without a sheet, a unit or a config storage gives an empty list, so the preset combos
    // simply stay empty.
    const CKplBase* unit = GetSheet() != nullptr ? GetSheet()->GetUnit() : nullptr;
    if (unit == nullptr || unit->GetConfigStorage() == nullptr)
        return names;
    CSortedStringList list;
    unit->GetConfigStorage()->ListNames(list, false);
    names.assign(list.begin(), list.end());
    return names;
}

void CppShortCuts::LoadFromCopy()
{
    // Selecting the kind below changes the combo's index. The flag keeps OnTypeChanged out of it,
    // and ShowRowKind runs once per row when everything is filled.
    m_loading = true;
    const std::vector<std::string> presets = UnitPresets();
    for (int row = 0; row < kRows; ++row) {
        const auto k = static_cast<std::size_t>(row);
        RowControls& controls = m_rows[k];
        const CShortCutData& entry = Copy().shortCuts[k].GetValue();
        m_entryTypes[k] = entry.GetType();
        m_shown[k] = ShowQuickDial(entry, presets);
        controls.preset->clear();
        for (const std::string& name : presets)
            controls.preset->addItem(QString::fromStdString(name));
        controls.preset->setCurrentText(QString::fromStdString(m_shown[k].preset));
        // An entry with no kind to select is shown as index -1. Chosen turns that back into an
        // empty type, so the kind reads back as it was loaded.
        if (m_shown[k].type)
            controls.type->SelectByData(*m_shown[k].type);
        else
            controls.type->setCurrentIndex(-1);
        ShowRowKind(row);
    }
    m_loading = false;
}

QuickDialRow CppShortCuts::Chosen(int row) const
{
    const RowControls& controls = m_rows[static_cast<std::size_t>(row)];
    QuickDialRow chosen;
    if (controls.type->currentIndex() >= 0)
        chosen.type = static_cast<int>(controls.type->GetSelectedData());
    if (controls.preset->currentIndex() >= 0)
        chosen.preset = controls.preset->currentText().toStdString();
    return chosen;
}

void CppShortCuts::StoreToCopy()
{
    for (int row = 0; row < kRows; ++row) {
        const auto k = static_cast<std::size_t>(row);
        const QuickDialRow chosen = Chosen(row);
        CShortCutData& entry = Copy().shortCuts[k].GetValue();
        // m_shown still has to hold the old row here; it is replaced only afterwards. The entry's
        // type is likewise read after the store, so that it matches what the copy now holds.
        StoreQuickDial(m_shown[k], chosen, entry);
        if (chosen != m_shown[k]) {
            m_shown[k] = chosen;
            m_entryTypes[k] = entry.GetType();
        }
    }
}

void CppShortCuts::ShowRowKind(int row)
{
    const auto k = static_cast<std::size_t>(row);
    RowControls& controls = m_rows[k];
    const QuickDialRow chosen = Chosen(row);
    // An empty kind alone is not enough, as other entries may have none either; the remembered
    // entry type settles it. Picking "<unused>" on a type-3 row gives the kind a value, so the
    // three controls disappear at once, before any store.
    const bool typeThree = !chosen.type && m_entryTypes[k] == CShortCutData::kTypeThree;
    controls.preset->setVisible(chosen.type == kQuickDialPreset);
    controls.typeThreeA->setVisible(typeThree);
    controls.typeThreeB->setVisible(typeThree);
    controls.typeThreeText->setVisible(typeThree);
}

void CppShortCuts::OnTypeChanged(int row)
{
    if (m_loading)
        return;
    QComboBox* preset = m_rows[static_cast<std::size_t>(row)].preset;
    // Gives a row without a chosen preset the first one of the list. With no presets at all the
    // index stays -1, and Chosen leaves the name empty.
    if (preset->currentIndex() < 0 && preset->count() > 0)
        preset->setCurrentIndex(0);
    ShowRowKind(row);
}
