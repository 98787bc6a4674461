/*
 * Exercises the register sets CBasicConfigurationBase and CSnmpConfigurationBase from outside:
 * values are set through the public members, written to a byte image, and read back into a second
 * set or listed by register number. An image is a three-byte header (2, version, type id) followed
 * by one element per register. The two helpers produce an image and list its elements, and the
 * tests share no other state. A freshly built set is not all default, because its decoder buffer
 * starts with a value, so tests that need defaults call ResetAll first.
 */
#include "registers/snmp_configuration_base.h"
#include "registers/update_object.h"
#include "registers/x_byte_form.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The buffer gets the size the set predicts for the same mask, and the count reported by
// WriteImage then decides the final length. A mask of -1 takes every group.
Bytes WriteWholeImage(const CConfigBaseType& set, int mask = -1)
{
    Bytes image(set.GetImageSize(mask));
    std::uint32_t written = 0;
    EXPECT_EQ(set.WriteImage(RegisterBuffer(image), mask, written), kImageOk);
    image.resize(written);
    return image;
}

// The register numbers of an image's elements, in image order.
std::vector<unsigned> RegistersOf(const Bytes& image)
{
    std::vector<unsigned> numbers;
    std::size_t p = 3;
    while (p < image.size()) {
        // The first two bytes of an element are little-endian: the low 14 bits are the register
        // number and the top two the form. For example, bytes F1 40 read as 0x40F1, which gives
        // form 01 and register 241.
        numbers.push_back(xbyte::ReadLe16(image.data() + p) & 0x3FFF);
        const std::uint32_t length = XByteLength(RegisterBytes(image).subspan(p));
        // A length of 0 would leave p where it is and the loop would never end.
        if (length == 0)
            break;
        p += length;
    }
    return numbers;
}

TEST(CommonConfiguration, DecoderBufferStartsAt1000UntilTheFirstReset)
{
    CSnmpConfigurationBase set(50);
    // The value keeps the size above a two-bit mode, so size 1000 with mode 0 is 1000 << 2 = 4000.
    EXPECT_EQ(set.decoderBuffer.GetValue(), 4000);
    EXPECT_EQ(set.decoderBuffer.GetBufferSize(), 1000u);
    EXPECT_FALSE(set.IsAllDefault());
    set.ResetAll();
    EXPECT_EQ(set.decoderBuffer.GetValue(), 0);
    EXPECT_TRUE(set.IsAllDefault());

    // Loading an image that lacks register 105 keeps the set's value: only a reset
    // clears it.
    CSnmpConfigurationBase loaded(50);
    std::uint32_t consumed = 0;
    // Only the header is given: version 4 and type '2', which is 50. The load succeeds with no
    // element to decode.
    EXPECT_EQ(loaded.LoadImage(RegisterBytes(Bytes{2, 4, '2'}), consumed, nullptr), kImageOk);
    EXPECT_EQ(loaded.decoderBuffer.GetValue(), 4000);
}

TEST(CommonConfiguration, DecoderBufferSizeIsHeldToItsRangeAndKeepsTheMode)
{
    CBasicConfigurationBase set(50);
    set.decoderBuffer.SetMode(3);
    struct Case {
        unsigned size;
        unsigned stored;
    };
    // Sizes outside 20 to 2000 are moved to the nearer limit. Size 5 is stored as 20, giving (20
    // << 2) | 3 = 83, and 3000 as 2000, giving 8003. The largest unsigned value must be limited
    // before the shift, which would otherwise drop its top bits.
    for (const Case c : {Case{5, 20}, Case{20, 20}, Case{2000, 2000}, Case{3000, 2000}, Case{0xFFFFFFFF, 2000}}) {
        set.decoderBuffer.SetBufferSize(c.size);
        EXPECT_EQ(set.decoderBuffer.GetBufferSize(), c.stored) << c.size;
        EXPECT_EQ(set.decoderBuffer.GetMode(), 3u) << c.size;
        EXPECT_EQ(set.decoderBuffer.GetValue(), (c.stored << 2) | 3) << c.size;
    }
}

