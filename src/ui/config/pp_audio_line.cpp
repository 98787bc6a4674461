/*
 * Runs a settings page for the operation mode, the studios' channel ranges and a list of audio
 * channels. Edits of the mode, the ranges and some switches follow one loop: store the controls
 * into the sheet's copy, then load everything back, so that dependent choices, visibility and rows
 * follow. List clicks change the copy directly and then rebuild or just repaint the list. m_rows
 * mirrors the list row by row, and m_loading keeps a refill from being taken for a user's edit.
 * Dynamic channels are taken off the streams when the page is activated and put back when it is
 * left.
 */
#include "ui/config/pp_audio_line.h"

#include "app/ui/current_resources.h"
#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "controls/lists/easy_combo_box.h"
#include "platform/gui/colour.h"
#include "registers/qx4_config_base.h"
#include "ui/config/audio_line_label_edit_dlg.h"
#include "ui/config/audio_line_list_ctrl.h"
#include "ui/config/config_page_placement.h"
#include "ui/config/ps_configuration.h"
#include "ui/config/ps_qx4.h"
#include "unit/kpl_base.h"
#include "unit/unit_definitions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kMargin = 6;
constexpr int kRowHeight = 20;
// In two-studio operation the list starts below the screening boxes, the last of which ends at 180
// + 20 = 200.
constexpr int kListTopTwoStudios = 200;
constexpr int kListTopOneStudio = 120;
constexpr int kListBottom = 304;
constexpr int kStateImagesId = 10228;
// The columns keep the proportions of a list this wide; a narrower list scrolls.
constexpr int kListLayoutWidth = 644;
constexpr int kChannelRows = 17;
constexpr QRgb kOwnChannelBackground = qRgb(0xC8, 0xC8, 0xC8);
constexpr QRgb kStudio2Background = qRgb(0xF0, 0xF0, 0xF0);
// In this operation mode the rows get no arrow.
constexpr int kNoAccessMode = 5;

QCheckBox* PlaceCheck(QWidget* page, const char* text, const QRect& rect, int id)
{
    auto* check = WithControlId(new QCheckBox(QString::fromLatin1(text), page), id);
    check->setGeometry(rect);
    return check;
}

CEasyComboBox* PlaceCombo(QWidget* page, const QRect& rect, int id)
{
    auto* combo = WithControlId(new CEasyComboBox(page), id);
    combo->setGeometry(rect);
    return combo;
}

// Turns the index -1 into an empty value, so that "nothing chosen" is not mistaken for the data
// value 0.
std::optional<int> SelectedData(const CEasyComboBox* combo)
{
    if (combo->currentIndex() < 0)
        return std::nullopt;
    return static_cast<int>(combo->GetSelectedData());
}

// The selection is cleared first, so that without data the combo shows nothing, and not the first
// item, which Qt selects while an empty combo is being filled.
void Select(CEasyComboBox* combo, std::optional<int> data)
{
    combo->setCurrentIndex(-1);
    if (data)
        combo->SelectByData(*data);
}

} // namespace

