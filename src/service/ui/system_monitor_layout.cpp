// The system monitor's grid: the alarms and system state in the left column,
// LAN 1, jitter, IP streams, clients, PCs and the service controls in the
// right one. The refresh finds the cells by their names.
#include "controls/lists/easy_combo_box.h"
#include "platform/format.h"
#include "service/system_monitor_blocks.h"
#include "service/system_monitor_values.h"
#include "service/ui/system_monitor_dlg.h"
#include "service/ui/system_monitor_style.h"
#include "unit/alarm_state.h"

#include <QCheckBox>
#include <QPalette>
#include <QPushButton>

#include <array>

using namespace system_monitor_style;

namespace {

// The alarm rows of the left column, in order: pairs, then the AES/EBU inputs,
// then the application alarm pairs.
constexpr std::array<std::array<int, 2>, 5> kSystemAlarmPairs{{{0, 4}, {1, 5}, {2, 6}, {3, 7}, {10, 9}}};
constexpr std::array<std::array<int, 2>, 3> kApplicationAlarmPairs{
    {{37, kAlarmEmptyHalf}, {46, 39}, {45, kAlarmEmptyHalf}}};

CColumnDescriber TextCell(int width, const char* caption, int font, std::uint32_t format)
{
    return {kTextCell, width, caption, font, format, kCellActive, kColoursGrid, 0, 0, 0, 15};
}

CColumnDescriber TitleCell(int width, const char* caption, int font)
{
    return {kTextCell,    width,       caption,          font, kNameFormat, kCellActive,
            kColoursBoth, kFaceColour, kTitleTextColour, 0,    15};
}

CColumnDescriber LedCell(int image, int list)
{
    return {kImageCell, 20, image, list, kMonitorLedDisabled, kCellActive, kColoursGrid, 0, 0, 0, 15};
}

CColumnDescriber WindowCell(int width, int window)
{
    return {kWindowCell, width, window, kAlignStretch, kCellActive, kColoursGrid, 0, 0, 0, 15};
}

} // namespace

void CSystemMonitorDlg2::BuildGrid()
{
    m_grid.SetDoubleBuffered(true);
    m_grid.SetBackgroundColour(kValueBackground);
    m_grid.SetCellsTextColour(kValueTextColour, false);
    m_titleFont = m_grid.AddFont(-14, 700, 0, kFace, false, false, 6);
    m_valueFont = m_grid.AddFont(-14, 400, 0, kFace, false, false, 6);
    m_ledList = m_grid.AddImageList(m_leds.get());

    const CColumnDescriber column = TextCell(-50, "", m_valueFont, 0);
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
    BuildLanBlock();
    BuildJitterBlock();
    BuildStreamBlock();
    BuildClientBlock("Connected Ember+ Consumer", "ConnEmberPConsTitle", "ConnEmberPCons%d", 2, "ConnEmberPConsSep");
    BuildClientBlock("Connected Remote Light Protocol Devices", "ConnCmdLightClntsTitle", "ConnCmdLightClnts%d", 1,
                     "ConnCmdLightClntsSep");
    BuildPcBlock();
    BuildServiceBlock();
    m_grid.SetAnchorName("");
    FitToLines();
}

