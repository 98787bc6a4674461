/*
 * Shows a unit's alarms, system load, LAN, jitter, streams, clients and PCs in one grid and sends
 * counter resets and a few other commands back to the unit. Show stores the unit and creates the
 * window, and Open then makes it visible; OpenFor runs both in that order. RefreshValues is the
 * one path from the unit to the grid: it gathers facts once, passes them to a refresh method per
 * block and refits the window if a block showed or hid lines. OnCommand leads to the methods that
 * act on the unit. Those that may wait for a login or an answer hold the unit's life token and
 * test it before going on.
 */
#include "service/ui/system_monitor_dlg.h"

#include "app/ui/current_resources.h"
#include "app/ui/rtf_message_box.h"
#include "app/ui/window_placement.h"
#include "controls/lists/easy_combo_box.h"
#include "platform/format.h"
#include "platform/gui/dialog_builder.h"
#include "registers/basic_configuration_base.h"
#include "registers/basic_information_base.h"
#include "registers/info_texts.h"
#include "registers/qx4_info_base.h"
#include "service/system_monitor_blocks.h"
#include "service/system_monitor_values.h"
#include "service/ui/system_monitor_style.h"
#include "unit/alarm_state.h"
#include "unit/hardware_information.h"
#include "unit/kpl_base.h"
#include "unit/unit_file_names.h"

#include <QCheckBox>
#include <QColor>
#include <QPushButton>

#include <algorithm>
#include <array>

using namespace system_monitor_style;

namespace {

// The alarms whose rows follow the plain rule in RefreshAlarms. The AES input alarms, 37, 39, 45,
// 46 and the empty half row are updated there separately.
constexpr std::array<int, 14> kAlarmsUpdated{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr unsigned kYesNo = 4;
constexpr unsigned kWarning = 0x30;
constexpr int kAnswerYes = 6;
constexpr const char* kS0LogFile = "C:S0.LOG";

// The green LED in grey, lighter or darker: the images the strip lacks for a
// link state that is not valid, no link, and a disabled alarm.
QImage GreyLed(const QImage& green, double brightness)
{
    // The conversion gives a separate image, so the green LED itself stays as it is, and a format
    // in which single pixels can be set along with their alpha.
    QImage grey = green.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            const QColor colour = grey.pixelColor(x, y);
            // Brightness above 1 can pass the top of the range, hence the limit: a grey of 220 at
            // 1.25 gives 275 and becomes 255, while 200 gives 250. Alpha is kept, so the LED's
            // outline does not change.
            const int level = std::min(255, static_cast<int>(qGray(colour.rgb()) * brightness));
            grey.setPixelColor(x, y, QColor(level, level, level, colour.alpha()));
        }
    }
    return grey;
}

} // namespace

