/*
 * Runs CUdpInterface against simulated units on the local host and checks opening, link state,
 * telegrams in both directions and name lookup. Tests usually write an address and port into a
 * scratch settings section, which Open reads, and then wait for link state 1 before they send.
 * SetParameters followed by Reopen takes the other way in, leaving the stored settings alone. A
 * LinkObserver collects the link's notices and unit telegrams, so the tests can check their order
 * and number. Waits have upper time limits because the link and the units work concurrently with
 * the test.
 */
#include "link/udp_interface.h"

#include "ip_link_support.h"
#include "link/ip_address.h"
#include "link/network_adapters.h"
#include "link/telegram_builders.h"
#include "unitsim/simulated_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using iplinktest::kAnswerTime;
using iplinktest::kLinkDownTime;
using iplinktest::LinkObserver;
using iplinktest::ScratchSettings;
using iplinktest::WaitUntil;

namespace {

constexpr const char* kSection = "Slot1UDP";

// Gives the expected bytes a vector type inside EXPECT_EQ, where the commas of a bare braced list
// would split the macro's arguments.
std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint8_t> bytes)
{
    return bytes;
}

// Sends the parameters as a unit data telegram; the unit reports the same bytes back as the
// telegram's parameters.
void SendUnitCommand(CCommInterface& link, std::initializer_list<int> parameters)
{
    CKplTelegram telegram;
    FillIfeTelegram(telegram, parameters);
    link.Send(telegram);
}

// Gives each test a running unit and a link that is still closed, so the test decides which
// settings it is opened with.
class UdpLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // unit.
        ASSERT_TRUE(unit.Start());
        // Has to precede Open, which looks up its section in this store.
        link.SetProfileStorage(&settings.store);
    }

    ScratchSettings settings;
    unitsim::SimulatedUnit unit;
    CUdpInterface link;
    // Declared last and so destroyed first, while the link it refers to still exists. The link in
    // turn goes before the unit and the settings whose store it points to.
    LinkObserver observer{link};
};

TEST_F(UdpLinkTest, ComesUpFromTheSettingsCarriesUnitCommandsAndFollowsTheUnit)
{
    settings.SetUnit(kSection, "127.0.0.1", unit.UdpPort());
    ASSERT_TRUE(link.Open(kSection));
    EXPECT_EQ(link.GetInterfaceType(), CCommInterface::kUdp);
    EXPECT_TRUE(link.GetOpenError().empty());
    EXPECT_NE(link.GetLocalPort(), 0);
    ASSERT_TRUE(observer.WaitForLinkState(1, 10s));
    // Fatal, because the next two lines index into the list.
    ASSERT_GE(observer.notices.size(), 2u);
    EXPECT_EQ(observer.notices[0].first, 0); // down first, then up
    EXPECT_EQ(observer.notices[1].first, 1);

    SendUnitCommand(link, {0x21, 1, 2, 3});
    const auto atUnit = unit.WaitForTelegram(kTelegramTypeUnitData, kAnswerTime);
    ASSERT_TRUE(atUnit.has_value());
    EXPECT_EQ(atUnit->parameters, Bytes({0x21, 1, 2, 3}));

    ASSERT_TRUE(unit.SendUnitTelegram({0x22, 9, 8}));
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Drained on every pass, since the condition looks at the observer's own list of unit
            // telegrams.
            observer.Drain();
            return !observer.unitTelegrams.empty();
        },
        kAnswerTime));
    EXPECT_EQ(observer.unitTelegrams.front(), Bytes({0x22, 9, 8}));

    unit.Stop();
    EXPECT_TRUE(observer.WaitForLinkState(0, kLinkDownTime));
    // One down notice came with opening, the second with the stopped unit.
    EXPECT_EQ(observer.CountNotices(0), 2);

    // The link is not opened again here: it has to find the resumed unit by itself, which gives
    // the second up notice.
    ASSERT_TRUE(unit.Resume());
    ASSERT_TRUE(observer.WaitForLinkState(1, 10s));
    EXPECT_EQ(observer.CountNotices(1), 2);
    SendUnitCommand(link, {0x23});
    const auto again = unit.WaitForTelegram(kTelegramTypeUnitData, kAnswerTime);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->parameters, Bytes({0x23}));

    link.Close();
    EXPECT_FALSE(link.IsOpen());
}

