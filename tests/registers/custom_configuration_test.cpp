#include "registers/snmp_configuration_base.h"
#include "registers/update_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The X-byte element of a register as the image writer makes it.
Bytes EncodeElement(CBasicEntryClass& entry, std::uint32_t room = 1024)
{
    Bytes element(room);
    const unsigned number = entry.GetRegisterNumber();
    element[0] = static_cast<std::uint8_t>(number);
    element[1] = static_cast<std::uint8_t>(number >> 8);
    std::uint32_t written = 0;
    if (!entry.Encode(RegisterBuffer(element), written, true))
        return {};
    element.resize(written);
    return element;
}

bool DecodeElement(CBasicEntryClass& entry, const Bytes& element, CUpdateObject* changes = nullptr)
{
    std::uint32_t consumed = 0;
    return entry.Decode(entry.GetRegisterNumber(), RegisterBytes(element), consumed, changes, true);
}

// Every register of the custom operation configuration away from its default.
void FillOperationConfig(CCustomQx4OperationConfig& config)
{
    config.dbCheck.GetValue() = 0x0B;
    for (std::size_t i = 0; i < config.dbTexts.size(); ++i)
        config.dbTexts[i].GetValue().SetPart(static_cast<int>(i), "entry " + std::to_string(i));
    config.phoneNumberTypes[0].GetValue().SetPart(0, "<in-house>");
    config.phoneNumberTypes[0].GetValue().SetPart(2, "<national>");
    config.dbOperationParam.GetValue()[0] = 0x1234;
    config.systemIndex.GetValue() = 0x45;
    config.dbText3.GetValue() = "Driver={SQL Server};Server=db";
    config.dbList10.GetValue().SetPart(1, "second");
    config.screeningFlags.GetValue() = 0x81;
}

TEST(CustomConfiguration, Register240CarriesItsSubImage)
{
    CBasicConfigurationBase set(50);
    set.GetCustomSystemConfig().value0.GetValue() = 7;
    EXPECT_EQ(EncodeElement(set.customSystem), (Bytes{0xF0, 0x40, 0x04, 0x04, 0x00, 0x00, 0x07}));
    // The size is that of the element in either form.
    EXPECT_EQ(set.customSystem.GetEncodedSize(true), 7u);
    EXPECT_EQ(set.customSystem.GetEncodedSize(false), 7u);

    // Fixed form: the sub-image alone.
    Bytes fixed(16);
    std::uint32_t written = 0;
    ASSERT_TRUE(set.customSystem.Encode(RegisterBuffer(fixed), written, false));
    EXPECT_EQ(Bytes(fixed.begin(), fixed.begin() + written), (Bytes{0x04, 0x00, 0x00, 0x07}));

    // Decoded into another set; both the byte field and the sub-register raise 33.
    CBasicConfigurationBase other(50);
    CUpdateObject changes;
    EXPECT_TRUE(DecodeElement(other.customSystem, {0xF0, 0x40, 0x04, 0x04, 0x00, 0x00, 0x01}, &changes));
    EXPECT_EQ(other.GetCustomSystemConfig().value0.GetValue(), 1);
    EXPECT_TRUE(changes.IsFlagSet(33));
    EXPECT_EQ(other.GetCustomSystemConfig().GetVersion(), 4);
}

TEST(CustomConfiguration, MalformedSubImagesFailTheDecode)
{
    CBasicConfigurationBase set(50);
    set.GetCustomSystemConfig().value0.GetValue() = 9;

    // Count 0: not even the version byte. The sub-register keeps its value.
    EXPECT_FALSE(DecodeElement(set.customSystem, {0xF0, 0x40, 0x00}));
    EXPECT_EQ(set.GetCustomSystemConfig().value0.GetValue(), 9);

    // Register 0 decoded, then an element of form 11: the read stops, 0 keeps 5.
    EXPECT_FALSE(DecodeElement(set.customSystem, {0xF0, 0x40, 0x06, 0x03, 0x00, 0x00, 0x05, 0x01, 0xC0}));
    EXPECT_EQ(set.GetCustomSystemConfig().value0.GetValue(), 5);

    // An element running past the sub-image.
    EXPECT_FALSE(DecodeElement(set.customSystem, {0xF0, 0x40, 0x04, 0x04, 0x00, 0x40, 0x09}));

    // Sub-registers the configuration lacks are stepped over; any version is kept
    // (register 241 here: register 240 has room for 6 data bytes only).
    EXPECT_TRUE(DecodeElement(set.customOperation, {0xF1, 0x40, 0x07, 0x02, 0x02, 0x00, 0x01, 0x2A, 0x00, 0x08}));
    EXPECT_EQ(set.GetCustomOperationConfig().systemIndex.GetValue(), 8u);
    EXPECT_EQ(set.GetCustomOperationConfig().GetVersion(), 2);
}

