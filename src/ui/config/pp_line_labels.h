#pragma once
// The sheet's line label page ("Operation Settings::Line Labels"): one label
// template per line in register 118, edited cell by cell, with the placeholders
// the unit expands explained beside the table (line_label_values.h).
#include "ui/config/config_property_page.h"

#include <cstdint>

class CCellEditList;
class QPlainTextEdit;
class QPushButton;

class CppLineLabels : public CConfigPropertyPage {
public:
    static constexpr int kGroupId = 1677;
    static constexpr int kListId = 1678;
    static constexpr int kHelpId = 1640;
    static constexpr int kDefaultSettingsId = 1003;

    CppLineLabels();

    CCellEditList& Cells() const { return *m_cells; }
    QPushButton* DefaultSettingsButton() const { return m_defaults; }
    QPlainTextEdit* HelpText() const { return m_help; }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }

private:
    void LayOutList();
    void FitColumns();
    void BeginEdit(int row, int column);
    void Commit();
    void Navigate(std::uint32_t command);
    void OnDefaultSettings();

    CCellEditList* m_cells = nullptr;
    QPlainTextEdit* m_help = nullptr;
    QPushButton* m_defaults = nullptr;
};
