// A unit slot on ISDN end to end: the console's settings point the CAPI
// library's remote driver at the simulated unit's CAPI endpoint. Opening the
// slot places no call; dialled, the unit synchronises over the B-channel and
// goes online; a call the unit clears shows its cause and is not dialled
// again; closing the slot ends the call.
#include "unit_test_support.h"

#include "link/capi_modem.h"
#include "support/process_capi_endpoint.h"
#include "support/udp_unit_console.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace unittest;

namespace {

constexpr auto kBound = 30000ms; // a bound for a loaded machine, never reached when all is well
constexpr std::uint8_t kNormalClearing = 16;

class IsdnLinkTest : public ::testing::Test, protected testsupport::UdpUnitConsole<> {
protected:
    void SetUp() override
    {
        // A ".capi20rc" in HOME would win over the console's choice of server.
        const auto home = folders.Root() / "home";
        std::filesystem::create_directories(home);
        emptyHome.emplace("HOME", home.string());

        sim = std::make_unique<unitsim::SimulatedUnit>(unitsim::UnitOptions{.udp = false});
        ASSERT_TRUE(sim->Start());
        files = std::make_unique<unitsim::UnitFileServer>(*sim);
        sync = std::make_unique<unitsim::UnitSyncFiles>(*files, unitsim::UnitSyncSettings{});
        endpoint.emplace(*sim, "891");
        ASSERT_TRUE(endpoint->IsServing());

        store.SetString("CAPI", "Driver", "rcapi");
        store.SetString("CAPI", "Host", "127.0.0.1");
        store.SetInt("CAPI", "Port", endpoint->Port());
        WriteInterfaceProfileString("1\\CAPI", "TelephoneNumber", "891", false, &store);
        ASSERT_TRUE(ConnectSlot(CCommInterface::kIsdn, [this](CQx4& created) {
            created.GetLog().SetSink([this](const std::string& text, int) { log.push_back(text); });
        }));
    }

    void TearDown() override
    {
        Close();
        endpoint.reset();
        sync.reset();
        files.reset();
        sim.reset();
    }

    bool WaitOnline()
    {
        return PumpUntil([&] { return unit->GetConnectionState() == CKplBase::kStateIsdnRemote; }, kBound);
    }
    bool LogHas(const std::string& part) const
    {
        return std::ranges::any_of(log, [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    // As the remote-control window dials.
    void Dial()
    {
        auto* modem = dynamic_cast<CCapiModem*>(unit->GetLink());
        ASSERT_NE(modem, nullptr);
        modem->DialStoredNumberInBackground();
    }
    // Time enough for a call nobody asked for to reach the endpoint.
    void Linger()
    {
        PumpUntil([] { return false; }, 1500ms);
    }
    std::size_t ConnectRequests() const { return endpoint->ConnectRequests().size(); }

    std::vector<std::string> log;
    std::unique_ptr<unitsim::SimulatedUnit> sim;
    std::unique_ptr<unitsim::UnitFileServer> files;
    std::unique_ptr<unitsim::UnitSyncFiles> sync;
    std::optional<testsupport::ProcessCapiEndpoint> endpoint;
    std::optional<testsupport::ScopedEnv> emptyHome;
};

TEST_F(IsdnLinkTest, SlotOpensIdleAndGoesOnlineWhenDialled)
{
    ASSERT_TRUE(unit->GetLink()->IsCallActive()) << "the CAPI application did not register";
    Linger();
    EXPECT_EQ(ConnectRequests(), 0u);
    EXPECT_EQ(endpoint->ActiveCalls(), 0);

    Dial();
    ASSERT_TRUE(endpoint->WaitForActiveCalls(1, kBound));
    ASSERT_TRUE(WaitOnline()) << unit->GetConnectionState();
    EXPECT_EQ(endpoint->ConnectRequests(), (std::vector<unitsim::CapiEndpoint::ConnectRequest>{{"891", ""}}));
}

TEST_F(IsdnLinkTest, CallTheUnitClearsShowsTheCauseAndIsNotDialledAgain)
{
    Dial();
    ASSERT_TRUE(WaitOnline()) << unit->GetConnectionState();
    endpoint->HangUp(kNormalClearing);
    ASSERT_TRUE(PumpUntil([&] { return LogHas("ISDN cause 16"); }, kBound));
    ASSERT_TRUE(endpoint->WaitForActiveCalls(0, kBound));
    Linger();
    EXPECT_EQ(ConnectRequests(), 1u);
    EXPECT_EQ(endpoint->ActiveCalls(), 0);
}

TEST_F(IsdnLinkTest, ClosingTheSlotEndsTheCallAndReconnectingPlacesNone)
{
    Dial();
    ASSERT_TRUE(endpoint->WaitForActiveCalls(1, kBound));
    Close();
    EXPECT_TRUE(endpoint->WaitForActiveCalls(0, kBound));
    ASSERT_TRUE(ConnectSlot(CCommInterface::kIsdn));
    Linger();
    EXPECT_EQ(ConnectRequests(), 1u);
    EXPECT_EQ(endpoint->ActiveCalls(), 0);
}

} // namespace
