/*
 * Renders the link counters as one fixed, tab-indented text block. Each counter is read by its own
 * atomic load, so while other threads are counting, the figures need not belong to one instant.
 */
#include "link/link_statistics.h"

#include "platform/format.h"

std::string LinkStatistics::Text() const
{
    using C = LinkCounter;
    // Labels and arguments pair up by position alone: thirteen %7d fields and thirteen Get calls
    // in the same order.
    return platform::Format("\nTG sended:\n\t%7d : Poll\n\t%7d : Data\n\t%7d : 1 repetition\n"
                            "\t%7d : 2 repetitions\n\t%7d : 3 repetitions\n\t%7d : without success\n"
                            "TG received:\n\t%7d : correct\n\t%7d : wrong\n\t%7d : PacketResponse\n"
                            "\t%7d : PacketRejects\n\t%7d : StartFlag expected\n"
                            "ReceiveBuffer\n\t%7d : fill state\n\t%7d : overflows\n",
                            Get(C::Poll), Get(C::Data), Get(C::OneRepetition), Get(C::TwoRepetitions),
                            Get(C::ThreeRepetitions), Get(C::WithoutSuccess), Get(C::Correct), Get(C::Wrong),
                            Get(C::PacketResponse), Get(C::PacketRejects), Get(C::StartFlagExpected), Get(C::FillState),
                            Get(C::Overflows));
}
