/*
 * Turns GPIO function codes into display names and answers which input functions take a parameter
 * or are level-driven. A name lookup tries the product tables first and falls back to the generic
 * ...Base function, which ends in "?" for a code it does not know. The two property checks fall
 * back the same way, but they keep their own code lists, so a new function has to be entered in
 * the tables and in each list that applies. Everything is constant data, and calls may come in any
 * order.
 */
#include "unit/gpio_function_names.h"

#include <iterator>
#include <string_view>

namespace {

struct CodeName {
    int code;
    std::string_view name;
};

// Matched on the whole code, so sub-functions have rows of their own: 526 is 2 * 256 + 14. Codes
// 34, 35 and 41 must stay out of this table, because it is searched first and a row here would
// hide the wording by kind.
constexpr CodeName kInputNames[] = {
    {1, "Call Out / Accept Call In / Drop"},
    {2, "Drop"},
    {6, "Set Audio Line"},
    {7, "Connect via DTMF / Accept Call In"},
    {10, "Call Out (Level Trig.)"},
    {11, "Lock Audio Line (Level Trig.)"},
    {12, "Disable System Beep (Level Trig.)"},
    {13, "Drop / Set PRETALK"},
    {15, "Transfer back to origin"},
    {22, "Disable ISDN lines"},
    {27, "Accept next incoming call"},
    {28, "Set PRETALK at Lines"},
    {29, "Set ON AIR at Lines"},
    {30, "Drop by Audio Line/State"},
    {31, "Set Audio Line depending on current Audio Line state"},
    {32, "Set ON AIR at Lines (from HOLD READY only)"},
    {36, "Disable Auto Answer"},
    {39, "Accept incoming call"},
    {40, "Toggle LOCK state of lines at Line Group"},
    {42, "CALL preallocated number"},
    {43, "Transfer CALL"},
    {270, "Select Studio"},
    {526, "Import System Settings File"},
    {782, "Select Studio on Client"},
    {1038, "Execute external program"},
    {1294, "Trigger Action"},
    {1550, "Disable ON AIR Button"},
    {1806, "Toggle Night Service/Answering Machine On/Off"},
    {2062, "Toggle Recording"},
};

// Input functions whose name depends on the port's logic kind; index = kind 0..4.
struct KindNames {
    // The names are picked by position, so their order must follow the kind numbers. Kinds 1 and 4
    // share the same wording in every row.
    int code;
    std::string_view names[5];
};

constexpr KindNames kKindInputNames[] = {
    {34, {"TTL CALL", "CALL (!!!)", "DHD CALL", "Ember+ CALL", "CALL (!!!)"}},
    {35,
     {"Set Audio Line / Accept Call In", "Set Audio Line / Accept Call In (!!!)",
      "Set Audio Line / Accept Call In / DHD CALL", "Set Audio Line / Accept Call In / Ember+ CALL",
      "Set Audio Line / Accept Call In (!!!)"}},
    {41,
     {"TTL Redial last CALL", "Redial last CALL (!!!)", "DHD Redial last CALL", "Ember+ Redial last CALL",
      "Redial last CALL (!!!)"}},
};

constexpr CodeName kOutputNames[] = {
    {3, "Connection State"},
    {4, "Audio Line"},
    {5, "ON AIR"},
    {6, "PRE TALK"},
    {18, "Ringing / Connected State"},
    {19, "Called Number"},
    {21, "DTMF Digit Received"},
    {22, "ON AIR by Terminal"},
    {25, "Ringing / Connected State (+ Ext. Phone)"},
    {30, "Rec. or Test of HOLD Signal active"},
    {32, "Connection Status at Lines"},
    {33, "Audio State at Lines"},
    {34, "LOCK State of Caller Line"},
    {35, "Ringing / ON AIR"},
    {36, "LOCK State at Lines"},
};

// Output functions 23, 29 and 31 with sub-function k = index + 1.
constexpr std::string_view kPcOutputNames[] = {
    "Connection Status in Studio (PC)",
    "ON AIR in Studio (PC)",
    "PRETALK in Studio (PC)",
    "Audio Interface Used for HOLD Signal Recording (PC)",
    "NightService or Answering Machine on Line Group (PC)",
    "Client is Recording (PC)",
};

// The returned pointer refers to the constant table and stays valid after the call; null lets the
// caller try its next source. The table size is deduced, so rows can be added freely, but of two
// rows with one code only the first is found.
template <std::size_t N>
const std::string_view* Find(const CodeName (&table)[N], int code)
{
    for (const CodeName& entry : table) {
        if (entry.code == code)
            return &entry.name;
    }
    return nullptr;
}

} // namespace

