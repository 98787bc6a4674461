#pragma once
// Starting a program on this PC because another station asked for it (station
// message sub-command 127). Anyone who can reach the unit can send that
// message, so the start is refused unless this PC's settings enable it
// explicitly (section "Station", key "AllowProgramStart" = 1). Allowed or not,
// every request is written to the unit log. The program runs with an argument
// list, never through a shell: its parameters are split at blanks, double
// quotes group blanks into one argument, and nothing else is interpreted.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CProfileStorage;

inline constexpr std::string_view kStationSettingsSection = "Station";
inline constexpr std::string_view kAllowProgramStartKey = "AllowProgramStart";

// The parameter text as an argument list: blanks (space, tab) separate, a double
// quote starts or ends a quoted part and is itself dropped.
std::vector<std::string> SplitProgramParameters(std::string_view parameters);

// The settings enable the start; without a settings store it stays refused.
bool IsStationProgramStartEnabled(CProfileStorage* settings);

// Starts the program with the arguments without waiting for it; true when it started.
using StationProgramStarter =
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
bool StartStationProgram(const std::string& program, const std::vector<std::string>& arguments);
