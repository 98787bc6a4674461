/*
 * Shows and edits a unit's telephone line settings on three tabs, working on the sheet's copy of
 * the configuration. The constructor builds the controls, SetUpControls gives them limits,
 * callbacks and group lists, and LoadFromCopy fills them from the copy. Store goes the other way:
 * it gathers the controls into one LineInterfacePageValues and hands that to
 * StoreLineInterfacePage together with the copy. A new line mode, ISDN protocol or in-house split
 * stores first and then reloads the whole page, with m_loading raised so that refilled controls do
 * not start the same round again. Grid clicks take a shorter way and change the copy directly.
 */
#include "ui/config/pp_line_interface.h"

#include "app/ui/current_resources.h"
#include "controls/buttons/easy_slider.h"
#include "controls/buttons/group_check.h"
#include "controls/lists/channels_list_ctrl.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "platform/gui/dpi_scaler.h"
#include "registers/qx4_config_base.h"
#include "ui/config/ps_qx4.h"
#include "unit/hardware_information.h"
#include "unit/kpl_base.h"
#include "unit/unit_definitions.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kGridStateImages = 10228;
constexpr int kGridCellSize = 19;
constexpr int kGridRowHeight = 28;
// Room for the three rows LoadGrid can add (labels, in-house, VoIP) plus 30: 3 * 28 + 30 = 114.
constexpr int kGridHeight = 3 * kGridRowHeight + 30;
constexpr int kPrefixEditWidth = 48;
// The row labels of the prefix frame have no id of their own in the layout; these
// let the frame's show/hide check find them.
constexpr int kPrefixRowLabelFirstId = 1740;
// The same for the label of the auto-answer line combo.
constexpr int kAnswerLineLabelId = 1325;
// Images of the state strip the configuration pages share: 0 off (also under the
// channel numbers of the label row), 1 on, 2 always on.
constexpr int kImageOff = 0;
constexpr int kImageOn = 1;
constexpr int kImageFixed = 2;

QGroupBox* Group(const char* title, QWidget* parent)
{
    return new QGroupBox(QString::fromLatin1(title), parent);
}

QCheckBox* Check(const char* text, int id, QWidget* parent)
{
    return WithControlId(new QCheckBox(QString::fromLatin1(text), parent), id);
}

// An id of 0 means the label gets no control id; only labels that are switched or looked up later
// need one.
QLabel* Label(const char* text, QWidget* parent, int id = 0)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    return id != 0 ? WithControlId(label, id) : label;
}

// Sets just the width; the permitted characters and the length limit follow in SetUpControls.
CFocusEditExCtrl* PrefixEdit(int id, QWidget* parent)
{
    auto* edit = WithControlId(new CFocusEditExCtrl(parent), id);
    edit->setFixedWidth(kPrefixEditWidth);
    return edit;
}

// Makes a hidden widget keep its place in the layout, so the rows around it do not move when the
// line mode changes. It works on a copy of the policy, so the caller has to set the result back on
// the widget.
QSizePolicy KeepingRoom(QSizePolicy policy)
{
    policy.setRetainSizeWhenHidden(true);
    return policy;
}

} // namespace

