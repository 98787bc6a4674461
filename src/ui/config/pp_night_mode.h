/*
 * Declares a page that shows one studio's night service settings and switches between studios by
 * tabs. The controls hold the current studio only, so the page stores them before it moves to
 * another studio and then loads them anew. The loaded values stay in m_loaded as the basis for the
 * next store.
 */
#pragma once
// The sheet's night service page ("Operation Settings::Night Service"): for each
// studio whether night service transfers incoming calls, to which six numbers
// (each with an alias), the night service button's label and the message shown
// while night service is active (night_service_values.h).
#include "ui/config/config_property_page.h"
#include "ui/config/night_service_values.h"

#include <cstdint>

class CCellEditList;
class CEasyComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabBar;

class CppNightMode : public CConfigPropertyPage {
public:
    static constexpr int kTabsId = 1694;
    static constexpr int kFunctionId = 1538;
    static constexpr int kListId = 1695;
    static constexpr int kButtonLabelId = 1641;
    static constexpr int kMessageId = 1642;
    static constexpr int kButtonLabelTextId = 1643;
    static constexpr int kMessageTextId = 1644;
    static constexpr int kConstantsId = 1645;
    static constexpr int kHelpId = 1640;

    CppNightMode();

    QTabBar* StudioTabs() const { return m_tabs; }
    CEasyComboBox* FunctionCombo() const { return m_function; }
    CCellEditList& Cells() const { return *m_cells; }
    QLineEdit* ButtonLabelEdit() const { return m_buttonLabel; }
    QLineEdit* MessageEdit() const { return m_message; }
    int CurrentStudio() const { return m_studio; }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;
    // The page loads again whenever it is activated, so tabs and values follow changes made to the
    // copy elsewhere.
    bool ReloadsOnActivation() const override { return true; }

private:
    void SetUpTabs();
    void FitColumns();
    // Reads the controls over a copy of m_loaded and changes neither the page nor the sheet's
    // copy.
    NightServiceStudio Shown() const;
    void ShowTransferControls(bool show);
    void BeginEdit(int row, int column);
    void Commit();
    void Navigate(std::uint32_t command);
    void OnTabChanged(int tab);
    void OnFunctionChanged();

    QTabBar* m_tabs = nullptr;
    CEasyComboBox* m_function = nullptr;
    CCellEditList* m_cells = nullptr;
    QLabel* m_buttonLabelText = nullptr;
    QLineEdit* m_buttonLabel = nullptr;
    QLabel* m_messageText = nullptr;
    QLineEdit* m_message = nullptr;
    QGroupBox* m_constants = nullptr;
    QPlainTextEdit* m_help = nullptr;
    // Counted from 0; SetUpTabs puts it back to 0 when its tab no longer exists.
    int m_studio = 0;
    // The values as the controls took them at the last load or store, which the next store
    // compares with.
    NightServiceStudio m_loaded;
    // True while the page itself fills tabs and combo; OnTabChanged and OnFunctionChanged do
    // nothing meanwhile.
    bool m_loading = false;
};
