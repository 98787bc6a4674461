#pragma once
// The connection state of a telephone line as the unit reports it (section 2 index
// 10, one byte per line), what the states mean for call handling, and their names.
// Hardware type codes change line semantics: on the types 51 and 56 a line in
// state 1 (Ext. Phone) is busy.
#include <cstdint>
#include <string>

// A line's connection state (0..9; other values are shown by number).
using LineConnectionState = int;

// The register's values.
enum LineConnectionStateType : std::uint8_t {
    kLineDisconnected = 0,
    kLineExternalPhone = 1,
    kLineCalling = 2,
    kLineIncomingCall = 3,
    kLineConnected = 4,
    kLineCallingWaitForSetup = 5,
    kLineReserved = 6,
    kLineIncomingWaitForClip = 7,
    kLineCallingSendDtmf = 8,
    kLineCallingSendPrefixDtmf = 9,
};

// Line states (s) on hardware type h.
bool IsLineFree(LineConnectionState s, std::uint32_t h);
bool IsLineExtPhoneOrConnected(LineConnectionState s, std::uint32_t h);
bool IsLineCallingOrConnected(LineConnectionState s, std::uint32_t h);
// The states of an outgoing call: 2, 5, 8 and 9.
bool IsCallingState(LineConnectionState s);
// A ringing call, the only state in which a call can be accepted: 3.
bool IsIncomingCallState(LineConnectionState s);
bool IsExtPhoneState(LineConnectionState s, std::uint32_t h);

// 0 "disconnect" .. 9 "calling - send prefix dtmf dial tones"; any other state
// "CS: <state>". Fixed English texts, not taken from the language library.
std::string GetLineStateName(LineConnectionState s);
