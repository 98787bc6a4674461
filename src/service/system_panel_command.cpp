/*
 * Sorts one line of console text into a word and, for a single word, two strings. The table of
 * whole-line words is tried first, then the one prefix that carries text, and a line that matches
 * neither comes back as ToUnit. Nothing is run or sent here; the result only names what to do.
 */
#include "service/system_panel_command.h"

#include "unit/ascii_compare.h"

#include <array>
#include <utility>

namespace {

// The closing blank belongs to the prefix, so "shellexecute" alone does not match and is a text
// for the unit.
constexpr std::string_view kShellExecute = "shellexecute ";

constexpr std::array<std::pair<std::string_view, SystemPanelWord>, 9> kWords{{
    {"showinterfacestatistic", SystemPanelWord::ShowInterfaceStatistic},
    {"showprofilepath", SystemPanelWord::ShowProfilePath},
    {"streamtest", SystemPanelWord::StreamTest},
    {"streamlog", SystemPanelWord::StreamLog},
    {"streamstartstop", SystemPanelWord::StreamStartStop},
    {"streamsetsounddevice", SystemPanelWord::StreamSetSoundDevice},
    {"showsiplogdlg", SystemPanelWord::ShowSipLogDialog},
    {"showipstatistic", SystemPanelWord::ShowIpStatistic},
    {"hideipstatistic", SystemPanelWord::HideIpStatistic},
}};

} // namespace

SystemPanelCommand ParseSystemPanelCommand(std::string_view text)
{
    for (const auto& [word, kind] : kWords) {
        if (EqualsAsciiNoCase(text, word))
            return {kind, {}, {}};
    }
    if (StartsWithAsciiNoCase(text, kShellExecute)) {
        const std::string_view rest = text.substr(kShellExecute.size());
        const std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos || bar == 0)
            return {SystemPanelWord::ShellExecute, std::string(rest), {}};
        // Only the first bar splits: "shellexecute a.exe|-x|y" gives "a.exe" and "-x|y".
        return {SystemPanelWord::ShellExecute, std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1))};
    }
    return {};
}

bool IsStreamingWord(SystemPanelWord word)
{
    return word == SystemPanelWord::StreamTest || word == SystemPanelWord::StreamLog ||
           word == SystemPanelWord::StreamStartStop || word == SystemPanelWord::StreamSetSoundDevice;
}
