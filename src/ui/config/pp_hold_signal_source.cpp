/*
 * Lets the engineer choose the hold signal sources and record, test and save a hold signal on the
 * unit. Source and pause choices travel from the controls through Chosen and StoreToCopy into the
 * sheet's copy, and Refresh shows the copy again. Recording and test commands go straight to the
 * unit as info entries, and their running bits are read back from the same entries. m_refreshing
 * holds off the change signals while controls are filled, m_shown keeps the choice last shown or
 * stored, and m_saved says whether leaving the page must ask about a recording.
 */
#include "ui/config/pp_hold_signal_source.h"

#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "app/ui/vex_tcx_msg_box.h"
#include "controls/buttons/easy_slider.h"
#include "controls/buttons/group_check.h"
#include "controls/lists/easy_combo_box.h"
#include "platform/gui/dialog_controls.h"
#include "platform/tick.h"
#include "registers/qx4_config_base.h"
#include "ui/config/ps_configuration.h"
#include "unit/file_system_info.h"
#include "unit/qx4.h"
#include "unit/recorded_hold_signal.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Two paces: the progress bar moves ten times a second while recording, the recorded length is
// renewed once a second while the page is in use.
constexpr int kRecordingTickMs = 100;
constexpr int kLengthTickMs = 1000;
constexpr int kAnswerSeconds = 5;
constexpr unsigned kRunningBit = 0;

// Clearing and adding items changes the combo's current index and so raises OnSourceChanged;
// Refresh calls this with m_refreshing set for that reason.
void Fill(CEasyComboBox& combo, const std::vector<HoldSourceItem>& items)
{
    combo.clear();
    for (const HoldSourceItem& item : items)
        combo.AddItem(item.text, item.source);
}

// Tells "nothing selected" apart from a selected item whose data is 0.
std::optional<int> Selected(const CEasyComboBox& combo)
{
    if (combo.currentIndex() < 0)
        return std::nullopt;
    return static_cast<int>(combo.GetSelectedData());
}

// Looks at bit 0 alone, whatever the other bits hold: a value of 3 counts as running, a value of 2
// does not.
template <class Entry>
bool IsRunning(const Entry& entry)
{
    return ((static_cast<std::uint32_t>(entry.GetValue()) >> kRunningBit) & 1u) != 0;
}

QPushButton* Button(const char* text, int id, QWidget* parent)
{
    return WithControlId(new QPushButton(QString::fromLatin1(text), parent), id);
}

} // namespace

