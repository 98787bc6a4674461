/*
 * Lays out the signal processing page and moves its values between the sheet's copy and the
 * controls. A load goes from LoadSignalProcessingPage to Show, and a store goes from Shown to
 * StoreSignalProcessingPage. The switches per line live in m_agc and m_expander, while the list
 * only displays them as text. A click on a list cell runs through OnNotify and OnListClick to open
 * a combo, whose choice comes back through OnCommand to OnLineComboSelected. Such edits reach the
 * copy only with the next store, whereas the default button stores at once.
 */
#include "ui/config/pp_signal_processing.h"

#include "controls/buttons/easy_slider.h"
#include "controls/buttons/group_check.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/easy_list_ctrl.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "registers/qx4_config_base.h"
#include "ui/config/config_page_placement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <string>

namespace {

constexpr int kMargin = 6;
constexpr int kColumnWidth = 202;
// 6 + 202 + 4 = 212, so the right column begins 4 pixels after the left one ends and reaches to
// 414.
constexpr int kRightColumn = kMargin + kColumnWidth + 4;
constexpr int kRowHeight = 22;
constexpr int kListHeight = 136;
constexpr int kLineColumnWidth = 80;
constexpr int kEditorPadding = 4;
constexpr int kDefaultRowHeight = 20;
constexpr int kListRows = 8; // a row is at most an eighth of the list's height

// Text for the list cells only. The combo over a cell has its own wording, and its choice is read
// from the item data, so the two spellings need not agree.
const char* OnText(bool on)
{
    return on ? "ON" : "off";
}

} // namespace

CppSignalProcessing::CppSignalProcessing() : CConfigPropertyPage("Operation Settings::Signal Processing")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    const int fullWidth = kConfigPageWidth - 2 * kMargin;

    m_lines = WithControlId(new CEasyListCtrl(this), kLineListId);
    m_lines->setGeometry(kMargin, 4, fullWidth, kListHeight);
    m_lines->setToolTip(QStringLiteral("Line Settings"));
    // top is the upper edge of the current block and grows on the way down: 144 for the buttons,
    // 172 for the two frames, 264 for volume and pitch, 290 for the last block.
    int top = 4 + kListHeight + 4;
    m_allAgc = WithControlId(new QPushButton(QStringLiteral("Set AGC on/off for all lines"), this), kAllAgcId);
    // Each button is half the width less 2 pixels, which leaves a gap of 4 between them.
    m_allAgc->setGeometry(kMargin, top, fullWidth / 2 - 2, 24);
    m_allExpander =
        WithControlId(new QPushButton(QStringLiteral("Set Expander on/off for all lines"), this), kAllExpanderId);
    m_allExpander->setGeometry(kMargin + fullWidth / 2 + 2, top, fullWidth / 2 - 2, 24);

    // AGC parameters on the left, the echo canceller's on the right.
    top += 28;
    // The controls inside a frame are children of the page and not of the frame, so all their
    // positions are page coordinates and include top.
    PlaceGroup(this, QStringLiteral("Automatic Gain Control"), QRect(kMargin, top, kColumnWidth, 88), kAgcFrameId);
    m_level = PlaceSlider(this, QStringLiteral("Level"), QRect(kMargin + 8, top + 18, kColumnWidth - 16, kRowHeight),
                          kLevelId, kLevelTextId, 62, 62)
                  .slider;
    m_threshold =
        PlaceSlider(this, QStringLiteral("Threshold"), QRect(kMargin + 8, top + 40, kColumnWidth - 16, kRowHeight),
                    kThresholdId, kThresholdTextId, 62, 62)
            .slider;
    PlaceText(this, QStringLiteral("Speed"), QRect(kMargin + 8, top + 62, 62, kRowHeight));
    m_speed = WithControlId(new CEasyComboBox(this), kSpeedId);
    m_speed->setGeometry(kMargin + 70, top + 62, 100, kRowHeight);
    m_active = WithControlId(new CGroupCheck(QStringLiteral("Active"), this), kActiveId);

    PlaceGroup(this, QStringLiteral("Echo Canceller"), QRect(kRightColumn, top, kColumnWidth, 88), kEchoFrameId);
    PlaceText(this, QStringLiteral("Line Basis Delay"), QRect(kRightColumn + 8, top + 18, 110, kRowHeight));
    m_delay = WithControlId(new CFocusEditExCtrl(this), kDelayId);
    m_delay->setGeometry(kRightColumn + 120, top + 18, 44, kRowHeight);
    PlaceText(this, QStringLiteral("ms"), QRect(kRightColumn + 168, top + 18, 26, kRowHeight));
    PlaceText(this, QStringLiteral("Line Level Offset Attenuation (Send)"),
              QRect(kRightColumn + 8, top + 40, kColumnWidth - 12, 18));
    m_attenuation = PlaceSlider(this, QString(), QRect(kRightColumn + 8, top + 60, kColumnWidth - 16, kRowHeight),
                                kAttenuationId, kAttenuationTextId, 0, 52)
                        .slider;
    m_showEcho = WithControlId(new CGroupCheck(QStringLiteral("Show EC Param"), this), kShowEchoId);
    // This check is never offered to the user. OnSetActive sets it from the line interface, and it
    // acts on the echo canceller's frame it is attached to.
    m_showEcho->hide();

    // Default volume and voice disguise.
    top += 92;
    m_volume = PlaceSlider(this, QStringLiteral("Default value"), QRect(kMargin, top, kColumnWidth, kRowHeight),
                           kVolumeId, kVolumeTextId, 82, 46)
                   .slider;
    PlaceText(this, QStringLiteral("Pitch"), QRect(kRightColumn, top, 34, kRowHeight));
    m_pitch = WithControlId(new CEasyComboBox(this), kPitchId);
    m_pitch->setGeometry(kRightColumn + 34, top, 58, kRowHeight);
    PlaceText(this, QStringLiteral("Ratio"), QRect(kRightColumn + 98, top, 34, kRowHeight));
    m_ratio = WithControlId(new CEasyComboBox(this), kRatioId);
    m_ratio->setGeometry(kRightColumn + 132, top, 70, kRowHeight);

    top += 26;
    PlaceGroup(this, QStringLiteral("Auto Ducking of Caller"), QRect(kMargin, top, kColumnWidth, 48), kDuckingFrameId);
    m_ducking = WithControlId(new CEasyComboBox(this), kDuckingId);
    m_ducking->setGeometry(kMargin + 8, top + 20, 110, kRowHeight);
    m_defaults = WithControlId(new QPushButton(QStringLiteral("Default Settings"), this), kDefaultSettingsId);
    m_defaults->setGeometry(kConfigPageWidth - kMargin - 130, top + 22, 130, 26);

    connect(m_allAgc, &QPushButton::clicked, this, [this] { OnToggleAll(kAgcColumn); });
    connect(m_allExpander, &QPushButton::clicked, this, [this] { OnToggleAll(kExpanderColumn); });
    connect(m_defaults, &QPushButton::clicked, this, [this] { OnDefaultSettings(); });
}