// Builds the widgets and their layouts, leaving the combos empty until LoadFromCopy. The signals
// are connected last, when all the controls their handlers touch exist.
CppLineInterface::CppLineInterface() : CConfigPropertyPage("System Settings::Line Interface")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    m_tabs = new QTabWidget(this);
    page->addWidget(m_tabs);

    // ---- "Lines": mode, protocol, the line grid, dialling prefixes ----
    auto* lines = new QWidget(m_tabs);
    auto* linesLayout = new QVBoxLayout(lines);
    auto* modeRow = new QGridLayout;
    m_lineMode = WithControlId(new CEasyComboBox(lines), kLineModeId);
    m_isdnProtocol = WithControlId(new CEasyComboBox(lines), kIsdnProtocolId);
    m_isdnProtocolLabel = Label("ISDN Protocol", lines, kIsdnProtocolLabelId);
    modeRow->addWidget(Label("Line Mode", lines), 0, 0);
    modeRow->addWidget(m_lineMode, 1, 0);
    modeRow->addWidget(m_isdnProtocolLabel, 0, 1);
    modeRow->addWidget(m_isdnProtocol, 1, 1);
    linesLayout->addLayout(modeRow);
    m_permanentLayer2 = Check("Permanent activation of ISDN Layer 2", kPermanentLayer2Id, lines);
    m_isdnHdCalls = Check("Enable ISDN HD calls", kIsdnHdCallsId, lines);
    // These four are shown and hidden together by UpdateVisibility. The casts give the braced list
    // a single element type, which the loop needs.
    for (QWidget* widget : {static_cast<QWidget*>(m_isdnProtocolLabel), static_cast<QWidget*>(m_isdnProtocol),
                            static_cast<QWidget*>(m_permanentLayer2), static_cast<QWidget*>(m_isdnHdCalls)})
        widget->setSizePolicy(KeepingRoom(widget->sizePolicy()));
    linesLayout->addWidget(m_permanentLayer2);
    linesLayout->addWidget(m_isdnHdCalls);
    auto* gridGroup = Group("Line Configuration", lines);
    auto* gridLayout = new QVBoxLayout(gridGroup);
    m_grid = WithControlId(new CChannelsListCtrl(gridGroup), kLineGridId);
    m_grid->setFixedHeight(kGridHeight);
    gridLayout->addWidget(m_grid);
    linesLayout->addWidget(gridGroup);
    auto* codes = new QGridLayout;
    m_internationalPrefix = PrefixEdit(kInternationalPrefixId, lines);
    m_nationalPrefix = PrefixEdit(kNationalPrefixId, lines);
    m_nationalPrefixLabel = Label("National prefix", lines, kNationalPrefixLabelId);
    m_nationalPrefixDefault = Label("(Default value: 0)", lines, kNationalPrefixDefaultId);
    codes->addWidget(Label("International prefix", lines), 0, 0);
    codes->addWidget(m_internationalPrefix, 0, 1);
    codes->addWidget(m_nationalPrefixLabel, 1, 0);
    codes->addWidget(m_nationalPrefix, 1, 1);
    codes->addWidget(m_nationalPrefixDefault, 1, 2);
    codes->setColumnStretch(3, 1);
    linesLayout->addLayout(codes);
    linesLayout->addStretch(1);
    m_tabs->addTab(lines, QStringLiteral("Lines"));

    // ---- "Calls": ringing, call handling, automatic answer ----
    auto* calls = new QWidget(m_tabs);
    auto* callsLayout = new QVBoxLayout(calls);
    auto* ringing = Group("Ringing Tone", calls);
    auto* ringingLayout = new QGridLayout(ringing);
    m_systemRinging = Check("System", kSystemRingingId, ringing);
    m_streamRinging = Check("Handset/Headset/PRETALK Stream", kStreamRingingId, ringing);
    m_audioOutputRinging = Check("Audio Output", kAudioOutputRingingId, ringing);
    m_keypadRinging = Check("Keypad", kKeypadRingingId, ringing);
    ringingLayout->addWidget(m_systemRinging, 0, 0);
    ringingLayout->addWidget(m_streamRinging, 0, 1);
    ringingLayout->addWidget(m_audioOutputRinging, 1, 0);
    ringingLayout->addWidget(m_keypadRinging, 1, 1);
    callsLayout->addWidget(ringing);
    m_pseudoDialTones = Check("Pseudo dial tones on current audio interface", kPseudoDialTonesId, calls);
    m_ectOnPreTalk = Check("ECT on PRETALK with Auto Drop", kEctOnPreTalkId, calls);
    // Hidden separately from the ISDN controls, by its own flag in UpdateVisibility, but it keeps
    // its room in the same way.
    m_ectOnPreTalk->setSizePolicy(KeepingRoom(m_ectOnPreTalk->sizePolicy()));
    m_dropUnanswered = Check("Drop not answered incoming/outgoing calls after 90 seconds", kDropUnansweredId, calls);
    m_lockDisabled = Check("Disable Lock Function", kLockDisabledId, calls);
    for (QCheckBox* check : {m_pseudoDialTones, m_ectOnPreTalk, m_dropUnanswered, m_lockDisabled})
        callsLayout->addWidget(check);
    m_autoAnswerFrame = WithControlId(Group("Enable Auto Answer", calls), kAutoAnswerFrameId);
    auto* answerLayout = new QGridLayout(m_autoAnswerFrame);
    m_autoAnswer =
        WithControlId(new CGroupCheck(QStringLiteral("Enable Auto Answer"), m_autoAnswerFrame), kAutoAnswerId);
    m_answerLine = WithControlId(new CEasyComboBox(m_autoAnswerFrame), kAnswerLineId);
    m_answerDelay = WithControlId(new CEasySliderCtrl(Qt::Horizontal, m_autoAnswerFrame), kAnswerDelayId);
    m_answerDelayValue = WithControlId(new QLabel(m_autoAnswerFrame), kAnswerDelayValueId);
    // Keeps the column from changing width as the delay text grows from one digit to two.
    m_answerDelayValue->setMinimumWidth(48);
    auto* answerLineLabel = Label("Answer call on audio line", m_autoAnswerFrame, kAnswerLineLabelId);
    auto* delayLabel = Label("Auto Answer Delay", m_autoAnswerFrame, kAnswerDelayLabelId);
    answerLayout->addWidget(m_autoAnswer, 0, 0, 1, 3);
    answerLayout->addWidget(answerLineLabel, 1, 0);
    answerLayout->addWidget(m_answerLine, 1, 1, 1, 2);
    answerLayout->addWidget(delayLabel, 2, 0);
    answerLayout->addWidget(m_answerDelay, 2, 1);
    answerLayout->addWidget(m_answerDelayValue, 2, 2);
    callsLayout->addWidget(m_autoAnswerFrame);
    callsLayout->addStretch(1);
    m_tabs->addTab(calls, QStringLiteral("Calls"));

    // ---- "PBX": the prefix columns of the POTS/ISDN and the VoIP lines ----
    auto* pbx = new QWidget(m_tabs);
    auto* pbxLayout = new QVBoxLayout(pbx);
    m_prefixFrame = WithControlId(Group("Show Prefix Number", pbx), kPrefixFrameId);
    auto* prefixLayout = new QGridLayout(m_prefixFrame);
    m_showPrefix = WithControlId(new CGroupCheck(QStringLiteral("Show Prefix Number"), m_prefixFrame), kShowPrefixId);
    prefixLayout->addWidget(m_showPrefix, 0, 0, 1, 3);
    const std::array<const char*, 4> rowTexts{"Skip outgoing line prefix on incoming calls", "Outgoing line prefix",
                                              "Length of extension", "PBX number"};
    // Layout row 0 holds the check and row 1 the column titles, so text 0 goes to row 2 and text 3
    // ("PBX number") to row 5. The column loop below uses the same rows 2 to 5; the two must be
    // changed together.
    for (std::size_t row = 0; row < rowTexts.size(); ++row) {
        m_prefixRowLabels[row] =
            WithControlId(Label(rowTexts[row], m_prefixFrame), kPrefixRowLabelFirstId + static_cast<int>(row));
        m_prefixRowLabels[row]->setWordWrap(true);
        prefixLayout->addWidget(m_prefixRowLabels[row], static_cast<int>(row) + 2, 0);
    }
    // Column 0 of the layout belongs to the row texts, so prefix column k stands in layout column
    // k + 1: POTS/ISDN in 1, VoIP in 2. The first title is a start value that UpdateVisibility
    // replaces to suit the line mode.
    for (std::size_t k = 0; k < kPrefixColumns; ++k) {
        const int column = static_cast<int>(k) + 1;
        m_columnLabel[k] = Label(k == 0 ? "POTS/ISDN" : "VoIP", m_prefixFrame, kColumnLabelIds[k]);
        m_skipPrefix[k] = Check("", kSkipPrefixIds[k], m_prefixFrame);
        m_outgoingPrefix[k] = PrefixEdit(kOutgoingPrefixIds[k], m_prefixFrame);
        m_extensionLength[k] = WithControlId(new CEasyComboBox(m_prefixFrame), kExtensionLengthIds[k]);
        m_pbxNumber[k] = WithControlId(new CFocusEditExCtrl(m_prefixFrame), kPbxNumberIds[k]);
        m_pbxNumber[k]->setMinimumWidth(120);
        prefixLayout->addWidget(m_columnLabel[k], 1, column);
        prefixLayout->addWidget(m_skipPrefix[k], 2, column);
        prefixLayout->addWidget(m_outgoingPrefix[k], 3, column);
        prefixLayout->addWidget(m_extensionLength[k], 4, column);
        prefixLayout->addWidget(m_pbxNumber[k], 5, column);
        // The check hides these through the frame and UpdateVisibility hides them by column;
        // keeping their room leaves the other column where it is.
        for (QWidget* widget : {static_cast<QWidget*>(m_columnLabel[k]), static_cast<QWidget*>(m_skipPrefix[k]),
                                static_cast<QWidget*>(m_outgoingPrefix[k]), static_cast<QWidget*>(m_extensionLength[k]),
                                static_cast<QWidget*>(m_pbxNumber[k])})
            widget->setSizePolicy(KeepingRoom(widget->sizePolicy()));
    }
    prefixLayout->setColumnStretch(0, 1);
    pbxLayout->addWidget(m_prefixFrame);
    pbxLayout->addStretch(1);
    m_tabs->addTab(pbx, QStringLiteral("PBX"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_defaults = WithControlId(new QPushButton(QStringLiteral("Default Settings"), this), kDefaultSettingsId);
    buttons->addWidget(m_defaults);
    page->addLayout(buttons);

    // The combo also emits this while LoadFromCopy clears and refills it; the handler drops those
    // signals by testing m_loading.
    connect(m_lineMode, &QComboBox::currentIndexChanged, this, [this] { OnLineModeChanged(); });
    connect(m_isdnProtocol, &QComboBox::currentIndexChanged, this, [this] { OnIsdnProtocolChanged(); });
    // A group check switches its controls when its owner tells it to.
    connect(m_autoAnswer, &QCheckBox::toggled, this, [this] { m_autoAnswer->ApplyState(); });
    // During a load nothing is done here, because LoadFromCopy calls UpdateVisibility itself once
    // the controls are filled.
    connect(m_showPrefix, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
            UpdateVisibility();
    });
    // Stores with the automatic answer's reset, then reloads so that the controls show what the
    // store left in the copy.
    connect(m_defaults, &QPushButton::clicked, this, [this] {
        Store(true);
        LoadFromCopy();
    });
}

