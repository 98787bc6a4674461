// A UDP or TCP link's own settings dialog (EditSettings) as the link drives
// it: what it is shown, what OK stores, that Cancel stores nothing, and that
// every OK whose save is refused says so.
#include "ip_link_support.h"

#include "link/udp_interface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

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

// The start found a pipe in place of the data file and said so. Each OK of the
// dialog is a save the operator asked for: each refusal is said again.
TEST_F(IpSettingsEditTest, EveryRefusedSaveOfOkIsSaid)
{
    const std::filesystem::path pipe = settings.folders.Root() / "pipe.dat";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::vector<std::string> reports;
    settings.store.SetErrorReporter([&](const std::string& text) { reports.push_back(text); });
    settings.store.SetLocation(pipe.string(), 2);
    ASSERT_FALSE(settings.store.Load(true));
    ASSERT_EQ(reports.size(), 1u);
    link.SetConnectionString(kSection, "unit-a:4000");
    SetIpSettingsEditor([](IpSettingsValues& values) {
        values.address = "10.0.0.7";
        return true;
    });
    for (std::size_t attempt = 1; attempt <= 2; ++attempt) {
        reports.clear();
        EXPECT_FALSE(link.EditSettings(false));
        ASSERT_EQ(reports.size(), 1u) << "attempt " << attempt;
        EXPECT_NE(reports[0].find(pipe.string()), std::string::npos) << reports[0];
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

} // namespace
