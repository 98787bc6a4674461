// The simulated unit's SIP registrations: the registration tests a PC asks for
// through information (2, 123), what the unit stores and reports of them.
#include "unitsim/sip_registrations.h"

#include "registers/qx4_info_base.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include <gtest/gtest.h>

namespace {

using Message = unitsim::SipRegistrations::Message;

struct SipUnit {
    unitsim::SimulatedUnit unit;
    unitsim::UnitFileServer files{unit};
    unitsim::UnitSyncFiles sync{files};
    unitsim::SipRegistrations sip{unit, sync};
};

TEST(SipRegistrationsTest, TestsStartOnIdleLinesAndEndWithTheirResult)
{
    SipUnit u;
    u.sip.SetLine(1, {true, 3}, {true, 0});
    // Not a test request: other indexes, forms and short commands.
    for (const Message& other : {Message{9, 3, 124, 0, 1, 1, 2}, Message{9, 4, 123, 0, 1, 1, 2},
                                 Message{9, 3, 123, 0, 1}, Message{14, 3}, Message{}})
        EXPECT_TRUE(u.sip.Handle(other).empty());

    const std::vector<Message> answers = u.sip.Handle({9, 3, 123, 0, 1, 1, 2});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0][0], 9);
    EXPECT_EQ(answers[0][1], 2);
    EXPECT_EQ(u.sip.Line(1).test, 2);
    EXPECT_TRUE(u.sip.Handle({9, 3, 123, 0, 1, 1, 1}).empty()) << "a second test on a busy line is ignored";
    // Values other than 1 and 2, and lines beyond 5, start nothing.
    EXPECT_TRUE(u.sip.Handle({9, 3, 123, 0, 4, 3, 3, 0, 1}).empty());

    EXPECT_TRUE(u.sip.FinishTest(1, 7));
    EXPECT_FALSE(u.sip.FinishTest(1, 7)) << "no test runs any more";
    EXPECT_EQ(u.sip.Line(1).backup.registration, 7);
    u.sync.InspectInformation([](CQx4InfoBase& info) {
        EXPECT_EQ(info.backupRegistrarTestResults.GetValue()[1], 7);
        EXPECT_EQ(info.sipRegistrationTestRequests.GetValue()[1], 0);
        EXPECT_EQ(info.mainRegistrarResults.GetValue()[0], 0b10);
    });

    // The demo's unit: a test succeeds at once, reported after its start.
    u.sip.SetAutoFinish(1);
    EXPECT_EQ(u.sip.Handle({9, 3, 123, 0, 0, 1, 1}).size(), 2u);
    EXPECT_EQ(u.sip.Line(0).test, 0);
    EXPECT_EQ(u.sip.Line(0).main.registration, 1);
    EXPECT_TRUE(u.sip.Line(0).main.known);
}

} // namespace