// Gives the controls what does not depend on the configuration: images, callbacks, id lists, the
// delay text format and input limits. Items and values come with LoadFromCopy.
void CppLineInterface::SetUpControls()
{
    m_grid->SetBitmapSource(CurrentResourceLibrary);
    m_grid->LoadStateImages(kGridStateImages, QRect(0, 0, kGridCellSize, kGridCellSize));
    m_grid->CreateListFont();
    // GridImage and GridClick are static and reach the page through this pointer alone, so it has
    // to be the page whose grid calls them.
    m_grid->callbackContext = this;
    m_grid->channelImage = &CppLineInterface::GridImage;
    m_grid->channelClick = &CppLineInterface::GridClick;
    // The check enables the frame's controls; it stands in the frame, not on its edge.
    m_autoAnswer->SetIdList(
        std::array{kAnswerLineLabelId, kAnswerLineId, kAnswerDelayLabelId, kAnswerDelayId, kAnswerDelayValueId});
    m_autoAnswer->Attach(m_autoAnswerFrame, false, false, false);
    // The show/hide check switches every control of the prefix frame.
    std::vector<int> prefixIds;
    // Collects five ids for each column and then the four row labels, 1740 to 1743. A control
    // added to the prefix frame needs its id in this list to be switched with the rest.
    for (std::size_t k = 0; k < kPrefixColumns; ++k) {
        for (int id :
             {kColumnLabelIds[k], kSkipPrefixIds[k], kOutgoingPrefixIds[k], kExtensionLengthIds[k], kPbxNumberIds[k]})
            prefixIds.push_back(id);
    }
    for (std::size_t row = 0; row < m_prefixRowLabels.size(); ++row)
        prefixIds.push_back(kPrefixRowLabelFirstId + static_cast<int>(row));
    m_showPrefix->SetIdList(prefixIds);
    // The second argument is true here, where the check shows and hides, and false for the
    // automatic answer, where it enables and disables.
    m_showPrefix->Attach(m_prefixFrame, true, false, false);
    m_answerDelay->SetBuddy(m_answerDelayValue, "%d sec");
    // The outgoing prefix is limited in characters and length, the PBX number in length alone.
    for (std::size_t k = 0; k < kPrefixColumns; ++k) {
        m_outgoingPrefix[k]->SetValidChars(kLinePrefixChars);
        m_outgoingPrefix[k]->setMaxLength(static_cast<int>(kLinePrefixLimit));
        m_pbxNumber[k]->setMaxLength(static_cast<int>(kPbxNumberLimit));
    }
    // The dialling prefixes have a character set of their own but share the length limit of the
    // outgoing line prefix.
    for (CFocusEditExCtrl* edit : {m_internationalPrefix, m_nationalPrefix}) {
        edit->SetValidChars(kDialPrefixChars);
        edit->setMaxLength(static_cast<int>(kLinePrefixLimit));
    }
}

