/*
 * Keeps messages in memory and answers each at once, without asking anyone.
 */
#include "unit/unit_messages.h"

int UnitMessageHistory::ShowMessage(const UnitMessage& message)
{
    Record(message);
    return DefaultAnswer(message.boxType);
}

// The returned reference holds only until the next call, which may reallocate the vector.
const UnitMessageHistory::Entry& UnitMessageHistory::Record(const UnitMessage& message)
{
    return m_entries.emplace_back(Entry{std::chrono::system_clock::now(), message.caption, message.text});
}

int UnitMessageHistory::DefaultAnswer(unsigned boxType)
{
    // Drops the icon bits: 0x34 leaves 4, so the answer is 7.
    switch (boxType & 0x0F) {
    case 1: // OK / Cancel
    case 5: // Retry / Cancel
        return 2;
    case 2: // Abort / Retry / Ignore
        return 3;
    case 3: // Yes / No / Cancel
    case 4: // Yes / No
        return 7;
    default:
        return 1;
    }
}
