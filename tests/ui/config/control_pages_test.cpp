// The monitoring source, remote light, network control, hold signal and Ember+
// identifier pages of the configuration sheet as an engineer uses them on a unit
// online with the simulated unit: a value changed through its control reaches the
// unit with Apply; a page only looked at leaves the image as it was.
#include "config_sheet_fixture.h"
#include "controls/buttons/group_check.h"
#include "controls/lists/auto_rich_edit_ctrl.h"
#include "controls/lists/channels_list_ctrl.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "registers/lan_address_combo.h"
#include "ui/config/network_control_values.h"
#include "ui/config/pp_cmd_light.h"
#include "ui/config/pp_cmd_light_audio.h"
#include "ui/config/pp_dhd.h"
#include "ui/config/pp_ember_p.h"
#include "ui/config/pp_ember_p_gpio.h"
#include "ui/config/pp_hold_signal_source.h"
#include "ui/config/pp_recording_sources.h"
#include "unit/ftp_manager.h"
#include "unit/gpio_function_names.h"
#include "unit/unit_file_transfers.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <cstring>

using namespace configtest;
using namespace unitwindowtest;

namespace {

// A studio as units are set up: ON AIR 1 and 2 on the first AES/EBU pair, the
// HOLD line on channel 2, PRE TALK 1 and 2 on channels 3 and 4, channel 5 unused,
// the handsets as PRE TALK 3 and 4, PRE TALK 5 only on channel 8.
void StudioSetUp(CQx4ConfigBase& c)
{
    auto& lines = c.audioInterface.GetValue();
    lines.fill(kAudioSourceNotUsed);
    const std::uint8_t assigned[] = {3, 4, 0, 16, 17, kAudioSourceNotUsed, 18, 19, 20};
    std::copy(std::begin(assigned), std::end(assigned), lines.begin());
}

// The unit's LAN (it has one) with three addresses, and addresses of a second LAN
// the unit does not have.
void LanAddresses(CQx4ConfigBase& c)
{
    auto& first = c.lanAddresses.GetLanEntry(0)->GetValue();
    first.SetPart(0, "192.168.1.20");
    first.SetPart(3, "192.168.1.21");
    first.SetPart(6, "10.0.0.7");
    c.lanAddresses.GetLanEntry(1)->GetValue().SetPart(0, "10.0.1.5");
}

// Ember+ consumers and GPIOs as a studio uses them.
void EmberPlusInUse(CQx4ConfigBase& c)
{
    c.emberPlusConfiguration.SetOn(true);
    c.emberPlusNumbers.GetValue() = {PortWord(9000), PortWord(9001), 0, 0, 0, 0};
    c.emberPlusPathNames.GetValue().SetPart(0, "qx4PreDefinedGPIO");
    c.emberPlusPathNames.GetValue().SetPart(1, "qx4GPIO_1");
    c.emberPlusGpiPorts[0].SetInputFunctions(1, {}, 0, {}, false);
    c.emberPlusGpiNames[0].GetValue().SetPart(0, "Line1_Call");
    c.emberPlusGpiPorts[1].SetInputFunctions(0, {}, 2, {}, false);
    c.emberPlusGpiNames[0].GetValue().SetPart(1, "Line1_Drop");
    c.emberPlusGpoPorts[0].SetOutputFunction(5, false);
    c.emberPlusGpoNames[0].GetValue().SetPart(0, "Line1_OnAir");
}

class ControlPagesTest : public ConfigurationSheetTest {
protected:
    // A unit online whose configuration was edited before the PC read it.
    CQx4& OnlineUnitWith(const std::function<void(CQx4ConfigBase&)>& edit,
                         const std::function<void(CQx4InfoBase&)>& information = {}, std::uint32_t hardwareType = 50)
    {
        return OnlineUnitEdited({.hardwareType = hardwareType, .unitName = "STUDIO 1"}, edit, information);
    }
    // Runs the script on the sheet, then Apply and Cancel; the configuration the unit received.
    std::unique_ptr<CQx4ConfigBase> ApplyOnSheet(CQx4& unit, const std::function<void(CpsQx4&)>& script)
    {
        ApplyAndCancel(unit, script);
        EXPECT_TRUE(PumpUntil([&] { return unit.GetFileTransfers().Manager().GetTransferCount() == 0; }));
        return Received(TemporaryFile(unit));
    }
    // The same on a line where the unit holds every read of its files on the way
    // (holdReads): the read of the configuration that the last Apply brought is
    // still running when this Apply is written and loaded. Only then it goes on,
    // and the read that this Apply brings is held in its turn (heldRead).
    std::unique_ptr<CQx4ConfigBase> ApplyWhileTheLastReadIsHeld(CQx4& unit, const std::function<void(CpsQx4&)>& script,
                                                                std::uint64_t& heldRead)
    {
        ApplyAndCancel(unit, script);
        auto received = Received(TemporaryFile(unit));
        files->Responder().ReleaseHeldReads();
        heldRead = HeldConfigurationRead(unit, heldRead);
        EXPECT_NE(heldRead, 0u) << "no read of the configuration followed the write";
        return received;
    }
    void ApplyAndCancel(CQx4& unit, const std::function<void(CpsQx4&)>& script)
    {
        WhenSheetOpens([&](CpsQx4& sheet) {
            script(sheet);
            Click(sheet, ID_APPLY_NOW);
            Click(sheet, IDCANCEL);
        });
        OpenOwnConfiguration(unit);
    }
    // The serial of the read of the unit's configuration base, other than
    // `other`, once the unit has sent its first part; 0 when none comes.
    static std::uint64_t HeldConfigurationRead(CQx4& unit, std::uint64_t other)
    {
        std::uint64_t serial = 0;
        PumpUntil([&] {
            const CFtpManager& manager = unit.GetFileTransfers().Manager();
            const CFileTransfer* read = manager.GetTransfer(manager.FindByName(unit.MakeConfigBaseName()));
            if (read == nullptr || read->GetSerial() == other || read->GetBytesReceived() == 0)
                return false;
            serial = read->GetSerial();
            return true;
        });
        return serial;
    }
    // The values of the information writes (section 0) to that index the unit received, in order.
    std::vector<std::uint32_t> InfoWrites(unsigned index) const
    {
        std::vector<std::uint32_t> values;
        for (const unitsim::UnitCommand& c : lines->Commands()) {
            const auto& b = c.bytes;
            if (b.size() >= 8 && b[0] == 9 && b[1] == 0 && (b[2] | (b[3] << 8)) == static_cast<int>(index))
                values.push_back(b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<std::uint32_t>(b[7]) << 24));
        }
        return values;
    }
    long Count(std::uint8_t command) const
    {
        const auto commands = lines->Commands();
        return std::count_if(commands.begin(), commands.end(),
                             [command](const unitsim::UnitCommand& c) { return c.Command() == command; });
    }
    template <class Page>
    static Page& PageOf(CpsQx4& sheet, ConfigPageRow row)
    {
        auto* page = dynamic_cast<Page*>(sheet.PageOfRow(row));
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(sheet.GetActivePage(), page);
        return *page;
    }
};