CSystemMonitorDlg2::CSystemMonitorDlg2(QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_counterReset(new QPushButton(this)),
      m_close(new QPushButton(this)),
      m_counterResetTime(new QPushButton(this)),
      m_deleteS0Log(new QPushButton(this)),
      m_audioMonitor(new QPushButton(this)),
      m_sipMonitor(new QPushButton(this)),
      m_jitterLine(new CEasyComboBox(this))
{
    BindControl(kGridId, &m_grid);
    BindControl(kAlarmCounterResetId, m_counterReset);
    BindControl(IDOK, m_close);
    BindControl(kCounterResetId, m_counterResetTime);
    BindControl(kDeleteS0LogId, m_deleteS0Log);
    BindControl(kAudioMonitorId, m_audioMonitor);
    BindControl(kSipStateMonitorId, m_sipMonitor);
    BindControl(kJitterLineId, m_jitterLine);
    // The check boxes and kIsdnLayerIds run in parallel: box n answers to the id at place n.
    for (std::size_t n = 0; n < m_isdnLayers.size(); ++n) {
        m_isdnLayers[n] = new QCheckBox(this);
        BindControl(kIsdnLayerIds[n], m_isdnLayers[n]);
    }
}

CSystemMonitorDlg2::~CSystemMonitorDlg2() = default;

// The caller keeps the window in the pointer it passes, so a second call reuses that window and
// only gives it the unit anew. Show must come before Open, which does nothing without a window
// handle.
void CSystemMonitorDlg2::OpenFor(std::unique_ptr<CSystemMonitorDlg2>& monitor, CKplBase& unit, QWidget* owner)
{
    if (!monitor)
        monitor = std::make_unique<CSystemMonitorDlg2>(owner);
    monitor->Show(&unit);
    monitor->Open();
}

CKplBase* CSystemMonitorDlg2::GetUnit() const
{
    // Null once the unit is gone, even though m_unit still holds the old address.
    return m_unitAlive.expired() ? nullptr : m_unit;
}

void CSystemMonitorDlg2::Show(CKplBase* unit)
{
    // The unit is stored before the window is created, because OnInitDialog already fills the grid
    // from it. Nothing becomes visible here; that is left to Open.
    m_unit = unit;
    m_unitAlive = unit != nullptr ? unit->GetLifeToken() : std::weak_ptr<const bool>();
    if (!HasHandle() && !Create(kTemplateId, parentWidget()))
        return;
    UpdateTitle();
}

void CSystemMonitorDlg2::Open()
{
    if (!HasHandle())
        return;
    show();
    raise();
    activateWindow();
    RefreshValues();
    // Comes last because RefreshValues may change the window's height, and the position has to be
    // checked against the final size.
    EnsureWindowOnMonitor(*this);
}

bool CSystemMonitorDlg2::OnInitDialog()
{
    CBDialog::OnInitDialog();
    setWindowFlag(Qt::Window, true);
    BuildImages();
    BuildGrid();
    // Until the sub-monitors are handed in there is nothing to open.
    m_audioMonitor->setEnabled(static_cast<bool>(m_openAudioMonitor));
    m_sipMonitor->setEnabled(static_cast<bool>(m_openSipMonitor));
    RefreshValues();
    return true;
}

// May be called before or after the window is created, since OnInitDialog sets the two buttons by
// the same rule. An empty function disables its button.
void CSystemMonitorDlg2::SetSubMonitorOpeners(std::function<void()> audioInterface, std::function<void()> sipState)
{
    m_openAudioMonitor = std::move(audioInterface);
    m_openSipMonitor = std::move(sipState);
    m_audioMonitor->setEnabled(static_cast<bool>(m_openAudioMonitor));
    m_sipMonitor->setEnabled(static_cast<bool>(m_openSipMonitor));
}

void CSystemMonitorDlg2::BuildImages()
{
    m_leds = std::make_unique<controls::ImageList>(QSize(kLedSize, kLedSize));
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    m_leds->Add(resources.Bitmap(kLedBitmapId), resources.Bitmap(kLedMaskId)); // 0 green, 1 red, 2 orange
    const QImage green = m_leds->Image(kMonitorLedGreen);
    // Without the green image there is nothing to derive the greys from, and the list ends with
    // what the strip gave.
    if (green.isNull())
        return;
    // 3 and 4 grey (state not valid), 5 dark (off), 6 light (disabled).
    for (const double brightness : {0.9, 0.9, 0.45, 1.25})
        m_leds->Add(GreyLed(green, brightness));
}

// Sets LED, counter and text of one alarm. A disabled row gets the disabled LED whatever the
// alarm's state; an enabled one shows pendingImage while the alarm is active and green otherwise.
// Reads m_unit directly, so the caller must have checked that the unit is alive, as RefreshValues
// does.
void CSystemMonitorDlg2::UpdateAlarmRow(int alarm, int pendingImage, bool enabled)
{
    if (m_grid.FindCell(LedName(alarm)) == nullptr)
        return; // an alarm without a row
    // This row is a blank filler: -1 in place of an image, no texts, and the unit's alarm state is
    // not consulted.
    if (alarm == kAlarmEmptyHalf) {
        m_grid.SetCellValue(LedName(alarm), -1);
        m_grid.SetCellText(CounterName(alarm), "");
        m_grid.SetCellText(TextName(alarm), "");
        return;
    }
    const CAlarmState& alarms = m_unit->GetAlarmState();
    int image = kMonitorLedDisabled;
    if (enabled)
        image = alarms.IsAlarmActive(alarm) ? pendingImage : kMonitorLedGreen;
    m_grid.SetCellValue(LedName(alarm), image);
    m_grid.SetCellTextFormat(CounterName(alarm), "%d", alarms.GetAlarmCount(alarm));
    m_grid.SetCellText(TextName(alarm), GetAlarmName(alarm));
    for (const std::string& name : {LedName(alarm), CounterName(alarm), TextName(alarm)})
        m_grid.SetCellActive(name, enabled);
}

void CSystemMonitorDlg2::SetAlarmRowEnabled(int alarm, bool enable)
{
    // Goes on to the next cell only when the call for the one before it returned true.
    if (!m_grid.EnableCell(LedName(alarm), enable, true))
        return;
    if (m_grid.EnableCell(CounterName(alarm), enable, true))
        m_grid.EnableCell(TextName(alarm), enable, true);
}

bool CSystemMonitorDlg2::ShowLineOf(const std::string& cellName, bool show)
{
    return m_grid.ShowLine(cellName, show);
}

// Does nothing without a window, a living unit or its information base. The methods called below
// rely on this and use the unit and its information base without testing again.
void CSystemMonitorDlg2::RefreshValues()
{
    CKplBase* const unit = GetUnit();
    if (!HasHandle() || unit == nullptr || unit->GetInfoBase() == nullptr)
        return;
    // The name may have changed with the configuration.
    UpdateTitle();
    const AlarmRowFacts facts = CollectAlarmRowFacts(*unit);
    // Shared by the block methods, each of which can set it but not clear it, so the window is
    // refitted at most once per refresh.
    bool linesChanged = false;
    RefreshAlarms(*unit, facts, linesChanged);
    RefreshSystemState(*unit);
    RefreshLan(*unit, facts.lanInterfaces, linesChanged);
    const NetworkBlockFacts network = CollectNetworkBlockFacts(*unit);
    RefreshJitter(network, linesChanged);
    RefreshStreams(network, linesChanged);
    RefreshClients(network, linesChanged);
    RefreshPcs(network, linesChanged);
    m_grid.SetCellText("SemaphoreUsage",
                       ConfigurationHolderText(network.configurationHolder, network.streams.operationMode));
    m_grid.SetCellText("CounterResetTimestamp", CounterResetText(network.counterResetTime));
    if (linesChanged)
        FitToLines();
}

void CSystemMonitorDlg2::RefreshAlarms(CKplBase& unit, const AlarmRowFacts& facts, bool& linesChanged)
{
    for (const int alarm : kAlarmsUpdated) {
        const AlarmRowState row = SystemMonitorAlarmRow(alarm, facts);
        UpdateAlarmRow(alarm, kMonitorLedRed, row.enabled);
        // markedEnabled may be empty, and then the row's mark is left as it was.
        if (row.markedEnabled)
            SetAlarmRowEnabled(alarm, *row.markedEnabled);
    }
    const CAlarmState& alarms = unit.GetAlarmState();
    CBasicInformationBase& info = *unit.GetInfoBase();
    // Input 0 uses the first AES alarm and input 1 the one after it. AesInputAlarmImage picks the
    // LED from the framing and format alarms, but that image appears only while the input's own
    // alarm is active; otherwise UpdateAlarmRow shows green.
    for (int input = 0; input < 2; ++input) {
        const int alarm = kAlarmAesInput1 + input;
        const int image = AesInputAlarmImage(input, facts, alarms.IsAlarmActive(kAlarmAesFramingInput1 + input),
                                             alarms.IsAlarmActive(kAlarmAesFormatInput1 + input));
        UpdateAlarmRow(alarm, image, true);
        m_grid.SetCellText(input == 0 ? "AesStatus1" : "AesStatus2",
                           FormatAesInputStatus(info.aesInputStatus[static_cast<std::size_t>(input)]));
    }
    for (const int alarm : {37, 39, 45, 46}) {
        const AlarmRowState row = SystemMonitorAlarmRow(alarm, facts);
        UpdateAlarmRow(alarm, kMonitorLedRed, row.enabled);
        if (row.markedEnabled)
            SetAlarmRowEnabled(alarm, *row.markedEnabled);
        // Of these four alarms, 39 is the one whose line can be hidden altogether.
        if (alarm == 39)
            linesChanged = ShowLineOf(LedName(alarm), row.shown) || linesChanged;
    }
    // The image 0 and the false have no effect, as UpdateAlarmRow blanks this row before it looks
    // at them.
    UpdateAlarmRow(kAlarmEmptyHalf, 0, false);
}

void CSystemMonitorDlg2::RefreshSystemState(CKplBase& unit)
{
    const CBasicInformationBase& info = *unit.GetInfoBase();
    const DspLoadText load = FormatDspLoad(info.dspLoad.GetValue());
    m_grid.SetCellText("DspLoad", load.text);
    if (load.overload)
        m_grid.SetCellColours("DspLoad", kColoursBoth, kOverloadBackground, kValueTextColour);
    else
        m_grid.SetCellColours("DspLoad", kColoursGrid, 0, 0);
    m_grid.SetCellText("SysTemp", FormatTemperature(info.temperature.GetValue()));
}

void CSystemMonitorDlg2::RefreshLan(CKplBase& unit, int lanInterfaces, bool& linesChanged)
{
    CBasicInformationBase& info = *unit.GetInfoBase();
    const bool hasLan = lanInterfaces > 0;
    for (const char* cell : {"LanEthStatTitle", "Lan1Link", "Lan1DhcpState"})
        linesChanged = ShowLineOf(cell, hasLan) || linesChanged;
    const LanLinkView view = MakeLanLinkView(info.ethernetStatus[0].GetValue(), unit.GetAlarmState().IsAlarmActive(39),
                                             info.lanTransmitRate[0].GetValue(), info.lanReceiveRate[0].GetValue());
    m_grid.SetCellValue("Lan1Link", view.ledImage);
    m_grid.SetCellTextFormat("Lan1LinkLostCnt", "%d", static_cast<int>(info.lanLinkLostCounter.GetValue()[0]));
    m_grid.SetCellText("Lan1Speed", view.speed);
    m_grid.SetCellText("Lan1AbsTx", view.transmit);
    m_grid.SetCellText("Lan1AbsRx", view.receive);

    const auto* config = unit.GetConfigBase();
    // Bit 0 of ipFlags decides: a value of 3 counts as DHCP, a value of 2 does not. Without a LAN
    // interface or a configuration the answer is no.
    const bool dhcp = hasLan && config != nullptr && (config->ipFlags.GetValue() & 1u) != 0;
    // Comes after the loop above, which set the same line by hasLan alone, so the DHCP result is
    // the one that stands.
    linesChanged = ShowLineOf("Lan1DhcpState", dhcp) || linesChanged;
    m_grid.SetCellText("Lan1DhcpState", GetDhcpStateName(info.dhcpState.GetValue()));
    m_grid.SetCellText("Lan1DhcpUsedIpAdr", info.lanIpAddress[0].Format(false));
}

// With no unit or no configuration the title is made from an empty name.
void CSystemMonitorDlg2::UpdateTitle()
{
    const CKplBase* const unit = GetUnit();
    const auto* config = unit != nullptr ? unit->GetConfigBase() : nullptr;
    const std::string name = config != nullptr ? std::string(config->unitName.GetValue()) : std::string();
    setWindowTitle(QString::fromStdString(SystemMonitorTitle(name)));
}

// Sets the window's height from the visible lines. The grid has two columns of blocks side by
// side, so the line heights are added up per column and the taller one counts: 300 on the left and
// 260 on the right give 300 plus the two margins. Lines with another anchor name add nothing.
void CSystemMonitorDlg2::FitToLines()
{
    int left = 0;
    int right = 0;
    for (const CLineDescriber& line : m_grid.Lines()) {
        if (line.hidden)
            continue;
        // The first cell's height stands for the whole line; a line without cells counts as 0.
        const int height = line.cells.empty() ? 0 : line.cells.front().heightCode;
        if (line.anchorName == "CcLeft")
            left += height;
        else if (line.anchorName == "CcRight")
            right += height;
    }
    const int height = std::max(left, right) + 2 * kGridMargin;
    // A grid that has no width yet takes the window's.
    const int gridWidth = m_grid.width() > 0 ? m_grid.width() : width();
    m_grid.setGeometry(0, 0, gridWidth, height);
    setFixedSize(gridWidth, height);
    // The layout is worked out after the grid has its new size, since it has to fit into that
    // size.
    m_grid.RecalcLayout(kGridMargin, kGridMargin, kGridMargin, kGridMargin);
    m_grid.update();
}

void CSystemMonitorDlg2::OnOK()
{
    // The close button is bound to IDOK and so ends here. The window is only hidden, and OpenFor
    // can show the same one again.
    hide();
}

void CSystemMonitorDlg2::OnCancel()
{
    hide();
}

void CSystemMonitorDlg2::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (id) {
    case kAlarmCounterResetId:
        ResetAlarmCounters();
        return;
    case kCounterResetId:
        ResetLanCounters();
        return;
    case kDeleteS0LogId:
        DeleteS0Log();
        return;
    case kJitterLineId:
        // The combo box sends other notifications under the same id; they are dropped here, and
        // only a changed selection reaches the unit.
        if (param == platform::gui::CBN_SELCHANGE)
            SendJitterLine();
        return;
    case kAudioMonitorId:
        if (m_openAudioMonitor)
            m_openAudioMonitor();
        return;
    case kSipStateMonitorId:
        if (m_openSipMonitor)
            m_openSipMonitor();
        return;
    default:
        break;
    }
    CBDialog::OnCommand(id, param);
}