// Asks the sheet's unit anew on each call. Without a sheet or a unit it returns a
// default-constructed object, so callers need no null check.
CHardwareInformation CppLineInterface::HardwareInformation() const
{
    CKplBase* unit = GetSheet() != nullptr ? GetSheet()->GetUnit() : nullptr;
    return unit != nullptr ? unit->GetHardwareInformation() : CHardwareInformation{};
}

// Derives the number of lines from the copy's line mode and its VoIP flag, not from the controls.
// After a change in the combo the result is therefore the new one only once Store has run.
int CppLineInterface::LineCount() const
{
    const CQx4ConfigBase& copy = Copy();
    return HardwareInformation().GetLineCapability(static_cast<int>(copy.lineInterface.GetValue()),
                                                   copy.voipMarksValid.GetFlag(0));
}

// Rebuilds the grid's columns and rows for the copy's line mode and refreshes m_baseChannels,
// which both grid callbacks use. It has to run again whenever the mode or the VoIP flag changes,
// since either can alter the number of cells or rows.
void CppLineInterface::LoadGrid()
{
    const CQx4ConfigBase& copy = Copy();
    const CHardwareInformation hardware = HardwareInformation();
    const std::uint32_t mode = copy.lineInterface.GetValue();
    // ISDN is tested first, then VoIP; a mode that is neither counts as POTS.
    const int baseKind = CLineInterfaceConfig::IsIsdnType(mode)
                             ? kCapabilityIsdnLines
                             : (mode == kLineInterfaceVoip ? kCapabilityVoipLines : kCapabilityPotsLines);
    // The base count covers the lines of the mode's own kind, while LineCount also takes the VoIP
    // flag into account. With a base of 4 and 8 channels, channels 4 to 7 lie beyond the base and
    // GridImage draws them as fixed in the VoIP row.
    m_baseChannels = hardware.GetCapability(baseKind);
    const int channels = LineCount();

    CDpiScaler dpi;
    // Before the page is first laid out the grid has no width of its own yet.
    const int width = m_grid->isVisible() ? m_grid->viewport()->width() : kConfigPageWidth - 48;
    m_grid->DeleteAllItemsAndColumns();
    // A fifth of the grid, or wider where the row titles need it.
    const int titleWidth =
        std::max(width / 5 - 1, m_grid->fontMetrics().horizontalAdvance(QStringLiteral("In-house Lines")) + 16);
    // Both columns together take one pixel less than the width. At a width of 500 the titles get
    // 500 / 5 - 1 = 99, if the text fits, and the channels 500 - 99 - 1 = 400.
    m_grid->InsertColumn(0, "Channels", 0, titleWidth);
    m_grid->InsertColumn(1, "", 0, width - titleWidth - 1);
    m_grid->SetRowHeight(dpi.ScaleY(kGridRowHeight));
    // With no lines at all the last argument is still 1, never 0.
    m_grid->SetChannelLayout(1, channels, channels > 0 ? channels : 1);
    // The second argument is the row's item data. The callbacks tell the rows apart by it and not
    // by the row index, so the VoIP row can be absent without upsetting them.
    m_grid->AddRow(" ", kGridLabelRow);
    m_grid->AddRow("In-house Lines", kGridInHouseRow);
    if (copy.voipMarksValid.GetFlag(0))
        m_grid->AddRow("VoIP Lines", kGridVoipRow);
}

