// The unit commands the unit object sends, byte for byte, and what it makes of
// the unit's date-and-time and disconnect-statistics answers.
#include "telegram_bytes.h"
#include "unit_test_support.h"

#include "app/profile_storage.h"
#include "link/comm_interface.h"
#include "registers/info_write_telegrams.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "support/temp_dir.h"
#include "unit/unit_command_telegrams.h"

#include "unit/unit_services.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

using namespace unittest;

namespace {

// Text arguments end with a zero byte that counts towards the telegram's length. The characters
// are widened from char, so only ASCII text compares well with telegram bytes: where char is
// signed, a higher one would turn negative.
Bytes TextBytes(const std::string& text)
{
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// A received unit telegram whose length field is cut to `length`.
TelegramPtr Cut(std::initializer_list<int> bytes, int length)
{
    // The length includes the 8 header bytes. Seven bytes from d8 make a whole telegram of 15, so
    // a length of 14 puts the last of them outside.
    return RawTelegram(0x6C, bytes, length);
}

// Each case fills a telegram and compares all of its bytes, header and length included. The
// information base is needed twice, because the width of its indexes depends on what the object
// has read before.
TEST(UnitCommandTelegrams, GoldenBytes)
{
    // Register and information writes take their values from the bases.
    CQx4ConfigBase config;
    // This is register 103 in the write cases below, where 20 appears as the first of four value
    // bytes, low byte first.
    config.payloadSize.GetValue() = 20;
    config.streamPorts[0].GetValue() = 0x138C; // register 272
    config.unitName.GetValue() = "Studio";
    CQx4InfoBase info; // two-byte indexes
    info.ttlOutputs.GetValue() = 0x11223344;
    info.sipText.GetValue() = "sip";
    CQx4InfoBase infoOneByte;
    std::uint32_t consumed = 0;
    // Reading this image switches the base to one-byte indexes. Index 85 then goes out as 85
    // alone, where the untouched base sends 85, 0.
    const std::uint8_t oneByteIndexes[] = {3, 1, 50};
    EXPECT_EQ(infoOneByte.ReadImage(oneByteIndexes, consumed, nullptr), kInfoResultOk);
    infoOneByte.ttlOutputs.GetValue() = 0x11223344;
    infoOneByte.sipText.GetValue() = "sip";
    // The expected form of a longer text: 120 characters and the terminating zero, 121 bytes after
    // the header.
    Bytes cutText = TextBytes(std::string(120, 'x'));

    struct Case {
        const char* what;
        std::function<bool(CKplTelegram&)> fill;
        Bytes expected;
    };
    // Numbers go out low byte first: register 0x1234 is sent as 0x34, 0x12 behind the kind and two
    // zero bytes.
    const std::vector<Case> cases{
        {"read register 2", [](CKplTelegram& t) { return FillReadRegisterTelegram(t, 1, 0x1234); },
         Command({2, 1, 0, 0, 0x34, 0x12})},
        {"read register, 8-bit number", [](CKplTelegram& t) { return FillReadRegisterTelegram(t, 0, 50); },
         Command({2, 0, 0, 0, 50, 0})},
        {"load preset 3, option 1",
         [](CKplTelegram& t) { return FillLoadPresetTelegram(t, "A:STUDIO.CFG", true, false); }, Command([] {
             // The two options share one byte: the first sets bit 0, the second bit 1. First alone
             // gives 1, both give 3.
             Bytes b{3, 1};
             auto n = TextBytes("A:STUDIO.CFG");
             b.insert(b.end(), n.begin(), n.end());
             return b;
         }())},
        {"load preset 3, both options",
         [](CKplTelegram& t) { return FillLoadPresetTelegram(t, "A:X.CDM", true, true); }, Command([] {
             Bytes b{3, 3};
             auto n = TextBytes("A:X.CDM");
             b.insert(b.end(), n.begin(), n.end());
             return b;
         }())},
        {"request information 10, 8-bit index", [](CKplTelegram& t) { return FillRequestInfoTelegram(t, 3, 7); },
         Command({10, 3, 7, 0})},
        {"request information 10, 16-bit index", [](CKplTelegram& t) { return FillRequestInfoTelegram(t, 6, 0x0312); },
         Command({10, 6, 0x12, 0x03})},
        {"factory settings 16",
         [](CKplTelegram& t) {
             // This fill function returns nothing, as it has no argument to refuse; the lambda
             // adds the true that the table's common signature needs.
             FillFactorySettingsTelegram(t);
             return true;
         },
         Command({16})},
        {"read date and time 18",
         [](CKplTelegram& t) {
             FillReadDateTimeTelegram(t);
             return true;
         },
         Command({18})},
        {"localise 48",
         [](CKplTelegram& t) {
             FillLocaliseTelegram(t);
             return true;
         },
         Command({48})},
        // 12 December 2026 is a Saturday, 29 February 2032 a Sunday, 5 January 2026 a Monday.
        {"date and time 17, Saturday",
         [](CKplTelegram& t) {
             // The order on the line is day, month, year without century, hour, minute, second,
             // weekday. The weekday is worked out from the date, with Monday as 1 and Sunday as 7.
             return FillSetDateTimeTelegram(t, {2026, 12, 12, 10, 5, 59});
         },
         Command({17, 12, 12, 26, 10, 5, 59, 6})},
        {"date and time 17, Sunday",
         [](CKplTelegram& t) {
             // The leap day checks two things at once: that 29 February is accepted in 2032, and
             // that a Sunday is sent as 7 and not as 0.
             return FillSetDateTimeTelegram(t, {2032, 2, 29, 23, 59, 0});
         },
         Command({17, 29, 2, 32, 23, 59, 0, 7})},
        {"date and time 17, Monday, year 2100",
         [](CKplTelegram& t) {
             // Only the last two digits of the year are sent, so 2100 becomes 0. The receiver has
             // to supply the century itself.
             return FillSetDateTimeTelegram(t, {2100, 1, 4, 0, 0, 0});
         },
         Command({17, 4, 1, 0, 0, 0, 0, 1})},
        {"information write 9, byte range, 8-bit index",
         [](CKplTelegram& t) {
             // The count byte comes from the size of the array: the arguments are index 0x21 in
             // two bytes, then 4, then 2 for the two values that follow.
             const std::uint8_t v[] = {0xAA, 0xBB};
             return FillByteRangeWriteTelegram(t, 0x21, 4, v);
         },
         Command({9, 3, 0x21, 0, 4, 2, 0xAA, 0xBB})},
        {"information write 9, set bits, 16-bit index",
         [](CKplTelegram& t) { return FillBitMaskWriteTelegram(t, kInfoWriteSetBits, 0x0145, 0x80000001u); },
         Command({9, 4, 0x45, 0x01, 0x01, 0, 0, 0x80})},
        {"register write 1, number", [&](CKplTelegram& t) { return config.FillWriteTelegram(t, 103, 0, 0); },
         Command({1, 0, 103, 0, 0, 0, 20, 0, 0, 0})},
        {"register write 1, number above 255, bit-range bytes",
         [&](CKplTelegram& t) { return CConfigBaseType::FillEntryWriteTelegram(t, config.streamPorts[0], 272, 4, 8); },
         Command({1, 0, 0x10, 0x01, 4, 8, 0x8C, 0x13, 0, 0})},
        {"register write 1, text", [&](CKplTelegram& t) { return config.FillWriteTelegram(t, 120, 0, 0); },
         Command({1, 1, 120, 0, 0, 0, 'S', 't', 'u', 'd', 'i', 'o', 0})},
        {"information write 9, number, 8-bit index",
         [&](CKplTelegram& t) { return infoOneByte.FillWriteTelegram(0, 85, t); },
         Command({9, 0, 85, 0x44, 0x33, 0x22, 0x11})},
        {"information write 9, text, 8-bit index",
         [&](CKplTelegram& t) { return infoOneByte.FillWriteTelegram(1, 5, t); }, Command({9, 1, 5, 's', 'i', 'p', 0})},
        {"information write 9, number, 16-bit index", [&](CKplTelegram& t) { return info.FillWriteTelegram(0, 85, t); },
         Command({9, 0, 85, 0, 0x44, 0x33, 0x22, 0x11})},
        {"information write 9, text, 16-bit index", [&](CKplTelegram& t) { return info.FillWriteTelegram(1, 5, t); },
         Command({9, 1, 5, 0, 's', 'i', 'p', 0})},
        {"information write 9, clear bits",
         [](CKplTelegram& t) { return FillBitMaskWriteTelegram(t, kInfoWriteClearBits, 85, 0x00000102u); },
         Command({9, 5, 85, 0, 0x02, 0x01, 0, 0})},
        {"text 0x70",
         [](CKplTelegram& t) {
             t.SetStringCommand("sip d1");
             return true;
         },
         Command(TextBytes("sip d1"), 0x70)},
        {"text 0x70 of 130 characters, cut at 120",
         [](CKplTelegram& t) {
             // The command reports no failure for a text that is too long; it shortens it. The
             // length in d4 is then 8 + 121 = 129.
             t.SetStringCommand(std::string(130, 'x'));
             return true;
         },
         Command(cutText, 0x70)},
        {"password 0x94",
         [](CKplTelegram& t) {
             t.SetPasswordCommand("secret");
             return true;
         },
         Command(TextBytes("secret"), 0x94)},
    };
    for (const Case& c : cases) {
        // A new telegram for each case, so bytes left by a longer command cannot end up in the
        // next one's result.
        CKplTelegram telegram;
        EXPECT_TRUE(c.fill(telegram)) << c.what;
        EXPECT_EQ(Content(telegram), c.expected) << c.what;
    }
}

TEST(UnitCommandTelegrams, RegisterWriteCommand1CarriesNumberKindAndValue)
{
    CQx4ConfigBase config;
    config.payloadSize.GetValue() = 20;
    CKplTelegram telegram;
    ASSERT_TRUE(config.FillWriteTelegram(telegram, 103, 0, 0));
    const Bytes bytes = Content(telegram);
    // Guards the fixed positions read below, up to d14. The length byte is compared with the real
    // size rather than a number, so this test does not settle how many value bytes follow.
    ASSERT_GE(bytes.size(), 15u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 14),
              (Bytes{0, 0, 0, 0, static_cast<int>(bytes.size()), 0, 0, 0x6C, 1, 0, 103, 0, 0, 0}));
    EXPECT_EQ(bytes[14], 20);
    // Numbers above 255 keep bits 8..13 only in the high byte.
    config.audioLineBits116.GetValue() = 0;
    // The same telegram is filled a second time, so the number of the first write has to be
    // overwritten. d10 is the low byte and d11 the high one: 116 gives 116, 0, while register 272
    // (0x0110) gives 0x10, 0x01 in the table above.
    ASSERT_TRUE(config.FillWriteTelegram(telegram, 116, 0, 0));
    EXPECT_EQ(telegram.GetByte(10), 116);
    EXPECT_EQ(telegram.GetByte(11), 0);
}

TEST(UnitCommandTelegrams, TextCommandsAreCutAt120Characters)
{
    const std::string text(130, 'x');
    CKplTelegram telegram;
    telegram.SetStringCommand(text);
    // 8 header bytes, 120 characters and the zero make 129. The last kept character is therefore
    // d127 and the zero d128.
    EXPECT_EQ(telegram.GetLength(), 120 + 9);
    EXPECT_EQ(telegram.GetByte(8 + 119), 'x');
    EXPECT_EQ(telegram.GetByte(8 + 120), 0);
    // Filling the same telegram with the password must replace the type as well as the text; the
    // limit of 120 is the same for both commands.
    telegram.SetPasswordCommand(text);
    EXPECT_EQ(telegram.GetType(), 0x94);
    EXPECT_EQ(telegram.GetLength(), 129);
}

TEST(UnitCommandTelegrams, RefusedArguments)
{
    CKplTelegram telegram;
    // 0x10000 is the first number that no longer fits the two bytes a register or index has. Sent
    // without its upper bits it would ask for number 0, so the fill function returns false
    // instead.
    EXPECT_FALSE(FillReadRegisterTelegram(telegram, 0, 0x10000));
    EXPECT_FALSE(FillRequestInfoTelegram(telegram, 0, 0x10000));
    // The date is checked against the calendar, not just field by field: day 30 is a possible day,
    // but not in February.
    EXPECT_FALSE(FillSetDateTimeTelegram(telegram, {2026, 2, 30, 0, 0, 0}));
    EXPECT_FALSE(FillSetDateTimeTelegram(telegram, {2026, 1, 1, 24, 0, 0}));
    // A preset name that leaves no room for its terminating zero is not sent cut.
    EXPECT_FALSE(FillLoadPresetTelegram(telegram, std::string(400, 'A'), false, false));
}

TEST(UnitDateTimeAnswer, CenturyFromThePcClockAndFieldsWithinTheLength)
{
    // Day, month and year come first, then the time. The answer has no weekday and no century;
    // both are added while it is read.
    const auto answer = UnitTelegram({17, 24, 12, 25, 18, 30, 15});
    auto when = ReadUnitDateTimeTelegram(*answer, 2026);
    ASSERT_TRUE(when);
    // The year 25 joins the century of the PC's 2026, and the weekday 3 is computed: 24 December
    // 2025 is a Wednesday.
    EXPECT_EQ(*when, (UnitDateTime{2025, 12, 24, 18, 30, 15, 3}));
    // The same bytes with a PC clock in 2101 give 2100 + 25 = 2125: the PC's century is taken as
    // it is, even if that puts the date in the future.
    when = ReadUnitDateTimeTelegram(*answer, 2101);
    ASSERT_TRUE(when);
    EXPECT_EQ(when->year, 2125);

    // One byte short of the second; a month 13; 31 April.
    EXPECT_FALSE(ReadUnitDateTimeTelegram(*Cut({17, 24, 12, 25, 18, 30, 15}, 14), 2026));
    EXPECT_FALSE(ReadUnitDateTimeTelegram(*UnitTelegram({17, 1, 13, 25, 0, 0, 0}), 2026));
    EXPECT_FALSE(ReadUnitDateTimeTelegram(*UnitTelegram({17, 31, 4, 25, 0, 0, 0}), 2026));
}

// The twelve counters in the order the unit sends them, each value its position + 1
// (Payload Rx 12), big-endian.
TelegramPtr StatisticsTelegram(int line, int side, int format, int length)
{
    auto telegram = std::make_unique<CIfeTelegram>();
    std::vector<int> bytes{34, line, side, format};
    for (int k = 1; k <= 12; ++k) {
        // The first counter gets four different bytes, so a wrong byte order would show:
        // 0x01020304 is 16909060 in the expected text. Small values alone would not reveal which
        // byte went astray.
        const std::uint32_t value = k == 1 ? 0x01020304u : static_cast<std::uint32_t>(k);
        bytes.insert(bytes.end(), {static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 0xFF),
                                   static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF)});
    }
    FillIfeTelegram(*telegram, bytes);
    // Set last, over whatever filling the telegram stored. A complete telegram is 8 + 4 + 12 * 4 =
    // 60 bytes; a length of 12 keeps just the command, line, side and format.
    telegram->SetLength(length);
    return TelegramPtr(telegram.release());
}