TEST(CustomConfiguration, AllTwelveOperationRegistersRoundTripThroughTheImage)
{
    CSnmpConfigurationBase source(50);
    CCustomQx4OperationConfig& config = source.GetCustomOperationConfig();
    EXPECT_EQ(config.GetMap().GetCount(), 12u);
    EXPECT_TRUE(config.IsAllDefault());
    EXPECT_EQ(config.dbOperationParam.GetValue()[0], 0); // not the fill value 4
    FillOperationConfig(config);

    Bytes image(source.GetImageSize(-1));
    std::uint32_t written = 0;
    ASSERT_EQ(source.WriteImage(RegisterBuffer(image), -1, written), kImageOk);
    image.resize(written);

    CSnmpConfigurationBase target(50);
    target.ResetAll();
    CUpdateObject changes;
    std::uint32_t consumed = 0;
    ASSERT_EQ(target.LoadImage(RegisterBytes(image), consumed, &changes), kImageOk);
    EXPECT_EQ(consumed, written);
    EXPECT_TRUE(changes.IsFlagSet(45));
    EXPECT_TRUE(changes.IsFlagSet(34));

    const CCustomQx4OperationConfig& read = target.GetCustomOperationConfig();
    for (const unsigned number : {1u, 4u, 5u, 6u, 7u, 8u, 11u, 41u, 42u, 3u, 10u, 19u}) {
        const CBasicEntryClass* mine = read.FindEntry(number);
        ASSERT_NE(mine, nullptr) << number;
        EXPECT_FALSE(mine->IsDefault()) << number;
        EXPECT_TRUE(mine->IsEqual(*config.FindEntry(number))) << number;
    }
    EXPECT_EQ(read.dbTexts[4].GetValue().GetPart(4), "entry 4");
    EXPECT_EQ(read.dbOperationParam.GetValue()[0], 0x1234);
    EXPECT_TRUE(target.customOperation.IsEqual(source.customOperation));
}

TEST(CustomConfiguration, OperationRegistersRaiseTheirCategories)
{
    struct Case {
        Bytes subImage;
        int flag;
    };
    const Case cases[] = {
        {{0x04, 0x01, 0x00, 0x01}, 45},             // 1
        {{0x04, 0x04, 0x40, 0x02, 'a', 0}, 45},     // 4
        {{0x04, 0x08, 0x40, 0x02, 'a', 0}, 45},     // 8
        {{0x04, 0x0B, 0x40, 0x02, 'b', 0}, 45},     // 11
        {{0x04, 0x29, 0x40, 0x02, 0x01, 0x00}, 45}, // 41
        {{0x04, 0x2A, 0x00, 0x05}, 34},             // 42
        {{0x04, 0x03, 0x40, 0x02, 'c', 0}, 45},     // 3
        {{0x04, 0x0A, 0x40, 0x02, 'd', 0}, 45},     // 10
        {{0x04, 0x13, 0x00, 0x01}, 34},             // 19
    };
    for (const Case& c : cases) {
        CCustomQx4OperationConfig config;
        CUpdateObject changes;
        std::uint32_t consumed = 0;
        EXPECT_EQ(config.ReadImage(RegisterBytes(c.subImage), consumed, &changes), kImageOk);
        EXPECT_EQ(changes.IsFlagSet(45), c.flag == 45) << int(c.subImage[1]);
        EXPECT_EQ(changes.IsFlagSet(34), c.flag == 34) << int(c.subImage[1]);
    }
}

TEST(CustomConfiguration, Register41CompletesAShortValueWithFour)
{
    struct Case {
        Bytes subImage;
        std::uint16_t value;
    };
    const Case cases[] = {
        {{0x04, 0x29, 0x40, 0x00}, 4},
        {{0x04, 0x29, 0x40, 0x01, 0x07}, 7},
        {{0x04, 0x29, 0x40, 0x02, 0x34, 0x12}, 0x1234},
        {{0x04, 0x29, 0x00, 0x07}, 7},
    };
    for (const Case& c : cases) {
        CCustomQx4OperationConfig config;
        config.dbOperationParam.GetValue()[0] = 0xFFFF;
        std::uint32_t consumed = 0;
        EXPECT_EQ(config.ReadImage(RegisterBytes(c.subImage), consumed, nullptr), kImageOk);
        EXPECT_EQ(config.dbOperationParam.GetValue()[0], c.value) << c.subImage.size();
    }
    CCustomQx4OperationConfig config;
    config.dbOperationParam.GetValue()[0] = 7;
    EXPECT_EQ(config.dbOperationParam.GetEncodedSize(true), 5u);
    EXPECT_EQ(config.dbOperationParam.GetEncodedSize(false), 2u);
}

