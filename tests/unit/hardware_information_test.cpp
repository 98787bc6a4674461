/*
 * Checks what CHardwareInformation derives from a unit: capability bytes, line counts and pins.
 * Refresh works out the capability bytes from the board type, the main board's article number, the
 * sub-type and the boot status, so a test that changes one of these calls Refresh before it asks.
 * The relay and TTL pin lookups and IsIsdnHardware go by the hardware type in the information base
 * instead and need no Refresh. FakeUnit holds both types separately, and a test must set the one
 * its question depends on.
 */
#include "unit/hardware_information.h"

#include "registers/basic_information_base.h"
#include "registers/pcb_base.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kPots = 1; // line interface types of the configuration
constexpr int kVoip = 6;

// The unit object as the hardware information sees it.
class FakeUnit : public IHardwareInformationSource {
public:
    // Null stands for a unit without an information base. Otherwise the pointer leads to the
    // fake's own member, so changes made after SetUnit are seen.
    const CBasicInformationBase* GetHardwareInfoBase() const override { return withInfo ? &info : nullptr; }
    std::uint32_t GetBoardHardwareType() const override { return boardType; }
    const CPcbBase* GetMainBoardIdentification() const override { return &mainBoard; }

    void SetInfoHardwareType(std::uint32_t code)
    {
        info.hardwareType.GetValue() = static_cast<HardwarePlatformType>(code);
    }
    // Place 1 of the main board: its article number.
    void SetMainBoardArticle(const std::string& article)
    {
        // The 50 is the number mainBoard is built with, the 1 after it is the place, and the text
        // ends with a zero byte.
        std::vector<std::uint8_t> file = {5, 1, 50, 1};
        file.insert(file.end(), article.begin(), article.end());
        file.push_back(0);
        std::uint32_t consumed = 0;
        // ASSERT leaves just this helper; the calling test goes on with the failure recorded.
        ASSERT_EQ(mainBoard.ReadImage(RegisterBytes(file), consumed), kPcbResultOk);
    }

    CBasicInformationBase info;
    CPcbBase mainBoard{50};
    std::uint32_t boardType = 0;
    bool withInfo = true;
};

std::vector<int> Capabilities(const CHardwareInformation& hardware)
{
    std::vector<int> bytes;
    for (int n = 0; n < kCapabilityCount; ++n)
        bytes.push_back(hardware.GetCapability(n));
    return bytes;
}

TEST(HardwareInformation, CapabilityRowsPerBoardType)
{
    //                                       0  1  2  3  4  5  6  7   8  9 10 11 12 13 14 15 16 17 18
    const std::pair<std::uint32_t, std::vector<int>> rows[] = {
        {49, {0, 0, 0, 2, 0, 0, 0, 15, 4, 0, 0, 0, 0, 8, 8, 2, 2, 0, 0}},
        {50, {0, 6, 6, 1, 0, 0, 0, 6, 4, 0, 0, 0, 0, 4, 4, 2, 2, 2, 0}},
        {51, {2, 2, 2, 1, 0, 0, 0, 4, 2, 0, 0, 0, 0, 2, 2, 2, 2, 2, 0}},
        {53, {0, 0, 6, 2, 0, 0, 0, 8, 8, 0, 0, 0, 0, 8, 8, 2, 2, 2, 0}},
        {54, {6, 0, 6, 1, 0, 0, 0, 6, 4, 0, 0, 0, 0, 4, 4, 2, 2, 2, 0}},
        {56, {0, 0, 6, 1, 0, 0, 0, 4, 2, 0, 0, 0, 0, 0, 0, 2, 2, 1, 0}},
        {0, std::vector<int>(19, 0)},
        {52, std::vector<int>(19, 0)},
        {55, std::vector<int>(19, 0)},
    };
    FakeUnit unit;
    CHardwareInformation hardware;
    hardware.SetUnit(&unit);
    // One object is refreshed through all rows, so the zeros of type 0 right after 56 also show
    // that Refresh keeps nothing of the row before. The first three columns are the ISDN, POTS and
    // VoIP lines, column 7 the TTL ports.
    for (const auto& [type, expected] : rows) {
        unit.boardType = type;
        hardware.Refresh();
        EXPECT_EQ(Capabilities(hardware), expected) << type;
    }
    hardware.Reset();
    EXPECT_EQ(Capabilities(hardware), std::vector<int>(19, 0));
}

