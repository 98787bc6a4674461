// deps: qx4_unitsim
// Arbitrary file-transfer messages from a PC into the simulated unit's file server,
// over a store that holds the synchronisation files, with the unit's clock moving
// between them. Whatever comes in, every answer is one of the unit's messages with
// at most one part of data, and the names the unit takes for its generated RAM-drive
// files map back to the name that was asked for.
//
// Input: two bytes of UDP port, then messages, each one length byte and its bytes.
#include "unitsim/sync_file_names.h"
#include "unitsim/unit_file_server.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void CheckNames(const std::string& name, std::uint16_t port)
{
    const auto plain = unitsim::PlainFileNameOf(name, port);
    if (!plain)
        return;
    if (*plain != unitsim::kListingFile && *plain != unitsim::kInfoBaseFile && *plain != unitsim::kConfigBaseFile)
        std::abort();
    if (port != 0 && port != unitsim::kPlainNamesPort && unitsim::PortFileName(*plain, port) != name)
        std::abort();
}

void CheckAnswer(const unitsim::FileMessage& answer)
{
    if (answer.size() < 2 || answer[0] < unitsim::ftp::kOpenResponse || answer[0] > unitsim::ftp::kAbort)
        std::abort();
    if (answer.size() > 3 + unitsim::ftp::kMaxPart && answer[0] != unitsim::ftp::kOpenResponse)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto port = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
    auto store = std::make_shared<unitsim::UnitFileStore>();
    store->SetUdpPort(port);
    store->Put(unitsim::kInfoBaseFile, unitsim::FileBytes(1200, 3));
    store->Put(unitsim::kConfigBaseFile, unitsim::FileBytes{2, 4, 50});
    store->Put(unitsim::kMainBoardFile, unitsim::FileBytes{5, 1, 50});
    unitsim::FileTransferResponder unit(store);
    unit.RecordChanges(true);

    auto now = unitsim::FileTransferResponder::Clock::time_point{};
    std::size_t at = 2;
    while (at < size) {
        const std::size_t length = data[at++];
        const std::size_t take = length < size - at ? length : size - at;
        const std::uint8_t* message = data + at;
        at += take;
        CheckNames(std::string(reinterpret_cast<const char*>(message), take), port);
        for (const auto& answer : unit.Handle(message, take, now))
            CheckAnswer(answer);
        now += std::chrono::milliseconds(length * 20);
        for (const auto& answer : unit.Tick(now))
            CheckAnswer(answer);
        for (const auto& change : unit.TakeChanges()) {
            if (change.kind != unitsim::kFileWritten && change.kind != unitsim::kFileDeleted)
                std::abort();
        }
    }
    return 0;
}
