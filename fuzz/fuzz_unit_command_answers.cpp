// deps: qx4_unit
// The unit's date-and-time (command 17) and disconnect-statistics (command 34)
// answers from arbitrary bytes: d8 on are the input, the length field is the
// input's first byte (so it may be shorter or longer than the bytes). Whatever
// is read must lie within the length; a date that is returned must be valid;
// a statistics line has its fixed frame.
#include "link/telegram.h"
#include "unit/unit_command_telegrams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    CKplTelegram telegram;
    const std::size_t count = std::min<std::size_t>(size - 1, 200);
    for (std::size_t k = 0; k < count; ++k)
        telegram.SetByte(static_cast<int>(8 + k), data[1 + k]);
    telegram.SetByte(7, 0x6C);
    telegram.SetLength(data[0]);

    const int readable = telegram.GetReadableLength();
    if (const auto when = ReadUnitDateTimeTelegram(telegram, 2026)) {
        if (!when->IsValid() || readable < 15 || when->weekday < 1 || when->weekday > 7)
            std::abort();
    }
    if (const auto line = FormatDisconnectStatistics(telegram, 20)) {
        if (readable < 12 || line->rfind("\nLine ", 0) != 0 || line->back() != '\n')
            std::abort();
        if (telegram.GetByte(11) == 1 && readable < 60)
            std::abort();
    }
    return 0;
}