TEST(HardwareInformation, RefreshVariants)
{
    FakeUnit unit;
    CHardwareInformation hardware;
    hardware.SetUnit(&unit);

    // The IP main board of type 50 has no POTS lines.
    unit.boardType = 50;
    unit.SetMainBoardArticle("731906");
    hardware.Refresh();
    EXPECT_EQ(hardware.GetCapability(kCapabilityPotsLines), 0);
    // Another article number brings the 6 lines back: Refresh starts from the row of the type
    // again and does not build on the old bytes.
    unit.SetMainBoardArticle("123456");
    hardware.Refresh();
    EXPECT_EQ(hardware.GetCapability(kCapabilityPotsLines), 6);

    // Type 56 by the information base's sub-type (section 0 index 14).
    unit.boardType = 56;
    // Sub-type, then POTS and VoIP lines: sub-type 1 lowers VoIP from 6 to 1, sub-type 2 adds one
    // POTS line, 0 and 3 keep the row of type 56 as it is.
    const std::tuple<std::uint32_t, int, int> subTypes[] = {{0, 0, 6}, {1, 0, 1}, {2, 1, 6}, {3, 0, 6}};
    for (const auto& [subType, pots, voip] : subTypes) {
        unit.info.hardwareSubType.GetValue() = static_cast<HardwareSubType>(subType);
        hardware.Refresh();
        EXPECT_EQ(hardware.GetCapability(kCapabilityPotsLines), pots) << subType;
        EXPECT_EQ(hardware.GetCapability(kCapabilityVoipLines), voip) << subType;
    }

    // A unit in boot mode gets the row of type 50 whatever its board says.
    unit.info.bootStatus.GetValue() = static_cast<BootSoftwareStatusType>(2);
    // The board type is still 56, whose own row has 4 TTL ports, so the 6 comes from the row of
    // type 50.
    hardware.Refresh();
    EXPECT_EQ(hardware.GetCapability(kCapabilityTtlPorts), 6);
    EXPECT_EQ(hardware.GetCapability(kCapabilityPotsLines), 6);

    // Without an information base the board type alone counts.
    unit.withInfo = false;
    // The boot status in info is still 2, but the unit now hands out null, so it no longer counts
    // and the row of type 56 returns.
    hardware.Refresh();
    EXPECT_EQ(hardware.GetCapability(kCapabilityTtlPorts), 4);
    EXPECT_EQ(hardware.GetCapability(kCapabilityVoipLines), 6);
}

TEST(HardwareInformation, WithoutUnitNothingIsAnswered)
{
    CHardwareInformation hardware;
    hardware.Refresh();
    EXPECT_EQ(Capabilities(hardware), std::vector<int>(19, 0));

    int a = 7, b = 7, c = 7, d = 7;
    // Without a unit the outputs keep their start values (4 * 7 = 28). With a unit, a relay or TTL
    // lookup that finds nothing writes -1, so the return value is what tells success.
    EXPECT_FALSE(hardware.GetRelayPins(0, a, b, c, d));
    EXPECT_EQ(a + b + c + d, 28); // untouched
    int pin = 7;
    EXPECT_FALSE(hardware.GetTtlPin(0, pin));
    EXPECT_EQ(pin, 7);
    const int* pins = &pin;
    int count = 3;
    EXPECT_FALSE(hardware.GetOptoCouplerPins(0, pins, count));
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(hardware.IsIsdnHardware());
}

TEST(HardwareInformation, CapabilityIndexIsTakenAsAByte)
{
    FakeUnit unit;
    unit.boardType = 54;
    CHardwareInformation hardware;
    hardware.SetUnit(&unit);
    hardware.Refresh();
    EXPECT_EQ(hardware.GetCapability(19), 0);
    EXPECT_EQ(hardware.GetCapability(255), 0);
    // The low byte of 256 and of -256 is 0, so both read byte 0, the 6 ISDN lines of type 54. 255
    // stays 255, lies beyond the 19 bytes and gives 0.
    EXPECT_EQ(hardware.GetCapability(256), 6); // byte 0
    EXPECT_EQ(hardware.GetCapability(-256), 6);
}

TEST(HardwareInformation, LineCapability)
{
    FakeUnit unit;
    CHardwareInformation hardware;
    hardware.SetUnit(&unit);

    unit.boardType = 53; // ISDN 0, POTS 0, VoIP 6
    hardware.Refresh();
    // With the flag set, the VoIP count answers for POTS when the board has no POTS lines: 6 here,
    // 1 for type 56 with sub-type 1 below. Type 0 gains nothing from the flag.
    EXPECT_EQ(hardware.GetLineCapability(kPots, true), 6);
    EXPECT_EQ(hardware.GetLineCapability(kPots, false), 0);
    EXPECT_EQ(hardware.GetLineCapability(0, true), 0);
    EXPECT_EQ(hardware.GetLineCapability(kVoip, false), 6);
    EXPECT_EQ(hardware.GetLineCapability(7, true), 0);

    unit.boardType = 51; // ISDN 2, POTS 2, VoIP 2
    unit.info.hardwareSubType.GetValue() = kHardwareSubTypeNone;
    hardware.Refresh();
    for (const int type : {0, 2, 3, 4, 5})
        EXPECT_EQ(hardware.GetLineCapability(type, false), 2) << type;

    unit.boardType = 56; // sub-type 1: POTS 0, VoIP 1
    unit.info.hardwareSubType.GetValue() = static_cast<HardwareSubType>(1);
    hardware.Refresh();
    EXPECT_EQ(hardware.GetLineCapability(kPots, true), 1);
    EXPECT_EQ(hardware.GetLineCapability(2, true), 0);
}