CppAudioLine::CppAudioLine() : CConfigPropertyPage("Operation Settings::Mode & Audio Line")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    PlaceText(this, QStringLiteral("Operation Mode"), QRect(kMargin, 4, 100, 22));
    m_mode = PlaceCombo(this, QRect(110, 4, 190, 22), kModeId);

    m_preTalkConference = PlaceCheck(this, "PRE TALK Conference", QRect(kMargin, 30, 150, 20), kPreTalkConferenceId);
    m_onAirConference = PlaceCheck(this, "ON AIR Conference", QRect(160, 30, 140, 20), kOnAirConferenceId);
    m_onAirSharing = PlaceCheck(this, "ON AIR Sharing", QRect(300, 30, 114, 20), kOnAirSharingId);
    m_anonymous = PlaceCheck(this, "Anonymous Calling", QRect(kMargin, 52, 150, 20), kAnonymousId);

    for (std::size_t studio = 0; studio < 2; ++studio) {
        // Studio 1 gets the row at 74 and studio 2 the one at 98; index 0 means studio 1 in all
        // the studio arrays.
        const int y = 74 + static_cast<int>(studio) * 24;
        const QString caption = QStringLiteral("Studio %1 first channel :").arg(studio + 1);
        m_studioLabels[studio] = PlaceText(this, caption, QRect(kMargin, y, 140, 22), kStudioLabelIds[studio]);
        m_firstLine[studio] = PlaceCombo(this, QRect(148, y, 46, 22), kFirstLineIds[studio]);
        m_lineCount[studio] = PlaceCombo(this, QRect(198, y, 100, 22), kLineCountIds[studio]);
        m_voiceDisguise[studio] = PlaceCheck(this, "Voice Disguise", QRect(306, y, 108, 22), kVoiceDisguiseIds[studio]);
    }

    m_screeningLabel =
        PlaceText(this, QStringLiteral("2-Studio Screening by :"), QRect(kMargin, 122, 200, 18), kScreeningLabelId);
    const std::array<const char*, kScreeningPcs> screeningTexts{"PC 1",
                                                                "PC 2",
                                                                "PC 3/Studio 2 PC 1",
                                                                "PC 4/Studio 2 PC 2",
                                                                "PC 5/Studio 1 PC 3",
                                                                "PC 6/Studio 2 PC 3",
                                                                "PC 7/Studio 1 PC 4",
                                                                "PC 8/Studio 2 PC 4"};
    // Places, texts and ids share one index, so a change of order has to be made in all three.
    const std::array<QRect, kScreeningPcs> screeningPlaces{QRect(kMargin, 140, 56, 20),  QRect(62, 140, 56, 20),
                                                           QRect(118, 140, 148, 20),     QRect(266, 140, 148, 20),
                                                           QRect(kMargin, 160, 136, 20), QRect(142, 160, 136, 20),
                                                           QRect(278, 160, 136, 20),     QRect(kMargin, 180, 136, 20)};
    for (std::size_t pc = 0; pc < kScreeningPcs; ++pc)
        m_screening[pc] = PlaceCheck(this, screeningTexts[pc], screeningPlaces[pc], kScreeningIds[pc]);

    m_list = WithControlId(new AudioLineListCtrl(this), kListId);
    // This is just a starting size; UpdateVisibility sets the one that fits the mode at each load.
    m_list->setGeometry(kMargin, kListTopTwoStudios, kConfigPageWidth - 2 * kMargin, kListBottom - kListTopTwoStudios);
    m_note = PlaceText(this,
                       QStringLiteral("Caution: Invalid settings are red!\nSettings for this client have dark gray "
                                      "background colour."),
                       QRect(kMargin, kListBottom + 2, 284, 34));
    m_note->setWordWrap(true);
    QFont small = m_note->font();
    // A 9 point font becomes 7.5. The floor of 6 also catches a font sized in pixels, for which Qt
    // reports a point size of -1.
    small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1.5));
    m_note->setFont(small);
    m_defaults = WithControlId(new QPushButton(QStringLiteral("Default Settings"), this), kDefaultSettingsId);
    m_defaults->setGeometry(kConfigPageWidth - kMargin - 116, kListBottom + 6, 116, 26);

    // currentIndexChanged also fires while Show refills the combos, so its handlers must check
    // m_loading. The check boxes use clicked, which setChecked does not emit.
    connect(m_mode, &QComboBox::currentIndexChanged, this, [this] { OnModeChanged(); });
    for (std::size_t studio = 0; studio < 2; ++studio) {
        connect(m_firstLine[studio], &QComboBox::currentIndexChanged, this, [this] { OnRangeChanged(); });
        connect(m_lineCount[studio], &QComboBox::currentIndexChanged, this, [this] { OnRangeChanged(); });
        connect(m_voiceDisguise[studio], &QCheckBox::clicked, this, [this] { OnRangeChanged(); });
    }
    // This switch is stored and reloaded at once, like a range. The check boxes without a handler
    // reach the copy with the next StoreToCopy.
    connect(m_onAirConference, &QCheckBox::clicked, this, [this] { OnRangeChanged(); });
    connect(m_defaults, &QPushButton::clicked, this, [this] { OnDefaultSettings(); });
}

