/*
 * Sorts audio source codes with stateless range tests, which the display text function then tries
 * in turn.
 */
#include "registers/audio_sources.h"

#include "platform/format.h"

bool IsOnAirSource(AudioSource v)
{
    return v >= kAudioSourceFirstOnAir && v <= kAudioSourceLastOnAir;
}

bool IsPreTalkSource(AudioSource v)
{
    return v >= kAudioSourceFirstPreTalk && v <= kAudioSourceLastPreTalk;
}

bool IsDynamicPreTalkSource(AudioSource v)
{
    return v >= kAudioSourceFirstDynamicPreTalk && v <= kAudioSourceLastPreTalk;
}

bool IsFlagClear(AudioSource v)
{
    return v == kAudioSourceHold;
}

bool IsRegularAudioValue(AudioSource v)
{
    return v < kAudioSourceMonitoring;
}

bool IsMonitoringValue(AudioSource v)
{
    return v == kAudioSourceMonitoring;
}

bool IsValidAudioValue(AudioSource v)
{
    // The ranges leave gaps: 1, 2, 15 and 33 are refused, and so are 253 and 255.
    return v == kAudioSourceHold || IsOnAirSource(v) || IsPreTalkSource(v) || v == kAudioSourceMonitoring;
}

bool IsStudio2Source(AudioSource v)
{
    // These codes overlap the other groups: 5 and 6 are also ON AIR codes, the rest PRE TALK.
    switch (v) {
    case 5:
    case 6:
    case 17:
    case 20:
    case 21:
    case 23:
    case 25:
        return true;
    default:
        return false;
    }
}

std::string GetAudioChannelShortName(AudioSource v)
{
    if (v == kAudioSourceHold)
        return "HLD";
    // Subtracting one less than the first code starts the numbering at 1: 3 - 2 = 1, 14 - 2 = 12.
    if (IsOnAirSource(v))
        return platform::Format("AIR %d", v - (kAudioSourceFirstOnAir - 1));
    if (IsPreTalkSource(v))
        return platform::Format("PRE %d", v - (kAudioSourceFirstPreTalk - 1));
    if (v == kAudioSourceMonitoring)
        return "MON";
    if (v == kAudioSourceNotUsed)
        return "not used";
    // Code 253 has no text of its own and ends here as "Audio 253".
    return platform::Format("Audio %d", v);
}