TEST_F(UdpLinkTest, AddressesThatCannotBeUsedAreReported)
{
    struct Case {
        const char* address;
        int port;
    };
    // The first four rows have a usable port but an address that cannot name a unit. The last
    // three turn this round, with 0, 70000 (above the 16-bit limit of 65535) and -1 as ports.
    const Case cases[] = {
        {"0.0.0.0", 10000}, {"255.255.255.255", 10000}, {"unit 7", 10000}, {"-c", 10000},
        {"127.0.0.1", 0},   {"127.0.0.1", 70000},       {"127.0.0.1", -1},
    };
    for (const auto& c : cases) {
        settings.SetUnit(kSection, c.address, c.port);
        EXPECT_FALSE(link.Open(kSection)) << c.address << ":" << c.port;
        EXPECT_FALSE(link.GetOpenError().empty());
        EXPECT_FALSE(link.IsOpen());
        EXPECT_FALSE(link.IsResolveThreadRunning());
        // Sending on a link that failed to open must be harmless and leave the send count at 0.
        link.Send(CPollTelegram());
        EXPECT_EQ(link.GetSendCount(), 0);
    }
    // An empty address (never stored: the settings drop empty texts) through the parameters.
    link.SetParameters("", "", unit.UdpPort());
    // Reopen works from the parameters just set and not from the section, so the empty address
    // really reaches the link.
    EXPECT_FALSE(link.Reopen());
    EXPECT_FALSE(link.IsOpen());
}

TEST_F(UdpLinkTest, OpenWithoutSettingsUsesTheLocalHostAndPort10000)
{
    // No such section was written, so address, port and adapter all come from the defaults.
    ASSERT_TRUE(link.Open("NoSuchSlotUDP"));
    EXPECT_EQ(link.GetAddress(), "127.0.0.1");
    EXPECT_EQ(link.GetRemotePort(), 10000);
    EXPECT_TRUE(link.GetAdapter().empty());
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.GetResolvedAddressText(), "127.0.0.1");
}

TEST_F(UdpLinkTest, ConnectionTextIsStoredAndUsed)
{
    EXPECT_EQ(link.SetConnectionString(kSection, "10.0.0.5:4000,LAN 2"), 1);
    EXPECT_EQ(link.GetSectionName(), kSection);
    // The fallbacks passed here and below, an empty text and 0, differ from the expected values,
    // so a key that was not stored fails the test.
    EXPECT_EQ(GetInterfaceProfileString(kSection, "Address", "", &settings.store), "10.0.0.5");
    EXPECT_EQ(GetInterfaceProfileInt(kSection, "RemotePort", 0, &settings.store), 4000);
    EXPECT_EQ(GetInterfaceProfileString(kSection, "Adapter", "", &settings.store), "LAN 2");
    EXPECT_EQ(link.GetAddress(), "10.0.0.5");
    EXPECT_EQ(link.GetRemotePort(), 4000);
    EXPECT_EQ(link.GetAdapter(), "LAN 2");

    // The unit's own text then opens the link to it.
    link.SetConnectionString(kSection, "127.0.0.1:" + std::to_string(unit.UdpPort()));
    // Open reads the section again, so this also shows that the stored text is enough to reach the
    // unit.
    ASSERT_TRUE(link.Open(kSection));
    EXPECT_TRUE(observer.WaitForLinkState(1, 10s));
}

TEST_F(UdpLinkTest, SetParametersAndReopenReachAnotherUnit)
{
    unitsim::SimulatedUnit other;
    ASSERT_TRUE(other.Start());
    settings.SetUnit(kSection, "127.0.0.1", unit.UdpPort());
    ASSERT_TRUE(link.Open(kSection));
    ASSERT_TRUE(observer.WaitForLinkState(1, 10s));

    link.SetParameters("", "127.0.0.1", other.UdpPort());
    // Open(kSection) would read the first unit's port from the settings again; Reopen keeps the
    // parameters set above.
    ASSERT_TRUE(link.Reopen());
    ASSERT_TRUE(observer.WaitForLinkState(1, 10s));
    // Link state 1 alone would not tell which unit answered, so a command has to arrive at the
    // second one.
    SendUnitCommand(link, {0x30});
    EXPECT_TRUE(other.WaitForTelegram(kTelegramTypeUnitData, 10s).has_value());
    // The stored settings are untouched.
    EXPECT_EQ(GetInterfaceProfileInt(kSection, "RemotePort", 0, &settings.store), unit.UdpPort());
}