TEST(DisconnectStatistics, TextsByFormatAndTelegramsTooShort)
{
    // Format 0 prints nothing but the source, so a length of 12 is enough. The line number is
    // padded to two places, which is where the double space before 2 comes from.
    EXPECT_EQ(FormatDisconnectStatistics(*StatisticsTelegram(2, 0, 0, 12), 20),
              "\nLine  2 : Disconnect Source: Local\n");
    // The text lists the counters in another order than the telegram, and their distinct values
    // show which one landed where: the first is the packets sent, the twelfth the received
    // payload. The sent payload of 20 msec is not in the telegram; it is the second argument of
    // the call.
    EXPECT_EQ(FormatDisconnectStatistics(*StatisticsTelegram(0, 1, 1, 60), 20),
              "\nLine  0 : Disconnect Source: Remote; Payload Rx: 12 msec; Tx: 20 msec; RTP Packets Rx: 2; "
              "Tx: 16909060; Max. Jitter: 3 msec; Decoder Resyncs: 8; Lost: 6; Burst errors: 7; Underruns: 10; "
              "Overruns: 11; Seq. errors: 9; Size changes: 4; Size errors: 5\n");
    // An unknown format is reported with its number instead of being refused, and its counters are
    // not needed, as the length of 12 shows.
    EXPECT_EQ(FormatDisconnectStatistics(*StatisticsTelegram(11, 1, 7, 12), 20),
              "\nLine 11 : Disconnect Source : Remote; Unknown data format (7)\n");
    // Format 1 needs all twelve counters; every format needs line, side and format.
    EXPECT_FALSE(FormatDisconnectStatistics(*StatisticsTelegram(0, 1, 1, 59), 20));
    // Length 11 ends just before the format byte at d11, so even the short format 0 cannot be
    // recognised.
    EXPECT_FALSE(FormatDisconnectStatistics(*StatisticsTelegram(0, 1, 0, 11), 20));
}

