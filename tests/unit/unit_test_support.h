#pragma once
// Test tools for the unit object: the tile window and kept messages of the
// shared test support, a unit whose link is an in-memory transport the test
// feeds by hand, and builders of received telegrams.
#include "link/memory_transport.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "platform/window.h"
#include "support/unit_tile_window.h"
#include "unit/qx4.h"
#include "unit/unit_messages.h"
#include "unit/unit_observer.h"
#include "unit/unit_services.h"
#include "unit/unit_window_interfaces.h"
#include "unit/unit_window_messages.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace unittest {

using namespace std::chrono_literals;

// The services of a unit that reads its links' settings from `store`.
inline UnitServices WithSettings(CProfileStorage* store)
{
    UnitServices services;
    services.settings = store;
    return services;
}

using testsupport::KeptMessages;
using testsupport::TileWindow;

// A window that keeps every command it receives.
class RecordingWindow : public platform::Window {
public:
    std::vector<std::pair<std::uint32_t, std::intptr_t>> commands;

protected:
    void OnCommand(std::uint32_t id, std::intptr_t param) override { commands.emplace_back(id, param); }
};

// A product unit whose links are in-memory transports without threads: what
// the test delivers on them reaches the tile window as received commands.
class ScriptedUnit : public CQx4 {
public:
    using CQx4::CQx4;
    MemoryTransport* Link() const { return m_transport; }
    int linksCreated = 0;

protected:
    std::unique_ptr<CCommInterface> CreateLink(int) override
    {
        ++linksCreated;
        auto link = std::make_unique<MemoryTransport>(MemoryTransport::Options{false, false, nullptr});
        m_transport = link.get();
        return link;
    }

private:
    MemoryTransport* m_transport = nullptr;
};

// A product unit that keeps every connection state it passes through, noted as
// it handles each link notice and unit telegram and as each of its file
// transfers ends. A window that looks after each drain misses a state that
// lasts only while one drain runs: on a loaded machine a drain may take a
// whole read of the unit.
template <class Unit>
class StateTrailUnit : public Unit {
public:
    using Unit::Unit;
    std::vector<int> states; // each state once, in the order taken

    bool OnConnectionEvent(const CBasicTelegram& telegram) override
    {
        return Noted([&] { return Unit::OnConnectionEvent(telegram); });
    }
    bool OnDataTelegram(const CBasicTelegram& telegram) override
    {
        return Noted([&] { return Unit::OnDataTelegram(telegram); });
    }
    void OnFileTransferComplete(int id, const CFileTransfer& transfer) override
    {
        Noted([&] {
            Unit::OnFileTransferComplete(id, transfer);
            return true;
        });
    }
    void OnFileTransferEnded(int id, const CFileTransfer& transfer, int result) override
    {
        Noted([&] {
            Unit::OnFileTransferEnded(id, transfer, result);
            return true;
        });
    }

private:
    // Runs the handler, then notes the state it left unless it destroyed the unit.
    template <class Handler>
    bool Noted(const Handler& handler)
    {
        const std::weak_ptr<const bool> alive = this->GetLifeToken();
        const bool result = handler();
        if (alive.expired())
            return result;
        const int state = this->GetConnectionState();
        if (states.empty() || states.back() != state)
            states.push_back(state);
        return result;
    }
};

// A received link notice: type 0x80, the code, then the bytes.
inline TelegramPtr Notice(std::initializer_list<int> codeAndBytes)
{
    auto telegram = std::make_unique<CCmdTelegram>();
    FillCmdTelegram(*telegram, codeAndBytes);
    return TelegramPtr(telegram.release());
}

// A received unit telegram (type 0x6C) with the bytes from d8 on.
inline TelegramPtr UnitTelegram(std::initializer_list<int> bytes)
{
    auto telegram = std::make_unique<CIfeTelegram>();
    FillIfeTelegram(*telegram, bytes);
    return TelegramPtr(telegram.release());
}

// A telegram of any type with the bytes from d8 on and its length field set to
// `length` (which may be shorter than the bytes, or shorter than a header).
inline TelegramPtr RawTelegram(std::uint8_t type, std::initializer_list<int> bytes, int length)
{
    auto telegram = std::make_unique<COBNStyleTelegram>();
    int n = kTelegramHeaderLength;
    for (const int byte : bytes)
        telegram->SetByte(n++, static_cast<std::uint8_t>(byte));
    telegram->SetByte(7, type);
    telegram->SetLength(length);
    return TelegramPtr(telegram.release());
}

// Information data (unit command 9) setting the connection state byte of each
// of the six lines (section 2, index 10, two-byte index).
inline TelegramPtr LineStatesTelegram(std::initializer_list<int> states)
{
    std::vector<int> bytes{9, 2, 10, 0, static_cast<int>(states.size())};
    bytes.insert(bytes.end(), states.begin(), states.end());
    auto telegram = std::make_unique<CIfeTelegram>();
    FillIfeTelegram(*telegram, std::span<const int>(bytes));
    return TelegramPtr(telegram.release());
}

// Runs the event loop until the predicate holds or the time is up (a bound
// for a loaded machine: what the tests wait for normally comes at once).
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10000ms)
{
    return platform::PumpFor(limit, done);
}

// Runs the event loop for a while, so that posted commands arrive.
inline void PumpBriefly(std::chrono::milliseconds time = 50ms)
{
    platform::PumpFor(time, [] { return false; });
}

} // namespace unittest
