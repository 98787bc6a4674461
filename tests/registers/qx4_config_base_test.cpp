/*
 * Checks the unit's full configuration set: which registers it holds, in what order they are
 * written to an image, and that reading the image back restores them. The unit's 290 registers
 * join a set of common ones in a hash map with 17 buckets, and the image follows the map's order,
 * so the order of registration shows in the bytes. Helpers write an image, list its element
 * numbers and collect the map's entries for comparison. Further tests cover assignment, defaults,
 * the table of categories and sizes, and the port accessors.
 */
#include "qx4_config_test_support.h"
#include "registers/qx4_config_base.h"
#include "registers/update_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The size query and the write must use the same mask, since the buffer is sized exactly and the
// count written is checked against it.
Bytes WriteAll(const CConfigBaseType& set, int mask = CConfigBaseType::kAllGroups)
{
    Bytes image(set.GetImageSize(mask));
    std::uint32_t written = 0;
    EXPECT_EQ(set.WriteImage(RegisterBuffer(image), mask, written), kImageOk);
    EXPECT_EQ(written, image.size());
    return image;
}

// Walks the image from element to element by the length each one declares, and returns the
// register numbers in the order they were written.
std::vector<unsigned> ElementNumbers(const Bytes& image)
{
    std::vector<unsigned> numbers;
    // The first element follows the three header bytes.
    std::uint32_t p = 3;
    while (p < image.size()) {
        const RegisterBytes rest = RegisterBytes(image).subspan(p);
        const std::uint32_t length = XByteLength(rest);
        // A length of 0 would keep the loop on the same spot for ever, and one past the end would
        // make the next step read outside the image.
        if (length == 0 || length > rest.size()) {
            ADD_FAILURE() << "malformed element at " << p;
            break;
        }
        // The top two bits of the word are the form, so they are masked off: 0x412C gives 0x12C,
        // register 300.
        numbers.push_back(xbyte::ReadLe16(rest.data()) & 0x3FFFu);
        p += length;
    }
    return numbers;
}

std::vector<unsigned> Run(unsigned first, unsigned count)
{
    std::vector<unsigned> numbers(count);
    for (unsigned k = 0; k < count; ++k)
        numbers[k] = first + k;
    return numbers;
}

// The order in which the unit's own registers enter the register map.
std::vector<unsigned> UnitRegistrationOrder()
{
    // The order matters, not just the set of numbers: 398 stands before 397, for example. The 72
    // single registers here and the 218 in the runs below make up the 290.
    std::vector<unsigned> order = {8,   368, 369, 370, 398, 397, 399, 372, 373, 375, 376, 377, 378, 379, 380,
                                   381, 374, 382, 383, 386, 57,  73,  74,  65,  64,  66,  27,  60,  59,  176,
                                   25,  32,  33,  34,  35,  36,  38,  37,  39,  40,  47,  44,  323, 63,  81,
                                   41,  42,  43,  76,  77,  31,  55,  45,  46,  122, 49,  50,  48,  244, 53,
                                   116, 54,  337, 61,  192, 194, 195, 196, 75,  118, 119, 121};
    // The Ember+ runs are not ascending: 528 and 592 are the two halves of the outputs, 560 and
    // 624 those of the inputs.
    for (const auto& [first, count] : {std::pair{304u, 6u},
                                       {144u, 6u},
                                       {160u, 4u},
                                       {400u, 64u},
                                       {528u, 32u},
                                       {592u, 32u},
                                       {560u, 32u},
                                       {624u, 32u},
                                       {128u, 10u}}) {
        const std::vector<unsigned> run = Run(first, count);
        order.insert(order.end(), run.begin(), run.end());
    }
    return order;
}

// Repeats the map's placement of a key. Register 136 gives 1496 = 88 * 17 and so bucket 0; as 11
// and 17 share no factor, bucket 0 holds just the multiples of 17.
int BucketOf(unsigned number)
{
    return static_cast<int>((11 * number) % 17);
}