CppHoldSignalSource::CppHoldSignalSource() : CConfigPropertyPage("Operation Settings::HOLD Signal")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);

    auto* general = WithControlId(new QGroupBox(QStringLiteral("General settings"), this), 1325);
    auto* sources = new QFormLayout(general);
    m_studio1 = WithControlId(new CEasyComboBox(general), kStudio1Id);
    sources->addRow(QStringLiteral("HOLD signal source Studio 1:"), m_studio1);
    m_studio2Label =
        WithControlId(new QLabel(QStringLiteral("HOLD signal source Studio 2:"), general), kStudio2LabelId);
    m_studio2 = WithControlId(new CEasyComboBox(general), kStudio2Id);
    sources->addRow(m_studio2Label, m_studio2);
    page->addWidget(general);

    auto* frame = WithControlId(new QGroupBox(QStringLiteral("Recorded Hold Signal"), this), kRecordingFrameId);
    m_recordingFrame = frame;
    auto* grid = new QGridLayout(frame);
    // The check box is never seen. It serves as the switch by which Refresh shows or hides the
    // recording frame.
    m_recordingCheck = WithControlId(new CGroupCheck(frame), kRecordingCheckId);
    m_recordingCheck->hide();
    m_pause = WithControlId(new CEasySliderCtrl(Qt::Horizontal, frame), kPauseId);
    m_pauseText = WithControlId(new QLabel(frame), kPauseTextId);
    // Wide enough for two digits, so the slider does not change its length when the pause goes
    // from 9 to 10 seconds.
    m_pauseText->setMinimumWidth(QFontMetrics(m_pauseText->font()).horizontalAdvance(QStringLiteral("00 sec")));
    grid->addWidget(new QLabel(QStringLiteral("Pause:"), frame), 0, 0);
    grid->addWidget(m_pause, 0, 1, 1, 2);
    grid->addWidget(m_pauseText, 0, 3);
    m_recordSource = WithControlId(new CEasyComboBox(frame), kRecordSourceId);
    grid->addWidget(new QLabel(QStringLiteral("Record Source:"), frame), 1, 0);
    grid->addWidget(m_recordSource, 1, 1, 1, 3);
    // The leading :: is needed: inside the class the plain name finds the member Button(int),
    // which looks a button up instead of creating one.
    m_startRecording = ::Button("Start", kStartRecordingId, frame);
    m_stopRecording = ::Button("Stop", kStopRecordingId, frame);
    m_save = ::Button("Save", kSaveId, frame);
    grid->addWidget(new QLabel(QStringLiteral("Recording:"), frame), 2, 0);
    grid->addWidget(m_startRecording, 2, 1);
    grid->addWidget(m_stopRecording, 2, 2);
    grid->addWidget(m_save, 2, 3);
    m_progress = WithControlId(new QProgressBar(frame), kProgressId);
    m_progress->setTextVisible(false);
    m_length = WithControlId(new QLabel(frame), kLengthId);
    grid->addWidget(m_progress, 3, 1, 1, 2);
    grid->addWidget(m_length, 3, 3);
    m_startTest = ::Button("Start", kStartTestId, frame);
    m_stopTest = ::Button("Stop", kStopTestId, frame);
    grid->addWidget(new QLabel(QStringLiteral("Test:"), frame), 4, 0);
    grid->addWidget(m_startTest, 4, 1);
    grid->addWidget(m_stopTest, 4, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    page->addWidget(frame);
    page->addStretch(1);

    // Both timers are created at rest. StartRecording starts this one, LoadFromCopy the other.
    m_recordingTimer = new QTimer(this);
    m_recordingTimer->setInterval(kRecordingTickMs);
    m_lengthTimer = new QTimer(this);
    m_lengthTimer->setInterval(kLengthTickMs);
    connect(m_recordingTimer, &QTimer::timeout, this, [this] { OnRecordingTick(); });
    connect(m_lengthTimer, &QTimer::timeout, this, [this] { ShowLength(); });
    connect(m_studio1, &QComboBox::currentIndexChanged, this, [this] { OnSourceChanged(); });
    connect(m_studio2, &QComboBox::currentIndexChanged, this, [this] { OnSourceChanged(); });
    connect(m_startRecording, &QPushButton::clicked, this, [this] { StartRecording(); });
    connect(m_stopRecording, &QPushButton::clicked, this, [this] { StopRecording(); });
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_startTest, &QPushButton::clicked, this, [this] { StartTest(); });
    connect(m_stopTest, &QPushButton::clicked, this, [this] { StopTest(); });
    // Taken at the end of a drag and not at each value passed, so a running test gets one new
    // pause per drag.
    connect(m_pause, &QSlider::sliderReleased, this, [this] { OnPauseReleased(); });
}

// Covers a page destroyed without OnKillActive having run. The unit is reached through the sheet,
// so without a sheet there is nothing to send to.
CppHoldSignalSource::~CppHoldSignalSource()
{
    // A recording or test started here does not outlive the page.
    if (IsInitialised() && GetSheet() != nullptr)
        StopWhenRunning();
}

// Finds one of the five command buttons by the number in its object name; another id gives
// nullptr.
QPushButton* CppHoldSignalSource::Button(int id) const
{
    for (QPushButton* button : {m_startRecording, m_stopRecording, m_save, m_startTest, m_stopTest}) {
        if (button->objectName().toInt() == id)
            return button;
    }
    return nullptr;
}

