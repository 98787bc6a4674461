#include "service/ui/system_monitor_dlg.h"

#include "app/ui/current_resources.h"
#include "app/ui/window_placement.h"
#include "platform/format.h"
#include "registers/basic_configuration_base.h"
#include "registers/basic_information_base.h"
#include "registers/info_texts.h"
#include "service/system_monitor_values.h"
#include "unit/alarm_state.h"
#include "unit/hardware_information.h"
#include "unit/kpl_base.h"

#include <QColor>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace {

using platform::gui::COLORREF;

constexpr COLORREF kFaceColour = 0xF0F0F0;
constexpr COLORREF kTitleTextColour = 0x000000;
constexpr COLORREF kValueBackground = 0x303030;
constexpr COLORREF kValueTextColour = 0xFFFFFF;
constexpr COLORREF kOverloadBackground = 0x0000C0;

constexpr int kLineHeight = 20;
constexpr int kGridMargin = 4;
constexpr int kLedSize = 16;
constexpr std::uint32_t kCounterFormat = 2086; // right-aligned, single line, centred vertically
constexpr std::uint32_t kNameFormat = 2084;    // left-aligned
constexpr const char* kFace = "Tahoma";

// The alarm rows of the left column, in order: pairs, then the AES/EBU inputs,
// then the application alarm pairs.
constexpr std::array<std::array<int, 2>, 5> kSystemAlarmPairs{{{0, 4}, {1, 5}, {2, 6}, {3, 7}, {10, 9}}};
constexpr std::array<std::array<int, 2>, 3> kApplicationAlarmPairs{
    {{37, kAlarmEmptyHalf}, {46, 39}, {45, kAlarmEmptyHalf}}};
constexpr std::array<int, 14> kAlarmsUpdated{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

std::string LedName(int alarm)
{
    return platform::Format("%dLed", alarm);
}

std::string CounterName(int alarm)
{
    return platform::Format("%dCnt", alarm);
}

std::string TextName(int alarm)
{
    return platform::Format("%dTxt", alarm);
}

// The green LED in grey, lighter or darker: the images the strip lacks for a
// link state that is not valid, no link, and a disabled alarm.
QImage GreyLed(const QImage& green, double brightness)
{
    QImage grey = green.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            const QColor colour = grey.pixelColor(x, y);
            const int level = std::min(255, static_cast<int>(qGray(colour.rgb()) * brightness));
            grey.setPixelColor(x, y, QColor(level, level, level, colour.alpha()));
        }
    }
    return grey;
}

} // namespace

CSystemMonitorDlg2::CSystemMonitorDlg2(QWidget* parent)
    : CBDialog(kTemplateId, parent), m_counterReset(new QPushButton(this)), m_close(new QPushButton(this))
{
    BindControl(kGridId, &m_grid);
    BindControl(kAlarmCounterResetId, m_counterReset);
    BindControl(IDOK, m_close);
}

CSystemMonitorDlg2::~CSystemMonitorDlg2() = default;

void CSystemMonitorDlg2::OpenFor(std::unique_ptr<CSystemMonitorDlg2>& monitor, CKplBase& unit, QWidget* owner)
{
    if (!monitor)
        monitor = std::make_unique<CSystemMonitorDlg2>(owner);
    monitor->Show(&unit);
    monitor->Open();
}

CKplBase* CSystemMonitorDlg2::GetUnit() const
{
    return m_unitAlive.expired() ? nullptr : m_unit;
}

void CSystemMonitorDlg2::Show(CKplBase* unit)
{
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
    EnsureWindowOnMonitor(*this);
}

bool CSystemMonitorDlg2::OnInitDialog()
{
    CBDialog::OnInitDialog();
    setWindowFlag(Qt::Window, true);
    BuildImages();
    BuildGrid();
    RefreshValues();
    return true;
}

void CSystemMonitorDlg2::BuildImages()
{
    m_leds = std::make_unique<controls::ImageList>(QSize(kLedSize, kLedSize));
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    m_leds->Add(resources.Bitmap(kLedBitmapId), resources.Bitmap(kLedMaskId)); // 0 green, 1 red, 2 orange
    const QImage green = m_leds->Image(kMonitorLedGreen);
    if (green.isNull())
        return;
    // 3 and 4 grey (state not valid), 5 dark (off), 6 light (disabled).
    for (const double brightness : {0.9, 0.9, 0.45, 1.25})
        m_leds->Add(GreyLed(green, brightness));
}