// Fills all controls from the copy, discarding whatever they held; a handler that wants to keep
// the user's other edits has to call Store first. It reads the copy and the hardware, rebuilds the
// grid, fills the three tabs and finally settles what is visible.
void CppLineInterface::LoadFromCopy()
{
    // Clearing and refilling the combos emits index changes. Without this flag OnLineModeChanged
    // would store half-filled controls and start another load from inside this one.
    m_loading = true;
    const CQx4ConfigBase& copy = Copy();
    const LineInterfacePageValues values = LoadLineInterfacePage(copy);
    const CHardwareInformation hardware = HardwareInformation();

    LoadGrid();

    // The offered modes depend on how many ISDN, POTS and VoIP lines the hardware reports, so the
    // list is made anew on each load.
    m_lineMode->clear();
    for (const CodeName& mode :
         OfferedLineModes(hardware.GetCapability(kCapabilityIsdnLines), hardware.GetCapability(kCapabilityPotsLines),
                          hardware.GetCapability(kCapabilityVoipLines)))
        m_lineMode->AddItem(mode.name, mode.code);
    // Each entry carries its mode code as data, so selection goes by code and not by position. A
    // missing mode is looked up as code 0.
    m_lineMode->SelectByData(values.lineMode.value_or(0));

    m_isdnProtocol->clear();
    for (const CodeName& protocol : qx4_config::IsdnProtocolNames())
        m_isdnProtocol->AddItem(protocol.name, protocol.code);
    m_isdnProtocol->SelectByData(values.isdnProtocol.value_or(0));
    m_permanentLayer2->setChecked(values.permanentLayer2);
    m_isdnHdCalls->setChecked(values.isdnHdCalls);

    m_systemRinging->setChecked(values.systemRinging);
    m_streamRinging->setChecked(values.streamRinging);
    m_audioOutputRinging->setChecked(values.audioOutputRinging);
    m_pseudoDialTones->setChecked(values.pseudoDialTones);
    m_ectOnPreTalk->setChecked(values.ectOnPreTalk);
    m_keypadRinging->setChecked(values.keypadRinging);
    m_dropUnanswered->setChecked(values.dropUnansweredCalls);
    m_lockDisabled->setChecked(values.lockDisabled);

    for (std::size_t k = 0; k < kPrefixColumns; ++k) {
        m_extensionLength[k]->clear();
        // The item's data is the length itself. Lengths below 10 get a leading space to line up
        // with two-digit ones: 9 becomes " 9", 10 stays "10".
        for (unsigned length = 0; length <= kExtensionLengthMax; ++length)
            m_extensionLength[k]->AddItem(length < 10 ? " " + std::to_string(length) : std::to_string(length), length);
        // A missing length leaves the combo with no selection. Store then leaves its value empty
        // again, so a load followed by a store does not turn "none" into length 0.
        if (values.extensionLength[k])
            m_extensionLength[k]->SelectByData(*values.extensionLength[k]);
        else
            m_extensionLength[k]->setCurrentIndex(-1);
        m_outgoingPrefix[k]->setText(QString::fromStdString(values.outgoingPrefix[k]));
        m_skipPrefix[k]->setChecked(values.skipPrefix[k]);
        m_pbxNumber[k]->setText(QString::fromStdString(values.pbxNumber[k]));
    }

    m_autoAnswer->SetCheck(values.autoAnswer ? 1 : 0);
    m_answerLine->clear();
    // The entries show the source's name but carry the channel code, which is what Store writes
    // back.
    for (const unsigned channel : qx4_config::AutoAnswerSourceCodes())
        m_answerLine->AddItem(GetAudioSourceName(static_cast<AudioSource>(channel)), channel);
    m_answerLine->SelectByData(values.answerChannel.value_or(0));
    // The range comes before the value, because a slider clamps a value to the range it has at
    // that moment.
    m_answerDelay->SetRange(0, kAutoAnswerDelayMax);
    m_answerDelay->setTickInterval(1);
    m_answerDelay->setTickPosition(QSlider::TicksBelow);
    m_answerDelay->SetValue(values.answerDelay);
    // Writes the delay beside the slider in the format set in SetUpControls, for example "5 sec"
    // for 5.
    m_answerDelay->UpdateBuddy();

    m_internationalPrefix->setText(QString::fromStdString(values.internationalPrefix));
    m_nationalPrefix->setText(QString::fromStdString(values.nationalPrefix));

    // Records the split that is now on the page, as the starting point OnInHouseChanged compares
    // the next change with.
    m_exchangeLines = ExchangeLinesMask(copy, LineCount());
    // The check's state is not stored anywhere: each load sets it from the copy, so a frame the
    // user opened or closed by hand falls back to the computed state.
    m_showPrefix->SetCheck(ComputeLineInterfaceVisibility(copy).pbx ? 1 : 0);
    UpdateVisibility();
    // Lowered only after UpdateVisibility, so that no signal from the whole load reaches a
    // handler.
    m_loading = false;
}