TEST(HardwareInformation, RelayPins)
{
    struct Case {
        std::uint32_t type;
        int relay;
        bool found;
        int a, b, c;
    };
    // Type 55 has three pins per relay, the other types two, and -1 marks an unused pin. Type 55
    // is answered here although its capability row is all zero, so the lookup does not depend on
    // those bytes.
    const Case cases[] = {
        {50, 1, true, 8, 15, -1},    {54, 3, true, 3, 4, -1},    {49, 0, true, 17, 18, -1},  {53, 7, true, 25, 13, -1},
        {55, 0, true, 5, 17, 18},    {55, 5, true, 25, 12, 13},  {51, 1, true, 8, 9, -1},    {51, 2, false, -1, -1, -1},
        {56, -1, false, -1, -1, -1}, {55, 6, false, -1, -1, -1}, {57, 0, false, -1, -1, -1},
    };
    FakeUnit unit;
    CHardwareInformation hardware;
    hardware.SetUnit(&unit);
    for (const Case& c : cases) {
        unit.SetInfoHardwareType(c.type);
        // Start values of 0 make sure that a -1 found afterwards was written by the lookup.
        int a = 0, b = 0, pinC = 0, d = 0;
        EXPECT_EQ(hardware.GetRelayPins(c.relay, a, b, pinC, d), c.found) << c.type << "/" << c.relay;
        EXPECT_EQ(a, c.a) << c.type << "/" << c.relay;
        EXPECT_EQ(b, c.b) << c.type << "/" << c.relay;
        EXPECT_EQ(pinC, c.c) << c.type << "/" << c.relay;
        EXPECT_EQ(d, -1);
    }
}

TEST(HardwareInformation, TtlPinsAndCopies)
{
    struct Case {
        std::uint32_t type;
        int port;
        int pin; // -1: none
    };
    // Ports count from 0: type 54 has 6, so port 5 is the last, on pin 14, and port 6 is refused.
    const Case cases[] = {
        {54, 5, 14}, {54, 6, -1}, {50, 0, 9}, {49, 14, 15}, {49, 15, -1},
        {51, 3, 4},  {56, 0, 1},  {53, 7, 8}, {55, 0, -1},  {50, -1, -1},
    };
    FakeUnit unit;
    CHardwareInformation hardware;
    hardware.SetUnit(&unit);
    for (const Case& c : cases) {
        unit.SetInfoHardwareType(c.type);
        int pin = 99;
        EXPECT_EQ(hardware.GetTtlPin(c.port, pin), c.pin >= 0) << c.type << "/" << c.port;
        EXPECT_EQ(pin, c.pin) << c.type << "/" << c.port;
    }

    // A copy answers through the same unit and keeps the bytes.
    unit.boardType = 54;
    hardware.Refresh();
    CHardwareInformation copy;
    copy = hardware;
    EXPECT_EQ(copy.GetUnit(), &unit);
    EXPECT_EQ(Capabilities(copy), Capabilities(hardware));
    // A change to the unit after copying shows in the copy, because it holds the same pointer; the
    // unit must therefore outlive its copies.
    unit.SetInfoHardwareType(54);
    EXPECT_TRUE(copy.IsIsdnHardware());
    unit.SetInfoHardwareType(50);
    EXPECT_FALSE(copy.IsIsdnHardware());

    // Starts with a real pointer and a count of 5 to show that both are overwritten. True with
    // null and 0 means the question was answered, not that there are pins, so callers must look at
    // the count.
    const int* pins = &cases[0].pin;
    int count = 5;
    EXPECT_TRUE(copy.GetOptoCouplerPins(0, pins, count));
    EXPECT_EQ(pins, nullptr);
    EXPECT_EQ(count, 0);
}

TEST(HardwareInformation, TypeTests)
{
    for (std::uint32_t code = 0; code < 70; ++code) {
        // 54 passes the hardware test alone and 57 the software test alone, so the two tests
        // cannot stand in for each other.
        EXPECT_EQ(IsQx4HardwareType(code), code == 50 || code == 54) << code;
        EXPECT_EQ(IsQx4SoftwareType(code), code == 50 || code == 57) << code;
    }
}

} // namespace
