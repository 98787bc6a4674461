/*
 * Declares a page whose controls are views of the sheet's copy: settings live in the copy, and the
 * page itself keeps just the control pointers and a loading flag. The overridden methods set up,
 * fill and read back the controls, while the public accessors hand out single controls by pointer.
 */
#pragma once
// The sheet's general page ("System Settings::General"): display language, front
// display and keypad, the second RS-232/keypad port's mode, the unit name and the
// system index, on the sheet's copy (general_page_values.h).
#include "ui/config/config_property_page.h"
#include "ui/config/general_page_values.h"

class CEasyComboBox;
class CEasySliderCtrl;
class CFocusEditExCtrl;
class CLabel;
class QCheckBox;
class QComboBox;
class QLabel;

class CppGeneral : public CConfigPropertyPage {
public:
    // Control ids of the page.
    static constexpr int kLanguageId = 726;
    static constexpr int kBacklightId = 728;
    static constexpr int kContrastId = 796;
    static constexpr int kContrastValueId = 797;
    static constexpr int kDisplayOffId = 703;
    static constexpr int kKeyLockId = 742;
    static constexpr int kKeyToneId = 759;
    static constexpr int kPort2ModeId = 766;
    static constexpr int kLanWarningId = 857;
    static constexpr int kUnitNameId = 1293;
    static constexpr int kSystemIndexId = 1814;
    static constexpr int kPort1ModeId = 765;

    CppGeneral();

    // The accessors return the page's own controls. These are Qt children within the page and are
    // deleted with it, so a caller must not delete them or keep the pointers longer than the page.
    CFocusEditExCtrl* UnitNameEdit() const { return m_unitName; }
    CEasyComboBox* LanguageCombo() const { return m_language; }
    CEasyComboBox* BacklightCombo() const { return m_backlight; }
    CEasySliderCtrl* ContrastSlider() const { return m_contrast; }
    QCheckBox* DisplayOffCheck() const { return m_displayOff; }
    QCheckBox* KeyLockCheck() const { return m_keyLock; }
    QCheckBox* KeyToneCheck() const { return m_keyTone; }
    CEasyComboBox* Port2ModeCombo() const { return m_port2Mode; }
    CLabel* LanWarning() const { return m_lanWarning; }
    CEasyComboBox* SystemIndexCombo() const { return m_systemIndex; }

protected:
    void SetUpControls() override;
    void LoadFromCopy() override;
    void StoreToCopy() override;

private:
    // Stores and reloads the page when the engineer picks another mode, but does nothing during a
    // load or before initialisation.
    void OnPort2ModeChanged();

    CEasyComboBox* m_language = nullptr;
    CEasyComboBox* m_backlight = nullptr;
    CEasySliderCtrl* m_contrast = nullptr;
    QLabel* m_contrastValue = nullptr;
    QCheckBox* m_displayOff = nullptr;
    QCheckBox* m_keyLock = nullptr;
    QCheckBox* m_keyTone = nullptr;
    // A plain combo without an accessor, since it is neither filled nor read.
    QComboBox* m_port1Mode = nullptr;
    CEasyComboBox* m_port2Mode = nullptr;
    CLabel* m_lanWarning = nullptr;
    CFocusEditExCtrl* m_unitName = nullptr;
    CEasyComboBox* m_systemIndex = nullptr;
    // True while LoadFromCopy fills the controls, so their change signals are not taken for the
    // engineer's input.
    bool m_loading = false;
};