TEST_F(UdpLinkTest, UnresolvedHostNameGivesOneOpenAgainNoticeWhenItResolves)
{
    // Atomic because the resolver also runs on the retry thread while the test reads and changes
    // these values.
    std::atomic<int> lookups{0};
    std::atomic<bool> resolvable{false};
    link.SetResolver([&](const std::string& host) {
        ++lookups;
        return host == "unit-7.test" && resolvable.load() ? 0x7F000001u : kUnresolvedAddress;
    });
    link.SetResolveRetryInterval(50ms);
    settings.SetUnit(kSection, "unit-7.test", unit.UdpPort());

    ASSERT_TRUE(link.Open(kSection)); // open, but down until the name resolves
    EXPECT_TRUE(link.IsOpen());
    EXPECT_TRUE(link.IsResolveThreadRunning());
    // Three lookups prove that the retry repeats, and that failed attempts give no notice.
    ASSERT_TRUE(WaitUntil([&] { return lookups.load() >= 3; }, 10s));
    EXPECT_EQ(observer.CountNotices(CUdpInterface::kNoticeOpenAgain), 0);

    resolvable = true;
    ASSERT_TRUE(WaitUntil([&] { return observer.CountNotices(CUdpInterface::kNoticeOpenAgain) == 1; }, 10s));
    // The thread ends a little after its notice, so its end is waited for instead of being checked
    // at once.
    EXPECT_TRUE(WaitUntil([&] { return !link.IsResolveThreadRunning(); }, 10s));
    std::this_thread::sleep_for(200ms); // several retry intervals: still exactly one
    EXPECT_EQ(observer.CountNotices(CUdpInterface::kNoticeOpenAgain), 1);
    // A resolved name alone does not bring the link up; that takes the Reopen below.
    EXPECT_EQ(observer.CountNotices(1), 0);

    // The owner opens again on the notice; now the unit answers.
    ASSERT_TRUE(link.Reopen());
    // The name now resolves during Reopen, so no retry thread is needed.
    EXPECT_FALSE(link.IsResolveThreadRunning());
    EXPECT_TRUE(observer.WaitForLinkState(1, 10s));
    EXPECT_EQ(observer.CountNotices(CUdpInterface::kNoticeOpenAgain), 1);
}

TEST_F(UdpLinkTest, CloseEndsTheRetryThreadWithoutANotice)
{
    link.SetResolver([](const std::string&) { return kUnresolvedAddress; });
    // Far longer than the bound below: only a close that wakes the retry is in time.
    link.SetResolveRetryInterval(10min);
    settings.SetUnit(kSection, "unit-7.test", unit.UdpPort());
    ASSERT_TRUE(link.Open(kSection));
    ASSERT_TRUE(link.IsResolveThreadRunning());
    const auto start = std::chrono::steady_clock::now();
    link.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);
    // Checked without waiting: the thread must have ended by the time Close returns.
    EXPECT_FALSE(link.IsResolveThreadRunning());
    EXPECT_EQ(observer.CountNotices(CUdpInterface::kNoticeOpenAgain), 0);
}

TEST_F(UdpLinkTest, BindsToTheAdapterOfTheStoredKey)
{
    NetworkAdapterList adapters;
    if (!adapters.Build())
        GTEST_SKIP() << "no network interfaces";
    std::string loopbackKey;
    for (int i = 0; i < adapters.GetCount(); ++i) {
        const NetworkAdapterInfo* adapter = adapters.GetAdapter(i);
        if (adapter->addresses.size() == 1 && adapter->addresses.front().address == "127.0.0.1")
            loopbackKey = adapter->name;
    }
    // Skipped, not failed, because the adapters depend on the machine the test runs on.
    if (loopbackKey.empty())
        GTEST_SKIP() << "no loopback interface with 127.0.0.1 alone";

    settings.SetUnit(kSection, "127.0.0.1", unit.UdpPort(), loopbackKey);
    ASSERT_TRUE(link.Open(kSection));
    EXPECT_EQ(link.GetLocalAddressText(), "127.0.0.1");
    EXPECT_TRUE(observer.WaitForLinkState(1, 10s));

    // The no-adapter text matches no adapter: the link binds to no particular address.
    settings.SetUnit(kSection, "127.0.0.1", unit.UdpPort(), "<Default>");
    // Opens the link again without a Close in between; the new adapter text must take effect all
    // the same.
    ASSERT_TRUE(link.Open(kSection));
    EXPECT_TRUE(observer.WaitForLinkState(1, 10s));
}

TEST_F(UdpLinkTest, SeveralLinksToSeveralUnits)
{
    unitsim::SimulatedUnit second;
    ASSERT_TRUE(second.Start());
    CUdpInterface other;
    // Both links share one store and are told apart only by their section names.
    other.SetProfileStorage(&settings.store);
    LinkObserver otherObserver(other);
    settings.SetUnit("Slot1UDP", "127.0.0.1", unit.UdpPort());
    settings.SetUnit("Slot2UDP", "127.0.0.1", second.UdpPort());
    ASSERT_TRUE(link.Open("Slot1UDP"));
    ASSERT_TRUE(other.Open("Slot2UDP"));
    ASSERT_TRUE(observer.WaitForLinkState(1, 10s));
    ASSERT_TRUE(otherObserver.WaitForLinkState(1, 10s));

    second.Stop(); // only its own link goes down
    EXPECT_TRUE(otherObserver.WaitForLinkState(0, kLinkDownTime));
    // Checked after the other link has gone down, so a drop that wrongly hit both links had time
    // to show.
    EXPECT_EQ(link.GetLinkState(), 1);
}

} // namespace
