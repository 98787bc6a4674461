#pragma once
// What the remote-control window makes of its unit's connection events, and
// the rhythm of its password exchange, without the window.
//
// Events (code, data): 176 connect failed, 177 call established (the password
// exchange starts), 179 not connected, 180 the unit is being read (only while
// the ISDN link holds a call), 181 remote control online (once after 177 or
// 182), 182 offline, 183 the call ended (ISDN cause in bits 8-15, the unit's
// reason in bits 0-7), 184 the unit's answer to the password (1 accepted).
#include <cstdint>
#include <string>

struct RemoteControlEventOutcome {
    std::string statusLine; // empty: no line is added
    bool startPasswordExchange = false;
    bool stopPasswordTimer = false;
};

// The online line is shown once per connection, for all windows of this kind
// together: the flag is handed in (one per process in the program).
RemoteControlEventOutcome RemoteControlEvent(std::uint32_t code, std::uint32_t data, bool isdnCallActive,
                                             bool& onlineShown);

// The text of event 183's data: the ISDN cause's text and the unit's reason,
// one per line; empty for cause 31 and when there is neither.
std::string RemoteControlCallEndText(std::uint32_t data);

// The password is sent when the call is up and again on every tick of the
// window's timer (500 ms) until the unit answers; after 10 repeats the call is
// given up.
class PasswordRepeat {
public:
    static constexpr int kMaxRepeats = 10;
    static constexpr std::uint32_t kTimerMs = 500;

    enum class Tick { kSendAgain, kGiveUp };

    void Start() { m_count = 0; }
    Tick OnTick();

private:
    int m_count = 0;
};
