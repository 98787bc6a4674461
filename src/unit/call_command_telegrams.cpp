// Call-handling and station command telegrams and the readers of their answers.
#include "unit/call_command_telegrams.h"

#include "link/telegram_builders.h"
#include "platform/cp1252.h"

namespace {

// The command byte is d8, so the first byte of an answer's content is d9.
constexpr int kFirstArgument = 9;

// Appends the narrow text and its zero at `at`; false when it does not fit.
bool AppendNumber(COBNStyleTelegram& telegram, int at, std::string_view number)
{
    const std::string narrow = NarrowDialNumber(number);
    const int count = static_cast<int>(narrow.size());
    // The zero needs a byte too. On false the callers have already filled in the command and its
    // arguments, so the telegram is incomplete and must not be sent.
    if (at + count + 1 > telegram.GetWritableLength())
        return false;
    telegram.SetData(at, narrow.data(), count, false);
    telegram.SetByte(at + count, 0);
    // The length counts the zero: "123" at d12 fills d12..d14, the zero goes to d15 and the length
    // is 16.
    telegram.SetLength(at + count + 1);
    return true;
}

} // namespace

std::string NarrowDialNumber(std::string_view number)
{
    // Converting comes before cutting, so the limit counts narrow characters of one byte each and
    // the cut cannot split a UTF-8 sequence.
    std::string narrow = platform::Utf8ToCp1252(number);
    if (narrow.size() > kMaxDialNumberLength)
        narrow.resize(kMaxDialNumberLength);
    return narrow;
}

void FillSaveHoldSignalTelegram(COBNStyleTelegram& telegram)
{
    FillIfeTelegram(telegram, {kUnitCommandSaveHoldSignal});
}

void FillReloadHoldSignalTelegram(COBNStyleTelegram& telegram)
{
    FillIfeTelegram(telegram, {kUnitCommandReloadHoldSignal});
}

void FillConfigLockTelegram(COBNStyleTelegram& telegram, int station)
{
    FillIfeTelegram(telegram, {kUnitCommandConfigLock, station});
}

void FillConfigUnlockTelegram(COBNStyleTelegram& telegram, int station)
{
    FillIfeTelegram(telegram, {kUnitCommandConfigUnlock, station});
}

void FillDynamicPreTalkRequestTelegram(COBNStyleTelegram& telegram, int station)
{
    FillIfeTelegram(telegram, {kUnitCommandDynamicPreTalk, station});
}

void FillDynamicPreTalkReleaseTelegram(COBNStyleTelegram& telegram, int station)
{
    FillIfeTelegram(telegram, {kUnitCommandDynamicPreTalkRelease, station});
}

// The command and its three arguments take d8..d11, which puts the number at d12. Filling comes
// first because appending the number sets the final length.
bool FillLineDialTelegram(COBNStyleTelegram& telegram, int code, int line, int target, std::string_view number)
{
    FillIfeTelegram(telegram, {kUnitCommandLineDial, code, line, target});
    return AppendNumber(telegram, 12, number);
}

bool FillDtmfTelegram(COBNStyleTelegram& telegram, int line, std::string_view digits)
{
    const std::string narrow = platform::Utf8ToCp1252(digits);
    const int count = static_cast<int>(narrow.size());
    // Digits are not cut as dial numbers are: a text that does not fit is refused whole. The check
    // comes before the fill, so on false the telegram is as the caller passed it.
    if (count == 0 || 10 + count > telegram.GetWritableLength())
        return false;
    FillIfeTelegram(telegram, {kUnitCommandDtmf, line});
    telegram.SetData(10, narrow.data(), count, false);
    // No zero marks the end, so the length alone tells how many digits there are: five digits give
    // 15.
    telegram.SetLength(10 + count);
    return true;
}

bool FillDialTelegram(COBNStyleTelegram& telegram, int line, int target, int station, int kind, std::string_view number)
{
    // Kind 0 has a command of its own that carries no kind byte. Kinds 1 and 2 send the kind at
    // d12, which moves the number to d13. Another kind returns false with the telegram untouched.
    if (kind == 0) {
        FillIfeTelegram(telegram, {kUnitCommandDial, line, target, station});
        return AppendNumber(telegram, 12, number);
    }
    if (kind == 1 || kind == 2) {
        FillIfeTelegram(telegram, {kUnitCommandDialKind, line, target, station, kind});
        return AppendNumber(telegram, 13, number);
    }
    return false;
}

void FillDropLineTelegram(COBNStyleTelegram& telegram, int line)
{
    FillIfeTelegram(telegram, {kUnitCommandDropLine, line});
}

// An empty number is still valid and sends just the zero at d10, for a length of 11.
bool FillLineNumberTelegram(COBNStyleTelegram& telegram, int line, std::string_view number)
{
    FillIfeTelegram(telegram, {kUnitCommandLineNumber, line});
    return AppendNumber(telegram, 10, number);
}

void FillAcceptCallTelegram(COBNStyleTelegram& telegram, int line, int target, int station)
{
    FillIfeTelegram(telegram, {kUnitCommandAcceptCall, line, target, station});
}

void FillAudioTargetTelegram(COBNStyleTelegram& telegram, int line, int target, int station, int flag)
{
    FillIfeTelegram(telegram, {kUnitCommandAudioTarget, line, target, station, flag});
}

std::optional<int> ReadConfigLockAnswer(const CBasicTelegram& telegram)
{
    // An index can be read only when the length is greater than it, so d9 needs at least 10 bytes.
    if (telegram.GetReadableLength() <= kFirstArgument)
        return std::nullopt;
    return telegram.GetByte(kFirstArgument);
}

std::optional<DynamicPreTalkAnswer> ReadDynamicPreTalkAnswer(const CBasicTelegram& telegram)
{
    // Both bytes must be present, at least 11 in all; an answer with the station alone is refused.
    // The index is passed on as it came, so the caller has to check for kDynamicPreTalkReleased.
    if (telegram.GetReadableLength() <= kFirstArgument + 1)
        return std::nullopt;
    return DynamicPreTalkAnswer{telegram.GetByte(kFirstArgument), telegram.GetByte(kFirstArgument + 1)};
}

std::optional<LineKeyAnswer> ReadLineKeyTelegram(const CBasicTelegram& telegram)
{
    // Line and character are returned unchecked, so the caller must test the line's range before
    // using it as an index.
    if (telegram.GetReadableLength() <= kFirstArgument + 1)
        return std::nullopt;
    return LineKeyAnswer{telegram.GetByte(kFirstArgument), telegram.GetByte(kFirstArgument + 1)};
}