// A handler in m_messages takes the place of the message box, and its return value then counts as
// the user's answer.
int CSystemMonitorDlg2::Message(const std::string& text, unsigned type)
{
    if (m_messages)
        return m_messages(text, type);
    return RtfMessageBox(text, std::string_view(CKplBase::GetApplicationTitle()), type, this);
}

// The unit whose counters are reset, once a user is logged in to it; null when there
// is none, it has no information base, the login is refused or the unit went away.
CKplBase* CSystemMonitorDlg2::UnitForCounterReset()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr || unit->GetInfoBase() == nullptr)
        return nullptr;
    const std::weak_ptr<const bool> alive = unit->GetLifeToken();
    // The order matters: the token is tested after the login call has returned, because the unit
    // can go away during it. From then on the pointer must not be used if the token has expired.
    if (!unit->CheckUserLogin(false, Handle()) || alive.expired())
        return nullptr;
    return unit;
}

// The unit keeps no other counters that could be meant; resetting the LAN
// counters also has the unit stamp the time of the reset, which is read back.
void CSystemMonitorDlg2::ResetLanCounters()
{
    CKplBase* const unit = UnitForCounterReset();
    if (unit == nullptr)
        return;
    CBasicInformationBase& info = *unit->GetInfoBase();
    // Reset changes the entry held on the PC; sending it carries the reset to the unit, and the
    // two requests then ask for the unit's own values.
    info.lanLinkLostCounter.Reset();
    unit->SendInfoEntry(info.lanLinkLostCounter);
    unit->RequestInfoEntry(info.lanLinkLostCounter, false, 0, false);
    unit->RequestInfoEntry(info.lastCounterReset, false, 0, false);
    RefreshValues();
}

