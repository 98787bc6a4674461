// deps: qx4_link
// Feeds arbitrary bytes from a unit through the framer into the telegram
// receiver's factory and ring, and writes the dump line of every telegram it
// makes; the input also goes, unframed, straight into a telegram of a small
// capacity whose L claims anything. Nothing may be read or written outside a
// telegram's data, and a telegram handed out must be one a frame can be.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

#include "link/frame_parser.h"
#include "link/link_statistics.h"
#include "link/telegram.h"
#include "link/telegram_dump.h"
#include "link/telegram_receiver.h"

namespace {

void CheckAndDump(const CBasicTelegram& telegram)
{
    const int length = telegram.GetLength();
    if (length < 8 || length > static_cast<int>(telegram.GetCapacity()))
        __builtin_trap();
    const std::string sent = FormatTelegramDumpLine(telegram, kTraceTransmitted, 1, 2);
    const std::string received = FormatTelegramDumpLine(telegram, kTraceReceived, 1, 2);
    if (sent.empty() || received.empty())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One receiver for the whole run, so the ring fills, overflows and resets
    // across inputs; the slots the "unit object" still holds are kept here.
    static TelegramReceiver receiver(true);
    static std::deque<TelegramPtr> held;
    static LinkStatistics statistics;
    if (size < 1)
        return 0;
    // First byte: how many telegrams stay held (0 .. 510) once this input is done.
    const std::size_t keep = static_cast<std::size_t>(data[0]) * 2;
    ++data;
    --size;

    FrameParseState state;
    FeedFrameBytes(data, size, receiver.GetReceiveTelegram(), state, nullptr, [](COBNStyleTelegram& frame) {
        if (TelegramPtr telegram = receiver.CreateTelegram(frame, &statistics)) {
            CheckAndDump(*telegram);
            held.push_back(std::move(telegram));
        }
    });

    // Unframed: the bytes as d0.. of a telegram that holds only part of them.
    COBNStyleTelegram raw(static_cast<std::uint32_t>(std::min<std::size_t>(size, 40)));
    std::memcpy(raw.GetData(), data, std::min<std::size_t>(size, raw.GetCapacity()));
    FormatTelegramDumpLine(raw, kTraceTransmitted, 0, 0);
    FormatTelegramDumpLine(raw, kTraceReceived, 0, 0);
    if (TelegramPtr telegram = receiver.CreateTelegram(raw, &statistics))
        CheckAndDump(*telegram);

    while (held.size() > keep)
        held.pop_front();
    if (receiver.CountFreeSlots() +
            static_cast<int>(
                std::count_if(held.begin(), held.end(), [](const TelegramPtr& t) { return t->IsPooled(); })) !=
        TelegramReceiver::kRingSlots)
        __builtin_trap(); // every slot is either free or held by exactly one pointer
    return 0;
}