CppAudioLine::~CppAudioLine() = default;

void CppAudioLine::SetUpControls()
{
    m_list->SetStateImages(CurrentResourceLibrary().Bitmap(kStateImagesId));
    // The seven offsets below add up to -7, so the columns just fit the layout width. At 644, w is
    // 92 and the columns are 46, 46, 115, 132, 90, 88 and 120 wide, 637 in all.
    const int w = std::max(m_list->width() - 2 * m_list->frameWidth(), kListLayoutWidth) / 7;
    m_list->SetColumns({{"Studio", LVCFMT_LEFT, w - 46},
                        {"Name", LVCFMT_LEFT, w - 46},
                        {"Audio Line", LVCFMT_LEFT, w + 23},
                        {"Audio Interface", LVCFMT_LEFT, w + 40},
                        {"No Input Alarm", LVCFMT_CENTER, w - 2},
                        {"ON AIR Access", LVCFMT_CENTER, w - 4},
                        {"Custom Label", LVCFMT_LEFT, w + 28}});
    m_list->ModifyExtendedStyle(0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list->CreateComboEditor(kInterfaceComboId, false);
    m_list->CreateEditEditor(kLabelEditId, false, nullptr, 0, false);
    // At the list heights used on this page, 104 and 184, a seventeenth is 6 or 10 pixels, so the
    // minimum of 20 applies; the division would count only from a height of 357.
    m_list->SetRowHeight(std::max(kRowHeight, m_list->height() / kChannelRows));
    // The look is derived from m_rows and the copy whenever it is asked for. A changed alarm,
    // access or label therefore needs just a repaint, while changed names or interface texts need
    // BuildList.
    m_list->SetLookOfRow([this](int row) {
        AudioLineListCtrl::RowLook look;
        // BuildList replaces m_rows before it empties the list, so for a moment the list can have
        // rows that m_rows lacks; they get the plain look.
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return look;
        const AudioLineRow& line = m_rows[static_cast<std::size_t>(row)];
        const CQx4ConfigBase& copy = Copy();
        const int mode = static_cast<int>(copy.operationMode.GetMode());
        look.red = line.Red();
        // Without a sheet or a unit no row is marked as this client's own. The own channel is
        // tested first, so its darker gray wins over the studio 2 background.
        const CKplBase* unit = GetSheet() != nullptr ? GetSheet()->GetUnit() : nullptr;
        if (unit != nullptr && line.channel == GetPreTalkSourceOfStation(unit->GetOwnStation()))
            look.background = QColor(kOwnChannelBackground);
        else if (line.studio2)
            look.background = QColor(kStudio2Background);
        look.arrow = mode != kNoAccessMode;
        // An empty result leaves the image at its default, which is different from a false result,
        // image 0.
        if (const auto alarm = NoInputAlarm(copy, line.channel))
            look.alarmImage = *alarm ? 1 : 0;
        if (const auto access = OnAirAccessImage(copy, line.channel)) {
            look.accessImage = access->image;
            look.accessRed = access->red;
        }
        look.label = LabelDisplayText(ChannelCaption(copy, line.channel));
        return look;
    });

    // One editor is created here and reused for every label; OnListClick fills, moves and shows
    // it.
    m_labelEditor = std::make_unique<CAudioLineLabelEditDlg>(this);
    m_labelEditor->Create(CAudioLineLabelEditDlg::kTemplateId, this);
}

bool CppAudioLine::OnSetActive()
{
    // Dynamic PRE TALK channels are shown as "Dynamic", not on the streams they had.
    RemoveDynamicChannelsFromStreams(Copy());
    return CConfigPropertyPage::OnSetActive();
}

bool CppAudioLine::OnKillActive()
{
    // The base class goes first because it may refuse to leave. In that case the page stays active
    // and the dynamic channels must stay off the streams, as OnSetActive left them.
    const bool left = CConfigPropertyPage::OnKillActive();
    if (left && IsInitialised())
        PlaceDynamicChannelsOnStreams(Copy());
    return left;
}

void CppAudioLine::LoadFromCopy()
{
    // Clearing and filling the combos in Show changes their index. Without the flag each change
    // would run OnModeChanged or OnRangeChanged, which would store half-filled controls into the
    // copy and start another load.
    m_loading = true;
    Show(LoadModePage(Copy()));
    BuildList();
    m_loading = false;
}

void CppAudioLine::Show(const ModePageValues& values)
{
    m_mode->clear();
    for (const CodeName& mode : qx4_config::OperationModeNames())
        m_mode->AddItem(mode.name, mode.code);
    Select(m_mode, values.mode);
    m_preTalkConference->setChecked(values.preTalkConference);
    m_onAirConference->setChecked(values.onAirConference);
    m_onAirSharing->setChecked(values.onAirSharing);
    for (std::size_t studio = 0; studio < 2; ++studio) {
        CEasyComboBox* first = m_firstLine[studio];
        first->clear();
        // The text counts from 1 and the data from 0, so data 0 reads "1".
        for (int line = 0; line < kStudioLines; ++line)
            first->AddItem(std::to_string(line + 1), line);
        Select(first, values.firstLine[studio]);
        CEasyComboBox* count = m_lineCount[studio];
        count->clear();
        for (const auto& [text, lines] : LineCountChoices(values.firstLine[studio].value_or(0)))
            count->AddItem(text, lines);
        Select(count, values.lineCount[studio]);
        m_voiceDisguise[studio]->setChecked(values.voiceDisguise[studio]);
    }
    m_anonymous->setChecked(values.anonymousCalling);
    for (std::size_t pc = 0; pc < kScreeningPcs; ++pc)
        m_screening[pc]->setChecked(values.screening[pc]);
    // When the values carry no mode, the one in the copy decides what is visible.
    UpdateVisibility(values.mode.value_or(static_cast<int>(Copy().operationMode.GetMode())));
}

// Hides what does not apply to the mode but leaves the values alone: Shown reads hidden controls
// too, so their settings survive a change of mode and back unless the copy's functions alter them.
// Anonymous calling and the overlap of the studio ranges are looked up in the copy, which must be
// up to date before the call.
void CppAudioLine::UpdateVisibility(int mode)
{
    const bool twoStudios = IsTwoStudioOperation(mode);
    m_onAirConference->setVisible(mode != 2);
    m_anonymous->setVisible(IsAnonymousCallingOffered(Copy()));
    m_studioLabels[1]->setVisible(twoStudios);
    m_firstLine[1]->setVisible(twoStudios);
    m_lineCount[1]->setVisible(twoStudios);
    m_voiceDisguise[1]->setVisible(twoStudios);
    m_voiceDisguise[1]->setEnabled(!StudioRangesOverlap(Copy()));
    m_screeningLabel->setVisible(twoStudios);
    for (QCheckBox* pc : m_screening)
        pc->setVisible(twoStudios);
    m_onAirSharing->setVisible(!twoStudios);
    // Without the studio 2 rows the list takes their room.
    const int top = twoStudios ? kListTopTwoStudios : kListTopOneStudio;
    // The bottom edge stays at 304, so the list is 104 high from 200 and 184 high from 120.
    m_list->setGeometry(kMargin, top, kConfigPageWidth - 2 * kMargin, kListBottom - top);
}

ModePageValues CppAudioLine::Shown() const
{
    ModePageValues values;
    values.mode = SelectedData(m_mode);
    values.preTalkConference = m_preTalkConference->isChecked();
    values.onAirConference = m_onAirConference->isChecked();
    values.onAirSharing = m_onAirSharing->isChecked();
    for (std::size_t studio = 0; studio < 2; ++studio) {
        values.firstLine[studio] = SelectedData(m_firstLine[studio]);
        values.lineCount[studio] = SelectedData(m_lineCount[studio]);
        values.voiceDisguise[studio] = m_voiceDisguise[studio]->isChecked();
    }
    values.anonymousCalling = m_anonymous->isChecked();
    for (std::size_t pc = 0; pc < kScreeningPcs; ++pc)
        values.screening[pc] = m_screening[pc]->isChecked();
    return values;
}

void CppAudioLine::StoreToCopy()
{
    StoreModePage(Shown(), Copy());
}

void CppAudioLine::BuildList()
{
    // This comes before the rows are built so that they show its result. It works on the copy, so
    // even a plain load of the page can change settings.
    ReplaceOldMonitoringChannel(Copy());
    m_rows = BuildAudioLineRows(Copy());
    // An open editor belongs to a row that is about to go. The rows are then added in the order of
    // m_rows, and the click and look code rely on it: they use the list's row number as an index
    // into m_rows.
    m_list->HideCellEditors();
    m_list->DeleteAllItems();
    for (const AudioLineRow& row : m_rows)
        m_list->AddRow(row.studio, row.channel, {row.name, row.line, row.interfaceText});
    m_list->viewport()->update();
}

int CppAudioLine::RowOfChannel(int channel) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [channel](const AudioLineRow& row) { return row.channel == channel; });
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

