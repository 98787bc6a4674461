/*
 * Lays out a settings page of sliders, a combo box and a button, and moves their values between
 * the controls and the sheet's copy. The constructor creates and places the controls,
 * SetUpControls gives them ranges and units, and after that LoadFromCopy fills them through Show
 * while StoreToCopy reads them back through Shown. Both directions pass through
 * AudioInterfacePageValues, so a new setting needs a matching line in Show and in Shown. An index
 * into the level or gain arrays means the same slider in the controls, the ids and the values.
 */
#include "ui/config/pp_audio_interface.h"

#include "controls/buttons/easy_slider.h"
#include "controls/buttons/group_check.h"
#include "controls/lists/easy_combo_box.h"
#include "ui/config/config_page_placement.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMargin = 6;
constexpr int kFrameWidth = kConfigPageWidth - 2 * kMargin;
constexpr int kFrameHeight = 52;
// Frame height 52 plus a gap of 4, so the six rows of the page start at 4, 60, 116, 172, 228 and
// 284.
constexpr int kRowStep = 56;
constexpr int kSliderHeight = 24;
constexpr int kCaptionWidth = 64;
constexpr int kValueWidth = 52;
// The 24 pixels taken off are 8 at the left edge of the frame, 8 between the two sliders and 8 at
// the right edge, as PlacePair spreads them.
constexpr int kHalfWidth = (kFrameWidth - 24) / 2;
constexpr int kGainTicks = 3;

// The two sliders of a frame at row top: in on the left, out on the right.
void PlacePair(QWidget* page, int top, const char* in, const char* out, int inId, int inTextId, int outId,
               int outTextId, CEasySliderCtrl*& inSlider, CEasySliderCtrl*& outSlider)
{
    // The 20 pixels leave room for the frame's title; a slider 24 high then ends at 44 of the
    // frame's 52.
    const int y = top + 20;
    inSlider = PlaceSlider(page, QString::fromLatin1(in), QRect(kMargin + 8, y, kHalfWidth, kSliderHeight), inId,
                           inTextId, kCaptionWidth, kValueWidth)
                   .slider;
    outSlider =
        PlaceSlider(page, QString::fromLatin1(out), QRect(kMargin + 16 + kHalfWidth, y, kHalfWidth, kSliderHeight),
                    outId, outTextId, kCaptionWidth, kValueWidth)
            .slider;
}

// The check stays out of sight and only serves as a switch for the frame that SetUpControls
// attaches to it by id.
CGroupCheck* HiddenGroupCheck(QWidget* page, const char* text, int id)
{
    auto* check = WithControlId(new CGroupCheck(QString::fromLatin1(text), page), id);
    check->hide();
    return check;
}

} // namespace

CppAudioInterface::CppAudioInterface() : CConfigPropertyPage("System Settings::Audio Interface")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    int top = 4;
    PlaceGroup(this, QStringLiteral("AES/EBU Interface"), QRect(kMargin, top, kFrameWidth, kFrameHeight), kAesFrameId);
    PlaceText(this, QStringLiteral("Clock Source of Digital Output:"), QRect(kMargin + 8, top + 20, 190, 24));
    m_clockSource = WithControlId(new CEasyComboBox(this), kClockSourceId);
    m_clockSource->setGeometry(kMargin + 210, top + 20, 180, 24);

    top += kRowStep;
    m_xlr1Frame = PlaceGroup(this, QStringLiteral("XLR Analogue 1"), QRect(kMargin, top, kFrameWidth, kFrameHeight),
                             kXlr1FrameId);
    PlacePair(this, top, "Level In", "Level Out", kLevelIds[0], kLevelTextIds[0], kLevelIds[1], kLevelTextIds[1],
              m_levels[0], m_levels[1]);
    top += kRowStep;
    PlaceGroup(this, QStringLiteral("Main Nominal Level of XLR Analogue 2"),
               QRect(kMargin, top, kFrameWidth, kFrameHeight), kXlr2FrameId);
    PlacePair(this, top, "Level In", "Level Out", kLevelIds[2], kLevelTextIds[2], kLevelIds[3], kLevelTextIds[3],
              m_levels[2], m_levels[3]);
    top += kRowStep;
    PlaceGroup(this, QStringLiteral("Handset 1"), QRect(kMargin, top, kFrameWidth, kFrameHeight), kHandset1FrameId);
    PlacePair(this, top, "Gain In", "Gain Out", kGainIds[0], kGainTextIds[0], kGainIds[1], kGainTextIds[1], m_gains[0],
              m_gains[1]);
    top += kRowStep;
    PlaceGroup(this, QStringLiteral("Handset 2"), QRect(kMargin, top, kFrameWidth, kFrameHeight), kHandset2FrameId);
    PlacePair(this, top, "Gain In", "Gain Out", kGainIds[2], kGainTextIds[2], kGainIds[3], kGainTextIds[3], m_gains[2],
              m_gains[3]);
    top += kRowStep;
    PlaceGroup(this, QStringLiteral("Audio Headroom "), QRect(kMargin, top, kHalfWidth + 16, kFrameHeight),
               kHeadroomFrameId);
    // This slider has no caption, hence the empty text and the caption width 0. Its frame is
    // kHalfWidth + 16 wide, which leaves 8 pixels on either side.
    m_headroom = PlaceSlider(this, QString(), QRect(kMargin + 8, top + 20, kHalfWidth, kSliderHeight), kHeadroomId,
                             kHeadroomTextId, 0, kValueWidth)
                     .slider;
    m_defaults = WithControlId(new QPushButton(QStringLiteral("Default Settings"), this), kDefaultSettingsId);
    m_defaults->setGeometry(kConfigPageWidth - kMargin - 130, top + 22, 130, 26);

    m_showClock = HiddenGroupCheck(this, "Show Clock Mode", 1000);
    m_showLevel = HiddenGroupCheck(this, "Show Nominal Level", 1543);
    m_showLevelRight = HiddenGroupCheck(this, "Show Nominal Level Right", 1545);
    m_showHandset2 = HiddenGroupCheck(this, "Show Handset 2", 1544);

    connect(m_defaults, &QPushButton::clicked, this, [this] { OnDefaultSettings(); });
}

