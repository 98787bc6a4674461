#pragma once
// Test tools for the synchronisation: a product unit on an in-memory link whose
// file transfers a simulated unit's file responder answers in the test's own
// thread, so every run exchanges the same telegrams in the same order. The
// unit's files come from the simulated unit's synchronisation files.
#include "unit_test_support.h"

#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "unit/file_transfer.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace unittest {

using FileBytes = std::vector<std::uint8_t>;

// A product unit that keeps how each transfer ended and the connection states
// it passed through.
class SyncRecordingUnit : public StateTrailUnit<ScriptedUnit> {
public:
    using StateTrailUnit::StateTrailUnit;
    std::vector<std::pair<std::string, int>> ended; // name, result
    std::vector<std::string> completed;             // names, in the order they completed
    void OnFileTransferComplete(int id, const CFileTransfer& transfer) override
    {
        completed.push_back(transfer.GetName());
        StateTrailUnit::OnFileTransferComplete(id, transfer);
    }
    void OnFileTransferEnded(int id, const CFileTransfer& transfer, int result) override
    {
        ended.emplace_back(transfer.GetName(), result);
        StateTrailUnit::OnFileTransferEnded(id, transfer, result);
    }
};

// A type-0xF0 telegram from the unit carrying `message` from d8 on.
inline TelegramPtr FileTransferTelegram(const FileBytes& message)
{
    auto telegram = std::make_unique<CKplTelegram>(kFileTransferTelegramCapacity);
    FillFileTransferTelegram(*telegram, {});
    telegram->SetData(8, message.data(), static_cast<int>(message.size()), true);
    return TelegramPtr(telegram.release());
}

// "mode name" of an FTP_OPEN message (d8..), empty for any other message.
inline std::string DescribeOpen(const FileBytes& message)
{
    if (message.size() < 3 || message[0] != 1)
        return {};
    std::string name;
    for (std::size_t n = 2; n < message.size() && message[n] != 0; ++n)
        name.push_back(static_cast<char>(message[n]));
    return std::to_string(message[1]) + " " + name;
}

// The unit window's state timer as the unit asks for it: each request kept.
class StateTimerRequests : public UnitObserver {
public:
    void OnStateTimerRequest(std::uint32_t id, std::uint32_t milliseconds) override
    {
        requests.emplace_back(id, milliseconds);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> requests; // id, ms
};

class ControlledSync {
public:
    ControlledSync()
    {
        unit.CreateDataModel();
        unit.SetMessageHistory(std::make_unique<KeptMessages>(messages));
        unit.AddObserver(stateTimer);
        tile.unit = &unit;
        unit.SetNotifyTarget(tile.Handle(), CKplBase::kReceivedCommand, CKplBase::kChangedCommand);
        unit.Connect(4, tile.Handle(), "1\\");
    }
    ~ControlledSync() { tile.unit = nullptr; }

    // The unit's files, generated from `settings`.
    void MakeFiles(unitsim::UnitSyncSettings settings = {})
    {
        settings.notices = false;
        sync.emplace(server, std::move(settings));
    }
    // Overwrites one file of the unit.
    void PutFile(const std::string& name, FileBytes content) { store->Put(name, std::move(content)); }

    void Receive(TelegramPtr telegram)
    {
        unit.Link()->Deliver(std::move(telegram));
        Drain();
    }
    void Drain()
    {
        PumpUntil([&] { return unit.Link() == nullptr || unit.Link()->GetReceivedCount() == 0; });
    }
    // A resynchronisation reads the unit once its settle time is over.
    void AfterSettleTime()
    {
        PumpUntil([&] { return !unit.IsSettlingForSync(); });
    }

    // What the unit sent since the last call; file messages are answered by
    // the simulated unit when `answer` is set, and their opens recorded.
    std::vector<FileBytes> TakeSent(bool answer, std::vector<TelegramPtr>* answers)
    {
        std::vector<FileBytes> sent;
        TelegramPtr telegram;
        while (unit.Link() != nullptr && unit.Link()->PopSendTelegram(telegram)) {
            const int length = telegram->GetReadableLength();
            FileBytes message(telegram->GetData() + 8, telegram->GetData() + std::max(length, 8));
            if (telegram->GetType() == kTelegramTypeFileTransfer) {
                if (const std::string open = DescribeOpen(message); !open.empty())
                    opens.push_back(open);
                if (answer && answers != nullptr) {
                    for (const FileBytes& reply :
                         responder.Handle(message.data(), message.size(), unitsim::FileTransferResponder::Clock::now()))
                        answers->push_back(FileTransferTelegram(reply));
                }
            }
            sent.push_back(std::move(message));
        }
        return sent;
    }

    // Answers the unit's file messages until it sends nothing more.
    void Exchange(int rounds = 2000)
    {
        for (int round = 0; round < rounds; ++round) {
            std::vector<TelegramPtr> answers;
            TakeSent(true, &answers);
            if (answers.empty())
                return;
            for (TelegramPtr& answer : answers)
                unit.Link()->Deliver(std::move(answer));
            Drain();
        }
        exchangeRanOut = true;
    }
    // What the unit sent (opens recorded) and left unanswered.
    void Ignore() { TakeSent(false, nullptr); }

    // Link-up; the reads are answered to the end.
    void LinkUp(bool answer = true)
    {
        Receive(Notice({1}));
        AfterSettleTime();
        if (answer)
            Exchange();
    }

    std::shared_ptr<unitsim::UnitFileStore> store = std::make_shared<unitsim::UnitFileStore>();
    // Never started: it only hosts the file server that the sync files are written through.
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.udp = false, .tcp = false}};
    unitsim::UnitFileServer server{sim, store};
    std::optional<unitsim::UnitSyncFiles> sync;
    unitsim::FileTransferResponder responder{store};

    TileWindow tile;
    std::vector<UnitMessage> messages;
    // Declared before the unit: an observer outlives the unit it follows.
    StateTimerRequests stateTimer;
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& timerArms = stateTimer.requests; // id, ms
    SyncRecordingUnit unit;
    std::vector<std::string> opens; // "mode name" of every FTP_OPEN
    bool exchangeRanOut = false;
};

} // namespace unittest