void CSystemMonitorDlg2::BuildGrid()
{
    m_grid.SetDoubleBuffered(true);
    m_grid.SetBackgroundColour(kValueBackground);
    m_grid.SetCellsTextColour(kValueTextColour, false);
    m_titleFont = m_grid.AddFont(-14, 700, 0, kFace, false, false, 6);
    m_valueFont = m_grid.AddFont(-14, 400, 0, kFace, false, false, 6);
    m_ledList = m_grid.AddImageList(m_leds.get());

    const CColumnDescriber column(kTextCell, -50, "", m_valueFont, 0, kCellActive, kColoursGrid, 0, 0, 0, 15);
    m_grid.AddLine(-1, {&column, &column});
    m_grid.SetCellName("CcLeft", 0, 0);
    m_grid.SetCellName("CcRight", 0, 1);

    m_grid.SetAnchorName("CcLeft");
    AddTitleLine("System alarms");
    for (const auto& [a, b] : kSystemAlarmPairs)
        AddAlarmRowPair(a, b);
    AddTitleLine("Application alarms");
    AddAlarmRow(kAlarmAesInput1, "AesStatus1");
    AddAlarmRow(kAlarmAesInput1 + 1, "AesStatus2");
    for (const auto& [a, b] : kApplicationAlarmPairs)
        AddAlarmRowPair(a, b);
    AddTitleLine("System State");
    AddLabelledValue("DSP Load:", "DspLoad");
    AddLabelledValue("System Temperature:", "SysTemp");

    m_grid.SetAnchorName("CcRight");
    const CColumnDescriber title(kTextCell, -50, "", m_titleFont, kNameFormat, kCellActive, kColoursBoth, kFaceColour,
                                 kTitleTextColour, 0, 15);
    const CColumnDescriber spacer(kTextCell, 10, "", m_valueFont, 0, kCellActive, kColoursGrid, 0, 0, 0, 15);
    int line = m_grid.AddLine(kLineHeight, {&title, &title});
    m_grid.SetCellName("LanEthStatTitle", line, 0);
    m_grid.SetCellName("LanAbsdrTitle", line, 1);
    m_grid.SetCellText("LanEthStatTitle", "Ethernet state");
    m_grid.SetCellText("LanAbsdrTitle", "Abs. data rates");

    const CColumnDescriber led(kImageCell, 20, kMonitorLedOff, m_ledList, kMonitorLedDisabled, kCellActive,
                               kColoursGrid, 0, 0, 0, 15);
    const auto text = [&](int width, const char* caption, std::uint32_t format) {
        return CColumnDescriber(kTextCell, width, caption, m_valueFont, format, kCellActive, kColoursGrid, 0, 0, 0, 15);
    };
    const CColumnDescriber lost = text(-6, "", kCounterFormat);
    const CColumnDescriber speed = text(-34, "", kNameFormat);
    const CColumnDescriber tx = text(-7, "TX:", kNameFormat);
    const CColumnDescriber rx = text(-7, "RX:", kNameFormat);
    const CColumnDescriber rate = text(-23, "", kCounterFormat);
    line = m_grid.AddLine(kLineHeight, {&spacer, &led, &lost, &spacer, &speed, &tx, &rate, &rx, &rate, &spacer});
    int cell = 1;
    for (const char* name : {"Lan1Link", "Lan1LinkLostCnt"})
        m_grid.SetCellName(name, line, cell++);
    m_grid.SetCellName("Lan1Speed", line, 4);
    m_grid.SetCellName("Lan1AbsTx", line, 6);
    m_grid.SetCellName("Lan1AbsRx", line, 8);

    const CColumnDescriber dhcpLabel = text(-13, "DHCP:", kNameFormat);
    const CColumnDescriber dhcpState = text(-27, "not active", kNameFormat);
    const CColumnDescriber ipLabel = text(-30, "Used IP address:", kNameFormat);
    const CColumnDescriber ip = text(-30, "", kNameFormat);
    line = m_grid.AddLine(kLineHeight, {&spacer, &dhcpLabel, &dhcpState, &ipLabel, &ip, &spacer});
    m_grid.SetCellName("Lan1DhcpState", line, 2);
    m_grid.SetCellName("Lan1DhcpUsedIpAdrTitle", line, 3);
    m_grid.SetCellName("Lan1DhcpUsedIpAdr", line, 4);

    const CColumnDescriber gap = text(-100, "", 0);
    m_grid.AddLine(kLineHeight, {&gap});
    const int resetWindow = m_grid.AddWindow(m_counterReset);
    const int closeWindow = m_grid.AddWindow(m_close);
    const CColumnDescriber resetCell(kWindowCell, -50, resetWindow, kAlignStretch, kCellActive, kColoursGrid, 0, 0, 0,
                                     15);
    const CColumnDescriber closeCell(kWindowCell, -101, closeWindow, kAlignStretch, kCellActive, kColoursGrid, 0, 0, 0,
                                     15);
    line = m_grid.AddLine(kLineHeight + 4, {&spacer, &resetCell, &spacer, &closeCell, &spacer});
    m_grid.SetCellName("BtnAlarmCntReset", line, 1);
    m_grid.SetCellName("BtnClose", line, 3);
    m_grid.SetAnchorName("");
    FitToLines();
}

