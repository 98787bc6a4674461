// The system monitor's right-hand blocks: jitter, IP audio streams, Ember+
// consumers and remote-light clients, and the connected PCs.
#include "controls/lists/easy_combo_box.h"
#include "platform/format.h"
#include "service/system_monitor_blocks.h"
#include "service/ui/system_monitor_dlg.h"

#include <QAbstractItemView>

void CSystemMonitorDlg2::RefreshJitter(const NetworkBlockFacts& facts, bool& linesChanged)
{
    const JitterView view = MakeJitterView(facts.voip, facts.jitterSelection, facts.currentJitter, facts.maximumJitter);
    for (const char* cell : {"JitterSep", "JitterStatTitle", "JitterLineSel"})
        linesChanged = ShowLineOf(cell, view.shown) || linesChanged;
    if (!view.shown)
        return;
    // The operator may be choosing a line: the open list is left alone.
    if (!m_jitterLine->view()->isVisible())
        m_jitterLine->SelectByData(facts.jitterSelection);
    m_grid.SetCellText("CurJitter", view.current);
    m_grid.SetCellText("MaxJitter", view.maximum);
}

void CSystemMonitorDlg2::RefreshStreams(const NetworkBlockFacts& facts, bool& linesChanged)
{
    const auto views = MakeIpStreamViews(facts.streams);
    bool anyUsed = false;
    for (int n = 0; n < kMonitorIpStreams; ++n) {
        const IpStreamView& view = views[static_cast<std::size_t>(n)];
        const std::string led = platform::Format("IpAudioStream%dLed", n);
        const std::string counter = platform::Format("IpAudioStream%dCnt", n);
        const std::string name = platform::Format("IpAudioStream%dTxt", n);
        m_grid.SetCellValue(led, view.ledImage);
        m_grid.SetCellText(name, view.name);
        for (const std::string& cell : {led, counter, name})
            m_grid.SetCellActive(cell, view.used);
        anyUsed = anyUsed || view.used;
        if (n % 2 == 1) {
            const bool lineUsed = view.used || views[static_cast<std::size_t>(n - 1)].used;
            linesChanged = ShowLineOf(led, lineUsed) || linesChanged;
        }
    }
    linesChanged = ShowLineOf("IpAudioStreamsTitle", anyUsed) || linesChanged;
}

void CSystemMonitorDlg2::RefreshClients(const NetworkBlockFacts& facts, bool& linesChanged)
{
    for (std::size_t n = 0; n < facts.emberConsumers.size(); ++n)
        m_grid.SetCellText(platform::Format("ConnEmberPCons%d", static_cast<int>(n + 1)),
                           FormatClientCell(static_cast<int>(n + 1), facts.emberConsumers[n]));
    const bool ember = ClientBlockShown(facts.emberOn, facts.emberNumbers, facts.emberConsumers);
    for (const char* cell : {"ConnEmberPConsTitle", "ConnEmberPConsSep"})
        linesChanged = ShowLineOf(cell, ember) || linesChanged;
    for (std::size_t line = 0; line < 2; ++line) {
        const bool connected = facts.emberConsumers[3 * line] != 0 || facts.emberConsumers[3 * line + 1] != 0 ||
                               facts.emberConsumers[3 * line + 2] != 0;
        linesChanged =
            ShowLineOf(platform::Format("ConnEmberPCons%d", static_cast<int>(3 * line + 1)), connected) || linesChanged;
    }

    // Two clients in a line of three cells; the third stays empty.
    for (std::size_t n = 0; n < facts.lightClients.size(); ++n)
        m_grid.SetCellText(platform::Format("ConnCmdLightClnts%d", static_cast<int>(n + 1)),
                           FormatClientCell(static_cast<int>(n + 1), facts.lightClients[n]));
    const bool light = ClientBlockShown(facts.lightOn, facts.lightNumbers, facts.lightClients);
    for (const char* cell : {"ConnCmdLightClntsTitle", "ConnCmdLightClntsSep"})
        linesChanged = ShowLineOf(cell, light) || linesChanged;
}

void CSystemMonitorDlg2::RefreshPcs(const NetworkBlockFacts& facts, bool& linesChanged)
{
    for (int pair = 0; pair < 5; ++pair) {
        bool connected = false;
        for (const int pc : {2 * pair + 1, 2 * pair + 2}) {
            // The fifth line's second place has no PC of the unit behind it.
            const std::uint32_t address = pc <= kMonitorConnectedPcs ? facts.pcs[static_cast<std::size_t>(pc - 1)] : 0;
            const ConnectedPcView view = MakeConnectedPcView(pc, address, facts.streams.operationMode);
            m_grid.SetCellText(platform::Format("ConnPcLabel%d", pc), view.label);
            m_grid.SetCellText(platform::Format("ConnPc%d", pc), view.address);
            connected = connected || address != 0;
        }
        linesChanged = ShowLineOf(platform::Format("ConnPc%d", 2 * pair + 1), connected) || linesChanged;
    }
}