TEST(CommonConfiguration, RegistersOfTheRunsAndTheirSpares)
{
    CBasicConfigurationBase set(50);
    // Array order is not register order: register 13 is element 8 while register 19 is element 0,
    // so an index cannot be computed as the number minus a base.
    EXPECT_EQ(set.FindEntry(13), &set.controlPorts[8]);
    EXPECT_EQ(set.FindEntry(19), &set.controlPorts[0]);
    EXPECT_EQ(set.FindEntry(277), &set.streamPorts[5]);
    EXPECT_EQ(set.FindEntry(26), set.lanAddresses.GetLanEntry(2));
    EXPECT_EQ(set.lanAddresses.GetLanEntry(3), nullptr);

    // The spare elements are in no image.
    set.ResetAll();
    set.controlPorts[9].GetValue() = 77;
    set.streamPorts[6].GetValue() = 78;
    const Bytes image = WriteWholeImage(set);
    CBasicConfigurationBase reread(50);
    reread.ResetAll();
    std::uint32_t consumed = 0;
    ASSERT_EQ(reread.LoadImage(RegisterBytes(image), consumed, nullptr), kImageOk);
    EXPECT_EQ(reread.controlPorts[9].GetValue(), 0u);
    EXPECT_EQ(reread.streamPorts[6].GetValue(), 0u);
    // Registers 240 and 241 now hold their sub-images of defaults; all else is default.
    EXPECT_FALSE(reread.IsAllDefault());
    // With these two byte fields cleared, a true result shows that the load left no other register
    // changed.
    reread.customSystem.Reset();
    reread.customOperation.Reset();
    EXPECT_TRUE(reread.IsAllDefault());
    EXPECT_EQ(RegistersOf(image).size(), 48u); // 30 single registers, 3 + 9 + 6 in the runs
}

TEST(CommonConfiguration, OldImagesGetBothHalvesOfLevelAndGain)
{
    // Register 51 = 30 (form 00) and register 6 = 5, written by a version-3 unit.
    const Bytes image = {2, 3, '2', 51, 0, 30, 6, 0, 5};
    CSnmpConfigurationBase set(50);
    std::uint32_t consumed = 0;
    ASSERT_EQ(set.LoadImage(RegisterBytes(image), consumed, nullptr), kImageOk);
    // A version-3 image carries only the low half, which LoadImage also copies into the high half:
    // 30 becomes 0x001E001E.
    EXPECT_EQ(set.handsetGain.GetValue(), (30u << 16) | 30u);
    EXPECT_EQ(set.handsetGain.GetHalf(1), 30);
    EXPECT_EQ(set.nominalLevel.GetValue(), (5u << 16) | 5u);

    // The same elements marked as version 4 are taken as they stand. The set still holds
    // 0x001E001E from the first load, so reading 30 also shows that decoding replaces the whole
    // number.
    Bytes current = image;
    current[1] = 4;
    ASSERT_EQ(set.LoadImage(RegisterBytes(current), consumed, nullptr), kImageOk);
    EXPECT_EQ(set.handsetGain.GetValue(), 30u);
}

TEST(CommonConfiguration, ImageListsTheRegistersInBucketOrder)
{
    CSnmpConfigurationBase set(50);
    // The bucket is 11 * number mod 17. Registers 102, 272, 17 and 51 give 0; 235, 252, 99 and 14
    // give 1; the last one, 3, gives 33 mod 17 = 16. Within a bucket the later registration comes
    // first, so changing the order in which registers are registered can change this list and the
    // bytes of the image.
    const std::vector<unsigned> expected = {102, 272, 17,  51,  235, 252, 99,  14,  232, 249, 385, 96,  11,  229,
                                            93,  226, 90,  277, 22,  5,   240, 104, 274, 19,  2,   237, 101, 234,
                                            251, 98,  13,  231, 248, 384, 95,  10,  228, 7,   225, 276, 21,  4,
                                            103, 273, 18,  1,   120, 236, 15,  233, 250, 114, 97,  12,  230, 94,
                                            9,   26,  227, 91,  23,  6,   224, 241, 105, 275, 20,  3};
    const Bytes image = WriteWholeImage(set);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 3), (Bytes{2, 4, 50}));
    EXPECT_EQ(RegistersOf(image), expected);
    EXPECT_EQ(WriteWholeImage(set), image); // writing does not change the set

    // The system group holds everything but the custom operation configuration.
    std::vector<unsigned> system = expected;
    std::erase(system, 241u);
    EXPECT_EQ(RegistersOf(WriteWholeImage(set, CConfigBaseType::kSystemGroup)), system);
    // Together the two masks cover every register of this set, and none is in both.
    EXPECT_EQ(RegistersOf(WriteWholeImage(set, CConfigBaseType::kOperationGroup)), std::vector<unsigned>{241});
}

