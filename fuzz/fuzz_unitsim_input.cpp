// deps: qx4_unitsim
// Arbitrary bytes from a PC into the simulated unit's link core, as a stream cut
// into chunks and as datagrams. Whatever comes in, the unit answers only with
// whole, sound acknowledge or reject frames, at most one per frame start (two
// while acknowledges are duplicated), and never takes a telegram out of sequence.
#include "link/telegram.h"
#include "unitsim/counter_board.h"
#include "unitsim/link_script.h"
#include "unitsim/unit_link_core.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void CheckAnswer(std::span<const std::uint8_t> bytes)
{
    const bool sound = bytes.size() == 12 && bytes[0] == kFrameStartByte && bytes[5] == 9 && bytes[6] == 0 &&
                       (bytes[8] == kTelegramTypeAcknowledge || bytes[8] == kTelegramTypeReject) &&
                       COBNStyleTelegram::CheckCrc(bytes.data(), bytes.size());
    if (!sound)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t mode = data[0];
    const std::size_t chunk = static_cast<std::size_t>(data[1] % 32) + 1;
    std::span<const std::uint8_t> input(data + 2, size - 2);

    unitsim::LinkScript script;
    if ((mode & 0x04) != 0)
        script.DuplicateAcknowledges(unitsim::LinkScript::kForever);
    if ((mode & 0x08) != 0)
        script.RejectData(1);
    unitsim::CounterBoard counters;
    std::size_t answers = 0;
    std::uint8_t expected = 0; // a new unit expects sequence 0
    unitsim::UnitLinkCore core(
        script, counters,
        [&](std::span<const std::uint8_t> bytes) {
            CheckAnswer(bytes);
            ++answers;
        },
        [&](const COBNStyleTelegram& telegram) {
            // Numbered telegrams are taken one after the other.
            if (telegram.GetType() == kTelegramTypePassword)
                return;
            if (telegram.GetSequence() != expected)
                std::abort();
            expected = static_cast<std::uint8_t>(telegram.GetSequence() + 1);
        });

    const bool datagrams = (mode & 0x01) != 0;
    for (std::size_t at = 0; at < input.size(); at += chunk) {
        const auto piece = input.subspan(at, std::min(chunk, input.size() - at));
        if (datagrams)
            core.FeedDatagram(piece);
        else
            core.FeedStream(piece);
    }

    std::size_t starts = 0;
    for (std::uint8_t byte : input)
        starts += byte == kFrameStartByte ? 1 : 0;
    // Each frame start ends in one answer at most (taken, damaged, cut short or stale).
    if (answers > starts * ((mode & 0x04) != 0 ? 2 : 1))
        std::abort();
    return 0;
}
