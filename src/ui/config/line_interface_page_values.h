#pragma once
// What the line interface page edits, as plain values taken from and written back
// to the sheet's copy: the line mode, the ISDN protocol, ringing and call flags,
// the in-house / VoIP split of the lines, the PBX prefixes and the automatic
// answer; and which of the page's controls the copy shows.
#include "registers/qx4_config_values.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CQx4ConfigBase;

inline constexpr std::size_t kLinePrefixLimit = 3;  // registers 40, 63, 81: characters a code holds
inline constexpr std::size_t kPbxNumberLimit = 20;  // register 323
inline constexpr unsigned kExtensionLengthMax = 10; // register 44, each nibble
inline constexpr int kAutoAnswerDelayMax = 31;      // register 25 bits 10-14
inline constexpr std::string_view kLinePrefixChars = "0123456789*#+";
inline constexpr std::string_view kDialPrefixChars = "0123456789+-*#";

// The two columns of the prefix group: index 0 the POTS/ISDN lines, 1 the VoIP lines.
inline constexpr std::size_t kPrefixColumns = 2;

struct LineInterfacePageValues {
    std::optional<std::uint32_t> lineMode; // register 57; nothing: kept
    std::optional<unsigned> isdnProtocol;  // register 65 bits 0-3; nothing: kept
    bool permanentLayer2 = false;          // register 65 bit 5
    bool isdnHdCalls = false;              // register 65 bit 6
    bool systemRinging = false;            // register 59 bit 0
    bool streamRinging = false;            // register 59 bit 1 (handset / headset / PRE TALK stream)
    bool audioOutputRinging = false;       // register 59 bit 4
    bool pseudoDialTones = false;          // register 59 bit 6
    bool ectOnPreTalk = false;             // register 59 bit 8
    bool keypadRinging = false;            // register 59 bit 9
    bool dropUnansweredCalls = false;      // register 59 bit 11
    bool lockDisabled = false;             // register 176 bit 2
    std::array<std::optional<unsigned>, kPrefixColumns> extensionLength; // register 44 nibbles
    std::array<std::string, kPrefixColumns> outgoingPrefix;              // register 40 strings 0, 1
    std::array<bool, kPrefixColumns> skipPrefix{};                       // register 47 bits 0, 1
    std::array<std::string, kPrefixColumns> pbxNumber;                   // register 323 strings 0, 1
    std::string internationalPrefix;                                     // register 63
    std::string nationalPrefix;                                          // register 81
    bool autoAnswer = false;                                             // register 25 bit 0
    // The audio channel answered calls go to (register 25 bits 1-9); nothing
    // while the combo has no selection.
    std::optional<unsigned> answerChannel;
    int answerDelay = 0; // register 25 bits 10-14, seconds
};

LineInterfacePageValues LoadLineInterfacePage(const CQx4ConfigBase& copy);
// Writes the values into the copy; bits the page has no control for are kept.
// With resetAutoAnswer (leaving the page, OK, Default Settings) a switched-off
// automatic answer clears the whole register 25.
void StoreLineInterfacePage(const LineInterfacePageValues& values, CQx4ConfigBase& copy, bool resetAutoAnswer);

// The line modes the hardware offers, in the combo's order: "ISDN" (0) with ISDN
// channels, "POTS" (1) with POTS lines, "VoIP (LAN/SIP)" (6) with VoIP channels.
std::vector<CodeName> OfferedLineModes(int isdnChannels, int potsLines, int voipChannels);

// The channel the auto-answer combo selects at load: the stored one when one is
// chosen (bit 1), else channel 0.
unsigned AnswerChannelShown(const CQx4ConfigBase& copy);

// Which controls the page shows for the copy's line mode and line split.
struct LineInterfaceVisibility {
    bool isdnControls = false;   // protocol combo and label, layer-2 and HD checks
    bool ectOnPreTalk = false;   // check 1557
    bool nationalPrefix = false; // edit, label and "(Default value: 0)"
    bool pbx = false;            // not every line is an exchange line: "Show Prefix Number" checked
    bool potsIsdnColumn = false;
    bool voipColumn = false;
    std::string potsIsdnColumnTitle; // "ISDN" or "POTS"
};
LineInterfaceVisibility ComputeLineInterfaceVisibility(const CQx4ConfigBase& copy);

// ---- the line grid: rows "In-house Lines" and "VoIP Lines" ----
inline constexpr int kGridLabelRow = -1;
inline constexpr int kGridInHouseRow = 2;
inline constexpr int kGridVoipRow = 3;

// Whether the cell of that row and channel shows checked. baseChannels is the
// number of channels of the base interface: VoIP cells at or above it are always on.
bool IsLineGridCellChecked(const CQx4ConfigBase& copy, int rowData, int channel, int baseChannels);
// A click on the cell; false when it changes nothing.
bool ClickLineGridCell(CQx4ConfigBase& copy, int rowData, int channel, int baseChannels);

// Exchange lines among the first `lines` lines (register 49 masked).
std::uint32_t ExchangeLinesMask(const CQx4ConfigBase& copy, int lines);
// After an in-house click on a POTS unit: whether the sheet must update its page
// states, from the masks before and after (ExchangeLinesMask).
bool InHouseSplitChangesPages(std::uint32_t before, std::uint32_t after, int lines);