TEST_F(ControlPagesTest, MonitoringSourcesAreStoredInTheOrderOfTheBoxes)
{
    CQx4& unit = OnlineUnitWith([](CQx4ConfigBase& c) {
        StudioSetUp(c);
        // Audio 1 "Input", and Audio 6 "Input" of a channel no longer assigned.
        WriteMonitoringSources(c.recordingSources, std::vector<std::uint8_t>{6, 11});
    });
    bool audio3HasNoOutput = false;
    bool audio6Hidden = false;
    QString audio1Label;
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        SelectPage(sheet, "Monitoring Source");
        auto& page = PageOf<CppRecordingSources>(sheet, ConfigPageRow::kRecordingSources);
        audio1Label = page.RowLabel(2)->text();
        audio3HasNoOutput = page.Box(1635)->isVisible() && !page.Box(1636)->isVisible();
        audio6Hidden = !page.Box(1641)->isVisible() && !page.RowLabel(7)->isVisible();
        QTest::mouseClick(page.Box(1631), Qt::LeftButton); // Audio 1 "Input": off
        QTest::mouseClick(page.Box(1635), Qt::LeftButton); // Audio 3 "Input"
        QTest::mouseClick(page.Box(1613), Qt::LeftButton); // Handset 2 "Earphone"
        Save(sheet, "monitoring_source");
    });
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(audio1Label.toStdString(), GetAudioInterfaceName(0) + ":");
    EXPECT_TRUE(audio3HasNoOutput); // channel 2 carries the HOLD line
    EXPECT_TRUE(audio6Hidden);
    // The hidden box of audio 6 keeps its code while it stays checked.
    EXPECT_EQ(ReadMonitoringSources(received->recordingSources), (std::vector<std::uint8_t>{33, 8, 11}));
}

