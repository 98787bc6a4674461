#pragma once
// The caller-database settings a unit keeps for its server back end (inside
// register 241): the database bits of sub-register 1, the connection texts of
// sub-registers 4..8 (element 0, the database index of this program) and the
// operation word of sub-register 41; with the texts they are edited in.
#include "callerdb/caller_db_config.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CQx4ConfigBase;

// The back end's configuration as the unit holds it, with the unit's lines and
// system.
CallerDbConfig ReadUnitCallerDbConfig(const CQx4ConfigBase& config);
// Writes the connection texts into sub-registers 4..8, element 0.
void WriteUnitServerTexts(CQx4ConfigBase& config, const std::array<std::string, 5>& texts);

// The word of sub-register 41: the auto-lock hours (bits 0-8, valid with bit
// 14; 4 without) and "show cleared info after lock time" (bit 15).
int AutoLockHours(std::uint16_t word);
bool ShowsClearedInfo(std::uint16_t word);
std::uint16_t OperationWord(int autoLockHours, bool showCleared);

// The network library of connection text 5: 0 default (an empty text), 1
// named pipes ("net=dbnmpntw"), 2 TCP/IP ("net=dbmssocn").
std::string NetworkLibraryText(int choice);
// The choice the text names ("net" "=" up to ";"); 0 for anything else.
int NetworkLibraryChoice(std::string_view text);
