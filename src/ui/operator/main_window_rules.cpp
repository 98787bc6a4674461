/*
 * Answers the main window's decisions from the arguments alone, keeping no state between calls.
 */
#include "ui/operator/main_window_rules.h"

#include "app/application.h"
#include "app/ui/message_box_types.h"
#include "platform/format.h"

bool OkEndsMainWindow()
{
    return false;
}

bool CancelEndsMainWindow(bool closing, bool closeLocked)
{
    return closing && !closeLocked;
}

std::string NightServiceQuestion(const std::string& resourceText)
{
    // A text that cannot be formatted with the title is shown as it stands.
    const auto text = platform::FormatChecked(resourceText, kProductTitle);
    return text ? *text : resourceText;
}

bool CloseGoesOn(bool ownLinesLocked, int answer)
{
    return !ownLinesLocked || answer == IDYES;
}

bool StoresWindowPosition(int left, int top)
{
    return left >= -9 && top >= -9;
}

TestCallStep TestCallStepForLine(int line, bool lineFree)
{
    if (!lineFree)
        return {};
    return {true, platform::Format("3%d", 3 + line)};
}
