#pragma once
// What a unit object needs of the console's windows, as the tests stand it in:
// the unit's tile window (it drains the unit on every received command and
// counts the changed commands) and a message history that keeps what it was shown.
#include "platform/window.h"
#include "unit/kpl_base.h"
#include "unit/unit_messages.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace testsupport {

// The unit's tile window: 40006 drains the unit, 40007 is counted.
class TileWindow : public platform::Window {
public:
    CKplBase* unit = nullptr;
    int changedCommands = 0;
    int receivedCommands = 0;
    // Runs after each drain (a test may destroy the unit here).
    std::function<void()> afterDrain;

protected:
    void OnCommand(std::uint32_t id, std::intptr_t) override
    {
        if (id == CKplBase::kReceivedCommand) {
            ++receivedCommands;
            if (unit != nullptr)
                unit->ProcessReceivedTelegrams();
            if (afterDrain)
                afterDrain();
        } else if (id == CKplBase::kChangedCommand) {
            ++changedCommands;
        }
    }
};

// The message history as the window layer would derive it: keeps the texts.
class KeptMessages : public UnitMessageHistory {
public:
    explicit KeptMessages(std::vector<UnitMessage>& shown) : m_shown(shown) {}
    int ShowMessage(const UnitMessage& message) override
    {
        m_shown.push_back(message);
        return UnitMessageHistory::ShowMessage(message);
    }

private:
    std::vector<UnitMessage>& m_shown;
};

} // namespace testsupport
