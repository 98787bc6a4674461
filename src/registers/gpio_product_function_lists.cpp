/*
 * Builds the rows that a GPIO port's function boxes offer, as code and text pairs in display
 * order. Both lists start from one common set of rows, and the port kind then decides some texts,
 * the extra CALL rows, the level-triggered rows and the code of the PC recording row. Each call
 * returns a fresh vector, so a caller may change its copy.
 */
#include "registers/gpio_product_function_lists.h"

#include "registers/gpio_port_record.h"

#include <algorithm>

namespace gpio_function {

namespace {

// The text alone varies with the kind; the row keeps code 35 in each list. A kind without a text
// of its own gets the one marked (!!!).
std::string SetAudioLineAcceptName(GpioPortType kind)
{
    switch (kind) {
    case kGpioTtlPort:
        return "Set Audio Line / Accept Call In";
    case kGpioDhdSetLogic:
        return "Set Audio Line / Accept Call In / DHD CALL";
    case kGpioEmberPlusInput:
        return "Set Audio Line / Accept Call In / Ember+ CALL";
    default:
        return "Set Audio Line / Accept Call In (!!!)";
    }
}

} // namespace

std::vector<ListItem> Qx4InputFunctionList(GpioPortType kind)
{
    std::vector<ListItem> list{
        {0, "-"},
        {1, "Call Out / Accept Call In / Drop"},
        {10, "Call Out (Level Trig.)"},
        {39, "Accept Call In"},
        {43, "Transfer Call"},
        {2, "Drop"},
        {27, "Accept next incoming call"},
        {28, "Set PRETALK at Lines"},
        {29, "Set ON AIR at Lines"},
        {32, "Set ON AIR at Lines (from HOLD READY only)"},
        {30, "Drop by Audio Line/State"},
        {31, "Set Audio Line depending on current Audio Line state"},
        {40, "Toggle LOCK state of lines"},
        {6, "Set Audio Line"},
        {35, SetAudioLineAcceptName(kind)},
        {11, "Lock Audio Line (Level Trig.)"},
        {5, "Load Preset"},
        {4, "String Command"},
        {kQx4ToggleRecordingCode, "Toggle Recording (PC)"},
        {12, "Suppress Ring Tone (Level Trig.)"},
        {36, "Disable Auto Answer (Level Trig.)"},
    };
    // Codes 34 and 41 are shared by Ember+ and DHD under different texts, so a code must be looked
    // up in the list of its own kind. Other kinds get neither row.
    if (kind == kGpioEmberPlusInput) {
        list.push_back({34, "Ember+ CALL"});
        list.push_back({41, "Ember+ Redial last CALL"});
    } else if (kind == kGpioDhdSetLogic) {
        list.push_back({34, "DHD CALL"});
        list.push_back({41, "DHD Redial last CALL"});
    }
    // Only the unit's own TTL ports hold a level; the PC functions keep theirs.
    if (kind != kGpioTtlPort) {
        // For other kinds this drops 10, 11, 12 and 36. Code 2062 is in the level-triggered set
        // too, but its low byte, 2062 & 0xFF = 14, is the stored code of the PC function, so the
        // second test keeps it.
        std::erase_if(list, [](const ListItem& item) {
            return gpio_port::IsUnitStateInputCode(item.code) &&
                   (item.code & 0xFF) != CQx4TtlInputFunction::kPcFunctionCode;
        });
    }
    return list;
}

int Qx4ClientIsRecordingCode(GpioPortType kind)
{
    // The list carries 1567 only for the Ember+ outputs; an Ember+ input set to
    // output stores the TTL family's code as the list gives it.
    const int code = kind == kGpioEmberPlusOutput ? CQx4TtlOutputFunction::kPcOutputEmberPlus
                     : kind == kGpioDhdSetLogic   ? CQx4TtlOutputFunction::kPcOutputDhd
                                                  : CQx4TtlOutputFunction::kPcOutputTtl;
    // The sub-code goes into the high byte: 6 * 256 = 1536, plus a stored code of 31 for the
    // Ember+ output gives 1567.
    return kQx4ClientIsRecordingSubCode * 256 + code;
}

std::vector<ListItem> Qx4OutputFunctionList(GpioPortType kind)
{
    // A relay is described by its contact, the other kinds by their level; codes 0 and 1 stay the
    // same. Apart from these two texts, only the code of the last row depends on the kind.
    const bool relay = kind == kGpioRelay;
    return {
        {0, relay ? "Always Open" : "Fixed Low"},
        {1, relay ? "Always Closed" : "Fixed High"},
        {3, "Connection Status"},
        {32, "Connection Status at Lines"},
        {4, "Audio Line"},
        {33, "Audio State at Lines"},
        {5, "ON AIR"},
        {6, "PRE TALK"},
        {18, "Ringing / Connected State"},
        {35, "Ringing / ON AIR"},
        {34, "LOCK State of Caller Line"},
        {36, "LOCK State of Lines"},
        {7, "Information Base Entry"},
        {8, "Any System Alarm Pending"},
        {20, "Application Alarm Pending"},
        {21, "DTMF Digit Received"},
        {22, "ON AIR by Terminal"},
        {Qx4ClientIsRecordingCode(kind), "Client is Recording (PC)"},
    };
}

} // namespace gpio_function