void CSystemMonitorDlg2::AddTitleLine(const char* text, const char* name)
{
    const CColumnDescriber title(kTextCell, -100, text, m_titleFont, kNameFormat, kCellActive, kColoursBoth,
                                 kFaceColour, kTitleTextColour, 0, 15);
    const int line = m_grid.AddLine(kLineHeight, {&title});
    if (name != nullptr)
        m_grid.SetCellName(name, line, 0);
}

void CSystemMonitorDlg2::AddAlarmRow(int alarm, const char* extraName)
{
    const CColumnDescriber spacer(kTextCell, 10, "", m_valueFont, 0, kCellActive, kColoursGrid, 0, 0, 0, 15);
    const CColumnDescriber led(kImageCell, 20, 1, m_ledList, kMonitorLedDisabled, kCellActive, kColoursGrid, 0, 0, 0,
                               15);
    const CColumnDescriber counter(kTextCell, -10, "", m_valueFont, kCounterFormat, kCellActive, kColoursGrid, 0, 0, 0,
                                   15);
    const CColumnDescriber name(kTextCell, -40, "", m_valueFont, kNameFormat, kCellActive, kColoursGrid, 0, 0, 0, 15);
    const CColumnDescriber extra(kTextCell, -50, "", m_valueFont, kNameFormat, kCellActive, kColoursGrid, 0, 0, 0, 15);
    const CColumnDescriber gap(kTextCell, 20, "", m_valueFont, 0, kCellActive, kColoursGrid, 0, 0, 0, 15);
    const int line = m_grid.AddLine(kLineHeight, {&spacer, &led, &counter, &name, &extra, &gap, &spacer});
    m_grid.SetCellName(LedName(alarm), line, 1);
    m_grid.SetCellName(CounterName(alarm), line, 2);
    m_grid.SetCellName(TextName(alarm), line, 3);
    m_grid.SetCellName(extraName, line, 4);
}

void CSystemMonitorDlg2::AddAlarmRowPair(int a, int b)
{
    const CColumnDescriber spacer(kTextCell, 10, "", m_valueFont, 0, kCellActive, kColoursGrid, 0, 0, 0, 15);
    const auto led = [&](int alarm, int image) {
        // The empty half of a row has no images.
        return CColumnDescriber(kImageCell, 20, image, alarm == kAlarmEmptyHalf ? -1 : m_ledList, kMonitorLedDisabled,
                                kCellActive, kColoursGrid, 0, 0, 0, 15);
    };
    const CColumnDescriber ledA = led(a, 1);
    const CColumnDescriber ledB = led(b, 0);
    const CColumnDescriber counter(kTextCell, -10, "", m_valueFont, kCounterFormat, kCellActive, kColoursGrid, 0, 0, 0,
                                   15);
    const CColumnDescriber name(kTextCell, -40, "", m_valueFont, kNameFormat, kCellActive, kColoursGrid, 0, 0, 0, 15);
    const int line = m_grid.AddLine(kLineHeight, {&spacer, &ledA, &counter, &name, &ledB, &counter, &name, &spacer});
    int cell = 1;
    for (const int alarm : {a, b}) {
        m_grid.SetCellName(LedName(alarm), line, cell++);
        m_grid.SetCellName(CounterName(alarm), line, cell++);
        m_grid.SetCellName(TextName(alarm), line, cell++);
    }
}

void CSystemMonitorDlg2::AddLabelledValue(const char* label, const char* name)
{
    const CColumnDescriber spacer(kTextCell, 10, "", m_valueFont, 0, kCellActive, kColoursGrid, 0, 0, 0, 15);
    const CColumnDescriber caption(kTextCell, -50, label, m_valueFont, kNameFormat, kCellActive, kColoursGrid, 0, 0, 0,
                                   15);
    const CColumnDescriber value(kTextCell, -101, "", m_valueFont, kNameFormat, kCellActive, kColoursGrid, 0, 0, 0, 15);
    const int line = m_grid.AddLine(kLineHeight, {&spacer, &caption, &value, &spacer});
    m_grid.SetCellName(name, line, 2);
}

void CSystemMonitorDlg2::UpdateAlarmRow(int alarm, int pendingImage, bool enabled)
{
    if (m_grid.FindCell(LedName(alarm)) == nullptr)
        return; // an alarm without a row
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
    if (!m_grid.EnableCell(LedName(alarm), enable, true))
        return;
    if (m_grid.EnableCell(CounterName(alarm), enable, true))
        m_grid.EnableCell(TextName(alarm), enable, true);
}