// Gives each test a scripted unit with its settings in a folder of its own and its log collected
// in memory. The unit has no link until a test calls ConnectUdp.
class UnitCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store needs its location before it is loaded, and the unit is created after both,
        // because it is handed a pointer to this store.
        store.SetLocation((folders.Root() / "settings.dat").string(), 0);
        store.Load(false);
        unit = std::make_unique<ScriptedUnit>(unittest::WithSettings(&store));
        unit->CreateDataModel();
        unit->GetLog().SetSink([this](const std::string& text, int category) { log.push_back({text, category}); });
    }
    // The switch is a free function outside the unit, so it outlives the fixture; without this
    // reset a test that turned it on would change the log of the next one.
    void TearDown() override { SetIpStatisticLogging(false); }

    void ConnectUdp(int port)
    {
        // The port has to be in the settings before Connect, which finds it under the same prefix
        // "1\\". An ASSERT in this helper ends the helper and not the calling test.
        WriteInterfaceProfileInt("1\\UDP", "RemotePort", port, false, &store);
        ASSERT_TRUE(unit->Connect(CCommInterface::kUdp, platform::WindowHandle(), "1\\"));
        ASSERT_NE(unit->Link(), nullptr);
    }

    // Takes the telegrams off the queue, so each call returns only what was sent since the one
    // before.
    std::vector<Bytes> Sent() { return TakeSentContents(*unit->Link()); }

    // Members are destroyed in reverse order: the unit goes before the store it points to, and the
    // store before the folder that holds its file.
    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    std::unique_ptr<ScriptedUnit> unit;
    std::vector<std::pair<std::string, int>> log;
};

