/*
 * Supplies the logic of the SIP account table and the unit-wide SIP fields. The column number is
 * the common key: it selects the text register, the cell limit, the flag word and the next cell
 * for the editor. Cell functions check the line before they index a register and answer with an
 * empty text or false, or do nothing, when it is out of range. The remaining functions convert
 * single values and keep no state, so the caller reads and writes those registers itself.
 */
#include "ui/config/sip_page_values.h"

#include "controls/lists/list_notify.h"
#include "platform/format.h"
#include "registers/qx4_config_base.h"
#include "util/scan_int.h"

#include <algorithm>
#include <type_traits>

namespace {

constexpr int kLastRow = kSipLines - 1;

// The width must stay below 32, because shifting 1u by 32 bits is undefined.
std::uint32_t Field(std::uint32_t word, unsigned shift, unsigned width)
{
    return (word >> shift) & ((1u << width) - 1u);
}

// The mask keeps a value inside its own field, so it cannot spill into the neighbours. Put(30, 7,
// 13) gives 30 * 128 = 3840.
std::uint32_t Put(int value, unsigned shift, unsigned width)
{
    return (static_cast<std::uint32_t>(value) & ((1u << width) - 1u)) << shift;
}

// One switch serves both SipTextRegister overloads: for a const copy the list type becomes const
// as well, so reading and writing cannot drift apart in their mapping. Columns without a text
// register (line, TCP, STUN, audio port) give null, which callers must check.
template <class Copy>
auto* TextRegisterOf(Copy& copy, int column)
{
    using List =
        std::conditional_t<std::is_const_v<Copy>, const TBasicMultiString<wchar_t>, TBasicMultiString<wchar_t>>;
    List* list = nullptr;
    switch (column) {
    case kSipServerColumn:
        list = &copy.sipMainServers.GetValue();
        break;
    case kSipBackupServerColumn:
        list = &copy.sipBackupServers.GetValue();
        break;
    case kSipUserColumn:
        list = &copy.sipUsers.GetValue();
        break;
    case kSipAuthenticationColumn:
        list = &copy.sipAuthNames.GetValue();
        break;
    case kSipPasswordColumn:
        list = &copy.sipList97.GetValue();
        break;
    case kSipDisplayNameColumn:
        list = &copy.sipDisplayNames.GetValue();
        break;
    default:
        break;
    }
    return list;
}

} // namespace

TBasicMultiString<wchar_t>* SipTextRegister(CQx4ConfigBase& copy, int column)
{
    return TextRegisterOf(copy, column);
}

const TBasicMultiString<wchar_t>* SipTextRegister(const CQx4ConfigBase& copy, int column)
{
    return TextRegisterOf(copy, column);
}

int SipCellLimit(int column)
{
    switch (column) {
    case kSipServerColumn:
    case kSipBackupServerColumn:
        return 127;
    case kSipUserColumn:
    case kSipAuthenticationColumn:
    case kSipDisplayNameColumn:
        return 40;
    case kSipPasswordColumn:
        return 20;
    case kSipAudioPortColumn:
        return kAudioPortDigits;
    default:
        return 0;
    }
}

std::string SipCellText(const CQx4ConfigBase& copy, int line, int column)
{
    // This has to come before the port branch, which uses the line as an index into streamPorts.
    if (line < 0 || line >= kSipLines)
        return {};
    if (column == kSipAudioPortColumn) {
        const std::uint32_t port = copy.streamPorts[static_cast<std::size_t>(line)].GetValue();
        return port == kRefusedAudioPort ? std::string(kRefusedAudioPortCell) : std::to_string(port);
    }
    const TBasicMultiString<wchar_t>* list = SipTextRegister(copy, column);
    if (list == nullptr)
        return {};
    // The mask has a fixed length, so it shows neither the password nor how long it is.
    if (column == kSipPasswordColumn)
        return list->GetPart(line).empty() ? std::string() : std::string("***");
    return list->GetPart(line);
}

bool IsSipLineFlagOn(const CQx4ConfigBase& copy, int line, int column)
{
    if (line < 0 || line >= kSipLines)
        return false;
    const auto bit = static_cast<unsigned>(line);
    // Bit n belongs to line n in both registers, but the TCP flags sit in byte 0 of an array while
    // the STUN flags are one word.
    if (column == kSipTcpColumn)
        return ((copy.lineFlags.GetValue()[0] >> bit) & 1u) != 0;
    if (column == kSipStunColumn)
        return ((copy.stunFlags.GetValue() >> bit) & 1u) != 0;
    return false;
}

void ToggleSipLineFlag(CQx4ConfigBase& copy, int line, int column)
{
    if (line < 0 || line >= kSipLines)
        return;
    const auto bit = static_cast<unsigned>(line);
    if (column == kSipTcpColumn)
        copy.lineFlags.GetValue()[0] = static_cast<std::uint8_t>(copy.lineFlags.GetValue()[0] ^ (1u << bit));
    else if (column == kSipStunColumn)
        copy.stunFlags.GetValue() ^= 1u << bit;
}

