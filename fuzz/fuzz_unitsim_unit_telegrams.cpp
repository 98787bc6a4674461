// deps: qx4_unitsim qx4_link
// Arbitrary unit commands (type 0x6C) and file-transfer messages (type 0xF0)
// from a PC, handed in sequence to a simulated unit's six lines and to its file
// server holding the synchronisation files: what handles a telegram past the
// link layer. Each input meets fresh lines and files and a clock of its own, and
// nothing goes over a socket or through a thread, so a failing input fails
// again on its own. Whatever comes in, every handler returns, and every answer
// it gives (and every change notice) is a telegram the unit can send: not
// empty, within a receive buffer of the PC, and a file-transfer answer is one
// of the messages a unit sends.
//
// Input: messages, each a byte and a length byte, then that many parameter
// bytes. In the first byte bit 0 picks the type (1: 0xF0); bit 1 lets the
// resend time pass before the message, bit 2 the time after which the unit
// drops a forgotten transfer (both run the file server's resend clock).
#include "link/memory_transport.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Responder = unitsim::FileTransferResponder;

constexpr std::size_t kMaxParameters = 250;
constexpr std::size_t kMaxMessages = 64;

// The files the unit holds when a PC comes: generated once, copied into each
// input's fresh store.
struct StoreImage {
    std::vector<std::pair<std::string, unitsim::UnitFileEntry>> files;
    std::vector<char> drives;
    std::uint8_t softwareType = 0;
};

const StoreImage& SyncedStore()
{
    static const StoreImage image = [] {
        // The unit is never started: what the sync files announce goes nowhere.
        unitsim::SimulatedUnit unit;
        unitsim::UnitFileServer server(unit);
        unitsim::UnitSyncFiles sync(server);
        StoreImage out;
        for (const std::string& name : server.Store().Names())
            out.files.emplace_back(name, *server.Store().GetEntry(name));
        out.drives = server.Store().Drives();
        out.softwareType = static_cast<std::uint8_t>(sync.Settings().softwareType);
        return out;
    }();
    return image;
}

std::shared_ptr<unitsim::UnitFileStore> FreshStore()
{
    const StoreImage& image = SyncedStore();
    auto store = std::make_shared<unitsim::UnitFileStore>();
    for (const char drive : store->Drives()) {
        if (std::find(image.drives.begin(), image.drives.end(), drive) == image.drives.end())
            store->RemoveDrive(drive);
    }
    store->SetSoftwareType(image.softwareType);
    for (const auto& [name, entry] : image.files)
        store->PutEntry(name, entry);
    return store;
}

// What SimulatedUnit::SendTelegram frames and sends; it refuses the rest, so an
// answer it refuses is one the PC never gets.
void CheckSendable(std::uint8_t type, const Bytes& parameters)
{
    if (parameters.empty() ||
        parameters.size() + kTelegramHeaderLength + kFrameCrcLength > kFileTransferTelegramCapacity)
        std::abort();
    const Bytes frame = MakeUnitFrame(type, parameters);
    if (!COBNStyleTelegram::CheckCrc(frame.data(), frame.size()))
        std::abort();
}

void CheckFileAnswers(const std::vector<unitsim::FileMessage>& answers)
{
    for (const unitsim::FileMessage& answer : answers) {
        CheckSendable(kTelegramTypeFileTransfer, answer);
        switch (answer[0]) {
        case unitsim::ftp::kOpenResponse:
        case unitsim::ftp::kData:
        case unitsim::ftp::kAccept:
        case unitsim::ftp::kReject:
        case unitsim::ftp::kFinish:
        case unitsim::ftp::kFinishResponse:
        case unitsim::ftp::kClose:
        case unitsim::ftp::kAbort:
            break;
        default:
            std::abort(); // a message only a PC sends
        }
    }
}

void CheckChangeNotices(Responder& responder)
{
    for (const unitsim::FileChange& change : responder.TakeChanges())
        CheckSendable(kTelegramTypeUnitData, unitsim::FileChangeNotice(change));
}

// The parameters d8.. as the unit's handlers take them from the received telegram.
Bytes Parameters(const COBNStyleTelegram& telegram, int length)
{
    if (length <= kTelegramHeaderLength)
        return {};
    return Bytes(telegram.GetData() + kTelegramHeaderLength, telegram.GetData() + length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A unit that is never started: the lines answer into the void, and the
    // answers are checked as HandleFromPc returns them.
    unitsim::SimulatedUnit unit;
    unitsim::LineModel lines(unit);
    Responder responder(FreshStore());
    responder.RecordChanges(true);
    auto now = Responder::Clock::time_point{} + std::chrono::hours(1);

    std::size_t messages = 0;
    for (std::size_t at = 0; at + 2 <= size && messages < kMaxMessages;) {
        const std::uint8_t kind = data[at];
        const std::size_t length = std::min<std::size_t>({data[at + 1], size - at - 2, kMaxParameters});
        const std::vector<int> parameters(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        if (parameters.empty())
            continue;
        ++messages;

        now += std::chrono::milliseconds(1);
        if ((kind & 2) != 0) {
            now += Responder::kResendTime;
            CheckFileAnswers(responder.Tick(now));
        }
        if ((kind & 4) != 0) {
            now += Responder::kIdleTime;
            CheckFileAnswers(responder.Tick(now));
        }

        COBNStyleTelegram telegram;
        if ((kind & 1) != 0) {
            if (!FillFileTransferTelegram(telegram, parameters))
                continue;
            const Bytes message = Parameters(telegram, telegram.GetLength());
            if (message.empty())
                continue;
            CheckFileAnswers(responder.Handle(message.data(), message.size(), now));
            CheckChangeNotices(responder);
        } else {
            if (!FillIfeTelegram(telegram, parameters))
                continue;
            for (const Bytes& answer : lines.HandleFromPc(Parameters(telegram, telegram.GetReadableLength())))
                CheckSendable(kTelegramTypeUnitData, answer);
        }
    }
    CheckFileAnswers(responder.Tick(now + Responder::kResendTime));

    // What the lines keep stays bounded, however many commands came.
    const unitsim::LineModelFootprint footprint = lines.Footprint();
    if (footprint.commands > unitsim::kCommandHistoryLimit || footprint.longestDtmf > unitsim::kDtmfDigitLimit)
        std::abort();
    return 0;
}
