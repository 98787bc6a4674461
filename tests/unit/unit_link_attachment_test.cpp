// Connecting the unit object by interface type, over real links: UDP and TCP on
// loopback to the simulated unit, RS-232 on a pseudo-terminal.
#include "unit_test_support.h"

#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "link/link_send_thread.h"
#include "link/memory_transport.h"
#include "link/tcp_interface.h"
#include "link/udp_interface.h"
#include "link/v24.h"
#include "registers/qx4_info_base.h"
#include "support/temp_dir.h"
#include "unit/unit_window_messages.h"
#include "unitsim/pty_adapter.h"
#include "unitsim/simulated_unit.h"

#include "unit/unit_services.h"

#include <gtest/gtest.h>

using namespace unittest;

namespace {

// A bound for a loaded machine, not an expected time: loopback links come up at once.
constexpr auto kLinkUpTime = 20000ms;

class UnitConnectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
    }

    // Creates the unit with the settings, its data model, window and message history.
    template <class Unit = CQx4>
    std::unique_ptr<Unit> MakeUnit()
    {
        auto unit = std::make_unique<Unit>(unittest::WithSettings(&store));
        unit->CreateDataModel();
        unit->SetMessageHistory(std::make_unique<KeptMessages>(messages));
        unit->SetNotifyTarget(tile.Handle(), CKplBase::kReceivedCommand, CKplBase::kChangedCommand);
        unit->AddObserver(remotePoster);
        tile.unit = unit.get();
        return unit;
    }

    void SetIpUnit(const std::string& section, int port)
    {
        WriteInterfaceProfileString(section, "Address", "127.0.0.1", false, &store);
        WriteInterfaceProfileInt(section, "RemotePort", port, false, &store);
    }

    void TearDown() override { tile.unit = nullptr; }

    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    TileWindow tile;
    RecordingWindow remote;
    RemoteControlNoticePoster remotePoster{remote.Handle()};
    std::vector<UnitMessage> messages;
};

TEST_F(UnitConnectTest, UdpLinkComesUpAndItsTelegramsReachTheDataModel)
{
    unitsim::SimulatedUnit sim;
    ASSERT_TRUE(sim.Start());
    SetIpUnit("1\\UDP", sim.UdpPort());
    auto unit = MakeUnit();

    ASSERT_TRUE(unit->Connect(CCommInterface::kUdp, tile.Handle(), "1\\"));
    EXPECT_EQ(unit->GetInterfaceType(), 4);
    ASSERT_NE(unit->GetLink(), nullptr);
    EXPECT_EQ(unit->GetLink()->GetInterfaceType(), CCommInterface::kUdp);
    EXPECT_EQ(unit->GetSettingsKey(), "1\\");

    // The link-up notice goes through the drain: "PC Offline", and the
    // remote-control dialog hears that a resynchronisation starts.
    ASSERT_TRUE(PumpUntil([&] { return unit->GetConnectionState() == CKplBase::kStateOffline; }, kLinkUpTime));
    EXPECT_TRUE(PumpUntil([&] { return !remote.commands.empty(); }));
    EXPECT_EQ(UnpackWindowMessage(remote.commands.front().second).first, kRemoteControlResynchronising);

    ASSERT_TRUE(sim.SendUnitTelegram({9, 2, 10, 0, 6, 4, 0, 0, 0, 0, 3}));
    ASSERT_TRUE(PumpUntil([&] { return unit->GetQx4InfoBase()->connectionStates.GetValue()[5] == 3; }));
    EXPECT_EQ(unit->GetQx4InfoBase()->connectionStates.GetValue()[0], 4);
    EXPECT_GE(tile.changedCommands, 2);
    EXPECT_TRUE(messages.empty());

    unit->CloseInterface();
    EXPECT_EQ(unit->GetLink(), nullptr);
    EXPECT_EQ(unit->GetConnectionState(), CKplBase::kStateNoConnection);
}