TEST_F(ControlPagesTest, RemoteLightAudioStoresBothDevicesAsShown)
{
    CQx4& unit = OnlineUnitWith([](CQx4ConfigBase& c) {
        StudioSetUp(c);
        c.cmdLightConfiguration.SetOn(true);
        c.cmdLightNumbers.GetValue() = {0x8C13, 0}; // remote device 2 has no port
        c.cmdLightLocations.GetValue()[0].first = {0, 16, 3, 0};
        c.cmdLightLocations.GetValue()[1].first = {7, 20, 0, 9}; // PRE TALK 5 is not offered
        c.cmdLightLocations.GetValue()[1].second = 0x44;
    });
    bool device2Greyed = false;
    QString device2PreTalk;
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        SelectPage(sheet, "Remote Light Audio Assignment");
        auto& page = PageOf<CppCmdLightAudio>(sheet, ConfigPageRow::kCmdLightAudio);
        device2Greyed = !page.PreTalkCombo(1)->isEnabled() && !page.DeviceLabel(1)->isEnabled();
        device2PreTalk = page.PreTalkCombo(1)->currentText();
        // Fader 2 of device 1: from no source up to ON AIR 2.
        page.Fader2Combo(0)->setFocus();
        QTest::keyClick(page.Fader2Combo(0), Qt::Key_Up);
        Save(sheet, "remote_light_audio");
    });
    ASSERT_NE(received, nullptr);
    EXPECT_TRUE(device2Greyed);
    EXPECT_EQ(device2PreTalk.toStdString(), GetAudioSourceName(255));
    const auto& locations = received->cmdLightLocations.GetValue();
    EXPECT_EQ(locations[0].first, (std::array<std::uint8_t, 4>{0, 16, 3, 4}));
    // Remote device 2, greyed and not touched, is written as shown: its sources
    // the audio interface does not offer become "not used".
    EXPECT_EQ(locations[1].first, (std::array<std::uint8_t, 4>{0, 255, 255, 255}));
    EXPECT_EQ(locations[1].second, 0x44);
}

TEST_F(ControlPagesTest, DhdSettingsReachTheUnit)
{
    CQx4& unit = OnlineUnitWith([](CQx4ConfigBase& c) {
        LanAddresses(c);
        c.dhdSetLogicPorts[0].SetOutputFunction(0, false);
        c.dhdSetLogicPorts[0].SetDhdId(4711);
    });
    std::string report;
    bool greyedWhileOff = false;
    int lanItems = 0;
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        SelectPage(sheet, "DHD Audio Matrix");
        auto& page = PageOf<CppDhd>(sheet, ConfigPageRow::kDhd);
        report = page.Report()->toPlainText().toStdString();
        greyedWhileOff = !page.PortEdit()->isEnabled() && !page.LanCombo()->isEnabled();
        EXPECT_EQ(page.ActivationCheck()->text(), "Activate DHD Audio Matrix Control");
        QTest::mouseClick(page.ActivationCheck(), Qt::LeftButton);
        lanItems = page.LanCombo()->count();
        page.LanCombo()->setFocus();
        QTest::keyClick(page.LanCombo(), Qt::Key_End); // "LAN : 10.0.0.7": LAN 0, address 2
        page.ReconnectEdit()->selectAll();
        QTest::keyClicks(page.ReconnectEdit(), "7x"); // digits only
        page.PortEdit()->selectAll();
        QTest::keyClicks(page.PortEdit(), "5004");
        QTest::keyClicks(page.AddressEdit(), "192.168.1.200");
        Save(sheet, "dhd_audio_matrix");
    });
    ASSERT_NE(received, nullptr);
    EXPECT_TRUE(greyedWhileOff);
    EXPECT_EQ(lanItems, 3);
    EXPECT_NE(report.find("4711 : Set Logic 1 : Output"), std::string::npos) << report;
    // On, reconnect 7, LAN 0, address 2.
    EXPECT_EQ(received->dhdConfiguration.GetWord(), 0x0000100Fu);
    std::uint8_t port[2];
    std::memcpy(port, received->dhdPageNumber.GetValue().data(), 2);
    EXPECT_EQ(port[0], 0x13);
    EXPECT_EQ(port[1], 0x8C);
    EXPECT_EQ(received->dhdPageText.GetValue(), "192.168.1.200");
}