TEST(CustomConfiguration, CopyCarriesTheCurrentSubConfiguration)
{
    CSnmpConfigurationBase source(50);
    // The byte field has never been encoded: it still holds nothing.
    source.GetCustomSystemConfig().value0.GetValue() = 3;
    FillOperationConfig(source.GetCustomOperationConfig());

    CSnmpConfigurationBase target(50);
    target = source;
    EXPECT_EQ(target.GetCustomSystemConfig().value0.GetValue(), 3);
    EXPECT_TRUE(target.customOperation.IsEqual(source.customOperation));
    EXPECT_EQ(target.GetCustomOperationConfig().dbText3.GetValue(), "Driver={SQL Server};Server=db");

    CSnmpConfigurationBase grouped(50);
    EXPECT_EQ(grouped.CopyGroup(source, CConfigBaseType::kOperationGroup), 1);
    EXPECT_EQ(grouped.GetCustomOperationConfig().systemIndex.GetValue(), 0x45u);
    EXPECT_EQ(grouped.GetCustomSystemConfig().value0.GetValue(), 0);
}

TEST(CustomConfiguration, DefaultFollowsTheByteFieldEqualityTheSubConfiguration)
{
    CBasicConfigurationBase a(50);
    CBasicConfigurationBase b(50);
    EXPECT_TRUE(a.customOperation.IsDefault());
    EXPECT_TRUE(a.customOperation.IsEqual(b.customOperation));

    // An edit shows in equality at once, in the default test only once the byte
    // field carries it.
    a.GetCustomOperationConfig().screeningFlags.GetValue() = 1;
    EXPECT_TRUE(a.customOperation.IsDefault());
    EXPECT_FALSE(a.customOperation.IsEqual(b.customOperation));
    EXPECT_FALSE(a.customOperation.IsEqual(a.customSystem));
    ASSERT_FALSE(EncodeElement(a.customOperation).empty());
    EXPECT_FALSE(a.customOperation.IsDefault());

    // A sub-image of defaults read back is no default byte field: it holds the image.
    a.ResetAll();
    ASSERT_TRUE(DecodeElement(b.customOperation, EncodeElement(a.customOperation)));
    EXPECT_TRUE(b.GetCustomOperationConfig().IsAllDefault());
    EXPECT_FALSE(b.customOperation.IsDefault());
    EXPECT_TRUE(b.customOperation.IsEqual(a.customOperation));
    b.customOperation.Reset();
    EXPECT_TRUE(b.customOperation.IsDefault());
}

TEST(CustomConfiguration, ASubConfigurationTooLargeForItsFieldIsKept)
{
    CSnmpConfigurationBase set(50);
    CCustomQx4OperationConfig& config = set.GetCustomOperationConfig();
    config.systemIndex.GetValue() = 0x45;
    const Bytes before = EncodeElement(set.customOperation);
    ASSERT_FALSE(before.empty());

    // 800 text bytes cannot fit the 712 data bytes of register 241.
    config.dbText3.GetValue() = std::string(800, 'x');
    EXPECT_EQ(EncodeElement(set.customOperation), Bytes{});
    EXPECT_EQ(config.dbText3.GetValue().size(), 800u);
    EXPECT_EQ(config.systemIndex.GetValue(), 0x45u);
    // The byte field keeps the last sub-image that fitted; its count never exceeds
    // the data area.
    const auto& field = set.customOperation.GetValue();
    const unsigned count = field[0] | field[1] << 8;
    EXPECT_EQ(count, before.size() - 3 - (before.size() - 3 > 123 ? 1 : 0));
    EXPECT_LE(count, 712u);

    // The whole image refuses to be written rather than carry a lost setting.
    Bytes image(set.GetImageSize(-1));
    std::uint32_t written = 0;
    EXPECT_EQ(set.WriteImage(RegisterBuffer(image), -1, written), kImageOverrun);

    // Just fitting: 712 bytes of sub-image in form 10.
    config.dbText3.GetValue().clear();
    const std::uint32_t rest = config.GetSubImageSize(-1);
    config.dbText3.GetValue() = std::string(712 - rest - 1, 'y'); // the text's zero was counted in rest
    ASSERT_EQ(config.GetSubImageSize(-1), 712u);
    const Bytes full = EncodeElement(set.customOperation);
    ASSERT_EQ(full.size(), 716u);
    EXPECT_EQ(full[1], 0x80); // form 10; register 241 has no bits above bit 7
    CSnmpConfigurationBase reread(50);
    ASSERT_TRUE(DecodeElement(reread.customOperation, full));
    EXPECT_TRUE(reread.customOperation.IsEqual(set.customOperation));
}

} // namespace
