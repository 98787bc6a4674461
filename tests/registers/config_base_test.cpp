#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "registers/update_object.h"
#include "sample_config_base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using sample::OtherConfigBase;
using sample::SampleConfigBase;
using Bytes = std::vector<std::uint8_t>;

TEST(ConfigBase, ResetAndDefaults)
{
    SampleConfigBase set(57);
    EXPECT_EQ(set.GetHeaderByte(), 2u);
    EXPECT_EQ(set.GetVersion(), 4);
    EXPECT_EQ(set.GetTypeId(), 57u);
    EXPECT_TRUE(set.IsAllDefault());
    EXPECT_FALSE(set.AddEntry(400, &set.counter)); // a key is registered once
    EXPECT_EQ(set.FindEntry(400), &set.operationMode);
    EXPECT_EQ(set.FindEntry(407), nullptr);

    sample::FillWithValues(set);
    std::uint32_t consumed = 0;
    ASSERT_EQ(set.ReadImage(RegisterBytes(Bytes{0x02, 0x03, 32}), consumed, nullptr), kImageOk);
    EXPECT_FALSE(set.IsAllDefault());
    set.ResetAll();
    EXPECT_TRUE(set.IsAllDefault());
    EXPECT_EQ(set.GetHeaderByte(), 2u);
    EXPECT_EQ(set.GetVersion(), 4);
    EXPECT_EQ(set.GetTypeId(), 50u);
    EXPECT_TRUE(set.systemName.GetValue().empty());
}

TEST(ConfigBase, CopyGroupCopiesTheSelectedRegisters)
{
    SampleConfigBase source;
    sample::FillWithValues(source);
    struct Case {
        int mask;
        int copied;
    };
    // 13 registers: 7 in the system group, 4 in the operation group, 1 of category 37.
    for (const Case c : {Case{0, 0}, Case{1, 7}, Case{2, 4}, Case{4, 1}, Case{-1, 13}}) {
        SampleConfigBase target;
        EXPECT_EQ(target.CopyGroup(source, c.mask), c.copied) << c.mask;
        for (const unsigned number : {102u, 400u, 405u, 406u}) {
            const CBasicEntryClass* mine = target.FindEntry(number);
            const bool selected = CConfigBaseType::IsInGroup(c.mask, *mine);
            EXPECT_EQ(mine->IsEqual(*source.FindEntry(number)), selected) << c.mask << " " << number;
        }
    }

    // Between classes only the registers both have count.
    OtherConfigBase other;
    other.nominalLevel.GetValue() = 11;
    other.ownRegister.GetValue() = 12;
    SampleConfigBase target;
    EXPECT_EQ(target.CopyGroup(other, CConfigBaseType::kSystemGroup), 2); // 6 and 51
    EXPECT_EQ(target.nominalLevel.GetValue(), 11u);
}

TEST(ConfigBase, AssignmentCopiesValuesAndHeaderFields)
{
    SampleConfigBase source;
    sample::FillWithValues(source);
    std::uint32_t consumed = 0;
    ASSERT_EQ(source.ReadImage(RegisterBytes(Bytes{0x02, 0x03, 57}), consumed, nullptr), kImageOk);

    SampleConfigBase target;
    target = source;
    const SampleConfigBase& itself = target;
    target = itself; // assigning a set to itself keeps its values
    EXPECT_EQ(target.GetVersion(), 3);
    EXPECT_EQ(target.GetTypeId(), 50u); // the derived configuration classes copy the type
    Bytes a(source.GetImageSize(-1)), b(target.GetImageSize(-1));
    std::uint32_t written = 0;
    ASSERT_EQ(source.WriteImage(RegisterBuffer(a), -1, written), kImageOk);
    ASSERT_EQ(target.WriteImage(RegisterBuffer(b), -1, written), kImageOk);
    EXPECT_EQ(Bytes(a.begin() + 3, a.end()), Bytes(b.begin() + 3, b.end()));

    // A set of another class: registers both have are copied (register 400 is of
    // another kind there and is not), the others are reset.
    OtherConfigBase other;
    other.nominalLevel.GetValue() = 21;
    other.handsetGain.GetValue() = 22;
    other.operationText.GetValue() = "text";
    target = other;
    EXPECT_EQ(target.nominalLevel.GetValue(), 21u);
    EXPECT_EQ(target.handsetGain.GetValue(), 22u);
    EXPECT_EQ(target.operationMode.GetValue(), 0u);
    EXPECT_TRUE(target.systemName.GetValue().empty());
    EXPECT_EQ(target.GetVersion(), 4);
}

Bytes RegisterData(std::uint8_t kind, std::uint32_t address, const Bytes& value)
{
    Bytes data = {kind, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
                  static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 24)};
    // Room for all of it first: GCC 12 (-O2) takes growth from a short list for an overflow.
    data.reserve(5 + value.size());
    data.insert(data.end(), value.begin(), value.end());
    return data;
}

