#pragma once
// The sheet's Ember+ GPIO identifiers page ("Operation Settings::GPIO::Ember+"):
// the Ember+ path names of the unit's GPIOs and which control station each Ember+
// consumer is assigned to (ember_plus_gpio_values.h).
#include "ui/config/config_property_page.h"
#include "ui/config/ember_plus_gpio_values.h"

#include <array>

class CChannelsListCtrl;
class CFocusEditExCtrl;
class QLabel;

class CppEmberPGpio : public CConfigPropertyPage {
public:
    // Edits of path name parts 0..3.
    static constexpr std::array<int, 4> kIdentifierIds{1804, 1800, 1801, 1802};
    static constexpr int kHiddenLabelId = 1823;
    static constexpr int kAssignmentListId = 1423;
    static constexpr int kStateImageId = 10228;

    CppEmberPGpio();

    CFocusEditExCtrl* IdentifierEdit(std::size_t part) const { return m_identifiers.at(part); }
    CChannelsListCtrl* AssignmentList() const { return m_list; }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    bool ReloadsOnActivation() const override { return true; }
    // After the page's controls are loaded; nothing here.
    virtual void AfterLoad() {}

private:
    static int CellImage(int row, std::intptr_t data, int channel, void* context, int value);
    static bool CellClick(int row, std::intptr_t data, int channel, void* context, int value, QWidget* parent);
    static std::string CellLabel(int row, std::intptr_t data, int channel, void* context, int value);

    std::array<CFocusEditExCtrl*, kIdentifierIds.size()> m_identifiers{};
    // The texts as loaded: a part the engineer did not edit stays as the unit holds it.
    std::array<QString, kIdentifierIds.size()> m_loaded{};
    CChannelsListCtrl* m_list = nullptr;
};
