#pragma once
// The sheet's DTMF event label page ("Operation Settings::DTMF Event Labels"): a
// label for each DTMF digit, strings 0..11 of register 119.
#include "ui/config/config_property_page.h"

#include <array>
#include <string>

class QLineEdit;

class CppDtmfLabels : public CConfigPropertyPage {
public:
    static constexpr int kDigits = 12;

    CppDtmfLabels();

    // The edit of string n of register 119 ("0".."9", "*", "#").
    QLineEdit* LabelEdit(int n) const { return m_edits.at(static_cast<std::size_t>(n)); }

protected:
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }

private:
    std::array<QLineEdit*, kDigits> m_edits{};
    // What each edit showed when loaded: an edit left as it was writes nothing.
    std::array<std::string, kDigits> m_loaded{};
};