std::string GetInputFunctionNameBase(int code)
{
    switch (code) {
    case 0:
        return "Idle";
    case 3:
        return "Set Information Base entry";
    case 4:
        return "String command";
    case 5:
        return "Load configuration";
    default:
        return "?";
    }
}

std::string GetInputFunctionName(int code, int kind)
{
    if (const std::string_view* name = Find(kInputNames, code))
        return std::string(*name);
    // A code found here is settled here: 34 with kind 0 gives "TTL CALL", while 34 with kind 5
    // gives "?" without asking the generic part.
    for (const KindNames& entry : kKindInputNames) {
        if (entry.code == code)
            return kind >= 0 && kind < 5 ? std::string(entry.names[kind]) : "?";
    }
    return GetInputFunctionNameBase(code);
}

std::string GetOutputFunctionNameBase(int code, bool fixedLevels)
{
    // The flag changes the wording of codes 0 and 1 only.
    switch (code) {
    case 0:
        return fixedLevels ? "Fixed Low" : "Open";
    case 1:
        return fixedLevels ? "Fixed High" : "Always Closed";
    case 2:
        return "PC controlled";
    case 7:
        return "Information Base state";
    case 8:
        return "System Alarm pending";
    case 17:
        return "System Alarm pending (inverted)";
    case 20:
        return "Application Alarm pending";
    default:
        return "?";
    }
}

std::string GetOutputFunctionName(int code, bool fixedLevels)
{
    if (const std::string_view* name = Find(kOutputNames, code))
        return std::string(*name);
    // Code 535 splits into function 23 and sub-function 2, which gives "ON AIR in Studio (PC)".
    // The three functions share one name list, so 541 (function 29) gives the same text.
    // Sub-function 0 or 7 falls through to the generic names and ends as "?".
    const int function = code & 0xFF;
    const int sub = code >> 8;
    constexpr int kPcOutputCount = static_cast<int>(std::size(kPcOutputNames));
    if (code >= 0 && (function == 23 || function == 29 || function == 31) && sub >= 1 && sub <= kPcOutputCount)
        return std::string(kPcOutputNames[sub - 1]);
    return GetOutputFunctionNameBase(code, fixedLevels);
}

bool HasInputFunctionParameterBase(int code)
{
    return code >= 3 && code <= 5;
}

bool HasInputFunctionParameter(int code)
{
    // Whole codes are compared here, so a sub-function code such as 270 is not reduced to its low
    // byte and takes no parameter.
    switch (code) {
    case 1:
    case 2:
    case 6:
    case 33:
    case 35:
    case 39:
    case 40:
        return true;
    default:
        return HasInputFunctionParameterBase(code);
    }
}

// The answer is the same for any code, hence the unnamed parameter. A generic level-driven
// function added here would reach callers through the default branch of the product check.
bool IsStateInputFunctionBase(int)
{
    return false;
}

bool IsStateInputFunction(int code)
{
    // The low byte alone cannot decide this: 526 has the low byte 14 like 270 and 782, yet is not
    // level-driven. Each sub-function therefore has to be listed.
    switch (code) {
    case 10:
    case 11:
    case 12:
    case 22:
    case 36:
    case 270:
    case 782:
    case 1038:
    case 1294:
    case 1550:
    case 1806:
    case 2062:
        return true;
    default:
        return IsStateInputFunctionBase(code);
    }
}