// The pointers refer to entries inside the set, so the set must outlive the returned list.
std::vector<CBasicEntryClass*> EntriesOf(const CBasicBase& set)
{
    std::vector<CBasicEntryClass*> entries;
    CBasicBase::Iteration iteration(set.GetMap());
    CBasicEntryClass* entry = nullptr;
    unsigned key = 0;
    while (iteration.Next(entry, key))
        entries.push_back(entry);
    return entries;
}

TEST(Qx4ConfigBase, ImageListsTheRegistersInBucketOrderNewestFirst)
{
    const CQx4ConfigBase unit;
    const CSnmpConfigurationBase common(CConfigBaseType::kDefaultTypeId);
    const std::vector<unsigned> unitOrder = UnitRegistrationOrder();
    ASSERT_EQ(unitOrder.size(), 290u);

    // Per bucket: the unit's registers (registered last) newest first, then the
    // common registers in the order their own set writes them.
    std::map<int, std::vector<unsigned>> commonByBucket;
    // A set of only the common registers, written by itself, supplies their order within each
    // bucket, so it need not be spelled out here.
    for (const unsigned number : ElementNumbers(WriteAll(common)))
        commonByBucket[BucketOf(number)].push_back(number);
    std::vector<unsigned> expected;
    for (int bucket = 0; bucket < 17; ++bucket) {
        // Going backwards puts the register added last at the front of its bucket.
        for (auto it = unitOrder.rbegin(); it != unitOrder.rend(); ++it) {
            if (BucketOf(*it) == bucket)
                expected.push_back(*it);
        }
        const std::vector<unsigned>& tail = commonByBucket[bucket];
        expected.insert(expected.end(), tail.begin(), tail.end());
    }

    const Bytes image = WriteAll(unit);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 3), (Bytes{0x02, 0x04, 50}));
    EXPECT_EQ(ElementNumbers(image), expected);
    // Bucket 0 opens the image: the last short-cut, the Ember+ ports, the DHD ports,
    // ..., then the common registers 102, 272, 17, 51.
    const std::vector<unsigned> first(expected.begin(), expected.begin() + 21);
    EXPECT_EQ(first, (std::vector<unsigned>{136, 646, 629, 578, 561, 612, 595, 544, 459, 442, 425,
                                            408, 306, 119, 323, 34,  374, 102, 272, 17,  51}));
}

TEST(Qx4ConfigBase, FullConfigurationWritesReadsBackAndComparesEqual)
{
    CQx4ConfigBase source;
    ASSERT_TRUE(qx4_config_test::FillEveryRegister(source));
    const std::vector<CBasicEntryClass*> sourceEntries = EntriesOf(source);
    // No register may be left at its default, because one that was lost in the image would
    // otherwise compare equal to an untouched target.
    for (CBasicEntryClass* entry : sourceEntries)
        EXPECT_FALSE(entry->IsDefault()) << "register " << entry->GetRegisterNumber();

    const Bytes image = WriteAll(source);
    CQx4ConfigBase target;
    // A new set already holds some values that are not defaults. Clearing them means that what
    // matches afterwards came from the image.
    target.ResetAll();
    std::uint32_t consumed = 0;
    CUpdateObject changes;
    ASSERT_EQ(target.LoadImage(RegisterBytes(image), consumed, &changes), kImageOk);
    EXPECT_EQ(consumed, image.size());
    // Flags 33 to 36 have the same numbers as the register categories in the table test below.
    for (const int flag : {33, 34, 35, 36, 45})
        EXPECT_TRUE(changes.IsFlagSet(flag)) << flag;

    for (CBasicEntryClass* entry : sourceEntries) {
        const unsigned number = entry->GetRegisterNumber();
        const CBasicEntryClass* copy = target.FindEntry(number);
        ASSERT_NE(copy, nullptr) << "register " << number;
        EXPECT_TRUE(copy->IsEqual(*entry)) << "register " << number;
    }
    // Writing the loaded set again must give the same bytes, which also covers the header and the
    // element order.
    EXPECT_EQ(WriteAll(target), image);
}

