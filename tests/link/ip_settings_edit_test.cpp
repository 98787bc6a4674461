// A UDP or TCP link's own settings dialog (EditSettings) as the link drives
// it: what it is shown, what OK stores, and that Cancel stores nothing.
#include "ip_link_support.h"

#include "link/udp_interface.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kSection = "3\\UDP";

class IpSettingsEditTest : public ::testing::Test {
protected:
    void SetUp() override { link.SetProfileStorage(&settings.store); }
    void TearDown() override { SetIpSettingsEditor({}); }

    iplinktest::ScratchSettings settings;
    CUdpInterface link;
};

TEST_F(IpSettingsEditTest, OkStoresAddressAndPortCancelStoresNothing)
{
    link.SetConnectionString(kSection, "unit-a:4000,eth0");
    IpSettingsValues shown;
    bool accept = true;
    SetIpSettingsEditor([&](IpSettingsValues& values) {
        shown = values;
        values.address = "10.0.0.7";
        values.port = 4002;
        return accept;
    });
    accept = false;
    EXPECT_FALSE(link.EditSettings(false));
    EXPECT_EQ(shown.address, "unit-a");
    EXPECT_EQ(shown.port, 4000);
    EXPECT_EQ(GetInterfaceProfileString(kSection, "Address", "", &settings.store), "unit-a");

    accept = true;
    EXPECT_TRUE(link.EditSettings(false));
    EXPECT_EQ(GetInterfaceProfileString(kSection, "Address", "", &settings.store), "10.0.0.7");
    EXPECT_EQ(GetInterfaceProfileInt(kSection, "RemotePort", 0, &settings.store), 4002);
    EXPECT_EQ(GetInterfaceProfileInt(kSection, "LocalPort", 0, &settings.store), 4002);
    EXPECT_EQ(GetInterfaceProfileString(kSection, "Adapter", "", &settings.store), "eth0"); // not the dialog's

    SetIpSettingsEditor({});
    EXPECT_FALSE(link.EditSettings(false)); // no dialog installed
}

} // namespace