// A reconnect time of three digits outgrows what may be typed; visiting the page
// keeps it. A stored 0, outside the unit's 1..255, is shown and stored as 1.
struct ReconnectCase {
    unsigned stored;
    unsigned written;
};

class DhdReconnectTest : public ControlPagesTest, public ::testing::WithParamInterface<ReconnectCase> {};

TEST_P(DhdReconnectTest, AVisitOfItsPageStoresTheTimeInTheUnitsRange)
{
    const ReconnectCase k = GetParam();
    CQx4& unit = OnlineUnitWith([&](CQx4ConfigBase& c) {
        c.dhdConfiguration.SetWord(1u | (k.stored << 1)); // on, and the time as the unit holds it
    });
    QString shown;
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        SelectPage(sheet, "DHD Audio Matrix");
        shown = PageOf<CppDhd>(sheet, ConfigPageRow::kDhd).ReconnectEdit()->text();
    });
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(shown, QString::number(k.stored));
    EXPECT_EQ(received->dhdConfiguration.GetDeviceNumber(), k.written);
}

INSTANTIATE_TEST_SUITE_P(Seconds, DhdReconnectTest,
                         ::testing::Values(ReconnectCase{100, 100}, ReconnectCase{255, 255}, ReconnectCase{0, 1}));

TEST_F(ControlPagesTest, SwitchingTheRemoteLightProtocolSwitchesItsAudioPage)
{
    CQx4& unit = OnlineUnitWith([](CQx4ConfigBase& c) {
        LanAddresses(c);
        c.cmdLightConfiguration.SetOn(true);
        c.cmdLightConfiguration.SetLanSelection(MakeLanAddressItemData(0, 1));
        c.cmdLightNumbers.GetValue() = {PortWord(4001), PortWord(4002)};
    });
    bool audioEnabledBefore = false;
    bool audioDisabledAfter = false;
    bool portsGreyed = false;
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        SelectPage(sheet, "Remote Light Protocol");
        auto& page = PageOf<CppCmdLight>(sheet, ConfigPageRow::kCmdLight);
        CConfigPropertyPage* audio = sheet.PageOfRow(ConfigPageRow::kCmdLightAudio);
        audioEnabledBefore = !sheet.IsPageDisabled(sheet.GetPageIndex(audio));
        Save(sheet, "remote_light_protocol");
        page.PortEdit(1)->selectAll();
        QTest::keyClicks(page.PortEdit(1), "0"); // remote device 2 not used
        QTest::mouseClick(page.ActivationCheck(), Qt::LeftButton);
        audioDisabledAfter = sheet.IsPageDisabled(sheet.GetPageIndex(audio));
        portsGreyed = !page.PortEdit(0)->isEnabled() && !page.LanCombo()->isEnabled();
    });
    ASSERT_NE(received, nullptr);
    EXPECT_TRUE(audioEnabledBefore);
    EXPECT_TRUE(audioDisabledAfter);
    EXPECT_TRUE(portsGreyed);
    EXPECT_FALSE(received->cmdLightConfiguration.IsOn());
    EXPECT_EQ(received->cmdLightConfiguration.GetLanSelection(), MakeLanAddressItemData(0, 1));
    EXPECT_EQ(received->cmdLightNumbers.GetValue()[0], PortWord(4001));
    EXPECT_EQ(received->cmdLightNumbers.GetValue()[1], 0);
}