TEST(Qx4ConfigBase, AssignmentCopiesEveryRegisterAndTheHeader)
{
    // A type other than the default shows that the assignment copies the type id as well as the
    // registers.
    CQx4ConfigBase source(57);
    ASSERT_TRUE(qx4_config_test::FillEveryRegister(source));
    CQx4ConfigBase target;
    target.lineInterface.GetValue() = kLineInterfacePots; // overwritten by the copy
    target = source;
    EXPECT_EQ(target.GetTypeId(), 57u);
    for (CBasicEntryClass* entry : EntriesOf(source)) {
        const CBasicEntryClass* copy = target.FindEntry(entry->GetRegisterNumber());
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->IsEqual(*entry)) << "register " << entry->GetRegisterNumber();
    }
    EXPECT_EQ(WriteAll(target), WriteAll(source));
}

TEST(Qx4ConfigBase, NewSetIsDefaultOnlyAfterReset)
{
    CQx4ConfigBase set;
    EXPECT_FALSE(set.IsAllDefault()); // register 105 holds 4000
    set.ResetAll();
    EXPECT_TRUE(set.IsAllDefault());
    // The last element of a run is changed on purpose, to show that the default check reaches the
    // end of the array. The short-cut below, register 137, does the same for another run.
    set.emberPlusGpiPorts[63].GetValue()[2] = 1; // register 655
    EXPECT_FALSE(set.IsAllDefault());
    set.ResetAll();
    set.shortCuts[9].GetValue().SetType(CShortCutData::kTypePreset);
    set.shortCuts[9].GetValue().SetText("A:NIGHT.CFG");
    EXPECT_FALSE(set.IsAllDefault());
}

// Register, run length, category, value kind and the value's size in bytes (0: a
// text, whose object size is not the register's business).
struct TableRow {
    unsigned first;
    unsigned count;
    // The kind beside it is 1 for the rows given with size 0, the texts, while kinds 0 and 2 have
    // a fixed size.
    int category;
    std::uint8_t kind;
    std::uint32_t size;
};

TEST(Qx4ConfigBase, RegisterTableHasItsCategoriesKindsAndSizes)
{
    // Rows stand for runs of equal registers: {32, 8, ...} covers 32 to 39. The port rows with 177
    // bytes are a two-byte length word plus 175 bytes of record room.
    const TableRow rows[] = {
        {8, 1, 33, 0, 1},     {25, 1, 36, 0, 4},     {27, 1, 34, 0, 4},     {31, 1, 34, 0, 4},    {32, 8, 36, 0, 4},
        {40, 1, 36, 1, 0},    {41, 3, 34, 0, 4},     {44, 1, 36, 0, 1},     {45, 2, 34, 0, 4},    {47, 1, 36, 0, 4},
        {48, 1, 34, 2, 14},   {49, 1, 35, 0, 4},     {50, 1, 34, 0, 4},     {53, 1, 34, 0, 4},    {54, 1, 34, 1, 0},
        {55, 1, 34, 0, 4},    {57, 1, 36, 0, 4},     {59, 1, 36, 0, 4},     {60, 2, 34, 0, 4},    {63, 1, 36, 1, 0},
        {64, 1, 35, 1, 0},    {65, 1, 36, 0, 4},     {66, 1, 35, 1, 0},     {73, 2, 36, 0, 4},    {75, 3, 34, 0, 4},
        {81, 1, 36, 1, 0},    {116, 1, 34, 0, 4},    {118, 2, 34, 1, 0},    {121, 1, 36, 1, 0},   {122, 1, 34, 0, 4},
        {128, 10, 33, 1, 0},  {144, 6, 34, 2, 177},  {160, 4, 34, 2, 11},   {176, 1, 36, 0, 4},   {192, 1, 34, 2, 2},
        {194, 3, 34, 1, 0},   {244, 1, 34, 0, 4},    {304, 6, 33, 0, 4},    {323, 1, 36, 1, 0},   {337, 1, 34, 2, 40},
        {368, 1, 33, 0, 4},   {369, 1, 33, 1, 0},    {370, 1, 33, 2, 2},    {372, 1, 33, 0, 4},   {373, 1, 33, 2, 12},
        {374, 1, 34, 2, 28},  {375, 7, 34, 1, 0},    {382, 1, 33, 0, 4},    {383, 1, 33, 2, 4},   {386, 1, 34, 2, 10},
        {397, 2, 34, 1, 0},   {399, 1, 34, 2, 60},   {400, 64, 34, 2, 177}, {528, 32, 34, 2, 11}, {560, 32, 34, 2, 177},
        {592, 32, 34, 2, 11}, {624, 32, 34, 2, 177},
    };
    CQx4ConfigBase set;
    unsigned total = 0;
    for (const TableRow& row : rows) {
        for (unsigned number = row.first; number < row.first + row.count; ++number) {
            SCOPED_TRACE(number);
            CBasicEntryClass* entry = set.FindEntry(number);
            // Stops the test here, since the checks that follow use the entry.
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->GetRegisterNumber(), number);
            EXPECT_EQ(entry->GetCategory(), row.category);
            EXPECT_EQ(entry->GetValueKind(), row.kind);
            EXPECT_FALSE(entry->IsChangeableByTelegram());
            EXPECT_FALSE(entry->Describe().readOnly);
            if (row.size != 0) {
                EXPECT_EQ(entry->Describe().size, row.size);
            }
            ++total;
        }
    }
    // Catches a row that was dropped or given a wrong count, which the loop alone would not
    // notice.
    EXPECT_EQ(total, 290u);
    const CSnmpConfigurationBase common(CConfigBaseType::kDefaultTypeId);
    // The sum holds only if no unit register shares its number with a common one.
    EXPECT_EQ(set.GetMap().GetCount(), common.GetMap().GetCount() + 290);
}