void CSystemMonitorDlg2::BuildLanBlock()
{
    const CColumnDescriber title = TitleCell(-50, "", m_titleFont);
    const CColumnDescriber spacer = TextCell(10, "", m_valueFont, 0);
    int line = m_grid.AddLine(kLineHeight, {&title, &title});
    m_grid.SetCellName("LanEthStatTitle", line, 0);
    m_grid.SetCellName("LanAbsdrTitle", line, 1);
    m_grid.SetCellText("LanEthStatTitle", "Ethernet state");
    m_grid.SetCellText("LanAbsdrTitle", "Abs. data rates");

    const CColumnDescriber led = LedCell(kMonitorLedOff, m_ledList);
    const CColumnDescriber lost = TextCell(-6, "", m_valueFont, kCounterFormat);
    const CColumnDescriber speed = TextCell(-34, "", m_valueFont, kNameFormat);
    const CColumnDescriber tx = TextCell(-7, "TX:", m_valueFont, kNameFormat);
    const CColumnDescriber rx = TextCell(-7, "RX:", m_valueFont, kNameFormat);
    const CColumnDescriber rate = TextCell(-23, "", m_valueFont, kCounterFormat);
    line = m_grid.AddLine(kLineHeight, {&spacer, &led, &lost, &spacer, &speed, &tx, &rate, &rx, &rate, &spacer});
    m_grid.SetCellName("Lan1Link", line, 1);
    m_grid.SetCellName("Lan1LinkLostCnt", line, 2);
    m_grid.SetCellName("Lan1Speed", line, 4);
    m_grid.SetCellName("Lan1AbsTx", line, 6);
    m_grid.SetCellName("Lan1AbsRx", line, 8);

    const CColumnDescriber dhcpLabel = TextCell(-13, "DHCP:", m_valueFont, kNameFormat);
    const CColumnDescriber dhcpState = TextCell(-27, "not active", m_valueFont, kNameFormat);
    const CColumnDescriber ipLabel = TextCell(-30, "Used IP address:", m_valueFont, kNameFormat);
    const CColumnDescriber ip = TextCell(-30, "", m_valueFont, kNameFormat);
    line = m_grid.AddLine(kLineHeight, {&spacer, &dhcpLabel, &dhcpState, &ipLabel, &ip, &spacer});
    m_grid.SetCellName("Lan1DhcpState", line, 2);
    m_grid.SetCellName("Lan1DhcpUsedIpAdrTitle", line, 3);
    m_grid.SetCellName("Lan1DhcpUsedIpAdr", line, 4);
}

void CSystemMonitorDlg2::BuildJitterBlock()
{
    AddSeparatorLine("JitterSep");
    const CColumnDescriber jitterTitle = TitleCell(-38, "IP Transmission Jitter", m_titleFont);
    const CColumnDescriber current = TitleCell(-22, "Current", m_titleFont);
    const CColumnDescriber maximum = TitleCell(kWidthRest, "Maximum last 30 sec", m_titleFont);
    int line = m_grid.AddLine(kLineHeight, {&jitterTitle, &current, &maximum});
    m_grid.SetCellName("JitterStatTitle", line, 0);

    m_jitterLine->AddItem("OFF", 0);
    for (int n = 1; n <= kMonitorJitterLines; ++n)
        m_jitterLine->AddItem(platform::Format("Line %d", n), n);
    const CColumnDescriber spacer = TextCell(10, "", m_valueFont, 0);
    // The values stand under their titles.
    const CColumnDescriber combo = WindowCell(-34, m_grid.AddWindow(m_jitterLine));
    const CColumnDescriber gap = TextCell(-4, "", m_valueFont, 0);
    const CColumnDescriber currentValue = TextCell(-22, "", m_valueFont, kNameFormat);
    const CColumnDescriber maximumValue = TextCell(kWidthRest, "", m_valueFont, kNameFormat);
    line = m_grid.AddLine(kLineHeight + 2, {&spacer, &combo, &gap, &currentValue, &maximumValue});
    m_grid.SetCellName("JitterLineSel", line, 1);
    m_grid.SetCellName("CurJitter", line, 3);
    m_grid.SetCellName("MaxJitter", line, 4);
}

void CSystemMonitorDlg2::BuildStreamBlock()
{
    AddTitleLine("IP Audio Streams", "IpAudioStreamsTitle");
    const CColumnDescriber spacer = TextCell(10, "", m_valueFont, 0);
    const CColumnDescriber led = LedCell(kMonitorLedOff, m_ledList);
    const CColumnDescriber counter = TextCell(-6, "", m_valueFont, kCounterFormat);
    const CColumnDescriber name = TextCell(-44, "", m_valueFont, kNameFormat);
    for (int pair = 0; pair < kMonitorIpStreams / 2; ++pair) {
        const int line = m_grid.AddLine(kLineHeight, {&spacer, &led, &counter, &name, &led, &counter, &name, &spacer});
        int cell = 1;
        for (const int stream : {2 * pair, 2 * pair + 1}) {
            m_grid.SetCellNameFormat("IpAudioStream%dLed", stream, line, cell++);
            m_grid.SetCellNameFormat("IpAudioStream%dCnt", stream, line, cell++);
            m_grid.SetCellNameFormat("IpAudioStream%dTxt", stream, line, cell++);
        }
    }
}

