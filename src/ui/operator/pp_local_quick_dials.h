#pragma once
// CppLocalQuickDials: the "Quick Dials" page of the Local Settings sheet, where
// the operator names and numbers the ten quick dials and marks HD calls.
#include "app/ui/property_sheet.h"
#include "ui/operator/quick_dials.h"

#include <array>
#include <memory>

class CProfileStorage;
class SettingsSaver;
class QCheckBox;
class QLineEdit;

class CppLocalQuickDials : public CPropertyPage {
public:
    static constexpr unsigned kTemplateId = 961;
    static constexpr int kFirstNameId = 1711;   // 1711 + 2i
    static constexpr int kFirstNumberId = 1712; // 1712 + 2i
    static constexpr int kFirstHdId = 1000;     // 1000..1009

    explicit CppLocalQuickDials(CProfileStorage* settings, QWidget* parent = nullptr);

    // What the page saves through (shared by a sheet's pages); by default the
    // page's own, asking over the page.
    void SetSaver(std::shared_ptr<SettingsSaver> saver) { m_saver = std::move(saver); }

    // Set by the main window from the overview's HD availability before the sheet shows.
    void SetShowHd(bool show);
    bool GetShowHd() const { return m_showHd; }

    // Takes the controls' values and writes back what changed; the store is saved
    // when something was written.
    void OnOK() override;

    QLineEdit* NameEdit(int i) const { return m_names.at(static_cast<std::size_t>(i)); }
    QLineEdit* NumberEdit(int i) const { return m_numbers.at(static_cast<std::size_t>(i)); }
    QCheckBox* HdCheck(int i) const { return m_hd.at(static_cast<std::size_t>(i)); }

private:
    // Reads the thirty stored values (untrimmed) into the controls.
    void Load();
    QuickDials TakeValues() const;

    CProfileStorage* m_settings;
    std::shared_ptr<SettingsSaver> m_saver;
    bool m_showHd = false;
    std::array<QLineEdit*, kQuickDialCount> m_names{};
    std::array<QLineEdit*, kQuickDialCount> m_numbers{};
    std::array<QCheckBox*, kQuickDialCount> m_hd{};
};