TEST(Qx4ConfigBase, RunsCarryTheirRegisterNumbers)
{
    CQx4ConfigBase set;
    // The name lists run against their numbers: element 0 is register 398 and element 1 is 397.
    EXPECT_EQ(set.FindEntry(398), &set.nameLists[0]);
    EXPECT_EQ(set.FindEntry(397), &set.nameLists[1]);
    // Each Ember+ array is split over two runs, so a register number is not simply base plus
    // index. Output 31 is 559 but output 32 is 592, and input 31 is 591 but input 32 is 624.
    EXPECT_EQ(set.FindEntry(528), &set.emberPlusGpoPorts[0]);
    EXPECT_EQ(set.FindEntry(559), &set.emberPlusGpoPorts[31]);
    EXPECT_EQ(set.FindEntry(592), &set.emberPlusGpoPorts[32]);
    EXPECT_EQ(set.FindEntry(591), &set.emberPlusGpiPorts[31]);
    EXPECT_EQ(set.FindEntry(624), &set.emberPlusGpiPorts[32]);
    EXPECT_EQ(set.FindEntry(655), &set.emberPlusGpiPorts[63]);
    EXPECT_EQ(set.FindEntry(463), &set.dhdSetLogicPorts[63]);
    EXPECT_EQ(set.FindEntry(137), &set.shortCuts[9]);
    EXPECT_EQ(set.FindEntry(309), &set.audioStreamPorts[5]);
}

TEST(Qx4ConfigBase, TextListsStartWithTheirBuffers)
{
    CQx4ConfigBase set;
    // The buffer is there from the start, and an empty text list of any capacity still counts as
    // default.
    EXPECT_EQ(set.textList54.GetValue().GetCapacity(), CQx4ConfigBase::kRegister54Capacity);
    EXPECT_TRUE(set.textList54.IsDefault());
    EXPECT_EQ(set.lineMsns.GetValue().GetCapacity(), 256u);
    EXPECT_EQ(set.nameLists[1].GetValue().GetCapacity(), 256u);
    // A text longer than the first buffer travels whole.
    const std::string longText(600, 'x');
    set.nightServiceTexts.GetValue().SetPart(3, longText);
    const Bytes image = WriteAll(set);
    CQx4ConfigBase target;
    std::uint32_t consumed = 0;
    ASSERT_EQ(target.LoadImage(RegisterBytes(image), consumed, nullptr), kImageOk);
    EXPECT_EQ(target.nightServiceTexts.GetValue().GetPart(3), longText);
}