// The controls go into the copy first, because the reload builds the page from it. A new mode also
// makes the sheet update its page states, which a range change does not.
void CppAudioLine::OnModeChanged()
{
    if (m_loading || !IsInitialised())
        return;
    StoreToCopy();
    LoadFromCopy();
    UpdatePageStates();
}

void CppAudioLine::OnRangeChanged()
{
    if (m_loading || !IsInitialised())
        return;
    StoreToCopy();
    LoadFromCopy();
}

void CppAudioLine::UpdatePageStates()
{
    // Without a sheet, or with one of another type, the cast gives null and nothing happens.
    if (auto* sheet = dynamic_cast<CpsQx4*>(GetSheet()))
        sheet->UpdatePageStates();
}

std::intptr_t CppAudioLine::OnNotify(int controlId, controls::NotifyHeader& header)
{
    // The header may be read as a ListNotify only once id and code show a click from this list.
    if (controlId != kListId || header.code != controls::NM_CLICK)
        return 0;
    const auto& notify = reinterpret_cast<const controls::ListNotify&>(header);
    OnListClick(notify.item, notify.subItem, notify.action);
    return 0;
}

bool CppAudioLine::OnImage(int row, int column, QPoint point) const
{
    return m_list->ImageRect(row, column).contains(point);
}

