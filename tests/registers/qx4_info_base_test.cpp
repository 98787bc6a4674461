/*
 * Checks the information base: which indexes it knows, how files and telegrams fill its registers,
 * and how a caller state record is written back. The tests build their input byte by byte with the
 * small append helpers. Input is grouped in sections, and the section number decides the form of a
 * value: four bytes in 0, a zero-terminated text in 1, a one-byte length with data in 2 and a
 * two-byte length with data in 6. Changed registers raise numbered flags in a CUpdateObject, and
 * the same numbers appear as the categories of the entries.
 */
#include "registers/qx4_info_base.h"

#include "link/telegram.h"
#include "registers/caller_state_view.h"
#include "registers/update_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes int so that constants such as 0xE0 need no cast in the lists; a value above 255 would
// silently lose its upper bits.
void Append(Bytes& bytes, std::initializer_list<int> values)
{
    for (int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
}

// The closing zero belongs to the format: a section-1 text has no length, so without it the parser
// could not find the next index.
void AppendText(Bytes& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

// Low byte first: 113 becomes 0x71, 0x00. A file also uses the index 0xFFFF to close a section.
void AppendIndex(Bytes& bytes, unsigned index)
{
    Append(bytes, {static_cast<int>(index & 0xFF), static_cast<int>(index >> 8)});
}

// Feeds one block that starts with its section number and returns the parser's result, 0 on
// success. The consumed count is dropped, so a test that cares about it has to call the parser
// itself.
int Parse(CQx4InfoBase& base, const Bytes& block, CUpdateObject* changes = nullptr)
{
    std::uint32_t consumed = 0;
    return base.ParseInfoTelegram(RegisterBytes(block), consumed, changes, false);
}

// Tries each 16-bit index, so an extra registration is found as surely as a missing one. That
// includes 0xFFFF, which must stay free because it ends a section in files. The counter is wider
// than 16 bits; as a uint16_t it would wrap and the loop would never end.
std::set<unsigned> RegisteredIndexes(const CQx4InfoBase& base, unsigned section)
{
    std::set<unsigned> indexes;
    for (unsigned index = 0; index <= 0xFFFF; ++index) {
        if (base.FindEntry(section, index) != nullptr)
            indexes.insert(index);
    }
    return indexes;
}

// Both ends are included, so Range(37, 39) holds three indexes; a last below first gives an empty
// set.
std::set<unsigned> Range(unsigned first, unsigned last)
{
    std::set<unsigned> indexes;
    for (unsigned i = first; i <= last; ++i)
        indexes.insert(i);
    return indexes;
}

std::set<unsigned> Join(std::initializer_list<std::set<unsigned>> sets)
{
    std::set<unsigned> all;
    for (const auto& s : sets)
        all.insert(s.begin(), s.end());
    return all;
}

// The register table is the field list of the information-base file: an index not
// registered here is skipped in every file and telegram.
TEST(Qx4InfoBase, RegistersExactlyTheUnitsIndexes)
{
    const CQx4InfoBase base;
    EXPECT_EQ(RegisteredIndexes(base, 0),
              Join({Range(0, 10),
                    {14, 27, 33, 35, 64, 66, 67, 68, 69, 71, 74, 75, 76, 81, 85, 87, 89, 90},
                    {94, 95, 96, 97, 98, 110, 112, 113, 116, 170, 171},
                    Range(37, 39),
                    Range(41, 43)}));
    EXPECT_EQ(RegisteredIndexes(base, 1),
              Join({{4, 5}, Range(32, 37), Range(100, 105), Range(116, 121), Range(132, 138)}));
    // Sections 2 and 6 must offer the same indexes, since an element can arrive in either form and
    // differs there in the width of its length.
    const std::set<unsigned> shared = Join({Range(0, 6),
                                            {8, 9, 10, 11, 16, 17, 18, 19, 21, 22, 23, 24, 29, 30, 31, 33, 36, 55},
                                            Range(40, 48),
                                            Range(64, 69),
                                            {101, 102, 103, 114, 115},
                                            Range(119, 125)});
    EXPECT_EQ(RegisteredIndexes(base, 2), shared);
    EXPECT_EQ(RegisteredIndexes(base, 6), shared);
    EXPECT_TRUE(RegisteredIndexes(base, 3).empty());
}

TEST(Qx4InfoBase, ValueKindsGiveTheWriteSections)
{
    // The set is not const because the table below takes the addresses of its members as non-const
    // pointers.
    CQx4InfoBase base;
    struct Case {
        CBasicEntryClass* entry;
        unsigned kind;
        unsigned index;
        int category;
    };
    const Case cases[] = {
        {&base.hardwareType, 0, 0, 19},       {&base.systemAlarms, 0, 5, 22},
        {&base.applicationAlarms, 0, 6, 23},  {&base.ttlOutputs, 0, 85, 27},
        {&base.sipFlags, 0, 116, 32},         {&base.configurationName, 1, 4, 18},
        {&base.alarmCounters, 2, 0, 24},      {&base.lanLinkLostCounter, 2, 119, 20},
        {&base.lineMarks, 0, 64, 26},         {&base.recordHoldSignalSource, 0, 67, 47},
        {&base.dhdOutputs, 2, 114, 28},       {&base.emberConsumers, 2, 36, 29},
        {&base.texts30[6], 1, 138, 30},       {&base.ipStreamOccupation, 2, 33, 61},
        {&base.lineLocks, 2, 31, 26},         {&base.callerStates[5], 6, 69, 26},
        {&base.preselections[0], 1, 116, 26}, {&base.commandLightClients, 2, 55, 19},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry->GetValueKind(), c.kind) << c.index;
        EXPECT_EQ(c.entry->GetRegisterNumber(), c.index);
        EXPECT_EQ(c.entry->GetCategory(), c.category) << c.index;
        // Looking the key up again must lead to this very object, which catches two members
        // registered under each other's index.
        EXPECT_EQ(base.FindEntry(c.kind, c.index), c.entry) << c.index;
    }
    // The description must point at the live record, not at a copy, and give its full 384 bytes.
    const EntryDescription record = base.callerStates[1].Describe();
    EXPECT_EQ(record.kind, 6);
    EXPECT_EQ(record.value, &base.callerStates[1].GetRecord());
    EXPECT_EQ(record.size, 384u);
    EXPECT_FALSE(record.readOnly);
}

TEST(Qx4InfoBase, FileFillsTheRegisters)
{
    CQx4InfoBase base;
    // Three header bytes come before the first section. Each section then opens with its number
    // and closes with the index 0xFFFF.
    Bytes file = {3, 2, 50};
    Append(file, {0});
    AppendIndex(file, 0);
    Append(file, {54, 0, 0, 0});
    AppendIndex(file, 1);
    Append(file, {57, 0, 0, 0});
    AppendIndex(file, 38);
    // Numbers are sent low byte first, so these bytes read as 0x12345678.
    Append(file, {0x78, 0x56, 0x34, 0x12});
    AppendIndex(file, 87);
    Append(file, {0x05, 0, 0, 0});
    AppendIndex(file, 113);
    Append(file, {0x01, 0, 0, 0x80});
    AppendIndex(file, 0xFFFF);
    Append(file, {1});
    AppendIndex(file, 33);
    AppendText(file, "0301");
    AppendIndex(file, 102);
    AppendText(file, "Caller \xC3\xA4");
    AppendIndex(file, 0xFFFF);
    Append(file, {2});
    AppendIndex(file, 10);
    // Six data bytes follow the length, and the last one, 11, must end up in element 5.
    Append(file, {6, 0, 1, 2, 3, 4, 11});
    AppendIndex(file, 23);
    // The length 12 covers six elements; 0x01, 0xE0 gives 480, whereas the opposite byte order
    // would give 57345.
    Append(file, {12, 0x01, 0xE0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}); // 16-bit elements, most significant first
    AppendIndex(file, 0xFFFF);

    CUpdateObject changes;
    std::uint32_t consumed = 0;
    ASSERT_EQ(base.ReadImage(RegisterBytes(file), consumed, &changes), 0);
    EXPECT_EQ(consumed, file.size());
    EXPECT_EQ(base.hardwareType.GetValue(), kHardwareQx4Isdn);
    EXPECT_EQ(base.GetPublishedHardwareType(), 54u);
    EXPECT_EQ(base.GetEmberInputWord(0), 0x12345678u);
    // Words that the file does not carry, or that lie past the last register, read as 0.
    EXPECT_EQ(base.GetEmberInputWord(1), 0u);
    EXPECT_EQ(base.GetEmberInputWord(2), 0u);
    EXPECT_EQ(base.GetTtlInputWord(0), 5u);
    EXPECT_EQ(base.GetTtlInputWord(1), 0u);
    EXPECT_EQ(base.GetDhdInputWord(1), 0x80000001u);
    EXPECT_EQ(base.GetDhdInputWord(2), 0u);
    ASSERT_NE(base.GetLineNumberText(1), nullptr);
    EXPECT_EQ(*base.GetLineNumberText(1), "0301");
    EXPECT_EQ(base.callerTexts[2].GetValue(), "Caller \xC3\xA4");
    EXPECT_EQ(base.connectionStates.GetValue()[5], 11);
    EXPECT_EQ(base.causeCodes.GetValue()[0], 480);
    EXPECT_EQ(base.causeCodes.GetValue()[1], 5);
    for (int flag : {19, 26, 27, 28, 29})
        EXPECT_TRUE(changes.IsFlagSet(flag)) << flag;
    // 22 is the category of the system alarms, which this file does not contain, so a reader that
    // simply raised every flag would fail here.
    EXPECT_FALSE(changes.IsFlagSet(22));

    // Reading the file does not set the software type by itself; it stays 0 until
    // TakeSoftwareTypeFromRegisters is called, and a later register change needs another call. 57
    // is taken over as it is, while 60 comes out as 50.
    EXPECT_EQ(base.GetSoftwareType(), 0u);
    base.TakeSoftwareTypeFromRegisters();
    EXPECT_EQ(base.GetSoftwareType(), 57u);
    base.softwareApplication.GetValue() = static_cast<SoftwareApplicationType>(60);
    base.TakeSoftwareTypeFromRegisters();
    EXPECT_EQ(base.GetSoftwareType(), 50u);

    // The link is lost: every register back to its default.
    ASSERT_TRUE(base.ResetAll());
    EXPECT_TRUE(base.IsAllDefault());
    EXPECT_EQ(base.GetPublishedHardwareType(), 0u);
}

TEST(Qx4InfoBase, SpareAndUnregisteredIndexesAreSkipped)
{
    CQx4InfoBase base;
    Bytes numbers = {0};
    // Unknown section-0 indexes still carry four bytes that must be stepped over. Index 90 follows
    // them in the same block, so a wrong step would make its value arrive damaged or not at all.
    for (unsigned index : {91u, 92u, 114u, 11u}) {
        AppendIndex(numbers, index);
        Append(numbers, {0x11, 0x22, 0x33, 0x44});
    }
    AppendIndex(numbers, 90);
    Append(numbers, {0x0D, 0, 0, 0});
    ASSERT_EQ(Parse(base, numbers), 0);
    EXPECT_EQ(base.aesInputStatus[1].GetValue(), 0x0D);
    EXPECT_EQ(base.aesInputStatus[2].GetValue(), 0);
    EXPECT_EQ(base.dhdInputs[2].GetValue(), 0u);

    Bytes fields = {2};
    AppendIndex(fields, 7);
    // In section 2 the step over an unknown index comes from the length byte, here 3, before the
    // line owners at index 9 can be found.
    Append(fields, {3, 0xAA, 0xBB, 0xCC});
    AppendIndex(fields, 9);
    Append(fields, {6, 0, 3, 0, 0, 11, 0});
    ASSERT_EQ(Parse(base, fields), 0);
    EXPECT_EQ(base.lineOwners.GetValue()[1], 3);
    EXPECT_EQ(base.lineOwners.GetValue()[4], 11);

    // The hardware module entry has no key: nothing reaches it.
    EXPECT_EQ(base.hardwareModule.GetValue(), kHardwareModuleNone);
    EXPECT_FALSE(base.hardwareModule.IsRegistrationPending());
    EXPECT_EQ(base.hardwareModule.GetAddress(), kUnregisteredAddress);
}

TEST(Qx4InfoBase, CallerStateRecordsOfTheLines)
{
    CQx4InfoBase base;
    Bytes block = {6};
    AppendIndex(block, 66);
    Append(block, {0x80, 0x01}); // 384
    Bytes record(384, 0);
    record[0] = 0x2A;
    record[8] = 0x04;
    // The zero inside the literal separates number and name. A name starting with a digit from 0
    // to 7 would be swallowed by the octal escape, so such a text would need to be split into two
    // literals.
    const char texts[] = "0301\0Maier";
    // Leaving out the literal's own terminator does no harm, because the record is already zero
    // behind it. The number takes bytes 11..14, its zero is byte 15, and the name starts at 16.
    std::copy(std::begin(texts), std::end(texts) - 1, record.begin() + 11);
    record[383] = 0x77; // the last byte travels like any other
    block.insert(block.end(), record.begin(), record.end());
    CUpdateObject changes;
    ASSERT_EQ(Parse(base, block, &changes), 0);
    EXPECT_TRUE(changes.IsFlagSet(26));

    CPcDatabaseEntryInfo* line2 = base.GetPcDatabaseEntry(2);
    ASSERT_NE(line2, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(line2->GetRecord().bytes.begin(), line2->GetRecord().bytes.end()), record);
    // Lines run from 0 to 5; a line past them gives null instead of a spare entry.
    EXPECT_EQ(base.GetPcDatabaseEntry(6), nullptr);
    {
        CCallerStateView view(&line2->GetRecord());
        EXPECT_EQ(view.GetCallerId(), 42);
        EXPECT_EQ(view.GetState(), 4);
        EXPECT_EQ(view.GetName(), "Maier");
    }

    // The same index as a section-2 element: a one-byte length; the rest is zeroed.
    Bytes shortBlock = {2};
    AppendIndex(shortBlock, 66);
    Append(shortBlock, {4, 1, 2, 3, 4});
    ASSERT_EQ(Parse(base, shortBlock), 0);
    CallerStateStruct expected;
    expected.bytes[0] = 1;
    expected.bytes[1] = 2;
    expected.bytes[2] = 3;
    expected.bytes[3] = 4;
    // line2 was fetched before the second parse and must see the new bytes, since the record is
    // overwritten in place. The caller texts from the first block have to be gone.
    EXPECT_EQ(line2->GetRecord().bytes, expected.bytes);
}

TEST(Qx4InfoBase, CallerStateRecordIsWrittenAsSection6)
{
    CQx4InfoBase base;
    CPcDatabaseEntryInfo& line0 = *base.GetPcDatabaseEntry(0);
    // The view edits the register's own record through the pointer, which is why the telegram
    // below needs no further store.
    CCallerStateView view(&line0.GetRecord());
    view.SetCallerId(0x0102);
    view.SetTexts("1", "N", "", "", "");

    CKplTelegram telegram;
    ASSERT_TRUE(base.FillWriteTelegram(line0.GetValueKind(), line0.GetRegisterNumber(), telegram));
    // The record starts at byte 14 and runs to the end of the telegram: 14 + 384 = 398.
    EXPECT_EQ(telegram.GetLength(), 12 + 2 + 384);
    const std::uint8_t* d = telegram.GetData();
    // Two pointers in braces cannot form a list of bytes, so this picks the range constructor and
    // takes d[7] to d[15]. From d[9] on they are section 6, index 64, length 384 and the caller id
    // 0x0102 with its low byte first.
    EXPECT_EQ((Bytes{d + 7, d + 16}), (Bytes{0x6C, 9, 6, 64, 0, 0x80, 0x01, 0x02, 0x01}));
    EXPECT_EQ((Bytes{d + 14 + 11, d + 14 + 15}), (Bytes{'1', 0, 'N', 0}));

    // What this PC wrote reads back unchanged.
    CQx4InfoBase other;
    Bytes block = {6};
    // Everything from d[10] on, index, length and record, already has the form the parser expects;
    // just the section number has to be put in front.
    block.insert(block.end(), d + 10, d + telegram.GetLength());
    ASSERT_EQ(Parse(other, block), 0);
    EXPECT_EQ(other.GetPcDatabaseEntry(0)->GetRecord().bytes, line0.GetRecord().bytes);
}

TEST(Qx4InfoBase, AccessorsGiveSparesOutsideTheirRange)
{
    CQx4InfoBase base;
    // Entry 6 is the spare behind six real ones. Filling it first shows that the accessor empties
    // it before handing it out, so text written through an earlier bad index cannot turn up later.
    base.preselections[6].GetValue() = "stale";
    EXPECT_EQ(base.GetPreselectionEntry(6).GetValue(), "");
    EXPECT_EQ(&base.GetPreselectionEntry(99), &base.preselections[6]);
    EXPECT_EQ(&base.GetPreselectionEntry(3), &base.preselections[3]);
    // Unlike the accessors around it, this one answers a line outside 0..5 with null, so callers
    // have to check.
    EXPECT_EQ(base.GetLineNumberText(6), nullptr);

    base.aesInputStatus[2].GetValue() = 3;
    EXPECT_EQ(base.GetAesInputStatusEntry(2).GetValue(), 0);
    EXPECT_EQ(&base.GetAesInputStatusEntry(1), &base.aesInputStatus[1]);

    // The address is set to something other than zero, so that reading 0 proves the spare was
    // cleared.
    base.connectedPcAddresses[9].GetBytes() = {10, 0, 0, 1};
    EXPECT_EQ(base.GetConnectedPcAddressEntry(9).GetValue(), 0u);
    EXPECT_EQ(&base.GetConnectedPcAddressEntry(8), &base.connectedPcAddresses[8]);

    EXPECT_EQ(&base.GetLanIpAddressEntry(0), &base.lanIpAddress[0]);
    EXPECT_EQ(&base.GetLanIpAddressEntry(1), &base.lanIpAddress[1]);
    EXPECT_EQ(&base.GetEthernetStatusEntry(0), &base.ethernetStatus[0]);
    // Here index 5 gives the second real entry, not a cleared spare.
    EXPECT_EQ(&base.GetEthernetStatusEntry(5), &base.ethernetStatus[1]);
}

TEST(Qx4InfoBase, LongSectionOneTextStillRaisesItsFlag)
{
    CQx4InfoBase base;
    Bytes block = {1};
    AppendIndex(block, 4);
    // The long text must be stored whole, and the flag raised is the category of the configuration
    // name, 18.
    AppendText(block, std::string(120, 'x'));
    CUpdateObject changes;
    ASSERT_EQ(Parse(base, block, &changes), 0);
    EXPECT_EQ(base.configurationName.GetValue(), std::string(120, 'x'));
    EXPECT_TRUE(changes.IsFlagSet(18));
}

} // namespace