// Null without a sheet, and also when the sheet's unit is missing or not a CQx4, so callers must
// check the result.
CQx4* CppHoldSignalSource::Unit() const
{
    return GetSheet() != nullptr ? dynamic_cast<CQx4*>(GetSheet()->GetUnit()) : nullptr;
}

void CppHoldSignalSource::SetUpControls()
{
    std::vector<int> ids;
    // Collects the frame's direct children that carry an id. The layout is no widget and drops out
    // at the cast; captions such as "Pause:" have no object name and are skipped, as is the switch
    // itself, which must not control its own visibility.
    for (QObject* child : m_recordingFrame->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget == m_recordingCheck || widget->objectName().isEmpty())
            continue;
        const int id = widget->objectName().toInt();
        platform::gui::SetControlId(*widget, id);
        ids.push_back(id);
    }
    m_recordingCheck->SetIdList(ids);
    // The frame shows and hides with the recorded-signal controls.
    m_recordingCheck->Attach(m_recordingFrame, true, true, false);
    m_pause->SetBuddy(m_pauseText, "%d sec");
    // The bar counts milliseconds, the same measure OnRecordingTick feeds it.
    m_progress->setRange(0, kHoldRecordingLimitMs);
    m_progress->setValue(0);
}

// The length timer runs from here until OnKillActive stops it.
void CppHoldSignalSource::LoadFromCopy()
{
    Refresh();
    m_progress->setValue(0);
    m_lengthTimer->start();
}

// Unlike LoadFromCopy this leaves the progress bar and the timers alone, so a recording in
// progress keeps its display.
void CppHoldSignalSource::RefreshFromOutside()
{
    if (IsInitialised())
        Refresh();
}

HoldSignalChoice CppHoldSignalSource::Chosen() const
{
    return {Selected(*m_studio1), Selected(*m_studio2), m_pause->GetValue()};
}

// Shows the copy again and overwrites what the controls held, so a caller that wants to keep the
// engineer's choices stores them first, as OnSourceChanged and StartRecording do.
void CppHoldSignalSource::Refresh()
{
    m_refreshing = true;
    const CQx4ConfigBase& copy = Copy();
    Fill(*m_studio1, HoldSourceItems(copy, kHoldStudio1));
    m_studio1->SelectByData(static_cast<std::intptr_t>(copy.holdSignalSource.GetValue()));
    Fill(*m_studio2, HoldSourceItems(copy, kHoldStudio2));
    m_studio2->SelectByData(copy.holdSignalSourceStudio2.GetSource());
    m_pause->SetRange(0, kHoldPauseSliderMax);
    m_pause->setTickInterval(1);
    m_pause->setTickPosition(QSlider::TicksBelow);
    m_pause->SetValue(static_cast<int>(copy.recordedHoldSignalParameter.GetParameter()));

    m_recordSource->clear();
    for (int channel = 0; channel < kHoldRecordChannels; ++channel)
        m_recordSource->AddItem(GetAudioInterfaceName(channel), channel);
    const CQx4* unit = Unit();
    const CQx4InfoBase* info = unit != nullptr ? unit->GetQx4InfoBase() : nullptr;
    // The record source is read from the unit's info and not from the copy. Without a unit, or
    // when its source is not in the list, the first channel is selected.
    if (info == nullptr || m_recordSource->SelectByData(info->recordHoldSignalSource.GetValue()) < 0)
        m_recordSource->setCurrentIndex(0);
    ShowLength();

    m_recordingCheck->SetCheck(ShowsRecordingControls(copy) ? 1 : 0);
    const bool studio2 = ShowsStudio2(copy.operationMode.GetMode());
    m_studio2Label->setVisible(studio2);
    m_studio2->setVisible(studio2);
    // Taken last, from the filled controls, so that the next store compares against what the
    // engineer really saw.
    m_shown = Chosen();
    m_refreshing = false;
}

