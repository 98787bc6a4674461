#pragma once
// The words the service console ("System Panel") answers itself; every other
// text goes to the unit as a text command.
#include <string>
#include <string_view>

enum class SystemPanelWord {
    ToUnit, // not a console word: sent unchanged to the unit
    ShowInterfaceStatistic,
    ShowProfilePath,
    StreamTest,
    StreamLog,
    StreamStartStop,
    StreamSetSoundDevice,
    ShellExecute,
    ShowSipLogDialog,
    ShowIpStatistic,
    HideIpStatistic,
};

struct SystemPanelCommand {
    SystemPanelWord word = SystemPanelWord::ToUnit;
    // ShellExecute only: the text after "shellexecute " split at its first
    // vertical bar; without a bar after its first character all of it is the program.
    std::string program;
    std::string arguments;
};

// The words compare without regard to case.
SystemPanelCommand ParseSystemPanelCommand(std::string_view text);

// True for the streaming words, which act on the unit's streaming client window.
bool IsStreamingWord(SystemPanelWord word);
