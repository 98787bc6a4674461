// deps: qx4_unit
// The unit's answers to call-handling and station commands from arbitrary
// bytes: d8 on are the input after its first two bytes, which give the length
// field (so it may be shorter or longer than the bytes). Whatever a reader
// returns must lie within the length; a station message read back must write
// out again and read the same; decoded levels are signed bytes.
#include "link/telegram.h"
#include "unit/audio_level_telegram.h"
#include "unit/call_command_telegrams.h"
#include "unit/station_message.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    CKplTelegram telegram(1024);
    const std::size_t count = std::min<std::size_t>(size - 2, 1000);
    for (std::size_t k = 0; k < count; ++k)
        telegram.SetByte(static_cast<int>(8 + k), data[2 + k]);
    telegram.SetByte(7, 0x6C);
    telegram.SetLength(data[0] | (data[1] << 8));
    const int readable = telegram.GetReadableLength();

    if (ReadConfigLockAnswer(telegram) && readable < 10)
        std::abort();
    if (ReadDynamicPreTalkAnswer(telegram) && readable < 11)
        std::abort();
    if (ReadLineKeyTelegram(telegram) && readable < 11)
        std::abort();

    if (const auto message = ReadStationMessage(telegram)) {
        if (StationMessageSize(*message) > static_cast<std::size_t>(readable - 8))
            std::abort();
        CKplTelegram copy(2048);
        if (!FillStationMessageTelegram(copy, *message))
            std::abort();
        const auto again = ReadStationMessage(copy);
        // Texts pass through UTF-8 and back; characters the code page lacks may differ.
        if (!again || again->data != message->data || again->subCommand != message->subCommand ||
            again->value1 != message->value1 || again->value2 != message->value2)
            std::abort();
    }

    if (const auto levels = ReadAudioLevelTelegram(telegram)) {
        if (readable < AudioLevelTelegramLength(levels->subType))
            std::abort();
        for (std::size_t k = 0; k < kLevelEntryCount; ++k) {
            if (levels->present[k] && (levels->setA[k] < -128 || levels->setA[k] > 127))
                std::abort();
        }
        LevelSet a{}, b{};
        ApplyAudioLevels(*levels, a, b);
        if (ApplyAudioLevels(*levels, a, b))
            std::abort();
    }
    return 0;
}