void CSystemMonitorDlg2::BuildClientBlock(const char* title, const char* titleName, const char* cellFormat, int lines,
                                          const char* separatorName)
{
    AddTitleLine(title, titleName);
    const CColumnDescriber spacer = TextCell(10, "", m_valueFont, 0);
    const CColumnDescriber client = TextCell(-33, "", m_valueFont, kNameFormat);
    int number = 1;
    for (int n = 0; n < lines; ++n) {
        const int line = m_grid.AddLine(kLineHeight, {&spacer, &client, &client, &client, &spacer});
        for (int cell = 1; cell <= 3; ++cell)
            m_grid.SetCellNameFormat(cellFormat, number++, line, cell);
    }
    AddSeparatorLine(separatorName);
}

void CSystemMonitorDlg2::BuildPcBlock()
{
    AddTitleLine("Connected PCs", "ConnPcTitle");
    const CColumnDescriber spacer = TextCell(10, "", m_valueFont, 0);
    const CColumnDescriber label = TextCell(-25, "", m_valueFont, kNameFormat);
    const CColumnDescriber address = TextCell(-25, "", m_valueFont, kNameFormat);
    for (int pair = 0; pair < 5; ++pair) {
        const int line = m_grid.AddLine(kLineHeight, {&spacer, &label, &address, &label, &address, &spacer});
        for (int k = 0; k < 2; ++k) {
            m_grid.SetCellNameFormat("ConnPcLabel%d", 2 * pair + k + 1, line, 1 + 2 * k);
            m_grid.SetCellNameFormat("ConnPc%d", 2 * pair + k + 1, line, 2 + 2 * k);
        }
    }
    const CColumnDescriber holder = TextCell(kWidthRest, "", m_valueFont, kNameFormat);
    const int line = m_grid.AddLine(kLineHeight, {&spacer, &holder});
    m_grid.SetCellName("SemaphoreUsage", line, 1);
}

void CSystemMonitorDlg2::BuildServiceBlock()
{
    AddTitleLine("S0 Monitor Log File", "S0LogFileTitle");
    const CColumnDescriber spacer = TextCell(10, "", m_valueFont, 0);
    const CColumnDescriber deleteCell = WindowCell(-25, m_grid.AddWindow(m_deleteS0Log));
    std::array<CColumnDescriber, 3> layers;
    for (std::size_t n = 0; n < layers.size(); ++n) {
        // White on the grid's dark ground, like the values.
        QPalette palette = m_isdnLayers[n]->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        m_isdnLayers[n]->setPalette(palette);
        layers[n] = WindowCell(-25, m_grid.AddWindow(m_isdnLayers[n]));
    }
    int line =
        m_grid.AddLine(kButtonLineHeight, {&spacer, &deleteCell, &spacer, &layers[0], &layers[1], &layers[2], &spacer});
    m_grid.SetCellName("S0DeleteFile", line, 1);
    m_grid.SetCellName("S0L1Check", line, 3);
    m_grid.SetCellName("S0L2Check", line, 4);
    m_grid.SetCellName("S0L3Check", line, 5);

    const CColumnDescriber timestamp = TextCell(-70, "", m_valueFont, kNameFormat);
    const CColumnDescriber resetCell = WindowCell(kWidthRest, m_grid.AddWindow(m_counterResetTime));
    line = m_grid.AddLine(kButtonLineHeight, {&spacer, &timestamp, &resetCell, &spacer});
    m_grid.SetCellName("CounterResetTimestamp", line, 1);
    m_grid.SetCellName("BtnCounterReset", line, 2);

    const CColumnDescriber gap = TextCell(-100, "", m_valueFont, 0);
    m_grid.AddLine(kSeparatorHeight, {&gap});
    AddButtonLine({{m_audioMonitor, "BtnAudioIfMon"},
                   {m_sipMonitor, "BtnSipStateMon"},
                   {m_counterReset, "BtnAlarmCntReset"},
                   {m_close, "BtnClose"}});
}

