/*
 * Shows the settings of one kind of POTS line as sliders, checks and a country combo, and writes
 * them back to the sheet's copy. A load fills the controls and then reads them again into m_shown;
 * a store passes the present control values together with m_shown, so that the two can be told
 * apart field by field. The default and measure buttons follow one pattern: store the user's
 * edits, change the copy, load the page from it. m_mode goes into each of these calls and selects
 * the kind of line.
 */
#include "ui/config/pp_pots.h"

#include "controls/buttons/easy_item_slider.h"
#include "controls/buttons/easy_slider.h"
#include "controls/buttons/group_check.h"
#include "controls/lists/easy_combo_box.h"
#include "platform/format.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "ui/config/ps_configuration.h"
#include "unit/qx4.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A minimum width keeps the slider from changing its length with short value texts.
constexpr int kValueTextWidth = 64;

const char* CaptionOf(PotsMode mode)
{
    return mode == PotsMode::Pabx ? "System Settings::POTS Interface : PABX"
                                  : "System Settings::POTS Interface : Outside Line";
}

// One slider row: label, slider, value text.
template <class Slider>
Slider* SliderRow(QGridLayout* grid, int row, const char* text, int id, int valueId, QLabel*& value, QWidget* parent)
{
    auto* slider = WithControlId(new Slider(Qt::Horizontal, parent), id);
    // The label is returned through the reference, which fills the caller's slot in
    // m_millisecondTexts or m_itemTexts; SetUpControls later ties it to the slider.
    value = WithControlId(new QLabel(parent), valueId);
    value->setMinimumWidth(kValueTextWidth);
    grid->addWidget(new QLabel(QString::fromLatin1(text), parent), row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(value, row, 2);
    return slider;
}

void SetMillisecondRange(CEasySliderCtrl& slider, int low, int high)
{
    slider.SetRange(low, high);
    slider.setTickInterval(kPotsSliderTicks);
    slider.setTickPosition(QSlider::TicksBelow);
}

} // namespace

// Builds the controls and their layout only. Ranges, items and values come with LoadFromCopy, and
// the value texts are tied to their sliders in SetUpControls.
CppPots::CppPots(PotsMode mode) : CConfigPropertyPage(CaptionOf(mode)), m_mode(mode)
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    m_group = WithControlId(new QGroupBox(this), kGroupId);
    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->setSpacing(2);

    auto* countryRow = new QHBoxLayout;
    m_country = WithControlId(new CEasyComboBox(m_group), kCountryId);
    countryRow->addWidget(new QLabel(QStringLiteral("Country Setting"), m_group));
    countryRow->addWidget(m_country, 1);
    groupLayout->addLayout(countryRow);
    m_waitForClip =
        WithControlId(new QCheckBox(QStringLiteral("Wait for received phone number (CLIP) before call in signalling"),
                                    m_group),
                      kWaitForClipId);
    m_dropOnBusyTone =
        WithControlId(new QCheckBox(QStringLiteral("Drop when busy tone detected"), m_group), kDropOnBusyToneId);
    groupLayout->addWidget(m_waitForClip);
    groupLayout->addWidget(m_dropOnBusyTone);

    auto* timing = new QGridLayout;
    timing->setVerticalSpacing(0);
    m_loopBreak = SliderRow<CEasySliderCtrl>(timing, 0, "Loop-Break Timeout", kLoopBreakId, kLoopBreakValueId,
                                             m_millisecondTexts[0], m_group);
    m_hookFlash = SliderRow<CEasySliderCtrl>(timing, 1, "Hook Flash Duration", kHookFlashId, kHookFlashValueId,
                                             m_millisecondTexts[1], m_group);
    groupLayout->addLayout(timing);

    auto* tone = new QGroupBox(QStringLiteral("BUSY/DROP Tone"), m_group);
    auto* toneRow = new QHBoxLayout(tone);
    auto* toneSliders = new QGridLayout;
    toneSliders->setVerticalSpacing(0);
    m_tone =
        SliderRow<CEasySliderCtrl>(toneSliders, 0, "Tone Duration", kToneId, kToneValueId, m_millisecondTexts[2], tone);
    m_pause = SliderRow<CEasySliderCtrl>(toneSliders, 1, "Pause Duration", kPauseId, kPauseValueId,
                                         m_millisecondTexts[3], tone);
    toneRow->addLayout(toneSliders, 1);
    m_measure = WithControlId(new QPushButton(QStringLiteral("Measure\nValues"), tone), kMeasureId);
    toneRow->addWidget(m_measure);
    groupLayout->addWidget(tone);

    m_expertFrame = WithControlId(new QGroupBox(QStringLiteral("Enable Expert Settings"), m_group), kExpertFrameId);
    auto* expert = new QGridLayout(m_expertFrame);
    expert->setVerticalSpacing(0);
    m_expert = WithControlId(new CGroupCheck(QStringLiteral("Enable Expert Settings"), m_expertFrame), kExpertId);
    expert->addWidget(m_expert, 0, 0, 1, 3);
    m_receiveCutOff = SliderRow<CEasyItemSliderCtrl>(expert, 1, "High-Pass Receive", kReceiveCutOffId,
                                                     kReceiveCutOffValueId, m_itemTexts[0], m_expertFrame);
    m_receiveLevel = SliderRow<CEasyItemSliderCtrl>(expert, 2, "Level Receive", kReceiveLevelId, kReceiveLevelValueId,
                                                    m_itemTexts[1], m_expertFrame);
    m_transmitLevel = SliderRow<CEasyItemSliderCtrl>(expert, 3, "Level Transmit", kTransmitLevelId,
                                                     kTransmitLevelValueId, m_itemTexts[2], m_expertFrame);
    groupLayout->addWidget(m_expertFrame);
    page->addWidget(m_group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_defaults = WithControlId(new QPushButton(QStringLiteral("Default Settings"), this), kDefaultSettingsId);
    buttons->addWidget(m_defaults);
    page->addLayout(buttons);

    // A group check switches its controls when its owner tells it to.
    connect(m_expert, &QCheckBox::toggled, this, [this] { m_expert->ApplyState(); });
    connect(m_defaults, &QPushButton::clicked, this, [this] { OnDefaultSettings(); });
    connect(m_measure, &QPushButton::clicked, this, [this] { OnMeasureValues(); });
}

