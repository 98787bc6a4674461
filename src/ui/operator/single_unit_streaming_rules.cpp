/*
 * Decides from plain facts whether this PC takes part in audio streaming, and whether a stream
 * that left the PRE TALK position is restarted or only its lines are refreshed.
 */
#include "ui/operator/single_unit_streaming_rules.h"

SingleUnitStreamingWish WishedStreaming(const StationFacts& facts)
{
    SingleUnitStreamingWish wish;
    wish.mapped = GetOwnPreTalkPosition(facts, false) != kNoSource;
    const bool waiting = GetOwnPreTalkSource(facts) == kPreTalkChannelToRequest;
    wish.hasAudioLines = wish.mapped || waiting;
    wish.wanted = wish.hasAudioLines && (wish.mapped || waiting);
    return wish;
}

PreTalkStreamCheck CheckPreTalkStream(int streamPosition, int preTalkPosition,
                                      const std::vector<bool>& lineTalksOnPreTalk)
{
    PreTalkStreamCheck check;
    if (streamPosition == preTalkPosition)
        return check;
    for (std::size_t line = 0; line < lineTalksOnPreTalk.size(); ++line) {
        if (lineTalksOnPreTalk[line])
            check.linesToRefresh.push_back(static_cast<int>(line));
    }
    // A caller on PRE TALK keeps the stream he is heard on.
    check.restart = check.linesToRefresh.empty();
    return check;
}