int CSystemMonitorDlg2::AddButtonLine(std::initializer_list<std::pair<QWidget*, const char*>> windows)
{
    const CColumnDescriber spacer = TextCell(6, "", m_valueFont, 0);
    std::vector<CColumnDescriber> cells;
    cells.reserve(2 * windows.size() + 1);
    cells.push_back(spacer);
    for (const auto& [window, name] : windows) {
        cells.push_back(WindowCell(kWidthEqualShare, m_grid.AddWindow(window)));
        cells.push_back(spacer);
    }
    std::vector<const CColumnDescriber*> pointers;
    pointers.reserve(cells.size());
    for (const CColumnDescriber& cell : cells)
        pointers.push_back(&cell);
    const int line = m_grid.AddLine(static_cast<int>(pointers.size()), kButtonLineHeight, pointers);
    int cell = 1;
    for (const auto& [window, name] : windows) {
        m_grid.SetCellName(name, line, cell);
        cell += 2;
    }
    return line;
}

void CSystemMonitorDlg2::AddTitleLine(const char* text, const char* name)
{
    const CColumnDescriber title = TitleCell(-100, text, m_titleFont);
    const int line = m_grid.AddLine(kLineHeight, {&title});
    if (name != nullptr)
        m_grid.SetCellName(name, line, 0);
}

void CSystemMonitorDlg2::AddSeparatorLine(const char* name)
{
    const CColumnDescriber gap = TextCell(-100, "", m_valueFont, 0);
    const int line = m_grid.AddLine(kSeparatorHeight, {&gap});
    m_grid.SetCellName(name, line, 0);
}

void CSystemMonitorDlg2::AddAlarmRow(int alarm, const char* extraName)
{
    const CColumnDescriber spacer = TextCell(10, "", m_valueFont, 0);
    const CColumnDescriber led = LedCell(1, m_ledList);
    const CColumnDescriber counter = TextCell(-10, "", m_valueFont, kCounterFormat);
    const CColumnDescriber name = TextCell(-40, "", m_valueFont, kNameFormat);
    const CColumnDescriber extra = TextCell(-50, "", m_valueFont, kNameFormat);
    const CColumnDescriber gap = TextCell(20, "", m_valueFont, 0);
    const int line = m_grid.AddLine(kLineHeight, {&spacer, &led, &counter, &name, &extra, &gap, &spacer});
    m_grid.SetCellName(LedName(alarm), line, 1);
    m_grid.SetCellName(CounterName(alarm), line, 2);
    m_grid.SetCellName(TextName(alarm), line, 3);
    m_grid.SetCellName(extraName, line, 4);
}

void CSystemMonitorDlg2::AddAlarmRowPair(int a, int b)
{
    const CColumnDescriber spacer = TextCell(10, "", m_valueFont, 0);
    const auto led = [&](int alarm, int image) {
        // The empty half of a row has no images.
        return LedCell(image, alarm == kAlarmEmptyHalf ? -1 : m_ledList);
    };
    const CColumnDescriber ledA = led(a, 1);
    const CColumnDescriber ledB = led(b, 0);
    const CColumnDescriber counter = TextCell(-10, "", m_valueFont, kCounterFormat);
    const CColumnDescriber name = TextCell(-40, "", m_valueFont, kNameFormat);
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
    const CColumnDescriber spacer = TextCell(10, "", m_valueFont, 0);
    const CColumnDescriber caption = TextCell(-50, label, m_valueFont, kNameFormat);
    const CColumnDescriber value = TextCell(kWidthRest, "", m_valueFont, kNameFormat);
    const int line = m_grid.AddLine(kLineHeight, {&spacer, &caption, &value, &spacer});
    m_grid.SetCellName(name, line, 2);
}