void CppPots::SetUpControls()
{
    m_group->setTitle(m_mode == PotsMode::Pabx ? QStringLiteral("POTS : PBX") : QStringLiteral("POTS : Outside Line"));
    // The order has to match the slots the constructor filled: 0 loop break, 1 hook flash, 2 tone,
    // 3 pause. A swapped pair would show one slider's value beside another.
    const std::array<CEasySliderCtrl*, 4> milliseconds{m_loopBreak, m_hookFlash, m_tone, m_pause};
    for (std::size_t k = 0; k < milliseconds.size(); ++k)
        milliseconds[k]->SetBuddy(m_millisecondTexts[k], "%d msec");
    // The same holds here: slot 0 is the cut-off, 1 the receive level, 2 the transmit level.
    const std::array<CEasyItemSliderCtrl*, 3> items{m_receiveCutOff, m_receiveLevel, m_transmitLevel};
    for (std::size_t k = 0; k < items.size(); ++k)
        items[k]->SetBuddyWindow(m_itemTexts[k]);
    // The expert check enables the frame's controls; it keeps its place in the frame.
    m_expert->SetIdList(std::array{kReceiveCutOffId, kReceiveCutOffValueId, kReceiveLevelId, kReceiveLevelValueId,
                                   kTransmitLevelId, kTransmitLevelValueId});
    m_expert->Attach(m_expertFrame, false, false, false);
}

void CppPots::LoadFromCopy()
{
    const PotsPageValues values = LoadPotsPage(Copy(), m_mode);

    // The page loads on each activation, so the old entries have to go first or the countries
    // would pile up.
    m_country->clear();
    for (const CodeName& country : qx4_config::PotsCountryNames())
        m_country->AddItem(country.name, country.code);
    // A country that is not known leaves the combo without a selection, and ControlValues then
    // leaves the field empty instead of naming a wrong country.
    if (values.country)
        m_country->SelectByData(*values.country);
    else
        m_country->setCurrentIndex(-1);

    // The range comes before the value, because a Qt slider holds its value within the range it
    // has at that moment.
    SetMillisecondRange(*m_loopBreak, kLoopBreakMin, kLoopBreakMax);
    m_loopBreak->SetValue(values.loopBreakMs);
    SetMillisecondRange(*m_tone, 0, kToneLengthMax);
    m_tone->SetValue(values.toneMs);
    SetMillisecondRange(*m_pause, 0, kToneLengthMax);
    m_pause->SetValue(values.pauseMs);

    // The items are rebuilt before one is selected, since the selection goes by the items' data
    // and not by position.
    m_receiveCutOff->RemoveAllItems(true);
    for (const CodeName& cutOff : qx4_config::HighPassFirstCutOffNames())
        m_receiveCutOff->AddItem(cutOff.name, static_cast<int>(cutOff.code), true);
    m_receiveCutOff->ResetRange();
    m_receiveCutOff->SelectItemByData(static_cast<int>(values.receiveCutOff));
    for (CEasyItemSliderCtrl* level : {m_receiveLevel, m_transmitLevel}) {
        level->RemoveAllItems(true);
        // Each step of 1 dB is an item whose data is the level itself. Only positive levels need a
        // sign added: 3 becomes \"+3 dB\", while 0 and -3 become \"0 dB\" and \"-3 dB\".
        for (int db = PotsLineLevelAdjustmentBits::kMin; db <= PotsLineLevelAdjustmentBits::kMax; ++db)
            level->AddItem(db > 0 ? platform::Format("+%d dB", db) : platform::Format("%d dB", db), db, true);
        level->ResetRange();
    }
    m_receiveLevel->SelectItemByData(values.receiveLevel);
    m_transmitLevel->SelectItemByData(values.transmitLevel);

    m_waitForClip->setChecked(values.waitForClip);
    m_dropOnBusyTone->setChecked(values.dropOnBusyTone);

    SetMillisecondRange(*m_hookFlash, kHookFlashMin, kHookFlashMax);
    m_hookFlash->SetValue(values.hookFlashMs);

    // The value texts are brought up to date once all sliders have their final range and value.
    for (CEasySliderCtrl* slider : std::array<CEasySliderCtrl*, 7>{m_loopBreak, m_hookFlash, m_tone, m_pause,
                                                                   m_receiveCutOff, m_receiveLevel, m_transmitLevel})
        slider->UpdateBuddy();

    // The country can't be changed while a line is busy. Without a sheet no line counts as busy
    // and the combo stays enabled.
    const bool busy = GetSheet() != nullptr && GetSheet()->IsAnyLineBusy(false);
    m_country->setEnabled(!busy);
    // Read back from the controls and not taken from values: where a control can't show the stored
    // value, the two differ, and only the shown one tells later whether the user changed it.
    m_shown = ControlValues();
}

