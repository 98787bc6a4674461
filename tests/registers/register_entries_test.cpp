/*
 * Checks how register entries enter a set, decode and encode their elements, and report changes in
 * a CUpdateObject. An entry built with a pointer to RegisterSet or InfoBase enters itself through
 * AddEntry, and the tests read the map back. The aliases fix the value type, change flag, access,
 * element form and way of registering. The decoding tests feed bytes to Decode, directly or
 * through DecodeX, then compare value, consumed length and flags. A raised flag stays up until
 * SetFlag clears it, so the steps within a test depend on their order.
 */
#include "registers/register_entries.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The register map as a configuration set offers it: the first entry keeps a key.
struct RegisterSet {
    // Holds plain pointers and owns nothing; the entries are locals of the test that declares the
    // set.
    std::map<unsigned, CBasicEntryClass*> map;
    // emplace leaves an existing key alone, so a second entry under the same key gets false and
    // the first one stays.
    bool AddEntry(unsigned key, CBasicEntryClass* entry) { return map.emplace(key, entry).second; }
};

// An information base: sections 2 and 6 share one index space.
struct InfoBase {
    // The key is the pair of section and index, with section 6 stored as section 2.
    std::map<std::pair<unsigned, unsigned>, CBasicEntryClass*> map;
    bool AddEntry(unsigned section, unsigned index, CBasicEntryClass* entry)
    {
        // Sections other than 0, 1, 2 and 6 are refused before the map is touched.
        if (section != 0 && section != 1 && section != 2 && section != 6)
            return false;
        // Folding 6 into 2 makes (6, 10) and (2, 10) the same key, so whichever comes second is
        // refused.
        return map.emplace(std::pair{section == 6 ? 2u : section, index}, entry).second;
    }
};

using Number =
    CHolisticEntry<std::uint32_t, 34, policyChangeableByUser, policy_X_ByteEntry, policyRegister2<RegisterSet>>;
using Word = CBitsEntry<std::uint32_t, std::uint32_t, 36, policyChangeableByUser, policy_X_ByteEntry,
                        policyRegister2<RegisterSet>>;
using SmallWord = CBitsEntry<std::uint8_t, std::uint8_t, 33, policyChangeableByUser, policy_X_ByteEntry,
                             policyRegister2<RegisterSet>>;
using Lines = CByteFieldEntry<std::uint8_t, std::uint8_t, 14, 34, policyChangeableByUser,
                              policy_X_ByteFieldEntry<std::uint8_t, 14, 255>, policyRegister2<RegisterSet>>;
using Text = CObjectEntry<std::string, const char*, 33, policyChangeableByUser, policy_X_ByteStringEntry,
                          policyRegister2<RegisterSet>>;
using TextList = CObjectEntry<TDynamicMultiString<wchar_t>, const char*, 35, policyChangeableByUser,
                              policy_X_ByteStringEntry, policyRegister2<RegisterSet>>;
using BoardText =
    CObjectEntry<std::string, const char*, 14, policyReadOnly, policyZtStringEntry, policyRegister<1, RegisterSet>>;
using Alone = CHolisticEntry<std::uint32_t, 25, policyChangeableByTelegram, policy_X_ByteEntry, policyNoRegister>;

// An empty type given as the second template argument of CallerRecord. The value is still reached
// as 384 single bytes.
struct CallerState {};
using InfoNumber =
    CHolisticEntry<std::uint32_t, 19, policyReadOnly, policy32BitEntry, policySectionRegister2<InfoBase>>;
using InfoText =
    CObjectEntry<std::string, const char*, 26, policyReadOnly, policyZtStringEntry, policySectionRegister2<InfoBase>>;
using CallerRecord = CByteFieldEntry<std::uint8_t, CallerState, 384, 26, policyChangeableByUser,
                                     policyInfoByteFieldEntry<std::uint8_t, 384>, policySectionRegister2<InfoBase>>;

// The section travels in byte 3 of the address: index 66 in section 6 becomes 0x06000042.
constexpr std::uint32_t kSection6 = 6u << 24;

// Decodes an element in the X-byte form, which the final true selects. The bytes start with the
// register number, low byte first, so the address can stay 0 unless a test needs its upper bytes.
bool DecodeX(CBasicEntryClass& entry, const Bytes& bytes, CUpdateObject* changes, std::uint32_t address = 0)
{
    std::uint32_t consumed = 0;
    const bool parsed = entry.Decode(address, RegisterBytes(bytes), consumed, changes, true);
    // The consumed length is compared with the input only after success, because a refused element
    // need not have set it.
    if (parsed) {
        EXPECT_LE(consumed, bytes.size());
    }
    return parsed;
}