TEST_F(UnitCommandsTest, OperationsQueueTheirCommandsOnTheLink)
{
    EXPECT_EQ(unit->SendTelegram(*UnitTelegram({16})), 0); // no link yet: nothing, 0
    ConnectUdp(10000);
    // Connecting may already have written or queued telegrams. Both lists are emptied, so the
    // comparison below sees only the commands of this test.
    unit->Link()->ForgetWrittenFrames();
    Sent();

    // With the first option off and the second on, the option byte is 2, the combination the
    // golden table does not have.
    unit->SendLoadPreset("A:ON AIR.CFG", false, true);
    unit->SendFactorySettings();
    unit->SendLocaliseUnit();
    unit->SetUnitDateTime({2026, 12, 12, 10, 5, 0});
    unit->SetUnitDateTime({2026, 13, 1, 0, 0, 0}); // no such date: nothing sent
    unit->SendStringCommand("reset");
    // No answer has arrived yet, so the date kept by the unit object, which a negative time
    // returns, is still invalid.
    EXPECT_FALSE(unit->ReadUnitDateTime(-1).IsValid()); // negative time: nothing sent
    // A time of 0 still sends the request, unlike a negative one; it is the last telegram expected
    // below.
    unit->ReadUnitDateTime(0);

    // Comparing the whole list checks the order as well, and proves that the impossible date and
    // the negative time left nothing on the link.
    const std::vector<Bytes> sent = Sent();
    Bytes preset{3, 2};
    const Bytes name = TextBytes("A:ON AIR.CFG");
    preset.insert(preset.end(), name.begin(), name.end());
    EXPECT_EQ(sent,
              (std::vector<Bytes>{Command(preset), Command({16}), Command({48}), Command({17, 12, 12, 26, 10, 5, 0, 6}),
                                  Command(TextBytes("reset"), 0x70), Command({18})}));
}