TEST(CommonConfiguration, TypeIdReachesTheSubConfigurationsAndIsCopied)
{
    CSnmpConfigurationBase source(57);
    source.SetTypeId(57);
    EXPECT_EQ(source.GetCustomSystemConfig().GetTypeId(), 57u);
    EXPECT_EQ(source.GetCustomOperationConfig().GetTypeId(), 57u);
    source.unitName.GetValue() = "QX4-1";
    source.lanAddresses.GetLanEntry(1)->GetValue().SetPart(3, "10.0.0.2");
    source.GetCustomOperationConfig().systemIndex.GetValue() = 0x45;

    CSnmpConfigurationBase target(50);
    target = source;
    EXPECT_EQ(target.GetTypeId(), 57u);
    EXPECT_EQ(target.GetCustomOperationConfig().GetTypeId(), 57u);
    EXPECT_EQ(target.unitName.GetValue(), "QX4-1");
    EXPECT_EQ(target.lanAddresses.GetLanEntry(1)->GetValue().GetPart(3), "10.0.0.2");
    EXPECT_EQ(target.GetCustomOperationConfig().systemIndex.GetValue(), 0x45u);
    EXPECT_EQ(target.decoderBuffer.GetValue(), 4000); // copied like every register

    // From the common part alone: the registers both have, then the type id.
    CBasicConfigurationBase basic(50);
    basic.SetTypeId(57);
    basic.unitName.GetValue() = "basic";
    CSnmpConfigurationBase other(50);
    // The SNMP port is a register that the basic set lacks. Assignment resets such registers
    // instead of keeping them, so 161 becomes 0.
    other.snmpPort.GetValue() = 161;
    other = basic;
    EXPECT_EQ(other.unitName.GetValue(), "basic");
    EXPECT_EQ(other.snmpPort.GetValue(), 0u);
    EXPECT_EQ(other.GetTypeId(), 57u);

    // A reset returns the type id to 50, not to the 57 given to the constructor, and the
    // sub-configuration follows.
    source.ResetAll();
    EXPECT_EQ(source.GetTypeId(), 50u);
    EXPECT_EQ(source.GetCustomOperationConfig().GetTypeId(), 50u);
}

TEST(CommonConfiguration, TrapEnablesAndAlarmCategories)
{
    CSnmpConfigurationBase set(50);
    // Alarm n is bit 7 - n % 8 of byte n / 8, so the first alarm is the top bit. Alarm 9 is 0x40
    // in byte 1, and alarm 159 is 0x01 in byte 19, the last one in range.
    set.snmpTrapEnables.EnableTrap(0, true);
    set.snmpTrapEnables.EnableTrap(9, true);
    set.snmpTrapEnables.EnableTrap(159, true);
    set.snmpTrapEnables.EnableTrap(160, true); // no such alarm
    EXPECT_EQ(set.snmpTrapEnables.GetValue()[0], 0x80);
    EXPECT_EQ(set.snmpTrapEnables.GetValue()[1], 0x40);
    EXPECT_EQ(set.snmpTrapEnables.GetValue()[19], 0x01);
    EXPECT_TRUE(set.snmpTrapEnables.IsTrapEnabled(9));
    EXPECT_FALSE(set.snmpTrapEnables.IsTrapEnabled(10));
    EXPECT_FALSE(set.snmpTrapEnables.IsTrapEnabled(160));
    set.snmpTrapEnables.EnableTrap(9, false);
    EXPECT_EQ(set.snmpTrapEnables.GetValue()[1], 0x00);

    // Two alarms share a byte, the even one in the high half: 0xA for alarm 0 and 3 for alarm 1
    // make 0xA3. Without the cut to 4 bits, 0x13 would spill into the category of alarm 0.
    set.snmpCategories.SetAlarmCategory(0, 0xA);
    set.snmpCategories.SetAlarmCategory(1, 0x13); // low 4 bits only
    set.snmpCategories.SetAlarmCategory(159, 4);
    EXPECT_EQ(set.snmpCategories.GetValue()[0], 0xA3);
    EXPECT_EQ(set.snmpCategories.GetValue()[79], 0x04);
    EXPECT_EQ(set.snmpCategories.GetAlarmCategory(0), 0xAu);
    EXPECT_EQ(set.snmpCategories.GetAlarmCategory(1), 0x3u);
    EXPECT_EQ(set.snmpCategories.GetAlarmCategory(160), 0u);
}

} // namespace
