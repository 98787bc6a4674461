// What telegrams do on a link: framing and writing, the synchronous receive,
// Execute with its optional wait for a response, and the local link commands.
#include <chrono>
#include <thread>

#include "app/trace_level.h"
#include "link/comm_interface.h"
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "platform/tick.h"
#include "util/crc16.h"
#include "util/tick_math.h"

namespace {

constexpr int kExecuteAttempts = 3;
constexpr std::uint8_t kResponseAccepted = 1;
constexpr std::uint8_t kResponseSendAgain = 2;
constexpr std::uint32_t kReceiveStepLimitMs = 2000;
// The longest frame the synchronous receive takes: L + 2 at most this.
constexpr int kReceiveLimit = 265;

// Reads exactly `count` bytes. Fails when the device reports an error, the link
// closes, or the time since `start` passes the limit (even on the call that
// completed the bytes).
bool ReadWithin(CCommInterface& link, std::uint8_t* destination, int count)
{
    const std::uint32_t start = platform::GetTickCount();
    int have = 0;
    while (have < count) {
        const int got = link.ReadBytes(destination + have, count - have);
        if (got < 0 || got > count - have)
            return false;
        have += got;
        if (TickDiff(start, platform::GetTickCount()) > kReceiveStepLimitMs)
            return false;
        if (got == 0 && !link.IsOpen())
            return false;
    }
    return true;
}

} // namespace

bool COBNStyleTelegram::CheckCrc(const std::uint8_t* frame, std::size_t count)
{
    if (frame == nullptr || count < 7)
        return false;
    const std::size_t length = frame[5] | (frame[6] << 8);
    if (length + 2 >= count)
        return false;
    const std::uint16_t stored = static_cast<std::uint16_t>(frame[length + 1] | (frame[length + 2] << 8));
    return Crc16X25(frame + 1, length) == stored;
}

bool COBNStyleTelegram::Transmit(CCommInterface& link)
{
    const int length = GetLength();
    if (length < kTelegramHeaderLength || length + kFrameCrcLength > static_cast<long long>(GetCapacity()))
        return false;
    GetBlock()[0] = GetStartByte();
    const std::uint16_t crc = Crc16X25(GetData(), static_cast<std::size_t>(length));
    GetData()[length] = static_cast<std::uint8_t>(crc & 0xFF);
    GetData()[length + 1] = static_cast<std::uint8_t>(crc >> 8);
    // A write error is not seen here: the link protocol repeats what is not acknowledged.
    link.WriteBytes(GetBlock(), length + 3);
    return true;
}

bool COBNStyleTelegram::Execute(CCommInterface& link, int& repeated)
{
    repeated = 0;
    for (int attempt = 1; attempt <= kExecuteAttempts; ++attempt) {
        if (!link.IsOpen())
            return false;
        link.ResponseEvent().Reset();
        link.SetLastResponseCode(0);
        if (!Transmit(link))
            return false; // cannot be framed: sending it again would not help
        if (!link.GetResponseWait()) {
            repeated = 0;
            return true;
        }
        if (!link.ResponseEvent().Wait(std::chrono::milliseconds(std::max(0, link.GetResponseTimeout())))) {
            repeated = 1;
            continue;
        }
        const std::uint8_t code = link.GetLastResponseCode();
        if (code == kResponseAccepted) {
            repeated = 0;
            return true;
        }
        if (code == kResponseSendAgain)
            repeated = 1;
    }
    return false;
}

bool COBNStyleTelegram::Receive(CCommInterface& link)
{
    std::uint8_t* const data = GetData();
    GetBlock()[0] = kFrameStartByte;
    if (GetCapacity() < static_cast<std::uint32_t>(kReceiveLimit))
        return false;
    if (!ReadWithin(link, data, 6))
        return false;
    const int length = data[4] + 256 * data[5];
    if (length + kFrameCrcLength > kReceiveLimit || length < kTelegramHeaderLength)
        return false;
    if (!ReadWithin(link, data + 6, length - 4))
        return false;
    const std::uint16_t stored = static_cast<std::uint16_t>(data[length] | (data[length + 1] << 8));
    if (Crc16X25(data, static_cast<std::size_t>(length)) != stored)
        return false;

    const int type = data[7];
    if (type != kTelegramTypeResponse && type != kTelegramTypeAcknowledge && type != kTelegramTypeReject)
        return true;
    if (length <= kTelegramHeaderLength)
        return false; // an answer without its parameter byte names nothing
    if (type == kTelegramTypeResponse) {
        link.SetLastResponseCode(data[8]);
        link.ResponseEvent().Set();
        return false;
    }
    link.TakeAcknowledge(data[8], type);
    return GetTelegramTraceLevel() > 0;
}

bool CCmdTelegram::Execute(CCommInterface& link, int&)
{
    // Parameters that the telegram does not carry are not read.
    const int command = GetLength() > kTelegramHeaderLength ? GetByte(8) : -1;
    switch (command) {
    case kLinkCommandBeep: {
        // The core makes no sound; the answer telegram tells the owner instead.
        link.SetLastResponseCode(0);
        auto answer = std::make_unique<CCmdTelegram>();
        FillCmdTelegram(*answer, {kLinkCommandBeepAnswer});
        link.Deliver(TelegramPtr(answer.release()));
        break;
    }
    case kLinkCommandSleep: {
        // Sleeps on the send thread, but gives up as soon as the link closes so
        // that closing never waits for the full time.
        const int seconds = GetLength() > kTelegramHeaderLength + 1 ? GetByte(9) : 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (link.IsOpen() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        break;
    }
    case kLinkCommandLoopBack:
        link.Deliver(Clone());
        break;
    case kLinkCommandHangUp:
        link.HangUp();
        break;
    default:
        break;
    }
    return true;
}