// Decides from the copy, not from the combos, what the current line mode needs; only the prefix
// frame also depends on a control, its own check. Call it after the copy has been brought up to
// date.
void CppLineInterface::UpdateVisibility()
{
    // The line mode cannot be changed while the sheet reports a busy line. A page without a sheet
    // counts as not busy.
    const bool busy = GetSheet() != nullptr && GetSheet()->IsAnyLineBusy(false);
    m_lineMode->setEnabled(!busy);
    const LineInterfaceVisibility shown = ComputeLineInterfaceVisibility(Copy());
    m_isdnProtocol->setVisible(shown.isdnControls);
    m_isdnProtocolLabel->setVisible(shown.isdnControls);
    m_permanentLayer2->setVisible(shown.isdnControls);
    m_isdnHdCalls->setVisible(shown.isdnControls);
    m_ectOnPreTalk->setVisible(shown.ectOnPreTalk);
    m_nationalPrefix->setVisible(shown.nationalPrefix);
    m_nationalPrefixLabel->setVisible(shown.nationalPrefix);
    m_nationalPrefixDefault->setVisible(shown.nationalPrefix);
    m_columnLabel[0]->setText(QString::fromStdString(shown.potsIsdnColumnTitle));

    // In its show mode the check shows or hides the whole frame; the columns the
    // line mode does not use stay hidden.
    m_showPrefix->ApplyState();
    const bool showing = m_showPrefix->isChecked();
    const std::array<bool, kPrefixColumns> columnShown{shown.potsIsdnColumn, shown.voipColumn};
    // Has to follow ApplyState, which switches all listed controls alike and would bring back a
    // column hidden before it. A column shows when the check is on and the line mode uses it: with
    // the check on in a mode that has VoIP alone, column 0 stays hidden and column 1 appears.
    for (std::size_t k = 0; k < kPrefixColumns; ++k) {
        for (QWidget* widget : {static_cast<QWidget*>(m_columnLabel[k]), static_cast<QWidget*>(m_skipPrefix[k]),
                                static_cast<QWidget*>(m_outgoingPrefix[k]), static_cast<QWidget*>(m_extensionLength[k]),
                                static_cast<QWidget*>(m_pbxNumber[k])})
            widget->setVisible(showing && columnShown[k]);
    }
}