void CppSignalProcessing::SetUpControls()
{
    // The list's inside width: the page is not shown yet, so its viewport has no size.
    const int rest = m_lines->width() - 2 * m_lines->frameWidth() - kLineColumnWidth;
    m_lines->SetColumns({{"Line", LVCFMT_LEFT, kLineColumnWidth},
                         {"Automatic Gain Control", LVCFMT_LEFT, rest / 2 - 10},
                         {"Expander", LVCFMT_LEFT, rest / 2 - 10}});
    m_lines->ModifyExtendedStyle(0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_lines->CreateComboEditor(kLineComboId, false);
    QComboBox* combo = m_lines->ComboEditor();
    // The editor's preferred height plus padding is wanted, but the cap wins when it is smaller.
    // The list is 136 pixels high, so the cap is 136 / 8 = 17, and even the fallback of 20 is cut
    // to 17.
    const int comboHeight = combo != nullptr ? combo->sizeHint().height() + kEditorPadding : kDefaultRowHeight;
    m_lines->SetRowHeight(std::min(comboHeight, m_lines->height() / kListRows));

    m_level->SetRange(kAgcLevelMin, kAgcLevelMax);
    // The buddy is passed back unchanged; the call is there to give its text a format with the
    // unit.
    m_level->SetBuddy(m_level->GetBuddy(), "%d dBFS");
    m_threshold->SetRange(kAgcThresholdMin, kAgcThresholdMax);
    m_threshold->SetBuddy(m_threshold->GetBuddy(), "%d dBFS");
    m_volume->SetRange(kDefaultVolumeMin, kDefaultVolumeMax);
    m_volume->SetBuddy(m_volume->GetBuddy(), "%d dB");
    m_attenuation->SetRange(kSendAttenuationMin, kSendAttenuationMax);
    m_attenuation->SetBuddy(m_attenuation->GetBuddy(), "%d dB");
    m_delay->SetValidChars("0123456789");
    m_delay->setMaxLength(kDelayDigits);
    m_active->AttachById(kAgcFrameId, false, false);
    m_showEcho->AttachById(kEchoFrameId, true, true);
}

bool CppSignalProcessing::OnSetActive()
{
    // The echo canceller's parameters are no matter on POTS lines.
    m_showEcho->SetCheck(Copy().lineInterface.GetValue() == kLineInterfacePots ? 0 : 1);
    return CConfigPropertyPage::OnSetActive();
}

void CppSignalProcessing::LoadFromCopy()
{
    Show(LoadSignalProcessingPage(Copy()));
}

void CppSignalProcessing::Show(const SignalProcessingPageValues& values)
{
    // Shown needs these values later to tell an untouched slider from a moved one, so every way of
    // filling the controls has to pass through here.
    m_loaded = values;
    m_agc = values.agc;
    m_expander = values.expander;
    // An open editor belongs to a cell of a row that is about to be deleted, so it is closed
    // first.
    m_lines->HideCellEditors();
    m_lines->DeleteAllItems();
    for (int line = 0; line < kSignalLines; ++line) {
        const auto k = static_cast<std::size_t>(line);
        // Lines are counted from 0 in the arrays and from 1 on screen.
        m_lines->AddRow(std::to_string(line + 1), line, {OnText(m_agc[k]), OnText(m_expander[k])});
    }

    m_level->SetValue(values.agcLevel);
    m_threshold->SetValue(values.agcThreshold);
    m_speed->clear();
    m_speed->AddItems({{"Slow", 0}, {"Medium", 1}, {"Fast", 2}});
    // Adding items to an empty combo selects the first one. Without this reset a missing speed
    // would appear as "Slow" and be stored as 0. Pitch, ratio and ducking below need the same
    // step.
    m_speed->setCurrentIndex(-1);
    if (values.agcSpeed)
        m_speed->SelectByData(*values.agcSpeed);
    m_active->SetCheck(values.agcActive ? 1 : 0);
    m_volume->SetValue(values.defaultVolume);
    m_pitch->clear();
    m_pitch->AddItems({{"Up", 0}, {"Down", 1}});
    m_pitch->setCurrentIndex(-1);
    if (values.pitch)
        m_pitch->SelectByData(*values.pitch);
    m_ratio->clear();
    // The item data is the stored value and differs from both text and index: "2" is the item at
    // index 1 and stands for 5.
    m_ratio->AddItems({{"1 (low)", 4}, {"2", 5}, {"3", 6}, {"4 (high)", 7}});
    m_ratio->setCurrentIndex(-1);
    if (values.ratio)
        m_ratio->SelectByData(*values.ratio);
    m_delay->setText(QString::fromStdString(values.delay));
    m_attenuation->SetValue(values.sendAttenuation);
    m_ducking->clear();
    // Each step lowers the caller by another 6 dB, so value 3 means -18 dB.
    m_ducking->AddItems({{"Off", 0},
                         {"-6 dB", 1},
                         {"-12 dB", 2},
                         {"-18 dB", 3},
                         {"-24 dB", 4},
                         {"-30 dB", 5},
                         {"-36 dB", 6},
                         {"-42 dB", 7}});
    m_ducking->setCurrentIndex(-1);
    if (values.autoDucking)
        m_ducking->SelectByData(*values.autoDucking);
    m_ducking->show();
}

// The reverse of Show. A combo with nothing selected leaves its value empty, just as Show leaves
// the combo unselected for an empty value.
SignalProcessingPageValues CppSignalProcessing::Shown() const
{
    SignalProcessingPageValues values;
    values.agc = m_agc;
    values.expander = m_expander;
    // A slider left where an out-of-range value put it stands for that value.
    const auto shownOrLoaded = [](const CEasySliderCtrl* slider, int loaded) {
        const int value = slider->GetValue();
        return value == std::clamp(loaded, slider->minimum(), slider->maximum()) ? loaded : value;
    };
    values.agcLevel = shownOrLoaded(m_level, m_loaded.agcLevel);
    values.agcThreshold = shownOrLoaded(m_threshold, m_loaded.agcThreshold);
    if (m_speed->currentIndex() >= 0)
        values.agcSpeed = static_cast<int>(m_speed->GetSelectedData());
    values.agcActive = m_active->GetCheck() == 1;
    values.defaultVolume = m_volume->GetValue();
    if (m_pitch->currentIndex() >= 0)
        values.pitch = static_cast<int>(m_pitch->GetSelectedData());
    if (m_ratio->currentIndex() >= 0)
        values.ratio = static_cast<int>(m_ratio->GetSelectedData());
    values.delay = m_delay->text().toStdString();
    values.sendAttenuation = m_attenuation->GetValue();
    if (m_ducking->currentIndex() >= 0)
        values.autoDucking = static_cast<int>(m_ducking->GetSelectedData());
    return values;
}

void CppSignalProcessing::StoreToCopy()
{
    StoreSignalProcessingPage(Shown(), Copy());
}

std::intptr_t CppSignalProcessing::OnNotify(int controlId, controls::NotifyHeader& header)
{
    // The cast below is valid only for notifications that really are a ListNotify, so control id
    // and code have to be checked before it.
    if (controlId != kLineListId || header.code != controls::NM_CLICK)
        return 0;
    const auto& notify = reinterpret_cast<const controls::ListNotify&>(header);
    OnListClick(notify.item, notify.subItem);
    return 0;
}

void CppSignalProcessing::OnListClick(int row, int column)
{
    // A click beside the lines or on the line number column has nothing to edit and just closes an
    // open editor.
    if (row < 0 || row >= kSignalLines || (column != kAgcColumn && column != kExpanderColumn)) {
        m_lines->HideCellEditors();
        return;
    }
    QComboBox* combo = m_lines->ShowComboEditor(row, column, -1);
    if (combo == nullptr)
        return;
    const auto k = static_cast<std::size_t>(row);
    const bool on = column == kAgcColumn ? m_agc[k] : m_expander[k];
    // One combo serves all rows and both columns, so its items and selection are set anew for each
    // cell. Index and data agree here, 0 for off and 1 for on.
    combo->clear();
    combo->addItem(QStringLiteral("OFF"), 0);
    combo->addItem(QStringLiteral("ON"), 1);
    combo->setCurrentIndex(on ? 1 : 0);
    combo->show();
    combo->setFocus();
    combo->showPopup();
}

void CppSignalProcessing::OnCommand(std::uint32_t id, std::intptr_t param)
{
    // Only a changed selection of the in-place combo is handled here; every other command goes on
    // to the window base.
    if (id == kLineComboId && param == controls::CBN_SELCHANGE) {
        OnLineComboSelected();
        return;
    }
    platform::Window::OnCommand(id, param);
}

void CppSignalProcessing::OnLineComboSelected()
{
    QComboBox* combo = m_lines->ComboEditor();
    // The combo's cell is copied into locals before the editor is hidden, since the text of that
    // cell is set afterwards.
    const int row = m_lines->comboRow;
    const int column = m_lines->comboColumn;
    if (combo == nullptr || row < 0 || row >= kSignalLines || combo->currentIndex() < 0)
        return;
    const bool on = combo->currentData().toInt() != 0;
    // Any column other than AGC counts as expander. That holds because OnListClick opens the combo
    // on these two columns only.
    auto& lines = column == kAgcColumn ? m_agc : m_expander;
    lines[static_cast<std::size_t>(row)] = on;
    m_lines->HideComboEditor();
    // Only the list follows: the other controls keep what the engineer has set.
    m_lines->SetItemTextIfChanged(row, column, OnText(on));
}

// Changes the array first and then brings the texts of that one column in line with it. The copy
// is not touched until the next store.
void CppSignalProcessing::OnToggleAll(int column)
{
    auto& lines = column == kAgcColumn ? m_agc : m_expander;
    ToggleAllLines(lines);
    for (int row = 0; row < kSignalLines; ++row)
        m_lines->SetItemTextIfChanged(row, column, OnText(lines[static_cast<std::size_t>(row)]));
}

void CppSignalProcessing::OnDefaultSettings()
{
    // Edits still in the controls go into the copy first. Otherwise the reload at the end would
    // discard those that the defaults do not replace.
    StoreToCopy();
    SignalProcessingPageValues values = LoadSignalProcessingPage(Copy());
    SetSignalProcessingDefaults(values);
    // The values are written directly, because StoreToCopy would read the controls, which still
    // show the old settings. The reload then updates the controls and m_loaded together.
    StoreSignalProcessingPage(values, Copy());
    LoadFromCopy();
}
