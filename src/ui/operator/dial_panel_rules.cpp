// The dial panel's rules.
#include "ui/operator/dial_panel_rules.h"

#include "platform/utf.h"

namespace dialpanel {

std::string RecentEntry(std::string_view number, bool hd)
{
    // The mark is a char joined to a std::string, so 123 becomes "H123".
    return hd ? kHdMark + std::string(number) : std::string(number);
}

std::string NumberOfEntry(std::string_view entry)
{
    // Only one leading mark is removed: "HH12" gives "H12".
    if (!entry.empty() && entry.front() == kHdMark)
        entry.remove_prefix(1);
    return std::string(entry);
}

std::string RecentCaption(std::string_view entry, bool hdShown)
{
    if (!entry.empty() && entry.front() == kHdMark && hdShown)
        return "HD " + NumberOfEntry(entry);
    return NumberOfEntry(entry);
}

RecentChoice ChooseRecent(std::string_view entry, bool hdShown)
{
    const bool hdEntry = !entry.empty() && entry.front() == kHdMark;
    // While HD is hidden, "H123" still gives 123, but with HD off.
    return {NumberOfEntry(entry), hdEntry && hdShown};
}

std::string LimitNumber(std::string_view number)
{
    // The helper turns the limit of 20 UTF-16 units into a length in bytes for substr; shorter
    // numbers stay whole.
    return std::string(number.substr(0, platform::Utf8PrefixForUtf16Units(number, kNumberLimit)));
}

HdChoice::Update HdChoice::Follow(bool hdAvailable)
{
    Update update;
    if (hdAvailable) {
        // Reported only on the change from hidden to shown. Becoming available does not switch HD
        // on.
        update.showToggle = !m_shown;
        m_shown = true;
        return update;
    }
    // Read before m_shown is cleared, or the hiding would go unreported.
    update.hideToggle = m_shown;
    m_shown = false;
    if (m_on) {
        m_on = false;
        update.hdChanged = true;
    }
    return update;
}

bool HdChoice::Toggle()
{
    // While the toggle is hidden this asks for off, whatever the choice was.
    return Set(m_shown && !m_on);
}

bool HdChoice::Set(bool hd)
{
    // Does not look at m_shown, so HD set while hidden stays on until the next Follow(false) or
    // Toggle.
    const bool changed = m_on != hd;
    m_on = hd;
    return changed;
}

} // namespace dialpanel
