/*
 * Checks how an information base decodes register files and telegrams and how it encodes write
 * telegrams. InfoFile builds the input bytes; Read passes a whole file with its three-byte header
 * to ReadImage, while Parse passes a bare block, starting at its section byte, to
 * ParseInfoTelegram. Both hand back the result code and, on request, the consumed count and the
 * raised change flags. The index width taken from a header stays in force for later Parse and
 * FillWriteTelegram calls on the same base, so the order of calls within a test matters.
 */
#include "link/telegram.h"
#include "registers/update_object.h"
#include "sample_info_base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using sample::SampleInfoBase;
using Bytes = std::vector<std::uint8_t>;

// Builds information blocks and records where each element ends, so tests can cut a
// file at every byte and know whether the cut lies inside an element.
class InfoFile {
public:
    // The default header gives format 3, two-byte indexes and type 50. Pass an empty header to
    // build a bare block for Parse.
    explicit InfoFile(Bytes header = {3, 2, 50}) : m_bytes(std::move(header)) {}

    InfoFile& Section(std::uint8_t section)
    {
        // A file may also end between two blocks, before the next section byte. After End() this
        // records the same offset twice, which does no harm to the search in IsBoundary.
        Boundary();
        m_bytes.push_back(section);
        Boundary(); // a block may end right after its section byte
        return *this;
    }
    // Writes the index low byte first, so 0x0123 becomes 23 01. It records no boundary, because a
    // cut right after an index lies inside an element; the Raw call that follows records the end.
    InfoFile& Index(unsigned index, bool oneByte = false)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(index));
        if (!oneByte)
            m_bytes.push_back(static_cast<std::uint8_t>(index >> 8));
        return *this;
    }
    InfoFile& Raw(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        Boundary();
        return *this;
    }
    // A number has no length byte: two index bytes and four value bytes, least significant first.
    // Value 54 goes out as 36 00 00 00 in hex.
    InfoFile& Number(unsigned index, std::uint32_t value)
    {
        Index(index);
        return Raw({static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                    static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
    }
    // A text carries no length either; its terminating zero byte marks the end.
    InfoFile& Text(unsigned index, const std::string& text)
    {
        Index(index);
        Bytes bytes(text.begin(), text.end());
        bytes.push_back(0);
        return Raw(bytes);
    }
    // The single length byte limits data to 255 bytes; larger data needs LongField.
    InfoFile& Field(unsigned index, const Bytes& data)
    {
        Index(index);
        Bytes bytes{static_cast<std::uint8_t>(data.size())};
        bytes.insert(bytes.end(), data.begin(), data.end());
        return Raw(bytes);
    }
    // The length takes two bytes, low byte first: 384 is 0x0180 and goes out as 80 01.
    InfoFile& LongField(unsigned index, const Bytes& data)
    {
        Index(index);
        Bytes bytes{static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(data.size() >> 8)};
        bytes.insert(bytes.end(), data.begin(), data.end());
        return Raw(bytes);
    }
    // The end index counts as an element of its own, so a cut between its two FF bytes is no
    // boundary.
    InfoFile& End() { return Raw({0xFF, 0xFF}); }

    const Bytes& Get() const { return m_bytes; }
    bool IsBoundary(std::size_t length) const
    {
        for (const std::size_t b : m_boundaries) {
            if (b == length)
                return true;
        }
        return false;
    }

private:
    void Boundary() { m_boundaries.push_back(m_bytes.size()); }

    Bytes m_bytes;
    // Starts with the end of a three-byte header, since a file holding only the header is
    // complete.
    std::vector<std::size_t> m_boundaries{3};
};

// Every section, known and unknown indexes, each block closed by its end index.
InfoFile FullFile()
{
    InfoFile file;
    // Index 7 here, 9 in section 1, 7 in section 2 and 99 in section 6 have no register. The
    // reader can step over them only by the layout of their section: four bytes, up to the zero
    // byte, a one-byte length or a two-byte length.
    file.Section(0).Number(0, 54).Number(7, 0xDEADBEEF).Number(5, 0x00010001).End();
    file.Section(1).Text(4, "A:PRESET.CFG").Text(9, "not registered").Text(100, "Caller").End();
    file.Section(2).Field(3, {192, 168, 1, 20}).Field(7, {1, 2, 3}).Field(23, {0x01, 0xE0, 0x00, 0x10}).End();
    file.Section(6).LongField(64, Bytes(384, 0x41)).LongField(99, Bytes(300, 1)).End();
    return file;
}

// Reads a whole file, header included, and returns the result code. An empty file still gets one
// allocated byte, but the length passed on is 0.
int Read(SampleInfoBase& base, const Bytes& file, std::uint32_t* consumed = nullptr, CUpdateObject* changes = nullptr)
{
    // A heap copy of exactly the file's size, so that a read past it is caught.
    const auto copy = std::make_unique<std::uint8_t[]>(file.size() + (file.empty() ? 1 : 0));
    std::copy(file.begin(), file.end(), copy.get());
    std::uint32_t used = 0;
    const int result = base.ReadImage(RegisterBytes(copy.get(), file.size()), used, changes);
    if (consumed != nullptr)
        *consumed = used;
    return result;
}

// Parses one block without a file header, using whatever index width the base has at the time.
// With firstOnly set, only index 0 of section 0 is taken.
int Parse(SampleInfoBase& base, const Bytes& block, CUpdateObject* changes = nullptr, bool firstOnly = false,
          std::uint32_t* consumed = nullptr)
{
    const auto copy = std::make_unique<std::uint8_t[]>(block.size() + 1);
    std::copy(block.begin(), block.end(), copy.get());
    std::uint32_t used = 0;
    const int result = base.ParseInfoTelegram(RegisterBytes(copy.get(), block.size()), used, changes, firstOnly);
    if (consumed != nullptr)
        *consumed = used;
    return result;
}

TEST(InfoBase, FileReadsEverySectionAndSkipsUnknownIndexes)
{
    SampleInfoBase base;
    CUpdateObject changes;
    std::uint32_t consumed = 0;
    const InfoFile full = FullFile();
    const Bytes& file = full.Get();
    ASSERT_EQ(Read(base, file, &consumed, &changes), kInfoResultOk);
    EXPECT_EQ(consumed, file.size());
    // Hardware type 54 comes from index 0 of section 0, while GetType() below returns the 50 from
    // the header; the two are independent.
    EXPECT_EQ(base.hardwareType.GetValue(), kHardwareQx4Isdn);
    EXPECT_EQ(base.systemAlarms.GetValue(), 0x00010001u);
    EXPECT_EQ(base.configurationName.GetValue(), "A:PRESET.CFG");
    EXPECT_EQ(base.callerText.GetValue(), "Caller");
    EXPECT_EQ(base.lanAddress.Format(false), "192.168.1.20");
    // 16-bit elements arrive most significant byte first; the rest of the field is zeroed.
    EXPECT_EQ(base.causes.GetValue()[0], 0x01E0);
    EXPECT_EQ(base.causes.GetValue()[1], 0x0010);
    EXPECT_EQ(base.causes.GetValue()[2], 0);
    // Byte 383 is the last of the record's 384, so the two-byte length was read in full.
    EXPECT_EQ(base.callerRecord.GetRecord().bytes[383], 0x41);
    EXPECT_EQ(base.GetType(), 50u);
    EXPECT_EQ(base.GetPublishedHardwareType(), 54u);
    // The registers that the file changes raise these flags; flag 24 stays clear, which shows that
    // flags are raised one by one and not all together.
    for (const int flag : {18, 19, 22, 26})
        EXPECT_TRUE(changes.IsFlagSet(flag)) << flag;
    EXPECT_FALSE(changes.IsFlagSet(24));
}

TEST(InfoBase, FileHeaderCases)
{
    struct Case {
        const char* name;
        Bytes file;
        int result;
        std::uint32_t consumed;
    };
    // The consumed count tells where reading stopped. A block without an end index gives 3 + 1 + 2
    // + 4 = 10. The refused section 3 leaves it at 3, before the section byte. For data shorter
    // than the header it is 3, more than the data holds, which is how an overrun shows.
    const Case cases[] = {
        {"empty section-0 block", {3, 2, 50, 0, 0xFF, 0xFF}, kInfoResultOk, 6},
        {"header only", {3, 2, 50}, kInfoResultOk, 3},
        {"block without end index", {3, 2, 50, 0, 5, 0, 1, 0, 0, 0}, kInfoResultOk, 10},
        {"section 3", {3, 2, 50, 3, 0, 0, 1, 2, 3, 4, 0xFF, 0xFF}, kInfoResultBadSection, 3},
        {"shorter than the header", {3, 2}, kInfoResultOverrun, 3},
        {"empty", {}, kInfoResultOverrun, 3},
    };
    for (const Case& c : cases) {
        SampleInfoBase base;
        std::uint32_t consumed = 0;
        EXPECT_EQ(Read(base, c.file, &consumed), c.result) << c.name;
        EXPECT_EQ(consumed, c.consumed) << c.name;
    }

    // An empty block changes no register, yet the format and index width from the header are kept.
    SampleInfoBase base;
    ASSERT_EQ(Read(base, {3, 2, 50, 0, 0xFF, 0xFF}), kInfoResultOk);
    EXPECT_TRUE(base.IsAllDefault());
    EXPECT_EQ(base.GetFormat(), 3u);
    EXPECT_EQ(base.GetIndexWidth(), 2);
}

TEST(InfoBase, SectionThreeStopsTheFileAndKeepsEarlierValues)
{
    SampleInfoBase base;
    InfoFile file;
    // The 54 inside section 3 would be a hardware type if the reader fell back to section 0, so
    // the undefined type below proves that the block was not applied.
    file.Section(0).Number(5, 7).End().Section(3).Number(0, 54).End();
    EXPECT_EQ(Read(base, file.Get()), kInfoResultBadSection);
    EXPECT_EQ(base.systemAlarms.GetValue(), 7u);
    EXPECT_EQ(base.hardwareType.GetValue(), kHardwareUndefined);
}

TEST(InfoBase, AnotherFormatTakesOnlyTheHardwareType)
{
    SampleInfoBase base;
    // Format 2 instead of 3. The file is still walked to its end, so consumed equals its size, but
    // index 5 and the text in section 1 must not reach their registers.
    InfoFile file({2, 2, 57});
    file.Section(0).Number(0, 50).Number(5, 3).End().Section(1).Text(4, "X").End();
    std::uint32_t consumed = 0;
    EXPECT_EQ(Read(base, file.Get(), &consumed), kInfoResultBadFormat);
    EXPECT_EQ(consumed, file.Get().size());
    EXPECT_EQ(base.hardwareType.GetValue(), kHardwareQx4Pots);
    EXPECT_EQ(base.systemAlarms.GetValue(), 0u);
    EXPECT_EQ(base.configurationName.GetValue(), "");
    EXPECT_EQ(base.GetFormat(), 2u);
    EXPECT_EQ(base.GetType(), 57u);
}

TEST(InfoBase, OneAndTwoByteIndexes)
{
    // One-byte indexes: FF ends a block.
    SampleInfoBase oneByte;
    // After the header: section 0, index 0 = 54, index 5 = 9, FF; then section 2, index 3 with
    // length 4 and the bytes 10, 0, 0, 1, FF. The address reads most significant byte first as
    // 0x0A000001.
    const Bytes file{3, 1, 50, 0, 0, 54, 0, 0, 0, 5, 9, 0, 0, 0, 0xFF, 2, 3, 4, 10, 0, 0, 1, 0xFF};
    ASSERT_EQ(Read(oneByte, file), kInfoResultOk);
    EXPECT_TRUE(oneByte.HasOneByteIndexes());
    EXPECT_EQ(oneByte.hardwareType.GetValue(), kHardwareQx4Isdn);
    EXPECT_EQ(oneByte.systemAlarms.GetValue(), 9u);
    EXPECT_EQ(oneByte.lanAddress.GetValue(), 0x0A000001u);

    // [2][3][5]...: with two-byte indexes index 0x0503; with one-byte indexes index 3
    // whose length byte is 5.
    const Bytes block{2, 3, 5, 4, 1, 2, 3, 4};
    SampleInfoBase twoByte;
    std::uint32_t consumed = 0;
    EXPECT_EQ(Parse(twoByte, block, nullptr, false, &consumed), kInfoResultOk);
    EXPECT_EQ(twoByte.lanAddress.GetValue(), 0u); // 0x0503 is unknown: skipped by its length byte 4
    EXPECT_EQ(consumed, 8u);
    // A file of only a header is enough to select one-byte indexes for the Parse call that
    // follows.
    ASSERT_EQ(Read(oneByte, {3, 1, 50}), kInfoResultOk);
    // Index 3 has length 5 and the data 4, 1, 2, 3, 4. The register keeps four bytes, but all five
    // are consumed: 1 + 1 + 1 + 5 = 8.
    EXPECT_EQ(Parse(oneByte, {2, 3, 5, 4, 1, 2, 3, 4}, nullptr, false, &consumed), kInfoResultOk);
    EXPECT_EQ(oneByte.lanAddress.GetValue(), 0x04010203u); // length 5 > 4: the first four bytes
    EXPECT_EQ(consumed, 8u);
}

TEST(InfoBase, EveryTruncationIsAnOverrunWithoutReadingPastTheData)
{
    const InfoFile full = FullFile();
    const Bytes& bytes = full.Get();
    // Starts at 3 because shorter data fails on the header. Each cut must end in one of two ways:
    // at a boundary all bytes are used and the result is Ok, elsewhere the consumed count goes
    // beyond the cut and the result is an overrun.
    for (std::size_t length = 3; length < bytes.size(); ++length) {
        SampleInfoBase base;
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        std::uint32_t consumed = 0;
        const int result = Read(base, cut, &consumed);
        if (full.IsBoundary(length)) {
            EXPECT_EQ(result, kInfoResultOk) << length;
            EXPECT_EQ(consumed, length);
        } else {
            EXPECT_EQ(result, kInfoResultOverrun) << length;
            EXPECT_GT(consumed, length);
        }
    }

    // A cut inside an element leaves that register untouched.
    SampleInfoBase base;
    InfoFile file;
    file.Section(2).Field(3, {1, 2, 3, 4});
    // Drops the last of the four address bytes. The three that arrived must not be stored as half
    // an address.
    const Bytes cut(file.Get().begin(), file.Get().end() - 1);
    EXPECT_EQ(Read(base, cut), kInfoResultOverrun);
    EXPECT_EQ(base.lanAddress.GetValue(), 0u);
}

// Section 0 registers at index 5 and at 0x00FF, which only two-byte indexes can name.
class IndexFiveAnd255 : public CInfoBaseType {
public:
    // Passing this registers the entry in the base under its key during construction; no AddEntry
    // call is needed before parsing.
    CInfoNumberEntry<unsigned, 19, policyReadOnly> five{this, InfoKey(0, 5)};
    CInfoNumberEntry<unsigned, 19, policyReadOnly> last{this, InfoKey(0, 0xFF)};
};

TEST(InfoBase, ListEndsByIndexWidthAndRefusedSections)
{
    struct Case {
        const char* what;
        bool oneByte;
        Bytes data;
        int result;
        std::uint32_t consumed;
        unsigned five;
        unsigned last;
    };
    // First case: 1 section byte, two elements of 6 bytes and the 2-byte end index give 15, so the
    // 9s behind it are never applied. With a lone FF, 7 bytes are used and a two-byte index would
    // end at 9, beyond the 8 present, but the value 4 read before it stays.
    const Case cases[] = {
        {"16-bit: 0x00FF is an index, 0xFFFF ends",
         false,
         {0, 0xFF, 0x00, 1, 0, 0, 0, 5, 0, 2, 0, 0, 0, 0xFF, 0xFF, 5, 0, 9, 9, 9, 9},
         kInfoResultOk,
         15,
         2,
         1},
        {"16-bit: the end of the data ends too", false, {0, 0xFF, 0x00, 3, 0, 0, 0}, kInfoResultOk, 7, 0, 3},
        {"8-bit: 0xFF ends", true, {0, 5, 4, 0, 0, 0, 0xFF, 5, 8, 0, 0, 0}, kInfoResultOk, 7, 4, 0},
        {"8-bit: 0xFF first ends at once", true, {0, 0xFF, 1, 0, 0, 0}, kInfoResultOk, 2, 0, 0},
        {"16-bit: a lone 0xFF is half an index", false, {0, 5, 0, 4, 0, 0, 0, 0xFF}, kInfoResultOverrun, 9, 4, 0},
        {"section 3", false, {3, 5, 0, 4, 0, 0, 0}, kInfoResultBadSection, 0, 0, 0},
        {"section 3, 8-bit", true, {3, 5, 4, 0, 0, 0}, kInfoResultBadSection, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IndexFiveAnd255 base;
        std::uint32_t consumed = 0;
        // A base starts with two-byte indexes; only a header switches it to one byte. This leaves
        // 3 in consumed, so the 0 expected for a refused section shows that ParseInfoTelegram sets
        // the count itself.
        if (c.oneByte) {
            const std::uint8_t header[] = {3, 1, 50};
            ASSERT_EQ(base.ReadImage(header, consumed, nullptr), kInfoResultOk);
        }
        const auto copy = std::make_unique<std::uint8_t[]>(c.data.size());
        std::copy(c.data.begin(), c.data.end(), copy.get());
        EXPECT_EQ(base.ParseInfoTelegram(RegisterBytes(copy.get(), c.data.size()), consumed, nullptr, false), c.result);
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(base.five.GetValue(), c.five);
        EXPECT_EQ(base.last.GetValue(), c.last);
    }
}

TEST(InfoBase, ZeroLengthElementsAreSteppedOver)
{
    SampleInfoBase base;
    std::uint32_t consumed = 0;
    // Two elements of length 0 take 3 bytes each, then the address takes 7: 1 + 3 + 3 + 7 = 14.
    // Index 7 is unknown, and stepping over it must still move past its index and length, or the
    // loop would not advance.
    EXPECT_EQ(Parse(base, {2, 7, 0, 0, 7, 0, 0, 3, 0, 4, 9, 9, 9, 9}, nullptr, false, &consumed), kInfoResultOk);
    EXPECT_EQ(consumed, 14u);
    EXPECT_EQ(base.lanAddress.GetValue(), 0x09090909u);
    // Section 6 has a two-byte length, so the empty element takes 4 bytes: 1 + 4 + 2 = 7.
    EXPECT_EQ(Parse(base, {6, 99, 0, 0, 0, 0xFF, 0xFF}, nullptr, false, &consumed), kInfoResultOk);
    EXPECT_EQ(consumed, 7u);
}

TEST(InfoBase, TelegramsRaiseCategoriesOnlyOnChange)
{
    SampleInfoBase base;
    CUpdateObject changes;
    const Bytes block{0, 0, 0, 50, 0, 0, 0, 0xFF, 0xFF};
    ASSERT_EQ(Parse(base, block, &changes), kInfoResultOk);
    EXPECT_TRUE(changes.IsFlagSet(19));
    EXPECT_EQ(base.GetPublishedHardwareType(), 50u);
    // Cleared by hand so that the second, identical telegram would show if it raised the flag
    // again.
    changes.SetFlag(19, false);
    ASSERT_EQ(Parse(base, block, &changes), kInfoResultOk);
    EXPECT_FALSE(changes.IsFlagSet(19));

    // A text of 100 characters or more is taken and still reported as a change.
    const std::string longText(120, 'x');
    // Parse expects the section byte first, so the block is built without a header.
    InfoFile text(Bytes{});
    text.Section(1).Text(4, longText).End();
    ASSERT_EQ(Parse(base, text.Get(), &changes), kInfoResultOk);
    EXPECT_EQ(base.configurationName.GetValue(), longText);
    EXPECT_TRUE(changes.IsFlagSet(18));
}

TEST(InfoBase, SectionsTwoAndSixReachTheSameCallerRecord)
{
    SampleInfoBase base;
    // Sections 2 and 6 share one map and differ only in the width of the length field. An index
    // taken through one is therefore taken for the other, which is why AddEntry(2, 10) fails
    // below. Sections 3 and 4 have no entries and take none.
    EXPECT_EQ(base.FindEntry(6, 64), &base.callerRecord);
    EXPECT_EQ(base.FindEntry(2, 64), &base.callerRecord);
    EXPECT_EQ(base.FindEntry(6, 10), &base.lineStates); // the later registration was refused
    EXPECT_EQ(base.FindEntry(3, 10), nullptr);
    EXPECT_FALSE(base.AddEntry(2, 10, &base.sameIndexAsSection6));
    EXPECT_FALSE(base.AddEntry(4, 1, &base.sameIndexAsSection6));

    InfoFile six(Bytes{});
    six.Section(6).LongField(64, Bytes(384, 0x22));
    ASSERT_EQ(Parse(base, six.Get()), kInfoResultOk);
    EXPECT_EQ(base.callerRecord.GetRecord().bytes[0], 0x22);
    EXPECT_EQ(base.callerRecord.GetRecord().bytes[383], 0x22);

    // As section 2 with a one-byte length: the start of the record, the rest zeroed.
    InfoFile two(Bytes{});
    // The record still holds 0x22 from the block above, so the 0 at byte 200 proves that the
    // remainder is cleared and not just left alone.
    two.Section(2).Field(64, Bytes(200, 0x33));
    ASSERT_EQ(Parse(base, two.Get()), kInfoResultOk);
    EXPECT_EQ(base.callerRecord.GetRecord().bytes[199], 0x33);
    EXPECT_EQ(base.callerRecord.GetRecord().bytes[200], 0);
}

TEST(InfoBase, LookupsFollowTheCurrentSection)
{
    SampleInfoBase base;
    EXPECT_EQ(base.FindSectionEntry(0), &base.hardwareType); // section 0 after construction
    // Parsing a block also makes its section the current one, and FindSectionEntry then looks up
    // bare indexes there: 4 is found in section 1, while 0, known in section 0, is not.
    ASSERT_EQ(Parse(base, {1, 4, 0, 'a', 0}), kInfoResultOk);
    EXPECT_EQ(base.GetCurrentSection(), 1);
    EXPECT_EQ(base.FindSectionEntry(4), &base.configurationName);
    EXPECT_EQ(base.FindSectionEntry(0), nullptr);
    EXPECT_EQ(Parse(base, {5, 0, 0}), kInfoResultBadSection);
    EXPECT_EQ(base.GetCurrentSection(), 1); // a refused section leaves the current one
    EXPECT_TRUE(base.SetCurrentSection(2));
    EXPECT_EQ(base.FindSectionEntry(3), &base.lanAddress);
}

TEST(InfoBase, FirstOnlyTakesSectionZeroIndexZero)
{
    SampleInfoBase base;
    std::uint32_t consumed = 0;
    // Index 5 comes first and is passed over unread, then index 0 gives 57. The skipped element
    // still counts: 1 + 6 + 6 = 13.
    ASSERT_EQ(Parse(base, {0, 5, 0, 1, 0, 0, 0, 0, 0, 57, 0, 0, 0}, nullptr, true, &consumed), kInfoResultOk);
    EXPECT_EQ(consumed, 13u);
    EXPECT_EQ(base.systemAlarms.GetValue(), 0u);
    EXPECT_EQ(static_cast<unsigned>(base.hardwareType.GetValue()), 57u);
}

TEST(InfoBase, ResetAndIterationSlots)
{
    SampleInfoBase base;
    ASSERT_EQ(Read(base, FullFile().Get()), kInfoResultOk);
    EXPECT_FALSE(base.IsAllDefault());

    // Iterations draw on six slots. With all of them held, a seventh fails and ResetAll returns
    // false and leaves the values as they are.
    int slots[6] = {};
    for (int& slot : slots)
        ASSERT_TRUE(base.BeginIteration(slot));
    int seventh = 0;
    EXPECT_FALSE(base.BeginIteration(seventh));
    EXPECT_FALSE(base.ResetAll()); // nothing reset without a free slot
    // IsAllDefault returns true here although hardwareType is still set, so its answer says
    // something about the values only while a slot is free.
    EXPECT_TRUE(base.IsAllDefault());
    EXPECT_EQ(base.hardwareType.GetValue(), kHardwareQx4Isdn);
    // EndIteration takes no slot number; each BeginIteration that succeeded needs one matching
    // call before the slots are free again.
    for (int i = 0; i < 6; ++i)
        base.EndIteration();

    // A walk visits every registered entry once: sections 0, 1, then the shared map.
    int slot = 0;
    ASSERT_TRUE(base.BeginIteration(slot));
    std::vector<CBasicEntryClass*> seen;
    CBasicEntryClass* entry = nullptr;
    unsigned index = 0;
    while (base.GetNextEntry(slot, entry, index))
        seen.push_back(entry);
    base.EndIteration();
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.front(), &base.hardwareType);
    EXPECT_EQ(seen.back(), &base.callerRecord);

    // Resets the registers and the published hardware type. Format 3, index width 2 and type 50
    // still read as the header gave them.
    ASSERT_TRUE(base.ResetAll());
    EXPECT_TRUE(base.IsAllDefault());
    EXPECT_EQ(base.GetFormat(), 3u);
    EXPECT_EQ(base.GetIndexWidth(), 2);
    EXPECT_EQ(base.GetType(), 50u);
    EXPECT_EQ(base.GetPublishedHardwareType(), 0u);
}

// Copies the whole telegram, header included, up to its current length and not its buffer size.
Bytes Body(const CKplTelegram& telegram)
{
    return Bytes(telegram.GetData(), telegram.GetData() + telegram.GetLength());
}

TEST(InfoBase, WriteTelegramsOfEveryKind)
{
    SampleInfoBase base;
    base.ttlOutputs.GetValue() = 0x11223344;
    base.configurationName.GetValue() = "R:TMP";
    base.lineStates.GetValue() = {1, 2, 3, 4, 5, 6};
    base.callerRecord.GetRecord().bytes.fill(0x5A);
    // Header zero but for L (d4, d5) and the type 0x6C.
    auto expect = [](const Bytes& command) {
        const std::size_t length = 8 + command.size();
        Bytes all{0, 0, 0, 0, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8), 0, 0x6C};
        // Room for all of it first: GCC 12 (-O2) takes growth from a short list for an overflow.
        all.reserve(length);
        all.insert(all.end(), command.begin(), command.end());
        return all;
    };

    // One telegram serves all calls, so each fill must rewrite the header and length; the last one
    // is short again after the long record.
    CKplTelegram telegram;
    ASSERT_TRUE(base.FillWriteTelegram(0, 0x123, telegram));
    // The command is 9, the section, the index and then the value in the layout of that section,
    // as when reading: plain number, zero-ended text, or length and data.
    EXPECT_EQ(Body(telegram), expect({9, 0, 0x23, 0x01, 0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(telegram.GetLength(), 16);
    ASSERT_TRUE(base.FillWriteTelegram(1, 4 | 0xC000, telegram)); // bits 14..15 are not part of the index
    EXPECT_EQ(Body(telegram), expect({9, 1, 4, 0, 'R', ':', 'T', 'M', 'P', 0}));
    ASSERT_TRUE(base.FillWriteTelegram(2, 10, telegram));
    EXPECT_EQ(Body(telegram), expect({9, 2, 10, 0, 6, 1, 2, 3, 4, 5, 6}));

    // Here the section number comes from the entry itself. The length 80 01 is 384, and the
    // telegram takes 8 + 6 + 384 = 398 bytes.
    ASSERT_TRUE(base.FillWriteTelegram(base.callerRecord.GetValueKind(), 64, telegram));
    Bytes record{9, 6, 64, 0, 0x80, 0x01};
    record.insert(record.end(), 384, 0x5A);
    EXPECT_EQ(Body(telegram), expect(record));
    EXPECT_GE(telegram.GetWritableLength(), telegram.GetLength()); // the buffer grew to hold it

    // Index 7 has no register and section 3 is not served, so there is nothing to write.
    EXPECT_FALSE(base.FillWriteTelegram(0, 7, telegram));
    EXPECT_FALSE(base.FillWriteTelegram(3, 10, telegram));

    ASSERT_EQ(Read(base, {3, 1, 50}), kInfoResultOk); // one-byte indexes
    base.lanAddress.GetBytes() = {10, 0, 0, 2};
    // With one-byte indexes the index shrinks to a single 3; the 4 after it is the length, not a
    // high index byte.
    ASSERT_TRUE(base.FillWriteTelegram(2, 3, telegram));
    EXPECT_EQ(Body(telegram), expect({9, 2, 3, 4, 10, 0, 0, 2}));
}

} // namespace
