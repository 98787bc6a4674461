#include "registers/line_states.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace {

// Each register value with its name and the two call-handling predicates, as the
// unit's documentation of the line state register lists them.
TEST(LineStates, NamesAndCallStates)
{
    struct Row {
        int state;
        int value; // the register value's name, where it has one
        const char* name;
        bool calling;
        bool incoming;
    };
    const Row rows[] = {
        {0, kLineDisconnected, "disconnect", false, false},
        {1, kLineExternalPhone, "Ext. Phone", false, false},
        {2, kLineCalling, "calling", true, false},
        {3, kLineIncomingCall, "incoming call", false, true},
        {4, kLineConnected, "connect", false, false},
        {5, kLineCallingWaitForSetup, "calling - wait for call tone/setup", true, false},
        {6, kLineReserved, "rfu", false, false},
        {7, kLineIncomingWaitForClip, "incoming call - wait for CLIP", false, false},
        {8, kLineCallingSendDtmf, "calling - send dtmf dial tones", true, false},
        {9, kLineCallingSendPrefixDtmf, "calling - send prefix dtmf dial tones", true, false},
        {10, 10, "CS: 10", false, false},
        {11, 11, "CS: 11", false, false},
        {255, 255, "CS: 255", false, false},
        {-1, -1, "CS: -1", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        EXPECT_EQ(r.value, r.state);
        EXPECT_EQ(GetLineStateName(r.state), r.name);
        EXPECT_EQ(IsCallingState(r.state), r.calling);
        EXPECT_EQ(IsIncomingCallState(r.state), r.incoming);
    }
}

// The hardware-dependent predicates: on the types 51 and 56 a line in state 1
// (Ext. Phone) is busy; on every other type it is free.
TEST(LineStates, BusyLinesPerHardwareType)
{
    struct Answers {
        bool free;
        bool extPhone;
        bool extPhoneOrConnected;
        bool callingOrConnected;
    };
    struct Row {
        int state;
        Answers other;   // hardware types without Ext. Phone lines
        Answers extLine; // types 51 and 56
    };
    constexpr Answers kFree{true, false, false, false};
    constexpr Answers kBusy{false, false, false, false};
    const Row rows[] = {
        {0, kFree, kFree},
        {1, kFree, {false, true, true, true}},
        {2, {false, false, false, true}, {false, false, false, true}},
        {3, kBusy, kBusy},
        {4, {false, false, true, true}, {false, false, true, true}},
        {5, kBusy, kBusy},
        {6, kFree, kFree},
        {7, kFree, kFree},
        {8, kBusy, kBusy},
        {9, kBusy, kBusy},
        {10, kFree, kFree},
        {-1, kFree, kFree},
    };
    for (const Row& r : rows) {
        for (const std::uint32_t h : {50u, 53u, 54u, 5u, 51u, 56u}) {
            SCOPED_TRACE(testing::Message() << "state " << r.state << " type " << h);
            const Answers& a = (h == 51 || h == 56) ? r.extLine : r.other;
            EXPECT_EQ(IsLineFree(r.state, h), a.free);
            EXPECT_EQ(IsExtPhoneState(r.state, h), a.extPhone);
            EXPECT_EQ(IsLineExtPhoneOrConnected(r.state, h), a.extPhoneOrConnected);
            EXPECT_EQ(IsLineCallingOrConnected(r.state, h), a.callingOrConnected);
        }
    }
}

} // namespace