TEST(EntryRegistration, EntriesEnterTheirSetUnderTheirAddress)
{
    RegisterSet set;
    // 0xC12C & 0x3FFF is 0x012C, or 300. The set is keyed by the full 16-bit value, while
    // GetRegisterNumber gives the lower 14 bits.
    Number first(&set, 0xC12C); // bits 14..15 belong to the register id
    Number second(&set, 0xC12C);
    Number unregistered(&set, kUnregisteredAddress);
    Number later;
    BoardText board(&set);
    Alone alone;

    EXPECT_EQ(first.GetRegisterNumber(), 300);
    EXPECT_EQ(first.GetAddress(), 0xC12Cu);
    EXPECT_EQ(set.map.at(0xC12C), &first); // the later entry of the same number stays out
    EXPECT_EQ(second.GetRegisterNumber(), 300);
    // Being refused by the set still ends the pending state, so this entry does not wait for
    // another registration.
    EXPECT_FALSE(second.IsRegistrationPending());
    EXPECT_EQ(unregistered.GetAddress(), kUnregisteredAddress);
    EXPECT_EQ(set.map.at(1), &board);
    EXPECT_EQ(board.GetRegisterNumber(), 1);
    // An entry without registration reports the highest 14-bit number, all bits set.
    EXPECT_EQ(alone.GetRegisterNumber(), 0x3FFF);

    EXPECT_TRUE(later.IsRegistrationPending());
    EXPECT_TRUE(later.RegisterEntry(&set, 17u));
    // Key 18 is free in the set, so the false comes from the entry being registered already and
    // not from a taken key.
    EXPECT_FALSE(later.RegisterEntry(&set, 18u)); // registration happens once
    EXPECT_EQ(later.GetRegisterNumber(), 17);
    // The three are first, board and later; second was refused, and unregistered and alone never
    // entered.
    EXPECT_EQ(set.map.size(), 3u);
}

TEST(EntryRegistration, ArraysRegisterTheirElementsInTurnAndKeepASpare)
{
    RegisterSet set;
    std::array<Number, 3> ports;
    // Two keys for three elements: keys are handed out from the front, and the last element stays
    // pending so that it can be registered later.
    RegisterEntryArray(ports, &set, {528, 529});
    EXPECT_EQ(set.map.at(528), &ports[0]);
    EXPECT_EQ(set.map.at(529), &ports[1]);
    EXPECT_TRUE(ports[2].IsRegistrationPending());
    EXPECT_EQ(ports[2].GetAddress(), kUnregisteredAddress);

    InfoBase info;
    std::array<InfoNumber, 2> inputs;
    RegisterEntryArray(inputs, &info,
                       {policySectionRegister2<InfoBase>::MakeKey(0, 89),
                        policySectionRegister2<InfoBase>::MakeKey(0, 90),
                        policySectionRegister2<InfoBase>::MakeKey(0, 91)});
    EXPECT_EQ(info.map.size(), 2u); // the key beyond the array is ignored
    EXPECT_EQ(inputs[1].GetSection(), 0u);
    EXPECT_EQ(inputs[1].GetIndex(), 90u);
}

TEST(HolisticEntries, AFlagIsRaisedOnlyWhenTheValueChanges)
{
    RegisterSet set;
    Number number(&set, 31);
    CUpdateObject changes;

    EXPECT_TRUE(DecodeX(number, {31, 0x00, 0}, &changes)); // the value it holds
    EXPECT_FALSE(changes.IsFlagSet(34));
    // 0x40 in the second byte announces a length byte, here 2, followed by the value with its low
    // byte first. Without that bit a single value byte follows, as in the element above.
    EXPECT_TRUE(DecodeX(number, {31, 0x40, 2, 0x34, 0x12}, &changes));
    EXPECT_EQ(number.GetValue(), 0x1234u);
    EXPECT_TRUE(changes.IsFlagSet(34));

    changes.SetFlag(34, false);
    EXPECT_TRUE(DecodeX(number, {31, 0x00, 5}, nullptr)); // taken, nothing raised
    EXPECT_EQ(number.GetValue(), 5u);
    // The length byte promises four bytes but one follows, so the old value 5 must survive.
    EXPECT_FALSE(DecodeX(number, {31, 0x40, 4, 1}, &changes)); // cut element: not taken
    EXPECT_EQ(number.GetValue(), 5u);
    EXPECT_EQ(changes.GetWord(2), 0);
}