TEST_F(UnitCommandsTest, ReadRequestsClearTheEntrysFlagAndSendItsKindAndNumber)
{
    ConnectUdp(10000);
    Sent();
    CQx4ConfigBase* config = unit->GetQx4ConfigBase();
    ASSERT_NE(config, nullptr);
    auto& entry = config->payloadSize;
    // The flag is raised first so that its clearing can be seen. A caller waiting for the register
    // would otherwise take a flag from an earlier answer for the new one.
    unit->GetUpdateObject().SetFlag(entry.GetCategory(), true);
    EXPECT_TRUE(unit->ReadConfigRegister(entry, false, 0, false));
    EXPECT_FALSE(unit->GetUpdateObject().IsFlagSet(entry.GetCategory()));
    // 103 is the number of the same entry, as the read request below shows; this call writes the
    // register instead of asking for it.
    EXPECT_TRUE(unit->SendConfigRegister(103));
    EXPECT_FALSE(unit->SendConfigRegister(9999)); // no such register
    const std::vector<Bytes> sent = Sent();
    // Two telegrams for three calls: the unknown register 9999 returned false and queued nothing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Command({2, entry.GetValueKind(), 0, 0, 103, 0}));
    // d8 is the command, 1 for a write, and d10 the low byte of the register number.
    EXPECT_EQ(sent[1][8], 1);
    EXPECT_EQ(sent[1][10], 103);
}

