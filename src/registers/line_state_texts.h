#pragma once
// Texts of the per-line state registers as the line display shows them: the
// connection state (section 2 index 10) and the audio target (section 2 index 11).
// Fixed English texts, not taken from the language library.
#include <string>

// 0 "disconnect" .. 9 "calling - send prefix dtmf dial tones"; any other value
// "CS: <value>".
std::string GetLineConnectionStateText(int state);

// 0 "HLD", 3..14 "AIR 1".."AIR 12", 16..32 "PRE 1".."PRE 17", 100 "MON",
// 255 "not used", any other value "Audio <value>".
std::string GetAudioChannelShortName(int target);

// The connection states of an outgoing call (2, 5, 8 and 9).
bool IsOutgoingCallState(int state);
// A ringing call can be accepted only in state 3.
bool IsAcceptableIncomingCallState(int state);