PotsPageValues CppPots::ControlValues() const
{
    PotsPageValues values;
    // Without a selection the country stays unset, as it was when LoadFromCopy found none to
    // select.
    if (m_country->currentIndex() >= 0)
        values.country = static_cast<unsigned>(m_country->GetSelectedData());
    values.loopBreakMs = m_loopBreak->GetValue();
    values.hookFlashMs = m_hookFlash->GetValue();
    values.toneMs = m_tone->GetValue();
    values.pauseMs = m_pause->GetValue();
    // A missing item stores data 0.
    values.receiveCutOff = static_cast<unsigned>(m_receiveCutOff->GetSelectedItemData());
    values.receiveLevel = m_receiveLevel->GetSelectedItemData();
    values.transmitLevel = m_transmitLevel->GetSelectedItemData();
    values.waitForClip = m_waitForClip->isChecked();
    values.dropOnBusyTone = m_dropOnBusyTone->isChecked();
    return values;
}

void CppPots::StoreToCopy()
{
    // The control values are compared with m_shown, so this must run before m_shown is renewed.
    StorePotsPage(ControlValues(), m_shown, Copy(), m_mode);
    // From here on the stored state is the basis, and another store without new edits finds no
    // differences.
    m_shown = ControlValues();
}

void CppPots::OnDefaultSettings()
{
    // Edits not yet stored go to the copy first; the load at the end would otherwise discard those
    // in fields the defaults leave alone.
    StoreToCopy();
    ApplyPotsDefaults(Copy(), m_mode);
    LoadFromCopy();
}

void CppPots::OnMeasureValues()
{
    // The line is chosen from the copy as it stands before the page is stored, and the message and
    // the reading below use the same number.
    const int line = PotsMeasureLine(Copy(), m_mode);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Warning"),
                    QString::fromStdString(platform::Format(
                        "Be sure that you hear the\nBUSY tone on line %d\nbefore you press the OK button!", line)),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    // Cancelling or closing the box leaves the copy and the controls untouched.
    if (box.exec() != QMessageBox::Ok)
        return;
    // Storing comes before the measured tone is written. The other way round, the sliders' older
    // tone and pause could replace the measurement.
    StoreToCopy();
    unsigned toneSteps = 0;
    unsigned pauseSteps = 0;
    // The cast gives null for a unit of another kind, as for a missing sheet or unit, and the
    // steps then stay 0.
    const auto* unit = GetSheet() != nullptr ? dynamic_cast<const CQx4*>(GetSheet()->GetUnit()) : nullptr;
    const CQx4InfoBase* info = unit != nullptr ? unit->GetQx4InfoBase() : nullptr;
    if (info != nullptr && line >= 1 && line <= static_cast<int>(CQx4ConfigBase::kLineCount)) {
        const auto index = static_cast<std::size_t>(line - 1);
        toneSteps = info->busyToneLearning.GetValue()[index];
        pauseSteps = info->busyToneLearning2.GetValue()[index];
    }
    // Called in every case after OK, also with both steps at 0 when nothing could be read.
    StoreMeasuredBusyTone(Copy(), m_mode, toneSteps, pauseSteps);
    // The load moves the sliders to the values now in the copy and renews m_shown with them.
    LoadFromCopy();
}