TEST_F(UnitCommandsTest, DateAndTimeAnswerIsKeptAndRaisesItsFlags)
{
    const auto answer = UnitTelegram({17, 1, 3, 26, 7, 8, 9});
    EXPECT_TRUE(unit->DispatchTelegram(*answer));
    EXPECT_EQ(unit->GetLastUnitDateTime().day, 1);
    EXPECT_EQ(unit->GetLastUnitDateTime().month, 3);
    // The century depends on the clock of the PC that runs the test, so only the last two digits
    // are compared.
    EXPECT_EQ(unit->GetLastUnitDateTime().year % 100, 26);
    EXPECT_TRUE(unit->GetUpdateObject().IsFlagSet(52));
    EXPECT_TRUE(unit->GetUpdateObject().IsFlagSet(58));
    // A negative time is the way to get the kept date without asking the unit.
    EXPECT_EQ(unit->ReadUnitDateTime(-1), unit->GetLastUnitDateTime());

    // A cut answer changes nothing and is logged as dropped.
    unit->GetUpdateObject().SetFlag(52, false);
    // Length 12 ends after the year, so hour, minute and second are outside. The day differs from
    // the first answer, 2 instead of 1, to show whether part of it was taken over.
    EXPECT_FALSE(unit->DispatchTelegram(*Cut({17, 2, 3, 26, 7, 8, 9}, 12)));
    EXPECT_EQ(unit->GetLastUnitDateTime().day, 1);
    EXPECT_FALSE(unit->GetUpdateObject().IsFlagSet(52));
}

TEST_F(UnitCommandsTest, PresetAnswers)
{
    std::vector<UnitMessage> shown;
    unit->SetMessageHistory(std::make_unique<KeptMessages>(shown));
    // Builds the unit's answer to a load: command 5, the error code, then the preset's full name
    // with its zero.
    auto answer = [](int error, const std::string& name) {
        std::vector<int> bytes{5, error};
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
        auto telegram = std::make_unique<CIfeTelegram>();
        FillIfeTelegram(*telegram, bytes);
        return TelegramPtr(telegram.release());
    };

    // An error: the user is told the code and the preset's name without drive and extension.
    EXPECT_TRUE(unit->DispatchTelegram(*answer(3, "A:MORNING.CFG")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable to load preset (3):\nMORNING");
    // The box type may carry other bits, such as its buttons, so the icon is compared under its
    // own mask.
    EXPECT_EQ(shown[0].boxType & kMessageBoxIconWarning, kMessageBoxIconWarning);
    // The name is the unit's (Windows-1252, whose five unused bytes read as C1
    // controls): quoted by its start, on its line.
    EXPECT_TRUE(unit->DispatchTelegram(*answer(4, "A:EVE\x81NING\x9d\x1b[2J" + std::string(30, 'X') + ".CFG")));
    ASSERT_EQ(shown.size(), 2u);
    // The bytes 0x81, 0x9d and the escape character each become a question mark, so no control
    // character reaches the message. 20 characters of the name are kept, the last seven of them X,
    // and an ellipsis marks the cut.
    EXPECT_EQ(shown[1].text, "Unable to load preset (4):\nEVE?NING??[2JXXXXXXX\u2026");
    // Back to one message, so the size check after the next answer proves that a successful load
    // shows none.
    shown.pop_back();

    // The temporary configuration loaded: flag 11, and its name is forgotten.
    unit->SetTemporaryConfigName("A:~TEMP.CFG");
    EXPECT_TRUE(unit->DispatchTelegram(*answer(0, "A:~TEMP.CFG")));
    EXPECT_TRUE(unit->GetUpdateObject().IsFlagSet(11));
    // The name "~" stands for no temporary configuration pending, so a later answer is not
    // mistaken for it.
    EXPECT_EQ(unit->GetTemporaryConfigName(), "~");
    EXPECT_EQ(shown.size(), 1u);

    // Called directly, without a telegram: a name without a drive and colon is refused with -11
    // even though the error code is 0.
    EXPECT_EQ(unit->OnPresetLoaded("NODRIVE", 0), -11);
    // No name, or the name cut off by the length: dropped.
    EXPECT_FALSE(unit->DispatchTelegram(*Cut({5, 0, 'A', ':', 'X'}, 10)));
    // Length 13 leaves five bytes after the header: 5, 0 and "A:X". The name ends there, although
    // no zero was reached and more characters were supplied.
    const auto cut = ReadPresetLoadedTelegram(*Cut({5, 0, 'A', ':', 'X', '.', 'C'}, 13));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->name, "A:X");
}

TEST_F(UnitCommandsTest, DisconnectStatisticsReachTheLogOnlyWhileSwitchedOn)
{
    // The telegram counts as handled even while logging is off; the switch decides only whether
    // its text is written.
    EXPECT_TRUE(unit->DispatchTelegram(*StatisticsTelegram(1, 0, 0, 12)));
    EXPECT_TRUE(log.empty());
    SetIpStatisticLogging(true);
    EXPECT_TRUE(unit->DispatchTelegram(*StatisticsTelegram(1, 0, 0, 12)));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].first, "\nLine  1 : Disconnect Source: Local\n");
    EXPECT_EQ(log[0].second, 2);
}