void CppHoldSignalSource::ShowLength()
{
    const CQx4* unit = Unit();
    const CQx4InfoBase* info = unit != nullptr ? unit->GetQx4InfoBase() : nullptr;
    m_length->setText(
        QString::fromStdString(RecordedLengthText(info != nullptr ? info->recordedHoldSignalLength.GetValue() : 0)));
}

// Hands over the new choice together with the one shown before, then makes the new one the basis
// for the next store. The record source is no part of the copy: it goes into the unit's info held
// here and is not sent until StartRecording.
void CppHoldSignalSource::StoreToCopy()
{
    const HoldSignalChoice chosen = Chosen();
    StoreHoldSignalChoice(chosen, m_shown, Copy());
    m_shown = chosen;
    if (CQx4* unit = Unit(); unit != nullptr && unit->GetQx4InfoBase() != nullptr)
        unit->GetQx4InfoBase()->recordHoldSignalSource.GetValue() = static_cast<RhsAudioSourceType>(
            m_recordSource->currentIndex() >= 0 ? m_recordSource->GetSelectedData() : 0);
}

// The new source is stored before the refresh, because which items and recording controls appear
// is worked out from the copy.
void CppHoldSignalSource::OnSourceChanged()
{
    if (m_refreshing || !IsInitialised())
        return;
    StoreToCopy();
    Refresh();
}

// Sets the running bit in the info entry held here and then sends that entry. IsRunning therefore
// sees the new state right after the call. Without a unit or its info nothing happens.
void CppHoldSignalSource::SendInfoBit(bool recording, bool on)
{
    CQx4* unit = Unit();
    CQx4InfoBase* info = unit != nullptr ? unit->GetQx4InfoBase() : nullptr;
    if (info == nullptr)
        return;
    if (recording) {
        info->recordHoldSignal.SetBit(kRunningBit, on);
        unit->SendInfoEntry(info->recordHoldSignal);
    } else {
        info->recordedHoldSignalTest.SetBit(kRunningBit, on);
        unit->SendInfoEntry(info->recordedHoldSignalTest);
    }
}

// The choices are stored first, so that the record source sent below is the one now selected.
void CppHoldSignalSource::StartRecording()
{
    StoreToCopy();
    Refresh();
    CQx4* unit = Unit();
    if (unit == nullptr || unit->GetQx4InfoBase() == nullptr)
        return;
    // The order sent is off, source, on. A recording still running is ended before its source
    // changes, and the start reaches the unit as a fresh change from 0 to 1.
    SendInfoBit(true, false);
    unit->SendInfoEntry(unit->GetQx4InfoBase()->recordHoldSignalSource);
    SendInfoBit(true, true);
    // From here on leaving the page asks whether to save, until Save or OnKillActive sets the flag
    // again.
    m_saved = false;
    m_recordingStart = platform::GetTickCount();
    m_recordingTimer->start();
}

// The timer is not stopped here: its next tick finds the bit cleared, updates the display once
// more and then ends itself.
void CppHoldSignalSource::StopRecording()
{
    SendInfoBit(true, false);
}

void CppHoldSignalSource::StartTest()
{
    StoreToCopy();
    Refresh();
    CQx4* unit = Unit();
    if (unit == nullptr)
        return;
    // The unit plays with the pause chosen here, before the sheet is applied.
    unit->SendConfigEntry(Copy().recordedHoldSignalParameter);
    SendInfoBit(false, true);
}

void CppHoldSignalSource::StopTest()
{
    SendInfoBit(false, false);
}

// Acts during a running test only. Otherwise the new pause stays in the slider until the next
// StoreToCopy picks it up.
void CppHoldSignalSource::OnPauseReleased()
{
    CQx4* unit = Unit();
    if (unit == nullptr || unit->GetQx4InfoBase() == nullptr ||
        !IsRunning(unit->GetQx4InfoBase()->recordedHoldSignalTest))
        return;
    StoreToCopy();
    unit->SendConfigEntry(Copy().recordedHoldSignalParameter);
    Refresh();
}