void CSystemMonitorDlg2::DeleteS0Log()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    const std::weak_ptr<const bool> alive = unit->GetLifeToken();
    // Deleting the file needs an administrator login, whereas the counter resets are content with
    // a user login.
    if (!unit->CheckAdminLogin(false, Handle()) || alive.expired())
        return;
    // The login, the question and the erase can each outlast the unit, so the token is tested
    // after each of them before the unit is touched again.
    if (Message("Do you really want to delete the S0 Monitor Log File ?", kYesNo) != kAnswerYes || alive.expired())
        return;
    const int result = unit->EraseUnitFile(kS0LogFile);
    if (alive.expired())
        return;
    if (result != 0)
        Message(FormatUnitErrorText(result), kWarning);
    // The listing is read again either way: the file may be gone all the same.
    if (!alive.expired())
        unit->ReadFileSystemInfo();
}

void CSystemMonitorDlg2::SendJitterLine()
{
    CKplBase* const unit = GetUnit();
    // The cast gives null for a missing information base as well as for one of another kind, so a
    // single test covers both. A combo box without a selection has index -1 and sends nothing.
    auto* const info = unit != nullptr ? dynamic_cast<CQx4InfoBase*>(unit->GetInfoBase()) : nullptr;
    if (info == nullptr || m_jitterLine->currentIndex() < 0)
        return;
    // GetValue gives access to the stored value itself, so the assignment changes the entry that
    // the next line sends.
    info->jitterLineSelection.GetValue() = static_cast<JitterInfoSelectionType>(m_jitterLine->GetSelectedData());
    unit->SendInfoEntry(info->jitterLineSelection);
}

void CSystemMonitorDlg2::ResetAlarmCounters()
{
    CKplBase* const unit = UnitForCounterReset();
    if (unit == nullptr)
        return;
    CBasicInformationBase& info = *unit->GetInfoBase();
    // The alarm counters, the lines' counters and the LAN counters.
    for (const unsigned index : {0u, 29u, 119u}) {
        CBasicEntryClass* const entry = info.FindEntry(kInfoSectionByteFields, index);
        // An entry this unit's information base does not have is passed over, and the others are
        // still reset.
        if (entry == nullptr)
            continue;
        entry->Reset();
        unit->SendInfoEntry(*entry);
    }
    // A second loop, so that all the resets are sent before the first value is asked for again.
    for (const unsigned index : {0u, 29u, 119u}) {
        if (CBasicEntryClass* const entry = info.FindEntry(kInfoSectionByteFields, index))
            unit->RequestInfoEntry(*entry, false, 0, false);
    }
    RefreshValues();
}