TEST(ConfigBase, ParseRegisterTelegramReadsTheValueFromByteFive)
{
    struct Case {
        Bytes data;
        int result;
        std::uint32_t consumed;
        std::uint32_t mode; // register 400 afterwards (starts at 0x0F0)
        std::string name;   // register 102 afterwards
    };
    const Case cases[] = {
        // The last value byte is the telegram's last byte.
        {RegisterData(0, 400, {4, 3, 2, 1}), kImageOk, 9, 0x01020304, ""},
        {RegisterData(0, 400, {4, 3, 2, 1, 9}), kImageOk, 9, 0x01020304, ""},
        {RegisterData(0, 400, {4, 3, 2}), kImageOverrun, 9, 0x0F0, ""},
        {RegisterData(0, 400, {}), kImageOverrun, 0, 0x0F0, ""},
        // Bits 4..7 replaced: byte 2 the width, byte 3 the position.
        {RegisterData(0, 400 | 4u << 16 | 4u << 24, {0x0A, 0, 0, 0}), kImageOk, 9, 0x0A0, ""},
        {RegisterData(1, 102, {'a', 'b', 0}), kImageOk, 8, 0x0F0, "ab"},
        {RegisterData(1, 102, {'a', 'b'}), kImageOverrun, 8, 0x0F0, ""},
        // Registers the set lacks are measured by their kind.
        {RegisterData(0, 999, {1, 2, 3, 4}), kImageOk, 9, 0x0F0, ""},
        {RegisterData(1, 999, {'x', 0}), kImageOk, 7, 0x0F0, ""},
        {RegisterData(1, 999, {'x'}), kImageOverrun, 7, 0x0F0, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SampleConfigBase set;
        set.operationMode.GetValue() = 0x0F0;
        CUpdateObject changes;
        std::uint32_t consumed = 99;
        EXPECT_EQ(set.ParseRegisterTelegram(RegisterBytes(c.data), consumed, &changes), c.result) << i;
        EXPECT_EQ(consumed, c.consumed) << i;
        EXPECT_EQ(set.operationMode.GetValue(), c.mode) << i;
        EXPECT_EQ(set.systemName.GetValue(), c.name) << i;
        EXPECT_EQ(changes.IsFlagSet(34), c.mode != 0x0F0) << i;
    }
}

TEST(ConfigBase, WriteTelegramRoundTrip)
{
    SampleConfigBase source;
    source.operationMode.GetValue() = 0x01020304;
    source.systemName.GetValue() = "Studio A";

    CIfeTelegram telegram;
    ASSERT_TRUE(source.FillWriteTelegram(telegram, 400, 0, 0));
    EXPECT_EQ(telegram.GetType(), 0x6C);
    EXPECT_EQ(telegram.GetLength(), 18);
    const Bytes sent(telegram.GetData() + 8, telegram.GetData() + 18);
    EXPECT_EQ(sent, (Bytes{1, 0, 0x90, 0x01, 0, 0, 4, 3, 2, 1}));

    // The unit echoes register data in the same layout; d8 is the command.
    SampleConfigBase target;
    EXPECT_EQ(target.ParseRegisterTelegram(telegram, nullptr), kImageOk);
    EXPECT_EQ(target.operationMode.GetValue(), 0x01020304u);

    ASSERT_TRUE(source.FillWriteTelegram(telegram, 102, 7, 8));
    EXPECT_EQ(telegram.GetLength(), 14 + 9);
    EXPECT_EQ(telegram.GetByte(9), 1); // kind: text
    EXPECT_EQ(telegram.GetByte(12), 7);
    EXPECT_EQ(telegram.GetByte(13), 8);
    // b and c are address bytes 2 and 3 (a sub-range) on the way back: clear them.
    telegram.SetByte(12, 0);
    telegram.SetByte(13, 0);
    EXPECT_EQ(target.ParseRegisterTelegram(telegram, nullptr), kImageOk);
    EXPECT_EQ(target.systemName.GetValue(), "Studio A");

    // The register number takes 14 bits.
    ASSERT_TRUE(source.FillWriteTelegram(telegram, 0x3FFF, 0, 0));
    EXPECT_EQ(telegram.GetByte(10), 0xFF);
    EXPECT_EQ(telegram.GetByte(11), 0x3F);

    EXPECT_FALSE(source.FillWriteTelegram(telegram, 999, 0, 0)); // not in the set
    source.systemName.GetValue() = std::string(300, 'x');        // does not fit 270 bytes
    EXPECT_FALSE(source.FillWriteTelegram(telegram, 102, 0, 0));

    // A received telegram too short to hold a value.
    CIfeTelegram shortTelegram;
    ASSERT_TRUE(FillIfeTelegram(shortTelegram, {1, 0, 0x90, 0x01, 0, 0}));
    EXPECT_EQ(target.ParseRegisterTelegram(shortTelegram, nullptr), kImageOverrun);
}

} // namespace