void CppHoldSignalSource::Save()
{
    CQx4* unit = Unit();
    CVexTcxMsgBox status(this);
    RtfStatusBox("\n\nSaving Recorded Hold Signal...  ", CKplBase::GetApplicationTitle(), MB_OK, status, true, false);
    // Only the unit's answer counts: a save it refused or never answered is reported.
    const bool saved = unit != nullptr && unit->SaveHoldSignal(kAnswerSeconds);
    // The reload follows a successful save only; after a failed one the unit is not asked to load
    // anything.
    if (saved)
        unit->ReloadHoldSignal(kAnswerSeconds);
    // The status window is taken down before either result message opens, so the two do not stand
    // on the screen together.
    HideWindowAndDestroy(&status, true);
    if (saved)
        RtfAppMessageBox("Recorded Hold Signal sucessfully saved", MB_OK | MB_ICONASTERISK, this);
    else
        RtfAppMessageBox("Recorded Hold Signal could not be saved!", MB_OK | MB_ICONHAND, this, kErrorTextColour,
                         kErrorBackColour);
    // Handled either way: leaving the page does not ask again.
    m_saved = true;
}

void CppHoldSignalSource::OnRecordingTick()
{
    // The unsigned difference stays right when the tick counter wraps: a start at 0xFFFFFF00 and a
    // tick at 0x00000100 give 0x200, that is 512 ms.
    const std::uint32_t elapsed = platform::GetTickCount() - m_recordingStart;
    // QProgressBar ignores a value beyond its range, so without the limit a late tick would leave
    // the bar short of full.
    m_progress->setValue(static_cast<int>(std::min<std::uint32_t>(elapsed, kHoldRecordingLimitMs)));
    ShowLength();
    const CQx4* unit = Unit();
    // Checked after the display was updated, so the last tick still shows the final length. A unit
    // that is gone ends the timer too.
    if (unit == nullptr || unit->GetQx4InfoBase() == nullptr || !IsRunning(unit->GetQx4InfoBase()->recordHoldSignal))
        m_recordingTimer->stop();
}

// Recording and test have separate bits and are checked one by one, so nothing is sent for one
// that is not running.
void CppHoldSignalSource::StopWhenRunning()
{
    CQx4* unit = Unit();
    const CQx4InfoBase* info = unit != nullptr ? unit->GetQx4InfoBase() : nullptr;
    if (info == nullptr)
        return;
    if (IsRunning(info->recordHoldSignal))
        SendInfoBit(true, false);
    if (IsRunning(info->recordedHoldSignalTest))
        SendInfoBit(false, false);
}

// Whatever runs is stopped before the question is asked, so the answer concerns a finished
// recording. Declining does not keep the engineer on the page; the base class alone decides the
// result.
bool CppHoldSignalSource::OnKillActive()
{
    if (IsInitialised()) {
        StopWhenRunning();
        if (!m_saved) {
            const int answer = RtfAppMessageBox("Recorded Hold Signal was not saved!\n\nSave Recorded Hold Signal?",
                                                MB_YESNO | MB_ICONQUESTION, this);
            if (answer == IDYES) {
                Save();
            } else if (CQx4* unit = Unit(); unit != nullptr && unit->GetFileSystemInfo().FileExists(
                                                                   CRecordedHoldSignalBase::kUnitFileName)) {
                // The unit goes back to the signal it has stored.
                unit->ReloadHoldSignal(0);
            }
        }
        // Set after a "no" as well, so the same recording is not asked about twice; the next
        // StartRecording clears it.
        m_saved = true;
        m_lengthTimer->stop();
    }
    return CConfigPropertyPage::OnKillActive();
}
