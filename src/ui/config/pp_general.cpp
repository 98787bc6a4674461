/*
 * Moves the general settings between the page's controls and the sheet's copy by way of a
 * GeneralPageValues: LoadFromCopy spreads one over the controls, StoreToCopy gathers a new one
 * from them. A change of the second port's mode runs both at once, store first, so that the LAN
 * warning is worked out again. Filling the controls raises the same change signal, so m_loading
 * marks a load in progress and keeps it from starting another store.
 */
#include "ui/config/pp_general.h"

#include "controls/buttons/easy_slider.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "controls/lists/label.h"
#include "platform/gui/colour.h"
#include "registers/common_config_types.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kContrastTicks = 3;
constexpr int kWarningRed = 234;

QGroupBox* Group(const char* title, QWidget* parent)
{
    return new QGroupBox(QString::fromLatin1(title), parent);
}

} // namespace

CppGeneral::CppGeneral() : CConfigPropertyPage("System Settings::General")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);

    auto* unit = Group("Unit", this);
    auto* unitForm = new QFormLayout(unit);
    m_unitName = WithControlId(new CFocusEditExCtrl(unit), kUnitNameId);
    m_systemIndex = WithControlId(new CEasyComboBox(unit), kSystemIndexId);
    m_language = WithControlId(new CEasyComboBox(unit), kLanguageId);
    unitForm->addRow(QStringLiteral("Name:"), m_unitName);
    unitForm->addRow(QStringLiteral("Index:"), m_systemIndex);
    unitForm->addRow(QStringLiteral("Display Language"), m_language);
    page->addWidget(unit);

    auto* display = Group("Display", this);
    auto* displayForm = new QFormLayout(display);
    m_backlight = WithControlId(new CEasyComboBox(display), kBacklightId);
    displayForm->addRow(QStringLiteral("Backlight :"), m_backlight);
    auto* contrastRow = new QHBoxLayout;
    m_contrast = WithControlId(new CEasySliderCtrl(Qt::Horizontal, display), kContrastId);
    m_contrastValue = WithControlId(new QLabel(display), kContrastValueId);
    // Room for the number is reserved, so the slider beside it keeps its length while the digits
    // change.
    m_contrastValue->setMinimumWidth(24);
    contrastRow->addWidget(m_contrast);
    contrastRow->addWidget(m_contrastValue);
    displayForm->addRow(QStringLiteral("Contrast :"), contrastRow);
    m_displayOff =
        WithControlId(new QCheckBox(QStringLiteral("Switch Off Display on Password Key Lock"), display), kDisplayOffId);
    m_keyLock = WithControlId(new QCheckBox(QStringLiteral("Activate Password Key Lock on Password Logout"), display),
                              kKeyLockId);
    m_keyTone = WithControlId(new QCheckBox(QStringLiteral("Key Tone"), display), kKeyToneId);
    displayForm->addRow(m_displayOff);
    displayForm->addRow(m_keyLock);
    displayForm->addRow(m_keyTone);
    page->addWidget(display);

    auto* ports = new QHBoxLayout;
    auto* port1 = Group("RS232/Keypad 1", this);
    auto* port1Form = new QFormLayout(port1);
    // The first port's mode is the unit's own: shown, never filled nor read, and
    // greyed so that its empty box does not read as a lost setting.
    m_port1Mode = WithControlId(new QComboBox(port1), kPort1ModeId);
    m_port1Mode->setEnabled(false);
    port1Form->addRow(QStringLiteral("Mode :"), m_port1Mode);
    auto* port2 = Group("PC control via RS232/Keypad 2 interface", this);
    auto* port2Form = new QFormLayout(port2);
    m_port2Mode = WithControlId(new CEasyComboBox(port2), kPort2ModeId);
    port2Form->addRow(QStringLiteral("Mode :"), m_port2Mode);
    m_lanWarning = WithControlId(new CLabel(port2), kLanWarningId);
    m_lanWarning->SetText("RS232 control deactivates LAN interface!");
    // The page keeps its layout whether the warning shows or not.
    QSizePolicy keepRoom = m_lanWarning->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_lanWarning->setSizePolicy(keepRoom);
    port2Form->addRow(m_lanWarning);
    ports->addWidget(port1);
    ports->addWidget(port2);
    page->addLayout(ports);
    page->addStretch(1);

    // Connected once the controls exist. Signals raised before the page is initialised still
    // arrive, and OnPort2ModeChanged drops them.
    connect(m_port2Mode, &QComboBox::currentIndexChanged, this, [this] { OnPort2ModeChanged(); });
}