TEST(HolisticEntries, FixedFormTakesTheWholeValueOrTheNamedBits)
{
    RegisterSet set;
    Word word(&set, 59);
    word.GetValue() = 0xFFFF0000;
    CUpdateObject changes;
    std::uint32_t consumed = 0;
    const Bytes received = {0xA5, 0, 0, 0};
    // Byte 3 names the first bit and byte 2 the number of bits. From 0xA5 the low four bits, 5,
    // land at bit 8: 0xFFFF0000 becomes 0xFFFF0500, and the bits outside the range are kept.
    const std::uint32_t bits8to11 = 59u | (8u << 24) | (4u << 16);
    EXPECT_TRUE(word.Decode(bits8to11, RegisterBytes(received), consumed, &changes, false));
    EXPECT_EQ(word.GetValue(), 0xFFFF0500u);
    // The fixed form takes all four bytes although four bits were used.
    EXPECT_EQ(consumed, 4u);
    EXPECT_TRUE(changes.IsFlagSet(36));
    EXPECT_TRUE(changes.IsFlagSet(33)); // 36 is a sub-group of the system settings

    // With no bit count in the address the whole value is replaced, including the upper half that
    // the previous step kept.
    EXPECT_TRUE(word.Decode(59, RegisterBytes(received), consumed, &changes, false));
    EXPECT_EQ(word.GetValue(), 0xA5u);

    word.SetBit(33, true); // bit 33 & 31
    EXPECT_EQ(word.GetValue(), 0xA7u);
    word.SetBit(0, false);
    EXPECT_EQ(word.GetValue(), 0xA6u);
    word.GetValue() = 0b10111;
    // The five bits 10111 are 23 unsigned; the top bit of the field is its sign, so the result is
    // 23 - 32 = -9.
    EXPECT_EQ(word.GetSignedField(0, 5), -9);
    // Bits 1 to 3 are 011. Their top bit is clear, so the field stays positive.
    EXPECT_EQ(word.GetSignedField(1, 3), 3);

    SmallWord small(&set, 44);
    small.SetBit(9, true); // beyond 8 bits: no such bit
    EXPECT_EQ(small.GetValue(), 0);
    // Two bytes of number and one of value; the fixed form below takes four bytes even for an
    // 8-bit value.
    EXPECT_EQ(small.GetEncodedSize(true), 3u);
    EXPECT_EQ(small.GetEncodedSize(false), 4u);
}

TEST(HolisticEntries, EncodeWritesTheElementAfterTheNumber)
{
    RegisterSet set;
    Number number(&set, 300);
    number.GetValue() = 0x1234;
    // The buffer already holds the number 300 as 0x2C 0x01. Encode sets 0x40 in the second byte,
    // then adds the length 2 and the value, low byte first.
    Bytes out = {0x2C, 0x01, 0, 0, 0};
    std::uint32_t written = 0;
    ASSERT_TRUE(number.Encode(RegisterBuffer(out), written, true));
    EXPECT_EQ(out, (Bytes{0x2C, 0x41, 0x02, 0x34, 0x12}));
    EXPECT_EQ(written, number.GetEncodedSize(true));
    // The element needs five bytes, so a buffer of four is refused.
    EXPECT_FALSE(number.Encode(RegisterBuffer(out).first(4), written, true));
}