TEST(Qx4ConfigBase, GpioPortsTravelByteForByte)
{
    CQx4ConfigBase set;
    // A DHD port record: id 1234, an output port byte, a function; the record room
    // is 175 bytes after the length word.
    auto& port = set.dhdSetLogicPorts[5].GetValue();
    const Bytes record = {0x00, 0x00, 0x04, 0xD2, 0x80, 0x11};
    // The length word comes first, low byte in port[0], so the record itself starts at index 2.
    port[0] = static_cast<std::uint8_t>(record.size());
    std::copy(record.begin(), record.end(), port.begin() + 2);
    // One record byte, 0x2A, after a length word of 1.
    set.relayPorts[3].GetValue() = {1, 0, 0x2A};
    // A full record: with length 175 the last byte is at 2 + 175 - 1 = 176, so a limit that is one
    // too small would lose it.
    set.ttlPorts[0].GetValue()[0] = 175;
    set.ttlPorts[0].GetValue()[176] = 0xEE; // the last record byte

    const Bytes image = WriteAll(set);
    CQx4ConfigBase target;
    std::uint32_t consumed = 0;
    ASSERT_EQ(target.LoadImage(RegisterBytes(image), consumed, nullptr), kImageOk);
    EXPECT_EQ(target.dhdSetLogicPorts[5].GetValue(), port);
    EXPECT_EQ(target.relayPorts[3].GetValue(), set.relayPorts[3].GetValue());
    EXPECT_EQ(target.ttlPorts[0].GetValue()[176], 0xEE);
    // The element has two bytes for number and form and two for the length, followed by the
    // record. The array's own length word is not counted a second time.
    EXPECT_EQ(target.ttlPorts[0].GetEncodedSize(true), 175u + 4);
}

TEST(Qx4ConfigBase, GpioPortAccessorsNameOnlyExistingPorts)
{
    CQx4ConfigBase set;
    // The accessors return different entry types, so each lambda turns its result into a plain
    // pointer and a single loop can test them all. The lambdas capture nothing and so convert to
    // function pointers.
    const struct {
        const char* what;
        const void* (*get)(CQx4ConfigBase&, int);
        int count;
    } runs[] = {
        {"TTL", [](CQx4ConfigBase& c, int i) -> const void* { return c.GetTtlEntry(i); }, 6},
        {"relay", [](CQx4ConfigBase& c, int i) -> const void* { return c.GetRelayEntry(i); }, 4},
        {"DHD", [](CQx4ConfigBase& c, int i) -> const void* { return c.GetDhdSetLogicEntry(i); }, 64},
        {"Ember+ in", [](CQx4ConfigBase& c, int i) -> const void* { return c.GetEmberPGpiEntry(i); }, 64},
        {"Ember+ out", [](CQx4ConfigBase& c, int i) -> const void* { return c.GetEmberPGpoEntry(i); }, 64},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        // The valid indexes are 0 to count - 1. The values just outside must give null, and both
        // end values must give an entry.
        EXPECT_EQ(run.get(set, -1), nullptr);
        EXPECT_EQ(run.get(set, run.count), nullptr);
        EXPECT_NE(run.get(set, 0), nullptr);
        EXPECT_NE(run.get(set, run.count - 1), nullptr);
    }
    EXPECT_EQ(set.GetTtlEntry(5)->GetRegisterNumber(), 149u);
    EXPECT_EQ(set.GetRelayEntry(3)->GetRegisterNumber(), 163u);
    EXPECT_EQ(set.GetDhdSetLogicEntry(63)->GetRegisterNumber(), 463u);
    // Index 32 is the first one in the second run, so this checks that the accessor follows the
    // array and not the first run's numbers.
    EXPECT_EQ(set.GetEmberPGpiEntry(32)->GetRegisterNumber(), 624u);
    EXPECT_EQ(set.GetEmberPGpoEntry(31)->GetRegisterNumber(), 559u);
}

} // namespace
