/*
 * Turns the first parameter byte of three kinds of telegram into text for the dump. Unit commands
 * are searched in a sparse table, file-transfer codes index a dense array, and monitor codes are
 * compared directly. Whatever has no name goes through HexByte, so every byte value gives some
 * text.
 */
#include "link/telegram_dump_names.h"

#include "platform/format.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

// The search takes the first match, so entries may stand in any order but a repeated code would
// never be reached. The names view string literals, which last as long as the program.
struct NamedCode {
    std::uint8_t code;
    std::string_view name;
};

// Command bytes of the unit command set that the dump spells out.
constexpr std::array kUnitCommandNames{
    NamedCode{1, "WRITE_SINGLE_CONFIG_BASE_ENTRY"},
    NamedCode{2, "READ_SINGLE_CONFIG_BASE_ENTRY"},
    NamedCode{3, "LOAD_CONFIGURATION_FROM_FILE"},
    NamedCode{4, "SAVE_CONFIGURATION_TO_FILE"},
    NamedCode{5, "LOAD_SAVE_FILE_RESPONSE"},
    NamedCode{9, "WRITE_INFOBASE_ENTRY"},
    NamedCode{10, "READ_INFOBASE_ENTRY"},
    NamedCode{11, "SAVE_INFOBASE_TO_FILE"},
    NamedCode{12, "SAVE_FILE_SYSTEM_INFO"},
    NamedCode{13, "FILE_CHANGED_INFORMATION"},
    NamedCode{14, "AUDIO_LEVEL_INFORMATION"},
    NamedCode{28, "Codec Version Info"},
    NamedCode{48, "Status message from codec"},
    NamedCode{68, "ISDN channel information"},
    NamedCode{80, "MSN Number Information"},
    NamedCode{97, "READ_TTL_IN"},
    NamedCode{111, "Hybrid Parameter Info"},
    NamedCode{113, "Software Checksum Info"},
    NamedCode{114, "Flash EPROM Status Info"},
    NamedCode{162, "Verbindungs Status Information"},
    NamedCode{165, "CALL_ON_A_CHANNEL"},
    NamedCode{166, "DISCONNECT_A_CHANNEL"},
    NamedCode{169, "ACCEPT_AN_INCOMING_CALL_ON_A_CHANNEL"},
    NamedCode{170, "Verbindungsnummer Information"},
    NamedCode{186, "ISDN status information of single line"},
};

// File-transfer codes 1 .. 10.
constexpr std::array<std::string_view, 11> kFileTransferNames{
    "",
    "FTP_OPEN",
    "FTP_OPEN_RESPONSE",
    "FTP_DATA_TRANSFER_ENABLE",
    "FTP_DATA",
    "FTP_DATA_ACCEPT",
    "FTP_DATA_REJECT",
    "FTP_FINISH",
    "FTP_FINISH_RESPONSE",
    "FTP_CLOSE",
    "FTP_ABORT",
};

std::string HexByte(std::uint8_t value)
{
    // A byte fills at most two digits, and smaller ones are padded: 10 gives "0A".
    return platform::Format("%02X", static_cast<int>(value));
}

} // namespace

std::string UnitCommandDumpName(std::uint8_t command)
{
    // Command 28 gives "Codec Version Info"; 6 is not in the table and gives "06".
    for (const NamedCode& entry : kUnitCommandNames) {
        if (entry.code == command)
            return std::string(entry.name);
    }
    return HexByte(command);
}

std::string FileTransferDumpName(std::uint8_t code)
{
    // The empty entry at index 0 lets the code serve as index. 10 gives "FTP_ABORT", while 0 and
    // 11 fall outside the range and give "00" and "0B".
    if (code >= 1 && code < kFileTransferNames.size())
        return std::string(kFileTransferNames[code]);
    return HexByte(code);
}

std::string MonitorDumpName(std::uint8_t code)
{
    if (code == 1)
        return "Rx";
    if (code == 2)
        return "Tx";
    // Code 3 gives "0x03"; the prefix is added here because HexByte returns bare digits.
    return "0x" + HexByte(code);
}
