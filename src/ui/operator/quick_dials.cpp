/*
 * Reads and writes the ten quick dials under numbered keys and works out where the panel's buttons
 * go. For the panel, LoadQuickDialPanelEntries gives trimmed entries and their count, which
 * LayOutQuickDials turns into positions; unused dials keep their slot in both, so button i belongs
 * to entry i. The settings page uses ReadQuickDialPage and StoreQuickDialPage, which work on the
 * untrimmed texts. Nothing is remembered between calls.
 */
#include "ui/operator/quick_dials.h"

#include "app/profile_storage.h"
#include "app/settings_saver.h"
#include "platform/format.h"
#include "platform/trim.h"

#include <algorithm>

namespace {

// The index starts at 0, so the keys run from "QdName0" to "QdName9"; changing the pattern would
// lose stored dials.
std::string NameKey(int i)
{
    return platform::Format("QdName%d", i);
}
std::string NumberKey(int i)
{
    return platform::Format("QdNumber%d", i);
}
std::string HdKey(int i)
{
    return platform::Format("QdHd%d", i);
}

} // namespace

QuickDialPanelEntries LoadQuickDialPanelEntries(const CProfileStorage& settings)
{
    QuickDialPanelEntries result;
    for (int i = 0; i < kQuickDialCount; ++i) {
        QuickDial& dial = result.entries[static_cast<std::size_t>(i)];
        dial.number = std::string(TrimBlanks(settings.GetString(kQuickDialSection, NumberKey(i), "")));
        // The entry stays wholly empty, even if a name or an HD flag is stored for it.
        if (dial.number.empty())
            continue;
        dial.name = std::string(TrimBlanks(settings.GetString(kQuickDialSection, NameKey(i), "")));
        if (dial.name.empty())
            dial.name = dial.number;
        dial.hd = settings.GetInt(kQuickDialSection, HdKey(i), 0) != 0;
        ++result.count;
    }
    return result;
}

QuickDialLayout LayOutQuickDials(const QuickDialPanelEntries& dials, const QuickDialLayoutInput& input)
{
    QuickDialLayout layout;
    // Also keeps the divisions below from dividing by zero.
    if (dials.count <= 0)
        return layout;
    int top = 0;
    int stepLimit = 0;
    if (dials.count >= 9) {
        top = input.headerTop;
        stepLimit = (input.panelBottom - input.headerTop - 2) / dials.count;
    } else {
        layout.headerShown = true;
        top = input.headerBottom + 2;
        // With headerBottom 20 and panelBottom 227, top is 22 and 200 pixels remain. Four dials
        // may take 50 each, so buttons 25 high get the normal step of 30; eight may take 25 each,
        // and the gaps vanish.
        stepLimit = (input.panelBottom - top - 5) / dials.count;
    }
    const int step = std::min(input.buttonHeight + 5, stepLimit);
    for (int i = 0; i < kQuickDialCount; ++i) {
        // An unused dial does not advance top, so the next button closes the gap.
        if (dials.entries[static_cast<std::size_t>(i)].number.empty())
            continue;
        layout.buttons[static_cast<std::size_t>(i)] = {true, input.buttonLeft, top};
        top += step;
    }
    return layout;
}

QuickDials ReadQuickDialPage(const CProfileStorage& settings)
{
    QuickDials values;
    for (int i = 0; i < kQuickDialCount; ++i) {
        QuickDial& dial = values[static_cast<std::size_t>(i)];
        dial.name = settings.GetString(kQuickDialSection, NameKey(i), "");
        dial.number = settings.GetString(kQuickDialSection, NumberKey(i), "");
        dial.hd = settings.GetInt(kQuickDialSection, HdKey(i), 0) != 0;
    }
    return values;
}

bool StoreQuickDialPage(CProfileStorage& settings, const QuickDials& values, SettingsSaver& saver)
{
    // Read afresh and untrimmed, so a change of blanks alone also counts as a difference.
    const QuickDials stored = ReadQuickDialPage(settings);
    bool wrote = false;
    for (int i = 0; i < kQuickDialCount; ++i) {
        const QuickDial& now = values[static_cast<std::size_t>(i)];
        const QuickDial& before = stored[static_cast<std::size_t>(i)];
        if (now.name != before.name) {
            settings.SetString(kQuickDialSection, NameKey(i), now.name);
            wrote = true;
        }
        if (now.number != before.number) {
            settings.SetString(kQuickDialSection, NumberKey(i), now.number);
            wrote = true;
        }
        if (now.hd != before.hd) {
            settings.SetInt(kQuickDialSection, HdKey(i), now.hd ? 1 : 0);
            wrote = true;
        }
    }
    if (wrote)
        saver.Save();
    return wrote;
}