bool CSystemMonitorDlg2::ShowLineOf(const std::string& cellName, bool show)
{
    return m_grid.ShowLine(cellName, show);
}

void CSystemMonitorDlg2::RefreshValues()
{
    CKplBase* const unit = GetUnit();
    if (!HasHandle() || unit == nullptr || unit->GetInfoBase() == nullptr)
        return;
    // The name may have changed with the configuration.
    UpdateTitle();
    const AlarmRowFacts facts = CollectAlarmRowFacts(*unit);
    bool linesChanged = false;
    RefreshAlarms(*unit, facts, linesChanged);
    RefreshSystemState(*unit);
    RefreshLan(*unit, facts.lanInterfaces, linesChanged);
    if (linesChanged)
        FitToLines();
}

void CSystemMonitorDlg2::RefreshAlarms(CKplBase& unit, const AlarmRowFacts& facts, bool& linesChanged)
{
    for (const int alarm : kAlarmsUpdated) {
        const AlarmRowState row = SystemMonitorAlarmRow(alarm, facts);
        UpdateAlarmRow(alarm, kMonitorLedRed, row.enabled);
        if (row.markedEnabled)
            SetAlarmRowEnabled(alarm, *row.markedEnabled);
    }
    const CAlarmState& alarms = unit.GetAlarmState();
    CBasicInformationBase& info = *unit.GetInfoBase();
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
        if (alarm == 39)
            linesChanged = ShowLineOf(LedName(alarm), row.shown) || linesChanged;
    }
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
    const bool dhcp = hasLan && config != nullptr && (config->ipFlags.GetValue() & 1u) != 0;
    linesChanged = ShowLineOf("Lan1DhcpState", dhcp) || linesChanged;
    m_grid.SetCellText("Lan1DhcpState", GetDhcpStateName(info.dhcpState.GetValue()));
    m_grid.SetCellText("Lan1DhcpUsedIpAdr", info.lanIpAddress[0].Format(false));
}

void CSystemMonitorDlg2::UpdateTitle()
{
    const CKplBase* const unit = GetUnit();
    const auto* config = unit != nullptr ? unit->GetConfigBase() : nullptr;
    const std::string name = config != nullptr ? std::string(config->unitName.GetValue()) : std::string();
    setWindowTitle(QString::fromStdString(SystemMonitorTitle(name)));
}

void CSystemMonitorDlg2::FitToLines()
{
    int left = 0;
    int right = 0;
    for (const CLineDescriber& line : m_grid.Lines()) {
        if (line.hidden)
            continue;
        const int height = line.cells.empty() ? 0 : line.cells.front().heightCode;
        if (line.anchorName == "CcLeft")
            left += height;
        else if (line.anchorName == "CcRight")
            right += height;
    }
    const int height = std::max(left, right) + 2 * kGridMargin;
    const int gridWidth = m_grid.width() > 0 ? m_grid.width() : width();
    m_grid.setGeometry(0, 0, gridWidth, height);
    setFixedSize(gridWidth, height);
    m_grid.RecalcLayout(kGridMargin, kGridMargin, kGridMargin, kGridMargin);
    m_grid.update();
}

void CSystemMonitorDlg2::OnOK()
{
    hide();
}

void CSystemMonitorDlg2::OnCancel()
{
    hide();
}

void CSystemMonitorDlg2::OnCommand(std::uint32_t id, std::intptr_t param)
{
    if (id == kAlarmCounterResetId) {
        ResetAlarmCounters();
        return;
    }
    CBDialog::OnCommand(id, param);
}

void CSystemMonitorDlg2::ResetAlarmCounters()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr || unit->GetInfoBase() == nullptr)
        return;
    const std::weak_ptr<const bool> alive = unit->GetLifeToken();
    if (!unit->CheckUserLogin(false, Handle()) || alive.expired())
        return;
    CBasicInformationBase& info = *unit->GetInfoBase();
    // The alarm counters, the lines' counters and the LAN counters.
    for (const unsigned index : {0u, 29u, 119u}) {
        CBasicEntryClass* const entry = info.FindEntry(kInfoSectionByteFields, index);
        if (entry == nullptr)
            continue;
        entry->Reset();
        unit->SendInfoEntry(*entry);
    }
    for (const unsigned index : {0u, 29u, 119u}) {
        if (CBasicEntryClass* const entry = info.FindEntry(kInfoSectionByteFields, index))
            unit->RequestInfoEntry(*entry, false, 0, false);
    }
    RefreshValues();
}