TEST_F(UnitCommandsTest, PasswordTelegramIsWrittenUnderTheSendThreadsLock)
{
    ConnectUdp(10000);
    MemoryTransport& link = *unit->Link();
    link.SetResponseWait(false);
    bool lockHeldDuringWrite = false;
    // The peer is called while the frame is being written, which makes it the place to look at the
    // lock from outside.
    link.SetPeer([&](MemoryTransport& writer, std::span<const std::uint8_t>) {
        // Another thread (the send thread) must not get the lock while the frame is written.
        lockHeldDuringWrite = !std::async(std::launch::async, [&writer] {
                                   // The attempt has to come from a second thread: the writing
                                   // thread may hold the lock itself, where trying again is
                                   // undefined for a plain mutex and would succeed for a recursive
                                   // one. Waiting for the result keeps the attempt inside the
                                   // write.
                                   if (!writer.WindowLock().try_lock())
                                       return false;
                                   // If the attempt does succeed, the lock is given back, so the
                                   // test fails on its expectation instead of blocking the link.
                                   writer.WindowLock().unlock();
                                   return true;
                               }).get();
    });
    link.ForgetWrittenFrames();
    unit->ExecutePasswordCommand("remote");
    // The frame is looked for directly after the call, without waiting: the password is written by
    // the calling thread and not left in the queue for later.
    const auto frames = link.WrittenFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(lockHeldDuringWrite);
    // Start byte, then the telegram: type 0x94, the text and its 0.
    const Bytes expected = Command(TextBytes("remote"), 0x94);
    // The frame may carry more bytes behind the telegram, so only a minimum size is required and
    // just the telegram's part is compared.
    ASSERT_GE(frames[0].size(), expected.size() + 1);
    EXPECT_EQ(Bytes(frames[0].begin() + 1, frames[0].begin() + 1 + static_cast<long>(expected.size())), expected);
}

TEST_F(UnitCommandsTest, OwnStationFromTheUdpPort)
{
    // Without a link, and over a link of another kind, this PC is client 0, station 3.
    EXPECT_EQ(unit->GetOwnStation(), 3);
    CQx4ConfigBase* config = unit->GetQx4ConfigBase();
    // Nine clients with the ports 20000 to 20008. The client index is the place of the link's port
    // in this list, and the station is that index plus 3: port 20005 gives client 5 and station 8.
    for (std::size_t k = 0; k < 9; ++k)
        config->controlPorts[k].GetValue() = static_cast<std::uint32_t>(20000 + k);
    ConnectUdp(20005);
    EXPECT_EQ(unit->GetClientIndex(), 5);
    EXPECT_EQ(unit->GetOwnStation(), 8);
    unit->CloseInterface();
    // The last entry of the list is tried too: index 8 gives station 11.
    ConnectUdp(20008);
    EXPECT_EQ(unit->GetOwnStation(), 11);
    unit->CloseInterface();
    ConnectUdp(30000); // no client has it
    // A port that is not in the list falls back to the station of client 0, the same answer as
    // without a link.
    EXPECT_EQ(unit->GetOwnStation(), 3);
    unit->CloseInterface();
    ASSERT_TRUE(unit->Connect(7, platform::WindowHandle(), "1\\")); // RS-232
    EXPECT_EQ(unit->GetOwnStation(), 3);
}

} // namespace