// Acts by column: the interface cell opens a combo, the alarm and access cells toggle, the label
// cell opens the editor, and the first three columns just close open cell editors. The first two
// kinds of change differ in effort: a new interface arrives later through OnInterfaceChosen, a
// toggle is done here.
void CppAudioLine::OnListClick(int row, int column, QPoint point)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        m_list->HideCellEditors();
        return;
    }
    const AudioLineRow& line = m_rows[static_cast<std::size_t>(row)];
    const int channel = line.channel;
    CQx4ConfigBase& copy = Copy();
    switch (column) {
    case kInterfaceColumn: {
        if (!IsChannelPresent(copy, channel))
            return;
        QComboBox* combo = m_list->ShowComboEditor(row, column, -1);
        if (combo == nullptr)
            return;
        const InterfaceChoices choices = GetInterfaceChoices(copy, channel);
        // The same combo serves every row, so the items of the previous row have to go first.
        combo->clear();
        for (const auto& [text, data] : choices.items)
            combo->addItem(QString::fromStdString(text), data);
        // findData gives -1 when the selected value is not among the items, and the combo then
        // opens with nothing chosen.
        combo->setCurrentIndex(combo->findData(choices.selected));
        combo->show();
        combo->setFocus();
        combo->showPopup();
        return;
    }
    case kAlarmColumn:
        // Just a click on the picture toggles; one beside it in the same cell has no effect.
        if (OnImage(row, column, point)) {
            ToggleNoInputAlarm(copy, channel);
            m_list->viewport()->update();
        }
        return;
    case kAccessColumn:
        if (OnImage(row, column, point)) {
            ToggleOnAirAccess(copy, channel);
            m_list->viewport()->update();
        }
        return;
    case kLabelColumn: {
        // Channels from kAudioSourceMonitoring upwards get no label editor.
        if (channel >= kAudioSourceMonitoring || !m_labelEditor)
            return;
        // show() returns at once and the result comes later in OnLabelEditorClosed. The channel is
        // kept and not the row, as a rebuilt list may number its rows differently.
        m_labelChannel = channel;
        m_labelEditor->SetLabelText(ChannelCaption(copy, channel));
        const QRect cell = m_list->GetCellRect(row, column);
        m_labelEditor->move(m_list->viewport()->mapToGlobal(cell.bottomLeft()));
        m_labelEditor->show();
        m_labelEditor->raise();
        return;
    }
    default:
        m_list->HideCellEditors();
        return;
    }
}