TEST(ByteFieldEntries, ChangesAreMeasuredAgainstTheLastReportedDecode)
{
    RegisterSet set;
    Lines lines(&set, 48);
    CUpdateObject changes;
    // Two bytes for a field of 14: a shorter element is accepted.
    const Bytes some = {48, 0x40, 2, 7, 8};
    const Bytes other = {48, 0x40, 1, 9};

    EXPECT_TRUE(DecodeX(lines, some, &changes));
    EXPECT_TRUE(changes.IsFlagSet(34));
    changes.SetFlag(34, false);
    EXPECT_TRUE(DecodeX(lines, some, &changes));
    EXPECT_FALSE(changes.IsFlagSet(34)); // same bytes as last reported

    // Passing no CUpdateObject changes the value but not the reported copy. The next decode
    // compares with that copy, so the change is still reported later instead of being lost.
    EXPECT_TRUE(DecodeX(lines, other, nullptr)); // taken, reported copy left as it was
    EXPECT_EQ(lines.GetValue()[0], 9);
    EXPECT_EQ(lines.GetReportedCopy()[0], 7);
    EXPECT_TRUE(DecodeX(lines, other, &changes)); // same bytes again, but the copy is stale
    EXPECT_TRUE(changes.IsFlagSet(34));

    // An address with a byte 3 refuses an X-byte element of a configuration field.
    changes.SetFlag(34, false);
    EXPECT_FALSE(DecodeX(lines, some, &changes, 48u | (1u << 24)));
    EXPECT_EQ(lines.GetValue()[0], 9);
    EXPECT_FALSE(changes.IsFlagSet(34));
}

TEST(ByteFieldEntries, CallerRecordDecodesInSectionSixAndSectionTwo)
{
    InfoBase info;
    std::array<CallerRecord, 6> records;
    // Three keys for six records; the remaining three stay unregistered.
    RegisterEntryArray(records, &info,
                       {policySectionRegister2<InfoBase>::MakeKey(2, 64),
                        policySectionRegister2<InfoBase>::MakeKey(2, 65),
                        policySectionRegister2<InfoBase>::MakeKey(2, 66)});
    CallerRecord& line2 = records[2];
    EXPECT_EQ(info.map.at({2, 66}), &line2);

    // As an information telegram of section 6 reaches it: index | section << 24,
    // whole-element flag, 16-bit little-endian length.
    Bytes element = {0x80, 0x01};
    for (int i = 0; i < 384; ++i)
        element.push_back(static_cast<std::uint8_t>(i));
    element.push_back(0xFF); // the next index of the telegram
    CUpdateObject changes;
    std::uint32_t consumed = 0;
    ASSERT_TRUE(line2.Decode(66u | kSection6, RegisterBytes(element), consumed, &changes, true));
    // Two length bytes and 384 data bytes; the trailing 0xFF must be left for the next element.
    EXPECT_EQ(consumed, 386u);
    EXPECT_EQ(line2.GetValue()[383], static_cast<std::uint8_t>(383));
    EXPECT_TRUE(changes.IsFlagSet(26));

    Bytes written(386);
    std::uint32_t length = 0;
    ASSERT_TRUE(line2.Encode(RegisterBuffer(written), length, false));
    EXPECT_EQ(written, Bytes(element.begin(), element.end() - 1));

    // As section 2: a one-byte length fills the start and zeroes the rest.
    const Bytes shortForm = {3, 0xAA, 0xBB, 0xCC};
    // The address has no section byte, so the first byte alone is the length: 1 + 3 bytes are
    // consumed.
    ASSERT_TRUE(line2.Decode(66, RegisterBytes(shortForm), consumed, &changes, true));
    EXPECT_EQ(consumed, 4u);
    EXPECT_EQ(line2.GetValue()[2], 0xCC);
    EXPECT_EQ(line2.GetValue()[3], 0);

    // A section-6 element cut short is not taken.
    EXPECT_FALSE(line2.Decode(66u | kSection6, RegisterBytes(element).first(100), consumed, &changes, true));
    EXPECT_EQ(consumed, 386u);
    EXPECT_EQ(line2.GetValue()[0], 0xAA);
}

