#pragma once
// Builders of outgoing telegrams: each sets the type byte d7, the parameters from
// d8 on and the length L. Parameters are ints of which the low byte is stored; at
// most 255 are taken, and never more than the telegram can frame. The result is
// false when parameters had to be left out.
#include <initializer_list>
#include <span>

class COBNStyleTelegram;

// Type 0x6C, header unchanged: unit commands (d8 the command byte).
bool FillIfeTelegram(COBNStyleTelegram& telegram, std::initializer_list<int> parameters);
bool FillIfeTelegram(COBNStyleTelegram& telegram, std::span<const int> parameters);

// Type 0xF0, header unchanged: unit file transfer.
bool FillFileTransferTelegram(COBNStyleTelegram& telegram, std::initializer_list<int> parameters);
bool FillFileTransferTelegram(COBNStyleTelegram& telegram, std::span<const int> parameters);

// Type 0x80, header unchanged.
bool FillCmdTelegramKeepHeader(COBNStyleTelegram& telegram, std::initializer_list<int> parameters);
bool FillCmdTelegramKeepHeader(COBNStyleTelegram& telegram, std::span<const int> parameters);

// Type 0x80 with the header preset InitHeader(0): link-state notices and local commands.
bool FillCmdTelegram(COBNStyleTelegram& telegram, std::initializer_list<int> parameters);
bool FillCmdTelegram(COBNStyleTelegram& telegram, std::span<const int> parameters);

// Type 0x34, L = 8, header preset InitHeader(0): the link send thread's poll.
void BuildPollTelegram(COBNStyleTelegram& poll);
