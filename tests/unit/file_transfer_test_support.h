/*
 * Lets a test drive CFileTransferProtocol by hand, without a window or a link. The protocol calls
 * back into RecordingHost, which only stores messages, timers, names and endings; the test
 * collects messages with TakeSent, feeds answers through Receive and moves time with Advance.
 * Receive and Advance call into the protocol, which may change those same records before they
 * return.
 */
#pragma once
// Test tools for the unit file transfer: a host that records what the
// protocol sends and runs its window timers on a hand-stepped clock.
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "unit/file_transfer_protocol.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace unittest {

using Message = std::vector<std::uint8_t>; // telegram data from d8 on

inline Message MessageOf(const CBasicTelegram& telegram)
{
    const int length = telegram.GetReadableLength();
    // The length counts from the start of the telegram, so a readable length of 8 gives an empty
    // message.
    return Message(telegram.GetData() + 8, telegram.GetData() + length);
}

// A type-0xF0 telegram carrying `message` from d8 on.
inline CKplTelegram MakeFileTelegram(const Message& message)
{
    CKplTelegram telegram(kFileTransferTelegramCapacity);
    FillFileTransferTelegram(telegram, {});
    telegram.SetData(8, message.data(), static_cast<int>(message.size()), true);
    return telegram;
}

// Repeatable pseudo-random content: the same seed gives the same bytes. The byte comes from bits
// 16 to 23 because the low bits of such a generator repeat quickly. Seed 1 becomes 0x41C67EA6, so
// the first byte is 0xC6.
inline Message Bytes(std::size_t count, std::uint32_t seed = 1)
{
    Message bytes(count);
    for (auto& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    return bytes;
}

class RecordingHost : public FileTransferHost {
public:
    struct Ending {
        int id;
        std::string name;
        int result;
        bool complete;
        Message data;
    };

    CFileTransferProtocol protocol{*this};
    std::vector<Message> sent;
    std::map<int, std::uint64_t> timers; // running timer id -> due time
    std::uint64_t now = 0;
    std::set<std::string> names;
    std::vector<Ending> endings;
    std::vector<std::tuple<std::uint32_t, int, long>> progress;
    int changed = 0;
    int silent = 0;

    void SendFileTransferTelegram(CBasicTelegram& telegram) override { sent.push_back(MessageOf(telegram)); }
    void StartTransferTimer(int id, std::uint32_t ms) override { timers[id] = now + ms; }
    void KillTransferTimer(int id) override { timers.erase(id); }
    // False when the name is already held, so one name cannot be taken twice.
    bool AddTransferName(const std::string& name) override { return names.insert(name).second; }
    bool RemoveTransferName(const std::string& name) override { return names.erase(name) > 0; }
    void OnFileTransferComplete(int id, const CFileTransfer& transfer) override
    {
        names.erase(transfer.GetName());
        std::span<const std::uint8_t> data;
        Message copy;
        // The bytes are copied so that the record does not depend on the transfer's own buffer. If
        // GetData fails, the ending is still recorded, with empty data.
        if (protocol.GetManager().GetData(id, data) == 0)
            copy.assign(data.begin(), data.end());
        endings.push_back({id, transfer.GetName(), 0, true, copy});
    }
    void OnFileTransferEnded(int id, const CFileTransfer& transfer, int result) override
    {
        names.erase(transfer.GetName());
        endings.push_back({id, transfer.GetName(), result, false, {}});
    }
    void OnFileTransferChanged() override { ++changed; }
    void OnFileTransferProgress(const CFileTransfer&, std::uint32_t message, int wParam, long lParam) override
    {
        progress.emplace_back(message, wParam, lParam);
    }
    void OnFileTransferSilent() override { ++silent; }

    void Receive(const Message& message)
    {
        const CKplTelegram telegram = MakeFileTelegram(message);
        protocol.OnFileTransferTelegram(telegram);
    }
    // Steps the clock, firing due timers in order.
    void Advance(std::uint64_t ms)
    {
        const std::uint64_t end = now + ms;
        // The map is searched anew each round because a handler may start or kill timers. With
        // timers due at 30 and 70, Advance(50) from 0 fires the first at 30; if that starts one of
        // 10 ms, it fires at 40 in the same call, and the one at 70 stays.
        for (;;) {
            auto next = timers.end();
            for (auto it = timers.begin(); it != timers.end(); ++it)
                if (it->second <= end && (next == timers.end() || it->second < next->second))
                    next = it;
            if (next == timers.end())
                break;
            const int id = next->first;
            const std::uint64_t due = next->second;
            // Set before the call, so timers started by the handler count from this due time and
            // not from the end of the step.
            now = due;
            protocol.OnFileTransferTimer(id);
            auto still = timers.find(id);
            if (still != timers.end() && still->second == due)
                timers.erase(still); // nobody took it: a window timer would fire again, a test must not spin
        }
        now = end;
    }
    std::vector<Message> TakeSent()
    {
        std::vector<Message> taken;
        taken.swap(sent);
        return taken;
    }
};

} // namespace unittest