TEST(ObjectEntries, TextChangesRaiseTheirCategory)
{
    RegisterSet set;
    Text text(&set, 369);
    CUpdateObject changes;
    // 369 is 0x0171, and with 0x40 added its high byte reads 0x41. The length 1 counts the closing
    // zero of the empty text.
    EXPECT_TRUE(DecodeX(text, {0x71, 0x41, 1, 0}, &changes)); // empty, as it was
    EXPECT_FALSE(changes.IsFlagSet(33));
    EXPECT_TRUE(DecodeX(text, {0x71, 0x41, 3, 'h', 'i', 0}, &changes));
    EXPECT_EQ(text.GetValue(), "hi");
    EXPECT_TRUE(changes.IsFlagSet(33));

    TextList list(&set, 64);
    EXPECT_EQ(list.GetValue().GetCapacity(), 256u);
    const Bytes part = {'8', '8', 0};
    std::uint32_t consumed = 0;
    // For a text list, byte 3 of the address picks the part, so this writes part 2 and leaves part
    // 0 empty.
    EXPECT_TRUE(list.Decode(64u | (2u << 24), RegisterBytes(part), consumed, &changes, false));
    EXPECT_EQ(list.GetValue().GetPart(2), "88");
    EXPECT_EQ(list.GetValue().GetPart(0), "");
    EXPECT_TRUE(changes.IsFlagSet(35));

    InfoBase info;
    InfoText caller(&info, policySectionRegister2<InfoBase>::MakeKey(1, 100));
    changes.SetFlag(26, false);
    Bytes longText(120, 'c');
    longText.push_back(0);
    // Unlike the refused elements above, false here comes with a changed value. A caller can't
    // take false as a sign that the entry is as before.
    EXPECT_FALSE(caller.Decode(100, RegisterBytes(longText), consumed, &changes, true));
    EXPECT_EQ(caller.GetValue(), std::string(120, 'c')); // taken, but no flag
    EXPECT_FALSE(changes.IsFlagSet(26));
}

TEST(EntryPolicies, AccessDecidesTheReadOnlyFlagAndTelegramChanges)
{
    RegisterSet set;
    InfoBase info;
    Number user(&set, 31);
    InfoNumber readOnly(&info, 8u);
    Alone telegram;
    Lines lines(&set, 48);
    Text text(&set, 369);
    TextList list(&set, 64);
    BoardText board(&set);

    struct Case {
        const char* what;
        CBasicEntryClass& entry;
        std::uint16_t kind;
        std::uint32_t size;
        bool readOnly;
    };
    // The rows refer to the entries above without copying them. The size is that of the value
    // object, so text gives sizeof(std::string) and not its length.
    const Case cases[] = {
        {"user number", user, 0x0000, 4, false},
        {"read-only number", readOnly, 0x0000, 4, true},
        {"telegram number", telegram, 0x0000, 4, true},
        {"field", lines, 0x0002, 14, false},
        {"text", text, 0x0001, sizeof(std::string), false},
        {"text list", list, 0x0101, sizeof(TDynamicMultiString<wchar_t>), false},
        {"board text", board, 0x0001, sizeof(std::string), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EntryDescription description = c.entry.Describe();
        EXPECT_EQ(description.kind, c.kind);
        EXPECT_EQ(description.size, c.size);
        EXPECT_EQ(description.readOnly, c.readOnly);
        EXPECT_NE(description.value, nullptr);
        // In these cases, entries changeable by telegram are exactly those described as read-only.
        EXPECT_EQ(c.entry.IsChangeableByTelegram(), c.readOnly);
    }
    // The description points at the live value, not at a copy.
    EXPECT_EQ(user.Describe().value, &user.GetValue());
}

TEST(EntryValues, ResetCopyAndEqualityStayWithinOneKindAndTemplate)
{
    RegisterSet set;
    Number a(&set, 1);
    Number b(&set, 2);
    Lines field(&set, 48);
    Text text(&set, 63);

    EXPECT_TRUE(a.IsDefault());
    a.GetValue() = 7;
    EXPECT_FALSE(a.IsDefault());
    EXPECT_FALSE(a.IsEqual(b));
    b.CopyFrom(a);
    // Equality looks at the value and not the register number, since a is register 1 and b is
    // register 2.
    EXPECT_TRUE(a.IsEqual(b));
    a.Reset();
    EXPECT_TRUE(a.IsDefault());

    // Different kinds are never equal, even with the same raw bytes, and a copy from
    // another template changes nothing.
    EXPECT_TRUE(a.IsDefault() && field.IsDefault());
    EXPECT_FALSE(a.IsEqual(field));
    EXPECT_FALSE(field.IsEqual(a));
    // b still holds 7 after the reset of a, so a copy that went through would show in the field.
    field.CopyFrom(b);
    EXPECT_TRUE(field.IsDefault());

    // The last of the 14 elements is set, which shows that the default check covers the whole
    // field.
    field.GetValue()[13] = 1;
    EXPECT_FALSE(field.IsDefault());
    field.Reset();
    EXPECT_TRUE(field.IsDefault());

    text.GetValue() = "*#";
    Text other(&set, 81);
    other.CopyFrom(text);
    EXPECT_TRUE(other.IsEqual(text));
    other.Reset();
    EXPECT_TRUE(other.IsDefault());
}

} // namespace
