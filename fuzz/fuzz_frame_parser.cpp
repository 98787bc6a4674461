// deps: qx4_link
// Feeds arbitrary bytes from a unit to the receive framer, in chunks, turns every
// frame it hands out into a telegram with the receive factory (ring included)
// and reads those with the field codecs; the same bytes also go through the
// synchronous receive. Nothing may read or write outside a telegram.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "app/trace_level.h"
#include "link/comm_interface.h"
#include "link/frame_parser.h"
#include "link/telegram.h"
#include "link/telegram_receiver.h"
#include "platform/tick.h"

namespace {

// A link whose device is the fuzz input; nothing is written anywhere.
class InputLink : public CCommInterface {
public:
    InputLink(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) { SetOpen(true); }
    ~InputLink() override { SetOpen(false); }

    bool Open(std::string_view) override { return true; }
    bool Reopen() override { return true; }
    int Close() override { return 1; }
    int WriteBytes(const std::uint8_t*, int count) override { return count; }
    int ReadBytes(std::uint8_t* buffer, int maximum) override
    {
        const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(maximum), m_size - m_position);
        std::copy(m_data + m_position, m_data + m_position + count, buffer);
        m_position += count;
        if (count == 0)
            SetOpen(false); // the input is used up: the receive gives up at once
        return static_cast<int>(count);
    }
    int SuspendThreads(bool) override { return 0; }
    bool WaitForAnyByte(std::uint8_t&, int, int, const std::uint8_t*) override { return false; }
    bool ReadByteTimeout(std::uint8_t&, int) override { return false; }
    bool EditSettings(bool) override { return false; }

    bool AtEnd() const { return m_position >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

void ReadFields(CBasicTelegram& frame)
{
    const int end = frame.GetLength() + 4;
    for (int pos = 6; pos < end; ++pos) {
        int p = pos;
        std::string text;
        frame.TransferString16(p, text, false, false, false);
        p = pos;
        frame.ReadInt32(p, true);
        frame.GetSignedByte(pos);
    }
    const TelegramPtr clone = frame.Clone();
    if (clone->GetLength() != frame.GetLength())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // First byte: chunk size (low 5 bits + 1), trace level (bit 5), time step between
    // chunks (bits 6, 7), and from the low bits how many telegrams the owner holds.
    const std::size_t chunkSize = (data[0] & 0x1F) + 1;
    const std::size_t holdAtMost = 1 + (data[0] % 8) * 60;
    SetTelegramTraceLevel((data[0] & 0x20) ? 3 : 0);
    const std::uint32_t step = 400u * (data[0] >> 6);
    ++data;
    --size;

    std::uint32_t now = 1;
    platform::ScopedTickSource clock([&now] { return now; });

    InputLink link(data, size);
    TelegramReceiver receiver(true);
    // Telegrams the owner still holds; ring slots among them stay taken until dropped.
    std::deque<TelegramPtr> held;
    auto take = [&](TelegramPtr telegram) {
        if (!telegram)
            return;
        ReadFields(*telegram);
        held.push_back(std::move(telegram));
        if (held.size() > holdAtMost)
            held.pop_front();
    };

    FrameParseState state;
    for (std::size_t offset = 0; offset < size; offset += chunkSize) {
        const std::size_t count = std::min(chunkSize, size - offset);
        FeedFrameBytes(data + offset, count, receiver.GetReceiveTelegram(), state, &link,
                       [&](COBNStyleTelegram& frame) {
                           if (frame.GetLength() < 8 || frame.GetLength() + 2 > static_cast<int>(frame.GetCapacity()))
                               __builtin_trap(); // the framer hands out only frames that fit
                           ReadFields(frame);
                           take(receiver.CreateTelegram(frame, &link.Statistics()));
                       });
        now += step;
    }

    // The synchronous receive over the same bytes, hunting byte by byte.
    while (!link.AtEnd()) {
        TelegramPtr telegram;
        if (receiver.ReceiveFromInterface(link, telegram))
            take(std::move(telegram));
    }
    held.clear();
    SetTelegramTraceLevel(0);
    return 0;
}
