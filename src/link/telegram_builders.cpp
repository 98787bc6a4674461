/*
 * Fills telegrams for sending but does not send them. The Fill functions and BuildPollTelegram end
 * in FillParameters, which writes type, parameters and L; the list overloads only pass their
 * values on as a span. The text commands of CKplTelegram share SetTextCommand instead. Both
 * helpers work out the room first, to leave space for the CRC.
 */
#include "link/telegram_builders.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "link/telegram.h"
#include "platform/cp1252.h"

namespace {

constexpr std::size_t kMaxParameters = 255; // the count is a byte

bool FillParameters(COBNStyleTelegram& telegram, std::uint8_t type, std::span<const int> parameters)
{
    telegram.SetByte(7, type);
    // Never more parameters than fit in front of the CRC.
    const int room = std::max(0, telegram.GetWritableLength() - kTelegramHeaderLength);
    // With 270 data bytes the room is 268 - 8 = 260, so the limit of 255 decides; with 100 it is
    // 90. Parameters beyond the count are dropped from the end, and the telegram is still filled.
    const std::size_t count = std::min({parameters.size(), kMaxParameters, static_cast<std::size_t>(room)});
    for (std::size_t i = 0; i < count; ++i)
        telegram.SetByte(kTelegramHeaderLength + static_cast<int>(i), static_cast<std::uint8_t>(parameters[i] & 0xFF));
    telegram.SetLength(kTelegramHeaderLength + static_cast<int>(count));
    return count == parameters.size();
}

// The span refers to the caller's temporary array, which lasts only for the call, so it must not
// be stored.
std::span<const int> AsSpan(std::initializer_list<int> parameters)
{
    return {parameters.begin(), parameters.size()};
}

} // namespace

bool FillIfeTelegram(COBNStyleTelegram& telegram, std::span<const int> parameters)
{
    return FillParameters(telegram, kTelegramTypeUnitData, parameters);
}

bool FillIfeTelegram(COBNStyleTelegram& telegram, std::initializer_list<int> parameters)
{
    return FillIfeTelegram(telegram, AsSpan(parameters));
}

bool FillFileTransferTelegram(COBNStyleTelegram& telegram, std::span<const int> parameters)
{
    return FillParameters(telegram, kTelegramTypeFileTransfer, parameters);
}

bool FillFileTransferTelegram(COBNStyleTelegram& telegram, std::initializer_list<int> parameters)
{
    return FillFileTransferTelegram(telegram, AsSpan(parameters));
}

bool FillCmdTelegramKeepHeader(COBNStyleTelegram& telegram, std::span<const int> parameters)
{
    return FillParameters(telegram, kTelegramTypeLinkCommand, parameters);
}

bool FillCmdTelegramKeepHeader(COBNStyleTelegram& telegram, std::initializer_list<int> parameters)
{
    return FillCmdTelegramKeepHeader(telegram, AsSpan(parameters));
}

bool FillCmdTelegram(COBNStyleTelegram& telegram, std::span<const int> parameters)
{
    // InitHeader is virtual: a command class presets its addresses here, while a CKplTelegram
    // keeps the header it has.
    telegram.InitHeader(0);
    return FillParameters(telegram, kTelegramTypeLinkCommand, parameters);
}

bool FillCmdTelegram(COBNStyleTelegram& telegram, std::initializer_list<int> parameters)
{
    return FillCmdTelegram(telegram, AsSpan(parameters));
}

void BuildPollTelegram(COBNStyleTelegram& poll)
{
    poll.InitHeader(0);
    FillParameters(poll, kTelegramTypePoll, {});
}

void CKplTelegram::SetStringCommand(std::string_view text)
{
    SetTextCommand(kTelegramTypeStringCommand, text);
}

void CKplTelegram::SetPasswordCommand(std::string_view text)
{
    SetTextCommand(kTelegramTypePassword, text);
}

void CKplTelegram::SetTextCommand(std::uint8_t type, std::string_view text)
{
    // Converting before cutting makes the limit count Windows-1252 bytes, one per character, so
    // the cut splits none.
    const std::string narrow = platform::Utf8ToCp1252(text);
    // 120 bytes, unless a smaller telegram leaves less room before the 0 and the CRC.
    const int room = std::max(0, GetWritableLength() - kTelegramHeaderLength - 1);
    const int count = static_cast<int>(std::min({narrow.size(), kMaxTextCommandBytes, static_cast<std::size_t>(room)}));
    SetByte(7, type);
    SetData(kTelegramHeaderLength, narrow.data(), count, false);
    SetByte(kTelegramHeaderLength + count, 0);
    // L includes the closing 0: the text AB fills d8 and d9, the 0 goes to d10, and L is 11.
    SetLength(kTelegramHeaderLength + count + 1);
}