TEST_F(ControlPagesTest, EmberPlusPageReportsTheFunctionsAndStoresConsumerPorts)
{
    CQx4& unit = OnlineUnitWith([](CQx4ConfigBase& c) {
        LanAddresses(c);
        EmberPlusInUse(c);
    });
    std::string report;
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        SelectPage(sheet, "Ember+ Provider");
        auto& page = PageOf<CppEmberP>(sheet, ConfigPageRow::kEmberP);
        report = page.Report()->toPlainText().toStdString();
        page.PortEdit(2)->selectAll();
        QTest::keyClicks(page.PortEdit(2), "9002");
        Save(sheet, "ember_plus_provider");
    });
    ASSERT_NE(received, nullptr);
    EXPECT_NE(report.find("\nGPIO Identifier: qx4GPIO_1"), std::string::npos) << report;
    EXPECT_NE(report.find("2 : Line1_Drop : Function : " + GetInputFunctionName(2, 3)), std::string::npos) << report;
    EXPECT_NE(report.find("1 : Line1_OnAir"), std::string::npos) << report;
    const auto& ports = received->emberPlusNumbers.GetValue();
    EXPECT_EQ(PortOfWord(ports[0]), 9000);
    EXPECT_EQ(PortOfWord(ports[2]), 9002);
    EXPECT_EQ(ports[3], 0);
}

TEST_F(ControlPagesTest, HoldSignalRecordingAsksOnceOnLeavingAndTheSourceReachesTheUnit)
{
    CQx4& unit = OnlineUnitWith(
        [](CQx4ConfigBase& c) {
            StudioSetUp(c);
            c.operationMode.SetMode(1);
        },
        [](CQx4InfoBase& info) { info.recordedHoldSignalLength.GetValue() = 5 * 8000; });
    QString onAirItem;
    QString length;
    bool studio2Hidden = false;
    bool recordingShownBefore = true;
    bool recordingShownAfter = false;
    bool lengthAfterRecording = false;
    std::string question;
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        SelectPage(sheet, "HOLD Signal");
        auto& page = PageOf<CppHoldSignalSource>(sheet, ConfigPageRow::kHoldSignal);
        onAirItem = page.Studio1Combo()->itemText(0);
        length = page.LengthText()->text();
        studio2Hidden = !page.Studio2Combo()->isVisible();
        recordingShownBefore = page.Button(CppHoldSignalSource::kStartRecordingId)->isVisible();
        page.Studio1Combo()->setFocus();
        QTest::keyClick(page.Studio1Combo(), Qt::Key_Down); // "Recorded Hold Signal"
        recordingShownAfter = page.Button(CppHoldSignalSource::kStartRecordingId)->isVisible();
        page.RecordSourceCombo()->setFocus();
        QTest::keyClick(page.RecordSourceCombo(), Qt::Key_Down); // channel 1
        Save(sheet, "hold_signal");
        QTest::mouseClick(page.Button(CppHoldSignalSource::kStartRecordingId), Qt::LeftButton);
        QTest::mouseClick(page.Button(CppHoldSignalSource::kStopRecordingId), Qt::LeftButton);
        // The unit reports the new recording's length.
        lengthAfterRecording = PumpUntil([&] { return page.LengthText()->text() != length; });
        QTest::mouseClick(page.Button(CppHoldSignalSource::kStartTestId), Qt::LeftButton);
        {
            const windowtest::PopupReader popup(&sheet);
            SelectPage(sheet, "Monitoring Source"); // asks: No
            EXPECT_TRUE(PumpUntil([&] { return popup.Texts().seen; }));
            question = popup.Texts().body;
        }
        EXPECT_EQ(sheet.GetActivePage(), sheet.PageOfRow(ConfigPageRow::kRecordingSources));
        SelectPage(sheet, "HOLD Signal");
        const windowtest::PopupReader none(&sheet);
        SelectPage(sheet, "Monitoring Source"); // no second question
        EXPECT_FALSE(none.Texts().seen);
    });
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(onAirItem, "ON AIR 1");
    EXPECT_EQ(length, "5.00 sec");
    EXPECT_TRUE(studio2Hidden);
    EXPECT_FALSE(recordingShownBefore);
    EXPECT_TRUE(recordingShownAfter);
    EXPECT_TRUE(lengthAfterRecording);
    EXPECT_NE(question.find("Recorded Hold Signal was not saved!"), std::string::npos) << question;
    // Record source first, then the recording bit cleared and set; leaving stopped it again.
    EXPECT_EQ(InfoWrites(67), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(InfoWrites(66), (std::vector<std::uint32_t>{0, 1, 0}));
    // The test played with the page's pause (register 45 sent first) and stopped on leaving.
    EXPECT_EQ(Count(1), 1);
    EXPECT_EQ(InfoWrites(69), (std::vector<std::uint32_t>{1, 0}));
    // No: "C:HOLD.ALW" is not on the unit, so nothing is reloaded.
    EXPECT_EQ(Count(19), 0);
    EXPECT_EQ(received->holdSignalSource.GetValue(), kHoldSignalRecorded);
}