TEST_F(UnitConnectTest, UdpLinkThatCannotOpenGivesThePortMessageAndStaysAttached)
{
    // Our UDP link binds a free local port, so the port itself is never taken;
    // an open fails on settings it cannot use, and the user gets the same message.
    SetIpUnit("3\\UDP", 0);
    auto unit = MakeUnit();
    EXPECT_FALSE(unit->Connect(CCommInterface::kUdp, tile.Handle(), "3\\"));
    ASSERT_NE(unit->GetLink(), nullptr);
    EXPECT_FALSE(unit->GetLink()->IsOpen());
    EXPECT_EQ(unit->GetInterfaceType(), 4);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "UDP Port 0 could not be opend!\nMaybe it is used by another application.");
    EXPECT_EQ(messages[0].caption, "");
    EXPECT_EQ(messages[0].textColour, 0xFFFFFFu);
    EXPECT_EQ(messages[0].backgroundColour, 255u);
    EXPECT_TRUE(messages[0].parent == tile.Handle());
    EXPECT_EQ(unit->GetMessageHistory().GetEntries().size(), 1u);
}

TEST_F(UnitConnectTest, AnUnknownTypeOpensRs232)
{
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.udp = false}};
    ASSERT_TRUE(sim.Start());
    unitsim::PtyAdapter pty(sim);
    ASSERT_TRUE(pty.Start());
    store.SetString("Interfaces\\2\\RS232", "Port", pty.DevicePath());
    store.SetInt("Interfaces\\2\\RS232", "BaudRate", 115200);
    auto unit = MakeUnit();

    ASSERT_TRUE(unit->Connect(7, tile.Handle(), "2\\"));
    ASSERT_NE(unit->GetLink(), nullptr);
    EXPECT_EQ(unit->GetLink()->GetInterfaceType(), CCommInterface::kRs232);
    EXPECT_EQ(unit->GetInterfaceType(), 7);
    EXPECT_TRUE(PumpUntil([&] { return unit->GetConnectionState() == CKplBase::kStateOffline; }, kLinkUpTime));
    unit->CloseInterface();
}

TEST_F(UnitConnectTest, Rs232PortThatCannotOpenGivesTheComMessage)
{
    store.SetString("Interfaces\\4\\RS232", "Port", "COM99");
    auto unit = MakeUnit();
    EXPECT_FALSE(unit->Connect(1, tile.Handle(), "4\\"));
    ASSERT_NE(unit->GetLink(), nullptr);
    EXPECT_EQ(unit->GetInterfaceType(), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "COM Port COM99 could not be opend!\nMaybe it is used by another application.");
}

TEST_F(UnitConnectTest, IsdnWithoutACapiControllerReportsTheFailedRegistration)
{
    // This machine's libcapi20 reaches no controller: the link opens and never connects.
    auto unit = MakeUnit();
    unit->Connect(CCommInterface::kIsdn, tile.Handle(), "5\\");
    ASSERT_NE(unit->GetLink(), nullptr);
    EXPECT_EQ(unit->GetLink()->GetInterfaceType(), CCommInterface::kIsdn);
    EXPECT_EQ(unit->GetInterfaceType(), CCommInterface::kIsdn);
    EXPECT_FALSE(unit->GetLink()->IsCallActive());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.rfind("ISDN: ", 0), 0u);
    EXPECT_NE(messages[0].text.find("cannot be dialled"), std::string::npos);
    unit->CloseInterface();
}

// The operator reads the failed registration's message while the unit's link
// is closed elsewhere (its tile remade): the connect ends without the link.
TEST_F(UnitConnectTest, AnIsdnLinkClosedWhileItsMessageIsUpIsLeftAlone)
{
    class ClosingMessages : public UnitMessageHistory {
    public:
        explicit ClosingMessages(CKplBase*& unit) : m_unit(unit) {}
        int ShowMessage(const UnitMessage& message) override
        {
            if (m_unit != nullptr)
                m_unit->CloseInterface();
            return UnitMessageHistory::ShowMessage(message);
        }

    private:
        CKplBase*& m_unit;
    };
    CKplBase* closing = nullptr;
    auto unit = MakeUnit();
    unit->SetMessageHistory(std::make_unique<ClosingMessages>(closing));
    closing = unit.get();
    EXPECT_FALSE(unit->Connect(CCommInterface::kIsdn, tile.Handle(), "5\\"));
    EXPECT_EQ(unit->GetLink(), nullptr);
    EXPECT_EQ(unit->GetMessageHistory().GetEntries().size(), 1u);
}