// The share c cancels out of the sum, so the ten widths add up to listWidth - 12, or one less when
// the halving drops a remainder. A list of 950 gives c = 50, d = 96, server = 111 and a total of
// 938. Changing one constant therefore needs a matching change elsewhere to keep the total.
std::array<int, kSipColumnCount> SipColumnWidths(int listWidth)
{
    const int c = listWidth / 19;
    const int d = 2 * c - 4;
    const int server = (listWidth - 15 * c + 30) / 2 - 4;
    return {c + 3, server, server, d - 20, d - 20, d, d + 18, d, d - 5, d + 18};
}

// Values come out as stored, without clamping, so a number outside the ranges of EncodeSipSettings
// can appear here.
SipSettings DecodeSipSettings(std::uint32_t word)
{
    SipSettings settings;
    settings.keepAliveSeconds = static_cast<int>(Field(word, 0, 7));
    settings.lineDelayMs = static_cast<int>(Field(word, 7, 13));
    settings.lawSignallingOnG722 = Field(word, 20, 1) != 0;
    settings.registrationSeconds = static_cast<int>(Field(word, 21, 10));
    settings.firstCodecDefault = Field(word, 31, 1) != 0;
    return settings;
}

// The five fields take 7 + 13 + 1 + 10 + 1 = 32 bits, so the word is built anew and nothing of the
// old one has to be merged in. The upper limits 60, 4000 and 500 fit their fields, so the masks in
// Put never cut a clamped number.
std::uint32_t EncodeSipSettings(const SipSettings& settings)
{
    return Put(std::clamp(settings.keepAliveSeconds, 5, 60), 0, 7) |
           Put(std::clamp(settings.lineDelayMs, 0, 4000), 7, 13) | Put(settings.lawSignallingOnG722 ? 1 : 0, 20, 1) |
           Put(std::clamp(settings.registrationSeconds, 60, 500), 21, 10) |
           Put(settings.firstCodecDefault ? 1 : 0, 31, 1);
}

int ReadSipNumber(std::string_view text)
{
    int value = 0;
    return ScanInt(text, value) == ScanIntResult::Converted ? value : 0;
}

int PayloadTimeOf(std::uint32_t stored)
{
    // The cap at 30 comes before the conversion to int, so a huge stored value cannot turn
    // negative. The division then rounds down: 25 gives 20, while 7 gives 0, which the clamp
    // raises to 10.
    const int rounded = static_cast<int>(std::min<std::uint32_t>(stored, 30) / 10 * 10);
    return std::clamp(rounded, 10, 30);
}

std::uint32_t WithTosBytes(std::uint32_t stored, int sipTos, int voiceTos)
{
    // Clamping before the merge keeps 300 from running into the neighbouring byte. The defaults
    // 104 and 184 give 0xB868 in the low half.
    return (stored & 0xFFFF0000u) | static_cast<std::uint32_t>(std::clamp(sipTos, 0, 255)) |
           (static_cast<std::uint32_t>(std::clamp(voiceTos, 0, 255)) << 8);
}

std::string EfDscpText(int tos)
{
    // DSCP is the upper six bits of the TOS byte: 184 >> 2 is 46.
    return platform::Format("EF DSCP: %ddec", tos >> 2);
}

std::optional<std::uint32_t> AcceptedAudioPort(std::string_view typed)
{
    // Text that is not a number reads as 0 and is accepted as port 0; 70000 is held to 65535.
    const int port = ReadSipNumber(typed);
    if (port == static_cast<int>(kRefusedAudioPort))
        return std::nullopt;
    return static_cast<std::uint32_t>(std::clamp(port, 0, 65535));
}

// Tab runs through the columns 1, 2, 5, 6, 7, 8, 9 and then to column 1 of the next row, passing
// over TCP and STUN, which have no text cell. Enter keeps the column and changes the row. At
// either end of the table the result is empty rather than wrapping round.
std::optional<SipCell> NextSipCell(SipCell from, std::uint32_t command)
{
    switch (command) {
    case controls::ID_LIST_EDIT_TAB:
        if (from.column == kSipServerColumn)
            return SipCell{from.row, kSipBackupServerColumn};
        if (from.column == kSipBackupServerColumn)
            return SipCell{from.row, kSipUserColumn};
        if (from.column >= kSipUserColumn && from.column < kSipDisplayNameColumn)
            return SipCell{from.row, from.column + 1};
        if (from.column == kSipDisplayNameColumn && from.row < kLastRow)
            return SipCell{from.row + 1, kSipServerColumn};
        return std::nullopt;
    case controls::ID_LIST_EDIT_ENTER:
        if (from.row < kLastRow)
            return SipCell{from.row + 1, from.column};
        return std::nullopt;
    // This mirrors the Tab branch step by step, so a column added to one order has to be added to
    // the other.
    case controls::ID_LIST_EDIT_SHIFT_TAB:
        if (from.column == kSipServerColumn && from.row > 0)
            return SipCell{from.row - 1, kSipDisplayNameColumn};
        if (from.column == kSipBackupServerColumn)
            return SipCell{from.row, kSipServerColumn};
        if (from.column == kSipUserColumn)
            return SipCell{from.row, kSipBackupServerColumn};
        if (from.column > kSipUserColumn && from.column <= kSipDisplayNameColumn)
            return SipCell{from.row, from.column - 1};
        return std::nullopt;
    case controls::ID_LIST_EDIT_SHIFT_ENTER:
        if (from.row > 0)
            return SipCell{from.row - 1, from.column};
        return std::nullopt;
    default:
        return std::nullopt;
    }
}
