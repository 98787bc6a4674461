#include "service/system_panel_command.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace {

constexpr std::string_view kShellExecute = "shellexecute ";

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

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
        if (EqualsNoCase(text, word))
            return {kind, {}, {}};
    }
    if (text.size() >= kShellExecute.size() && EqualsNoCase(text.substr(0, kShellExecute.size()), kShellExecute)) {
        const std::string_view rest = text.substr(kShellExecute.size());
        const std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos || bar == 0)
            return {SystemPanelWord::ShellExecute, std::string(rest), {}};
        return {SystemPanelWord::ShellExecute, std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1))};
    }
    return {};
}

bool IsStreamingWord(SystemPanelWord word)
{
    return word == SystemPanelWord::StreamTest || word == SystemPanelWord::StreamLog ||
           word == SystemPanelWord::StreamStartStop || word == SystemPanelWord::StreamSetSoundDevice;
}