TEST_F(ControlPagesTest, SavingTheRecordedHoldSignalReportsWhatTheUnitAnswered)
{
    CQx4& unit = OnlineUnitWith([](CQx4ConfigBase& c) {
        StudioSetUp(c);
        c.holdSignalSource.GetValue() = kHoldSignalRecorded;
    });
    struct Case {
        bool answer;
        std::uint8_t error;
        const char* shown;
    };
    const Case cases[] = {
        {true, 0, "Recorded Hold Signal sucessfully saved"},
        {true, 4, "Recorded Hold Signal could not be saved!"},
        {false, 0, "Recorded Hold Signal could not be saved!"}, // no answer within 5 s
    };
    std::vector<std::string> shown;
    WhenSheetOpens([&](CpsQx4& sheet) {
        SelectPage(sheet, "HOLD Signal");
        auto& page = PageOf<CppHoldSignalSource>(sheet, ConfigPageRow::kHoldSignal);
        for (const Case& c : cases) {
            lines->Options([&](unitsim::LineModelOptions& o) {
                o.answerHoldSignal = c.answer;
                o.holdSignalError = c.error;
            });
            QTest::mouseClick(page.Button(CppHoldSignalSource::kStartRecordingId), Qt::LeftButton);
            const windowtest::PopupReader popup(&sheet);
            QTest::mouseClick(page.Button(CppHoldSignalSource::kSaveId), Qt::LeftButton);
            EXPECT_TRUE(PumpUntil([&] { return popup.Texts().seen; }));
            shown.push_back(popup.Texts().body);
            EXPECT_TRUE(page.IsSaved());
        }
        Click(sheet, IDCANCEL);
    });
    OpenOwnConfiguration(unit);
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t k = 0; k < shown.size(); ++k)
        EXPECT_NE(shown[k].find(cases[k].shown), std::string::npos) << shown[k];
    EXPECT_EQ(Count(15), 3);
    EXPECT_EQ(Count(19), 1); // reloaded after the confirmed save only
}

TEST_F(ControlPagesTest, EmberPlusIdentifiersAndConsumerAssignment)
{
    CQx4& unit = OnlineUnitWith([](CQx4ConfigBase& c) {
        EmberPlusInUse(c);
        // Only PC 1 and PC 8 have a control port.
        for (std::size_t pc = 1; pc < 7; ++pc)
            c.controlPorts[pc].GetValue() = 0;
        c.controlPorts[0].GetValue() = 5001; // station 3
        c.controlPorts[7].GetValue() = 5008; // station 10
    });
    QString typed;
    int rows = 0;
    const auto received = ApplyOnSheet(unit, [&](CpsQx4& sheet) {
        SelectPage(sheet, "Ember+");
        auto& page = PageOf<CppEmberPGpio>(sheet, ConfigPageRow::kEmberPGpio);
        CFocusEditExCtrl* gpio = page.IdentifierEdit(1);
        gpio->selectAll();
        QTest::keyClicks(gpio, "studio-A GPIO_block_one_two"); // "-" and blanks refused, 21 at most
        typed = gpio->text();
        CChannelsListCtrl* list = page.AssignmentList();
        rows = list->GetItemCount();
        const int station10 = list->FindRowByData(9);
        // Consumer 1 (with a port) takes station 10; consumer 3 (no port) refuses; the label row ignores clicks.
        for (const int consumer : {0, 2})
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->ChannelRect(consumer, list->GetCellRect(station10, 1)).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ChannelRect(1, list->GetCellRect(0, 1)).center());
        Save(sheet, "ember_plus_gpio");
    });
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(typed, "studioAGPIO_block_one");
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(received->emberPlusPathNames.GetValue().GetPart(1), "studioAGPIO_block_one");
    EXPECT_EQ(received->emberPlusPathNames.GetValue().GetPart(0), "qx4PreDefinedGPIO");
    const auto& words = received->emberPlusProviderToClient.GetValue();
    EXPECT_EQ(words[0], 1u << 9);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[2], 0u);
}

