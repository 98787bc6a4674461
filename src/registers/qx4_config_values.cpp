/*
 * Supplies the code and text tables for the configuration pages and finds the text for a code.
 * Each accessor returns a view of a constant table with static storage, so the view stays valid
 * for the whole run and its length follows the table when rows are added. Rows stand in display
 * order, so a row's position must not be taken for its code.
 */
#include "registers/qx4_config_values.h"

#include <iterator>

namespace qx4_config {

namespace {

constexpr CodeName kAesClockSources[] = {{0, "Internal"}, {1, "External"}, {2, "Recovered"}};

// Each step is 6 dB: code n stands for -6 * n dB, so code 7 is -42 dB.
constexpr CodeName kAutoDucking[] = {{0, "Off"},    {1, "-6 dB"},  {2, "-12 dB"}, {3, "-18 dB"},
                                     {4, "-24 dB"}, {5, "-30 dB"}, {6, "-36 dB"}, {7, "-42 dB"}};

// Codes 71 and 73 sit at their alphabetical place, so position and code part ways: row 32 is code
// 71, and Jordan, code 32, is row 33.
constexpr CodeName kPotsCountries[] = {
    {0, "Argentina"},
    {1, "Australia"},
    {2, "Austria"},
    {3, "Bahrain"},
    {4, "Belgium"},
    {5, "Brazil"},
    {6, "Bulgaria"},
    {7, "Canada"},
    {8, "Chile"},
    {9, "China"},
    {10, "Colombia"},
    {11, "Croatia"},
    {12, "Cyprus"},
    {13, "Czech Republic"},
    {14, "Denmark"},
    {15, "Ecuador"},
    {16, "Egypt"},
    {17, "El Salvador"},
    {18, "Finland"},
    {19, "France"},
    {20, "Germany"},
    {21, "Greece"},
    {22, "Guam"},
    {23, "Hong Kong"},
    {24, "Hungary"},
    {25, "Iceland"},
    {26, "India"},
    {27, "Indonesia"},
    {28, "Ireland"},
    {29, "Israel"},
    {30, "Italy"},
    {31, "Japan"},
    {71, "Japan 2"},
    {32, "Jordan"},
    {33, "Kazakhstan"},
    {34, "Kuwait"},
    {35, "Latvia"},
    {36, "Lebanon"},
    {37, "Luxembourg"},
    {38, "Macao"},
    {39, "Malaysia"},
    {40, "Malta"},
    {41, "Mexico"},
    {42, "Morocco"},
    {43, "Netherlands"},
    {44, "New Zealand"},
    {45, "Nigeria"},
    {46, "Norway"},
    {47, "Oman"},
    {48, "Pakistan"},
    {49, "Peru"},
    {50, "Philippines"},
    {51, "Poland"},
    {52, "Portugal"},
    {53, "Romania"},
    {54, "Russia"},
    {55, "Saudi Arabia"},
    {56, "Singapore"},
    {57, "Slovakia"},
    {58, "Slovenia"},
    {59, "South Africa"},
    {60, "South Korea"},
    {61, "Spain"},
    {62, "Sweden"},
    {63, "Switzerland"},
    {64, "Taiwan"},
    {65, "TBR21"},
    {66, "Thailand"},
    {73, "Turkey"},
    {67, "UAE"},
    {68, "United Kingdom"},
    {69, "USA"},
    {70, "Yemen"},
    {72, "GSM Adapter: TCU-100E"},
    {74, "GSM Adapter: BlueGate A Brave"},
};
// Counts rows only: a code listed twice in place of another would still pass, so uniqueness has to
// be kept by hand.
static_assert(std::size(kPotsCountries) == 75, "codes 0..74");

// Sorted by frequency, not by code. The low three bits fall from 7 to 2 as the frequency rises,
// and the upper two (0, 1, 3) step within a group: 7, 15 and 31 give 10, 14 and 18 Hz.
constexpr CodeName kHighPassFirst[] = {
    {7, "10 Hz"},  {15, "14 Hz"},  {31, "18 Hz"},  {6, "20 Hz"},  {14, "25 Hz"},  {30, "38 Hz"},
    {5, "40 Hz"},  {13, "50 Hz"},  {29, "70 Hz"},  {4, "80 Hz"},  {12, "100 Hz"}, {28, "150 Hz"},
    {3, "160 Hz"}, {11, "200 Hz"}, {27, "300 Hz"}, {2, "350 Hz"}, {10, "450 Hz"}, {26, "700 Hz"},
};

// Code 0 fits the three-bit field but has no row, so NameOf gives an empty text for it.
constexpr CodeName kHighPassSecond[] = {{7, "10 Hz"},  {6, "20 Hz"},  {5, "40 Hz"}, {4, "80 Hz"},
                                        {3, "160 Hz"}, {2, "350 Hz"}, {1, "820 Hz"}};

constexpr CodeName kAgcSpeeds[] = {{0, "Slow"}, {1, "Medium"}, {2, "Fast"}};

constexpr CodeName kOperationModes[] = {{0, "1 Studio: One Fader"},
                                        {1, "1 Studio: Two Faders"},
                                        {2, "Riredovo"},
                                        {3, "2 Studios: One Fader"},
                                        {4, "2 Studios: Two Faders"}};

// Codes 2..5, the other ISDN variants, have no row and so get an empty text from NameOf.
constexpr CodeName kLineInterfaces[] = {{0, "ISDN"}, {1, "POTS"}, {6, "VoIP (LAN/SIP)"}};

constexpr CodeName kIsdnProtocols[] = {{0, "Euro ISDN"}, {1, "USA ISDN (NI-1)"}, {2, "Japanese ISDN"}};

constexpr CodeName kPitchDirections[] = {{0, "Up"}, {1, "Down"}};

// The number shown is the code less 3, so code 4 reads as strength 1.
constexpr CodeName kPitchStrengths[] = {{4, "1 (low)"}, {5, "2"}, {6, "3"}, {7, "4 (high)"}};

constexpr CodeName kNightModes[] = {{0, "Disabled"}, {1, "Transfer incoming call"}};

constexpr unsigned kAutoAnswerSources[] = {0, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19, 20, 21};

} // namespace

std::span<const CodeName> AesClockSourceNames()
{
    return kAesClockSources;
}
std::span<const CodeName> AutoDuckingNames()
{
    return kAutoDucking;
}
std::span<const CodeName> PotsCountryNames()
{
    return kPotsCountries;
}
std::span<const CodeName> HighPassFirstCutOffNames()
{
    return kHighPassFirst;
}
std::span<const CodeName> HighPassSecondCutOffNames()
{
    return kHighPassSecond;
}
std::span<const CodeName> AgcSpeedNames()
{
    return kAgcSpeeds;
}
std::span<const CodeName> OperationModeNames()
{
    return kOperationModes;
}
std::span<const CodeName> LineInterfaceNames()
{
    return kLineInterfaces;
}
std::span<const CodeName> IsdnProtocolNames()
{
    return kIsdnProtocols;
}
std::span<const CodeName> PitchDirectionNames()
{
    return kPitchDirections;
}
std::span<const CodeName> PitchStrengthNames()
{
    return kPitchStrengths;
}
std::span<const CodeName> NightModeNames()
{
    return kNightModes;
}
std::span<const unsigned> AutoAnswerSourceCodes()
{
    return kAutoAnswerSources;
}

// Searches row by row, because some tables have gaps or are not sorted by code; the first match
// wins. The text is copied into the result, so a row's name must not be null.
std::string NameOf(std::span<const CodeName> table, unsigned code)
{
    for (const CodeName& entry : table) {
        if (entry.code == code)
            return entry.name;
    }
    return {};
}

} // namespace qx4_config