void CppAudioInterface::SetUpControls()
{
    // The ids must be those PlaceGroup received in the constructor. Handset 1 and the headroom
    // frame have no such check.
    m_showClock->AttachById(kAesFrameId, true, true);
    m_showLevel->AttachById(kXlr1FrameId, true, true);
    m_showLevelRight->AttachById(kXlr2FrameId, true, true);
    m_showHandset2->AttachById(kHandset2FrameId, true, true);
    for (CEasySliderCtrl* level : m_levels) {
        level->SetRange(kNominalLevelMin, kNominalLevelMax);
        level->setTickInterval(1);
        // Handing back the buddy the slider already has keeps its text field and changes just the
        // format, so a value of 6 reads "6 dBu".
        level->SetBuddy(level->GetBuddy(), "%d dBu");
    }
    for (CEasySliderCtrl* gain : m_gains) {
        gain->SetRange(kHandsetGainMin, kHandsetGainMax);
        gain->setTickInterval(kGainTicks);
        gain->SetBuddy(gain->GetBuddy(), "%d dB");
    }
    m_headroom->SetRange(kHeadroomMin, kHeadroomMax);
    m_headroom->setTickInterval(1);
    m_headroom->SetBuddy(m_headroom->GetBuddy(), "%d dBr");
}

bool CppAudioInterface::OnSetActive()
{
    // The frame was built with the shorter title "XLR Analogue 1". The check of the XLR 2 frame is
    // set here too, while LoadFromCopy sets the other three.
    m_xlr1Frame->setTitle(QStringLiteral("Main Nominal Level of XLR Analogue 1"));
    m_showLevelRight->SetCheck(1);
    return CConfigPropertyPage::OnSetActive();
}

void CppAudioInterface::LoadFromCopy()
{
    Show(LoadAudioInterfacePage(Copy()));
    for (CGroupCheck* check : {m_showClock, m_showLevel, m_showHandset2})
        check->SetCheck(1);
    // The answer depends on the copy, so it is worked out at each load and not once in
    // SetUpControls.
    m_clockSource->setEnabled(IsClockSourceEditable(Copy()));
}

void CppAudioInterface::Show(const AudioInterfacePageValues& values)
{
    m_clockSource->clear();
    m_clockSource->AddItems({{"Internal", 0}, {"External", 1}, {"Recovered", 2}});
    // Qt selects the first item put into an empty combo box. Going back to -1 keeps a missing
    // clock source visible as no selection; otherwise Shown would read it back as 0, "Internal".
    m_clockSource->setCurrentIndex(-1);
    if (values.clockSource)
        m_clockSource->SelectByData(*values.clockSource);
    for (std::size_t k = 0; k < 4; ++k) {
        m_levels[k]->SetValue(values.nominalLevels[k]);
        m_gains[k]->SetValue(values.handsetGains[k]);
    }
    m_headroom->SetValue(values.headroom);
}

AudioInterfacePageValues CppAudioInterface::Shown() const
{
    AudioInterfacePageValues values;
    // With nothing selected clockSource stays empty, the counterpart of the -1 in Show, so a load
    // followed by a store does not invent a source.
    if (m_clockSource->currentIndex() >= 0)
        values.clockSource = static_cast<int>(m_clockSource->GetSelectedData());
    for (std::size_t k = 0; k < 4; ++k) {
        values.nominalLevels[k] = m_levels[k]->GetValue();
        values.handsetGains[k] = m_gains[k]->GetValue();
    }
    values.headroom = m_headroom->GetValue();
    return values;
}

void CppAudioInterface::StoreToCopy()
{
    StoreAudioInterfacePage(Shown(), Copy());
}

// Edits that are still only in the controls are stored first, so a value that
// SetAudioInterfaceDefaults leaves alone keeps what the user sees. The defaults then go into the
// copy, and LoadFromCopy brings the controls in line with it.
void CppAudioInterface::OnDefaultSettings()
{
    StoreToCopy();
    AudioInterfacePageValues values = LoadAudioInterfacePage(Copy());
    SetAudioInterfaceDefaults(values);
    StoreAudioInterfacePage(values, Copy());
    LoadFromCopy();
}