// Sets what stays the same across loads: the slider's number label, the warning's colours and the
// characters and length the unit name accepts. Values and combo items belong to LoadFromCopy,
// which may run many times.
void CppGeneral::SetUpControls()
{
    m_contrast->SetBuddy(m_contrastValue, "%d");
    m_lanWarning->SetTextColor(platform::gui::RGB(kWarningRed, 0, 0));
    m_lanWarning->SetBkColor(platform::gui::CLR_NONE, true);
    m_unitName->SetValidChars(kUnitNameChars, kUnitNameFirstChars);
    m_unitName->setMaxLength(static_cast<int>(kUnitNameLimit));
}

// Can be repeated at any time, since each combo is cleared before it is filled. What the controls
// held is replaced, so edits to be kept must have been stored before.
void CppGeneral::LoadFromCopy()
{
    // Clearing and filling the port mode combo changes its index and so raises its signal. Without
    // this flag a store would run halfway through, while the unit name and system index have not
    // been loaded yet.
    m_loading = true;
    const GeneralPageValues values = LoadGeneralPage(Copy());

    m_language->clear();
    m_language->AddItems({{"English", kLanguageEnglish}, {"German", kLanguageGerman}});
    // A language missing from the copy leaves the combo without a selection, so StoreToCopy passes
    // it on as missing and not as the first item. The port mode below is treated the same way.
    if (values.language)
        m_language->SelectByData(*values.language);
    else
        m_language->setCurrentIndex(-1);

    m_backlight->clear();
    m_backlight->AddItems({{"Auto", 0}, {"On", 1}});
    // A missing backlight value is shown as "Auto", unlike a missing language, which shows
    // nothing.
    m_backlight->SelectByData(values.backlight.value_or(false) ? 1 : 0);
    // The range is set before the value, because a QSlider clamps a value to the range it has at
    // that moment.
    m_contrast->SetRange(0, kContrastMax);
    m_contrast->setTickInterval(kContrastTicks);
    m_contrast->setTickPosition(QSlider::TicksBelow);
    m_contrast->SetValue(values.contrast);
    m_displayOff->setChecked(values.displayOffOnKeyLock);
    m_keyLock->setChecked(values.keyLockOnPasswordLogout);
    m_keyTone->setChecked(values.keyTone);

    m_port2Mode->clear();
    for (const auto& [text, mode] : kPort2Modes)
        m_port2Mode->AddItem(text, mode);
    if (values.port2Mode)
        m_port2Mode->SelectByData(*values.port2Mode);
    else
        m_port2Mode->setCurrentIndex(-1);
    // Brings the number beside the slider in line with the loaded contrast.
    m_contrast->UpdateBuddy();

    m_unitName->setText(QString::fromStdString(values.unitName));

    m_systemIndex->clear();
    // The item data is the index itself, with 0 carrying a text of its own; a missing index is
    // shown as 0.
    m_systemIndex->AddItem("0 = Standard", 0);
    for (int index = 1; index <= kSystemIndexMax; ++index)
        m_systemIndex->AddItem(std::to_string(index), index);
    m_systemIndex->SelectByData(values.systemIndex.value_or(0));

    // The warning needs a known mode: without one it stays hidden.
    m_lanWarning->setVisible(values.port2Mode.has_value() && Port2ModeDisablesLan(*values.port2Mode));
    m_loading = false;
}

// Starts from empty values and sets an optional one only where its combo has a selection. An index
// of -1 has no item data to read, so the value stays empty.
void CppGeneral::StoreToCopy()
{
    GeneralPageValues values;
    if (m_language->currentIndex() >= 0)
        values.language = static_cast<int>(m_language->GetSelectedData());
    if (m_backlight->currentIndex() >= 0)
        values.backlight = m_backlight->GetSelectedData() == 1;
    values.contrast = m_contrast->GetValue();
    values.displayOffOnKeyLock = m_displayOff->isChecked();
    values.keyLockOnPasswordLogout = m_keyLock->isChecked();
    values.keyTone = m_keyTone->isChecked();
    if (m_port2Mode->currentIndex() >= 0)
        values.port2Mode = static_cast<int>(m_port2Mode->GetSelectedData());
    values.unitName = m_unitName->text().toStdString();
    if (m_systemIndex->currentIndex() >= 0)
        values.systemIndex = static_cast<int>(m_systemIndex->GetSelectedData());
    StoreGeneralPage(values, Copy());
}

// Storing has to come before loading. The load refills the whole page from the copy, so the new
// mode and other edits not yet stored would otherwise be replaced by the old values.
void CppGeneral::OnPort2ModeChanged()
{
    if (m_loading || !IsInitialised())
        return;
    // The warning follows the chosen mode at once.
    StoreToCopy();
    LoadFromCopy();
}
