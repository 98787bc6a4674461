/*
 * Supplies the line label page with its help text, table size and default labels. The help text is
 * built piece by piece from the kinds of line the hardware has.
 */
#include "ui/config/line_label_values.h"

#include "registers/qx4_config_base.h"

#include <algorithm>

std::string LineLabelHelpText(bool isdnChannels, bool voipChannels, bool potsLines)
{
    std::string text = "{index}\t\tLine index (1 based)\n\n";
    text += "{lineid}";
    // These three tests are independent: each kind present adds its own meaning of {lineid}, so
    // several can follow one another.
    if (isdnChannels)
        text += "\t\t- MSN when using ISDN\n";
    if (voipChannels)
        text += "\t\t- SIP user in case of VoIP\n";
    if (potsLines)
        text += "\t\t- POTS phone number\n\t\t  when using POTS\n";
    text += "\n";
    if (voipChannels)
        text += "    {sipsrv}\tUsed SIP server*\n\n    {sipsrv#}\t1: Main SIP Server\n\t\t2: Backup SIP Server\n\n"
                "    {sipaut}\tUsed SIP authentication*\n\n    {sipdisp}\tSIP display name*\n\n";
    text += "    {airai}\t\tName of the Audio\n\t\tInterface*\n\n";
    text += "* A format specifier can be added.\n    :#\tTake only the last # characters\n"
            "    :-#\tTake only the first # characters\nExample:\t{lineid:4}\n\n";
    return text;
}

int LineLabelRowCount(int lineCapability)
{
    // A capability of 30 gives kLineCount rows, and -1 gives 0.
    return std::clamp(lineCapability, 0, static_cast<int>(CQx4ConfigBase::kLineCount));
}

void SetDefaultLineLabels(CQx4ConfigBase& copy)
{
    auto& labels = copy.textList118.GetValue();
    // Clearing first also removes any labels beyond the six written below.
    labels.Clear();
    for (int line = 0; line < kDefaultLineLabelCount; ++line)
        labels.SetPart(line, kDefaultLineLabel);
}