void CppLineInterface::StoreToCopy()
{
    // Leaving the page and OK store with the automatic answer's reset.
    Store(true);
}

// Collects all controls into a fresh value set and passes it on in one call, so
// StoreLineInterfacePage sees the settings together. Values without a selection stay empty in the
// set instead of being given a number.
void CppLineInterface::Store(bool resetAutoAnswer)
{
    LineInterfacePageValues values;
    // Index -1 means nothing is selected; the mode is then left empty rather than taken from the
    // combo's data.
    if (m_lineMode->currentIndex() >= 0)
        values.lineMode = static_cast<std::uint32_t>(m_lineMode->GetSelectedData());
    if (m_isdnProtocol->currentIndex() >= 0)
        values.isdnProtocol = static_cast<unsigned>(m_isdnProtocol->GetSelectedData());
    values.permanentLayer2 = m_permanentLayer2->isChecked();
    values.isdnHdCalls = m_isdnHdCalls->isChecked();
    values.systemRinging = m_systemRinging->isChecked();
    values.streamRinging = m_streamRinging->isChecked();
    values.audioOutputRinging = m_audioOutputRinging->isChecked();
    values.pseudoDialTones = m_pseudoDialTones->isChecked();
    values.ectOnPreTalk = m_ectOnPreTalk->isChecked();
    values.keypadRinging = m_keypadRinging->isChecked();
    values.dropUnansweredCalls = m_dropUnanswered->isChecked();
    values.lockDisabled = m_lockDisabled->isChecked();
    for (std::size_t k = 0; k < kPrefixColumns; ++k) {
        // Counterpart of the -1 index that LoadFromCopy sets for a missing length.
        if (m_extensionLength[k]->currentIndex() >= 0)
            values.extensionLength[k] = static_cast<unsigned>(m_extensionLength[k]->GetSelectedData());
        values.outgoingPrefix[k] = m_outgoingPrefix[k]->text().toStdString();
        values.skipPrefix[k] = m_skipPrefix[k]->isChecked();
        values.pbxNumber[k] = m_pbxNumber[k]->text().toStdString();
    }
    values.internationalPrefix = m_internationalPrefix->text().toStdString();
    values.nationalPrefix = m_nationalPrefix->text().toStdString();
    values.autoAnswer = m_autoAnswer->isChecked();
    // Data of -1 is treated as no line. Cast to unsigned it would become 4294967295 and pass for a
    // channel code.
    if (m_answerLine->currentIndex() >= 0 && m_answerLine->GetSelectedData() != -1)
        values.answerChannel = static_cast<unsigned>(m_answerLine->GetSelectedData());
    values.answerDelay = m_answerDelay->GetValue();
    StoreLineInterfacePage(values, Copy(), resetAutoAnswer);
}

