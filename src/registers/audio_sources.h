#pragma once
// The unit's audio sources: the codes a line's audio target (section 2 index 11), the
// audio interface table and the source buttons use, what they mean, and the short
// texts of the line display.
#include <cstdint>
#include <string>

// An audio source code (a byte on the wire).
using AudioSource = int;

// The register's values: 0 HOLD, 3..14 ON AIR 1..12, 16..32 PRE TALK 1..17 (27..32
// the dynamic ones), 100 monitoring, 255 not used; other values are other audio lines.
enum AudioLineType : std::uint8_t {
    kAudioSourceHold = 0,
    kAudioSourceFirstOnAir = 3,
    kAudioSourceLastOnAir = 14,
    kAudioSourceFirstPreTalk = 16,
    kAudioSourceFirstDynamicPreTalk = 27,
    kAudioSourceLastPreTalk = 32,
    kAudioSourceMonitoring = 100,
    kAudioSourceOwnPreTalk = 253, // this station's PRE TALK, whichever it is
    kAudioSourceNotUsed = 255,
};

bool IsOnAirSource(AudioSource v);          // 3..14
bool IsPreTalkSource(AudioSource v);        // 16..32
bool IsDynamicPreTalkSource(AudioSource v); // 27..32
bool IsFlagClear(AudioSource v);            // the HOLD test: 0
bool IsRegularAudioValue(AudioSource v);    // below 100
bool IsMonitoringValue(AudioSource v);      // 100
bool IsValidAudioValue(AudioSource v);      // 0, 3..14, 16..32, 100
bool IsStudio2Source(AudioSource v);        // 5, 6, 17, 20, 21, 23, 25

// 0 "HLD", 3..14 "AIR 1".."AIR 12", 16..32 "PRE 1".."PRE 17", 100 "MON",
// 255 "not used", any other value "Audio <value>". Fixed English texts.
std::string GetAudioChannelShortName(AudioSource v);