// A link whose threads run from Open on and bring it up before Connect has
// attached the unit's window: the link-up notice is queued with no window to
// hear of it, and the link says nothing more.
class LinkUpBeforeAttachUnit : public CQx4 {
public:
    using CQx4::CQx4;

protected:
    class EarlyLink : public MemoryTransport {
    public:
        EarlyLink() : MemoryTransport(Options{false, false, nullptr}) {}
        bool Open(std::string_view sectionName) override
        {
            const bool open = MemoryTransport::Open(sectionName);
            Deliver(Notice({kLinkNoticeUp}));
            return open;
        }
    };
    std::unique_ptr<CCommInterface> CreateLink(int) override { return std::make_unique<EarlyLink>(); }
};

TEST_F(UnitConnectTest, ALinkUpBeforeTheWindowIsAttachedIsDrained)
{
    auto unit = MakeUnit<LinkUpBeforeAttachUnit>();
    ASSERT_TRUE(unit->Connect(CCommInterface::kUdp, tile.Handle(), "1\\"));
    EXPECT_TRUE(PumpUntil([&] { return unit->GetConnectionState() == CKplBase::kStateOffline; }, kLinkUpTime));
    unit->CloseInterface();
}

// The TCP link with the ping replaced, so loopback needs no ping program.
class ReachableTcpUnit : public CQx4 {
public:
    using CQx4::CQx4;

protected:
    std::unique_ptr<CCommInterface> CreateLink(int interfaceType) override
    {
        auto link = CQx4::CreateLink(interfaceType);
        if (auto* tcp = dynamic_cast<CTcpInterface*>(link.get()))
            tcp->SetReachabilityTest([](const std::string&) { return true; });
        return link;
    }
};

class RecordingLinkWindows : public UnitLinkWindows {
public:
    struct Window : NoConnectionWindow {
        void SetConnectionText(const std::string& text) override { lastText = text; }
        void Show(bool) override {}
        std::string lastText;
    };

    std::unique_ptr<NoConnectionWindow> CreateNoConnectionWindow(platform::WindowHandle owner) override
    {
        owners.push_back(owner);
        return std::make_unique<Window>();
    }
    void ShowConnectingBox(const std::string& text, platform::WindowHandle) override { shown.push_back(text); }
    void HideConnectingBox() override { ++hidden; }

    std::vector<platform::WindowHandle> owners;
    std::vector<std::string> shown;
    int hidden = 0;
};

TEST_F(UnitConnectTest, TcpConnectsBehindTheConnectingBox)
{
    unitsim::SimulatedUnit sim{unitsim::UnitOptions{.udp = false}};
    ASSERT_TRUE(sim.Start());
    SetIpUnit("6\\TCPIP", sim.TcpPort());
    RecordingLinkWindows windows;
    auto unit = MakeUnit<ReachableTcpUnit>();
    unit->AddObserver(windows);

    ASSERT_TRUE(unit->Connect(CCommInterface::kTcp, tile.Handle(), "6\\"));
    EXPECT_EQ(unit->GetLink()->GetInterfaceType(), CCommInterface::kTcp);
    ASSERT_EQ(windows.owners.size(), 1u);
    EXPECT_TRUE(windows.owners[0] == tile.Handle());
    EXPECT_EQ(windows.shown, (std::vector<std::string>{"\n\nConnecting 127.0.0.1   ...\n"}));
    EXPECT_EQ(windows.hidden, 1);
    EXPECT_TRUE(PumpUntil([&] { return unit->GetConnectionState() == CKplBase::kStateOffline; }, kLinkUpTime));
    unit->CloseInterface();
}

} // namespace
