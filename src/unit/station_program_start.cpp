// Programs started on another station's request.
#include "unit/station_program_start.h"

#include "app/profile_storage.h"
#include "app/run_program.h"

// Goes through the text once with two flags: inside an argument, and inside quotes. The text -f
// "my file" "" gives three arguments: -f, my file and an empty one.
std::vector<std::string> SplitProgramParameters(std::string_view parameters)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (const char c : parameters) {
        if (c == '"') {
            quoted = !quoted;
            inArgument = true; // "" is an empty argument
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument)
                arguments.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is cleared before the next
            // argument.
            current.clear();
            inArgument = false;
        } else {
            current.push_back(c);
            inArgument = true;
        }
    }
    // The last argument has no blank after it to close it; an unclosed quote also ends here.
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

bool IsStationProgramStartEnabled(CProfileStorage* settings)
{
    // A missing key reads as 0, and values other than 1 refuse as well.
    return settings != nullptr && settings->GetInt(kStationSettingsSection, kAllowProgramStartKey, 0) == 1;
}

bool StartStationProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    ProgramRunOptions options;
    options.discardOutput = true; // the program is not ours to watch; the reaper collects it
    return RunProgramWithResult(program, arguments, options).started;
}