// The cast gives null for a page without a sheet and for a sheet of another type; in both cases
// there are no page states to update.
void CppLineInterface::UpdateSheetPages()
{
    if (auto* sheet = dynamic_cast<CpsQx4*>(GetSheet()))
        sheet->UpdatePageStates();
}

// Stores the new mode and reloads the page, whose grid, visible controls and line count all hang
// on it. The sheet's other pages are updated only if the copy's mode or VoIP flag really differs
// afterwards.
void CppLineInterface::OnLineModeChanged()
{
    // Lets through only a change made on a finished page: not the signals of a load, nor those
    // sent before initialisation.
    if (m_loading || !IsInitialised())
        return;
    const CQx4ConfigBase& copy = Copy();
    // Both values are taken before Store, which writes to the same copy; read later, they would
    // equal the new ones and the sheet would not be updated.
    const auto modeBefore = static_cast<std::uint32_t>(copy.lineInterface.GetValue());
    const bool voipBefore = copy.voipMarksValid.GetFlag(0);
    Store(false);
    LoadFromCopy();
    if (modeBefore != static_cast<std::uint32_t>(copy.lineInterface.GetValue()) ||
        voipBefore != copy.voipMarksValid.GetFlag(0))
        UpdateSheetPages();
}

// Works like the line mode handler but updates the sheet's pages without comparing, since the
// protocol is not part of that handler's test.
void CppLineInterface::OnIsdnProtocolChanged()
{
    if (m_loading || !IsInitialised())
        return;
    Store(false);
    LoadFromCopy();
    // The MSN page is called "Directory Numbers" under the US protocol, at once.
    UpdateSheetPages();
}

// Runs after a click in the in-house row, when ClickLineGridCell has already changed the copy.
// Store still comes first, because the reload would otherwise drop unsaved edits in the other
// controls.
void CppLineInterface::OnInHouseChanged()
{
    // Must be read before LoadFromCopy, which overwrites m_exchangeLines with the new mask and
    // would make the comparison below find no change.
    const std::uint32_t before = m_exchangeLines;
    Store(false);
    LoadFromCopy();
    const int lines = LineCount();
    const std::uint32_t after = ExchangeLinesMask(Copy(), lines);
    m_exchangeLines = after;
    // The split matters to the other pages in POTS mode alone, and there only if
    // InHouseSplitChangesPages finds that this step from the old mask to the new one counts.
    if (Copy().lineInterface.GetValue() == kLineInterfacePots && InHouseSplitChangesPages(before, after, lines))
        UpdateSheetPages();
}

// Takes the rectangle of the whole channel column in that row and lets the grid cut out the part
// of one channel.
QRect CppLineInterface::GridCellRect(int row, int channel) const
{
    return m_grid->ChannelRect(channel, m_grid->GetCellRect(row, m_grid->ChannelColumn()));
}

// Chooses the picture for one cell each time the grid asks, straight from the copy, so no checked
// state is kept in the grid itself.
int CppLineInterface::GridImage(int, std::intptr_t itemData, int channel, void* context, int)
{
    auto* page = static_cast<CppLineInterface*>(context);
    const int data = static_cast<int>(itemData);
    // Channels count from 0, so with a base of 4 channel 3 is an ordinary cell and channel 4 the
    // first fixed one. This test comes first, so such a cell is never drawn as merely on or off.
    if (data == kGridVoipRow && channel >= page->m_baseChannels)
        return kImageFixed;
    return IsLineGridCellChecked(page->Copy(), data, channel, page->m_baseChannels) ? kImageOn : kImageOff;
}

// Passes the click to ClickLineGridCell, which changes the copy; the result tells the grid whether
// the click was taken. A refused click ends here without a reload.
bool CppLineInterface::GridClick(int, std::intptr_t itemData, int channel, void* context, int, QWidget*)
{
    auto* page = static_cast<CppLineInterface*>(context);
    const int data = static_cast<int>(itemData);
    if (!ClickLineGridCell(page->Copy(), data, channel, page->m_baseChannels))
        return false;
    // Only the in-house row needs the reload and the check of the other pages. The queued call has
    // the page as its context object, so Qt drops it if the page is destroyed first.
    if (data == kGridInHouseRow) {
        // As a posted command: the grid finishes its click before the page reloads it.
        QMetaObject::invokeMethod(
            page, [page] { page->OnInHouseChanged(); }, Qt::QueuedConnection);
    }
    return true;
}
