/*
 * Translates between a unit's stored caller-database settings and the values a program works with.
 * Reading gathers the database bits, the server texts and the unit's parameters into one
 * configuration; writing covers the server texts alone. The remaining functions are stateless
 * pairs that pack and unpack the operation word and the network library text.
 */
#include "callerdb/caller_db_unit_settings.h"

#include "registers/qx4_config_base.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kHoursMask = 0x01FF;
constexpr std::uint16_t kHoursValid = 0x4000;
constexpr std::uint16_t kShowCleared = 0x8000;
constexpr int kDefaultHours = 4;
constexpr std::string_view kLibraries[] = {"", "dbnmpntw", "dbmssocn"};

} // namespace

CallerDbConfig ReadUnitCallerDbConfig(const CQx4ConfigBase& config)
{
    const CCustomQx4OperationConfig& operation = config.GetCustomOperationConfig();
    CallerDbConfig out;
    out.bits = static_cast<std::uint8_t>(operation.dbCheck.GetValue());
    for (std::size_t k = 0; k < out.serverTexts.size(); ++k) {
        const std::string text = operation.dbTexts[k].GetValue().GetPart(0);
        // Leading blanks and tabs are dropped. For an empty or blank text the find gives npos,
        // which the min turns into the text's size, so substr returns an empty text instead of
        // throwing.
        out.serverTexts[k] = text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
    }
    out.unitParams = ReadCallerDbUnitParams(config);
    return out;
}

void WriteUnitServerTexts(CQx4ConfigBase& config, const std::array<std::string, 5>& texts)
{
    CCustomQx4OperationConfig& operation = config.GetCustomOperationConfig();
    for (std::size_t k = 0; k < texts.size(); ++k)
        operation.dbTexts[k].GetValue().SetPart(0, texts[k]);
}

int AutoLockHours(std::uint16_t word)
{
    return (word & kHoursValid) != 0 ? word & kHoursMask : kDefaultHours;
}

bool ShowsClearedInfo(std::uint16_t word)
{
    return (word & kShowCleared) != 0;
}

// The valid bit is always set, so even 0 hours reads back as 0 and not as the default 4. Hours
// must lie in 0 to 511 to survive the mask; 8 with the flag gives 0xC008. Bits 9 to 13 come out as
// 0.
std::uint16_t OperationWord(int autoLockHours, bool showCleared)
{
    return static_cast<std::uint16_t>((autoLockHours & kHoursMask) | kHoursValid | (showCleared ? kShowCleared : 0));
}

std::string NetworkLibraryText(int choice)
{
    if (choice <= 0 || choice >= static_cast<int>(std::size(kLibraries)))
        return {};
    return "net=" + std::string(kLibraries[choice]);
}

int NetworkLibraryChoice(std::string_view text)
{
    const std::size_t net = text.find("net");
    if (net == std::string_view::npos)
        return 0;
    const std::size_t equals = text.find('=', net);
    if (equals == std::string_view::npos)
        return 0;
    // In "net=dbmssocn;a=b" the equals sign is at 3 and the semicolon at 12, so 8 characters are
    // taken. The match is exact: a blank after the equals sign or other letter case gives 0.
    const std::size_t end = text.find(';', equals);
    const std::string_view library =
        text.substr(equals + 1, end == std::string_view::npos ? std::string_view::npos : end - equals - 1);
    for (int choice = 1; choice < static_cast<int>(std::size(kLibraries)); ++choice)
        if (library == kLibraries[choice])
            return choice;
    return 0;
}