// A studio whose registers hold what the pages cannot show as stored: the pages
// must still leave every byte as it was when they were only looked at.
void Untidy(CQx4ConfigBase& c)
{
    StudioSetUp(c);
    LanAddresses(c);
    EmberPlusInUse(c);
    c.operationMode.SetMode(3);
    c.controlPorts[2].GetValue() = 5003;
    c.dhdConfiguration.SetWord(0xF0000001u | (1u << 9) | (7u << 11)); // reconnect 0, an address not configured
    c.dhdPageText.GetValue() = "dhd.studio.local";
    c.dhdPageNumber.GetValue()[0] = PortWord(2008);
    c.cmdLightConfiguration.SetOn(true);
    c.cmdLightNumbers.GetValue() = {PortWord(4001), 0};
    c.cmdLightLocations.GetValue()[0].first = {3, 0, 99, 4}; // 0: no source, 99: not carried
    c.cmdLightLocations.GetValue()[1].second = 0x77;
    c.holdSignalSource.GetValue() = static_cast<HoldSignalSourceType>(9);
    c.holdSignalSourceStudio2.SetWord(0x0101);
    c.recordedHoldSignalParameter.SetWord(0x40 | 12);
    WriteMonitoringSources(c.recordingSources, std::vector<std::uint8_t>{8, 99, 33, 8});
    c.emberPlusPathNames.GetValue().SetPart(2, "a name longer than twenty-one characters");
    c.emberPlusPathNames.GetValue().SetPart(4, "part4");
    c.emberPlusProviderToClient.GetValue() = {1u << 2, 1u << 2, 0, 0, 0, 0, 0x5555};
}

TEST_F(ControlPagesTest, PagesOnlyLookedAtLeaveTheImageAsItWas)
{
    CQx4& unit = OnlineUnitWith(Untidy);
    // On a slow line the unit's configuration, read back after one visit's
    // write, is still on its way while the next visit is made and written.
    files->Faults([](unitsim::FileServerFaults& f) { f.holdReads = true; });
    std::uint64_t heldRead = 0;
    const auto baseline = ApplyWhileTheLastReadIsHeld(
        unit, [](CpsQx4&) {}, heldRead); // the first page's visit
    ASSERT_NE(baseline, nullptr);
    // Every later visit sends that image again, with the writes of the pages
    // visited so far. A page makes the writes its own store always makes: the DHD
    // reconnect time in 1..255, both remote devices as shown (sources the audio
    // interface does not carry become "not used"), the studio-2 HOLD source marked.
    const auto none = [](CQx4ConfigBase&) {
    };
    const struct {
        const char* caption;
        std::function<void(CQx4ConfigBase&)> storeWrites;
    } visits[] = {
        {"Monitoring Source", none},
        {"Remote Light Audio Assignment",
         [](CQx4ConfigBase& c) {
             c.cmdLightLocations.GetValue()[0].first = {0, 255, 255, 4};
             c.cmdLightLocations.GetValue()[1].first = {0, 255, 255, 255};
         }},
        {"DHD Audio Matrix",
         [](CQx4ConfigBase& c) {
             c.dhdConfiguration.SetDeviceNumber(1);
         }},
        {"Ember+ Provider", none},
        {"Remote Light Protocol", none},
        {"HOLD Signal",
         [](CQx4ConfigBase& c) {
             c.holdSignalSourceStudio2.SetWord(0x0121);
         }},
        {"Ember+", none},
    };
    CQx4ConfigBase expected;
    expected = *baseline;
    for (const auto& visit : visits) {
        visit.storeWrites(expected);
        const auto received = ApplyWhileTheLastReadIsHeld(
            unit,
            [&](CpsQx4& sheet) {
                SelectPage(sheet, visit.caption);
                EXPECT_NE(sheet.GetActivePage(), nullptr);
                EXPECT_NE(sheet.GetActivePage()->GetTitle().find(visit.caption), std::string::npos) << visit.caption;
            },
            heldRead);
        ASSERT_NE(received, nullptr) << visit.caption;
        EXPECT_EQ(ImageOf(*received, 3), ImageOf(expected, 3)) << visit.caption;
    }
}

} // namespace
