#pragma once
// Test tools for the UDP and TCP links: a settings store in a scratch folder,
// bounded waits, and a reader of a link's receive list that keeps the
// link-state notices and unit telegrams apart.
#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "link/telegram.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace iplinktest {

using namespace std::chrono_literals;

using testsupport::WaitUntil;

// Bounds for a loaded machine, not expected times: a link goes down after more
// than 3 unanswered polls 300 ms apart, loopback answers come at once, and
// closing or a bounded write ends well within kHangTime (only a hang reaches it).
inline constexpr auto kLinkDownTime = 20s;
inline constexpr auto kAnswerTime = 20s;
inline constexpr auto kHangTime = 10s;

// A settings store of its own, in a scratch folder.
class ScratchSettings {
public:
    ScratchSettings()
    {
        store.SetLocation((folders.Root() / "links.dat").string(), 0);
        store.Load(false);
    }
    void SetUnit(const std::string& section, const std::string& address, int port, const std::string& adapter = {})
    {
        WriteInterfaceProfileString(section, "Address", address, false, &store);
        WriteInterfaceProfileInt(section, "RemotePort", port, false, &store);
        if (!adapter.empty())
            WriteInterfaceProfileString(section, "Adapter", adapter, false, &store);
    }

    testsupport::IsolatedFolders folders;
    CProfileStorage store;
};

// Takes everything from a link's receive list, as the unit object would.
class LinkObserver {
public:
    explicit LinkObserver(CCommInterface& link) : m_link(link) {}

    void Drain()
    {
        TelegramPtr telegram;
        while (m_link.GetReceivedTelegram(telegram)) {
            if (telegram->GetType() == kTelegramTypeLinkCommand) {
                notices.push_back({telegram->GetByte(8), telegram->GetByte(9)});
                if (telegram->GetByte(8) <= 1)
                    lastLinkNotice = telegram->GetByte(8);
            } else if (telegram->GetType() == kTelegramTypeUnitData) {
                std::vector<std::uint8_t> parameters;
                for (int i = 8; i < telegram->GetLength(); ++i)
                    parameters.push_back(telegram->GetByte(i));
                unitTelegrams.push_back(parameters);
            }
        }
    }
    int CountNotices(std::uint8_t first)
    {
        Drain();
        int count = 0;
        for (const auto& notice : notices)
            count += notice.first == first ? 1 : 0;
        return count;
    }
    // Waits until the link is in the state and its notice has arrived (the send
    // thread sets the state and delivers the notice one after the other).
    bool WaitForLinkState(int state, std::chrono::milliseconds timeout)
    {
        return WaitUntil(
            [&] {
                Drain();
                return m_link.GetLinkState() == state && lastLinkNotice == state;
            },
            timeout);
    }

    std::vector<std::pair<std::uint8_t, std::uint8_t>> notices; // first two parameter bytes
    std::vector<std::vector<std::uint8_t>> unitTelegrams;       // d8 .. of each type 0x6C telegram
    int lastLinkNotice = -1; // parameter of the latest link-down (0) or link-up (1) notice

private:
    CCommInterface& m_link;
};

} // namespace iplinktest