void CppAudioLine::OnInterfaceChosen()
{
    QComboBox* combo = m_list->ComboEditor();
    const int row = m_list->comboRow;
    if (combo == nullptr || row < 0 || row >= static_cast<int>(m_rows.size()) || combo->currentIndex() < 0)
        return;
    // Channel and choice are copied before the combo is hidden and BuildList replaces m_rows. The
    // sheet's page states are updated only if AssignInterface returned true.
    const int channel = m_rows[static_cast<std::size_t>(row)].channel;
    const int choice = combo->currentData().toInt();
    m_list->HideComboEditor();
    const bool holdChanged = AssignInterface(Copy(), channel, choice);
    BuildList();
    if (holdChanged)
        UpdatePageStates();
}

// Takes the closing message of the label editor and a new selection in the interface combo;
// everything else goes on to platform::Window.
void CppAudioLine::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (id == kLabelEditorClosed) {
        OnLabelEditorClosed();
        return;
    }
    if (id == kInterfaceComboId && param == controls::CBN_SELCHANGE) {
        OnInterfaceChosen();
        return;
    }
    platform::Window::OnCommand(id, param);
}

void CppAudioLine::OnLabelEditorClosed()
{
    // m_labelChannel is -1 until a label cell has been clicked, so there is no channel to store
    // for before that.
    if (!m_labelEditor || m_labelEditor->IsCancelled() || m_labelChannel < 0)
        return;
    const std::string label = m_labelEditor->GetLabelText();
    // A label that does not fit is dropped after the message, and the channel keeps its old one.
    if (!LabelFitsRegister(label)) {
        RtfMessageBox("The label is too long for the unit.", std::nullopt, MB_OK | MB_ICONEXCLAMATION, this);
        return;
    }
    StoreChannelLabel(Copy(), m_labelChannel, label);
    // The caption is read from the copy when the row's look is asked for, so a repaint shows the
    // new label without a rebuild.
    m_list->viewport()->update();
}

void CppAudioLine::OnDefaultSettings()
{
    const int answer = RtfMessageBox("Do you really want to set\nthe default settings?",
                                     std::string_view("ROVAN QX4 Riredovo"), MB_YESNO | MB_ICONQUESTION, this);
    // Any answer but Yes, closing the box included, leaves controls and copy as they are.
    if (answer != IDYES)
        return;
    // Pending edits are stored first, so settings that the defaults do not cover keep what is on
    // screen.
    StoreToCopy();
    SetAudioLineDefaults(Copy());
    LoadFromCopy();
    UpdatePageStates();
}
