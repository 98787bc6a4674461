#pragma once
// What the single-unit window asks of its streaming window, without windows:
// whether this PC takes part in streaming at all, and what timer 41 does
// about the stream of a dynamic PRE TALK channel.
#include "unit/own_station.h"

#include <vector>

struct SingleUnitStreamingWish {
    // This PC has an audio line: its PRE TALK source is one of the unit's six
    // IP audio streams, or it waits for a dynamic channel (253).
    bool hasAudioLines = false;
    // The own PRE TALK source is one of the six streams (audio-interface channels 8..13).
    bool mapped = false;
    // The recordings page is offered (while the client is loaded).
    bool wanted = false;
};
SingleUnitStreamingWish WishedStreaming(const StationFacts& facts);

// Timer 41 while a dynamic PRE TALK channel is recorded: nothing while the
// stream follows the PC's PRE TALK position; otherwise the panels of the lines
// that talk on the own PRE TALK source are refreshed, and with no such line
// the stream is restarted.
struct PreTalkStreamCheck {
    std::vector<int> linesToRefresh;
    bool restart = false;
};
// streamPosition: 8 + the stream the client plays; preTalkPosition: the PC's
// (GetOwnPreTalkPosition); lineTalksOnPreTalk: a busy line routed to the own PRE TALK source.
PreTalkStreamCheck CheckPreTalkStream(int streamPosition, int preTalkPosition,
                                      const std::vector<bool>& lineTalksOnPreTalk);
