#include "registers/update_object.h"
#include "sample_config_base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using sample::SampleConfigBase;
using Bytes = std::vector<std::uint8_t>;

Bytes Write(const CConfigBaseType& set, int mask)
{
    Bytes image(set.GetImageSize(mask));
    std::uint32_t written = 0;
    EXPECT_EQ(set.WriteImage(RegisterBuffer(image), mask, written), kImageOk);
    EXPECT_EQ(written, image.size());
    return image;
}

// The register numbers of an image's elements, and where each element starts.
struct Element {
    unsigned number;
    std::uint32_t offset;
    std::uint32_t length;
};

std::vector<Element> Elements(const Bytes& image)
{
    std::vector<Element> elements;
    std::uint32_t p = 3;
    while (p < image.size()) {
        const RegisterBytes rest = RegisterBytes(image).subspan(p);
        const std::uint32_t length = XByteLength(rest);
        if (length == 0 || length > rest.size()) {
            ADD_FAILURE() << "malformed element at " << p;
            break;
        }
        elements.push_back({xbyte::ReadLe16(rest.data()) & 0x3FFFu, p, length});
        p += length;
    }
    return elements;
}

std::vector<unsigned> Numbers(const Bytes& image)
{
    std::vector<unsigned> numbers;
    for (const Element& e : Elements(image))
        numbers.push_back(e.number);
    return numbers;
}

TEST(ConfigImage, RoundTripIsByteIdenticalInBucketOrder)
{
    SampleConfigBase source;
    sample::FillWithValues(source);
    const Bytes image = Write(source, CConfigBaseType::kAllGroups);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 3), (Bytes{0x02, 0x04, 50}));
    // Buckets (11 k mod 17) 0 to 16; inside bucket 0 (and 13) the newest registration first.
    EXPECT_EQ(Numbers(image), (std::vector<unsigned>{102, 272, 17, 51, 405, 402, 404, 401, 406, 16383, 403, 400, 6}));
    EXPECT_EQ(Write(source, CConfigBaseType::kAllGroups), image); // writing changes nothing

    SampleConfigBase copy;
    CUpdateObject changes;
    std::uint32_t consumed = 0;
    EXPECT_EQ(copy.ReadImage(RegisterBytes(image), consumed, &changes), kImageOk);
    EXPECT_EQ(consumed, image.size());
    EXPECT_EQ(Write(copy, CConfigBaseType::kAllGroups), image);
    EXPECT_EQ(copy.systemName.GetValue(), "Studio A");
    EXPECT_EQ(copy.prefix.GetValue(), std::string(130, 'p'));
    EXPECT_EQ(copy.labels.GetValue().GetPart(1), "two");
    EXPECT_EQ(copy.ports.GetValue()[3], 0x0708);
    for (const int flag : {12, 33, 34, 35, 36, 37})
        EXPECT_TRUE(changes.IsFlagSet(flag)) << flag;

    // A second read of the same image changes no number or text any more.
    CUpdateObject again;
    EXPECT_EQ(copy.ReadImage(RegisterBytes(image), consumed, &again), kImageOk);
    EXPECT_FALSE(again.IsFlagSet(35));
    EXPECT_FALSE(again.IsFlagSet(12));
}

TEST(ConfigImage, GroupMasksSelectTheirCategories)
{
    SampleConfigBase set;
    sample::FillWithValues(set);
    struct Case {
        int mask;
        std::vector<unsigned> numbers;
    };
    const Case cases[] = {
        {0, {}},
        {1, {102, 272, 17, 51, 404, 403, 6}}, // categories 33, 35, 36
        {2, {402, 401, 16383, 400}},          // category 34
        {4, {405}},                           // category 37
        {3, {102, 272, 17, 51, 402, 404, 401, 16383, 403, 400, 6}},
        {-1, {102, 272, 17, 51, 405, 402, 404, 401, 406, 16383, 403, 400, 6}}, // 406 (category 12) only here
        {8, {}},
    };
    for (const Case& c : cases) {
        const Bytes image = Write(set, c.mask);
        EXPECT_EQ(Numbers(image), c.numbers) << "mask " << c.mask;
        if (c.numbers.empty()) {
            EXPECT_EQ(image, (Bytes{0x02, 0x04, 50})) << "mask " << c.mask;
        }
    }
}

// Registers of every group, and register 400 as the only one of category 34.
class OneOperationRegister : public CConfigBaseType {
public:
    OneOperationRegister() : CConfigBaseType(57) {}
    sample::Number<std::uint32_t, 33> system{this, 6};
    sample::Number<std::uint32_t, 34> operation{this, 400};
    sample::Text<35> sip{this, 98};
    sample::Number<std::uint16_t, 37> spare{this, 405};
    sample::Number<std::uint32_t, 12> counter{this, 406};
};

TEST(ConfigImage, OperationGroupImageHoldsOnlyItsRegister)
{
    OneOperationRegister set;
    set.system.GetValue() = 0x11111111;
    set.operation.GetValue() = 0x1234;
    set.sip.GetValue() = "x";
    set.spare.GetValue() = 5;
    set.counter.GetValue() = 6;
    // Header 02 04, the type; register 400 (0x190) in the counted form with two value bytes.
    EXPECT_EQ(Write(set, CConfigBaseType::kOperationGroup), (Bytes{0x02, 0x04, 57, 0x90, 0x41, 0x02, 0x34, 0x12}));
}

TEST(ConfigImage, WriteThatDoesNotFitIsRefusedWhole)
{
    SampleConfigBase set;
    sample::FillWithValues(set);
    const Bytes full = Write(set, CConfigBaseType::kAllGroups);
    // Every room short of the image: an error and nothing to send, never a shorter
    // image with registers left out.
    for (std::size_t room = 0; room < full.size(); ++room) {
        Bytes buffer(room);
        std::uint32_t written = 99;
        ASSERT_EQ(set.WriteImage(RegisterBuffer(buffer), CConfigBaseType::kAllGroups, written), kImageOverrun) << room;
        ASSERT_EQ(written, 0u) << room;
    }
    Bytes roomy(full.size() + 10, 0xEE);
    std::uint32_t written = 0;
    EXPECT_EQ(set.WriteImage(RegisterBuffer(roomy), CConfigBaseType::kAllGroups, written), kImageOk);
    EXPECT_EQ(written, full.size());
    EXPECT_EQ(roomy[full.size()], 0xEE);

    // A text that no element can carry (over 65535 bytes) fails however large the room.
    set.systemName.GetValue() = std::string(70000, 'x');
    Bytes huge(set.GetImageSize(CConfigBaseType::kAllGroups) + 16);
    EXPECT_EQ(set.WriteImage(RegisterBuffer(huge), CConfigBaseType::kAllGroups, written), kImageOverrun);
    EXPECT_EQ(written, 0u);
}

TEST(ConfigImage, ImagesBeyondSixtyFourKilobytesKeepTheirSize)
{
    // Two texts that each fit an element but together pass 65535 bytes.
    SampleConfigBase source;
    sample::FillWithValues(source);
    source.systemName.GetValue() = std::string(40000, 's');
    source.prefix.GetValue() = std::string(40000, 'p');
    const Bytes image = Write(source, CConfigBaseType::kAllGroups);
    EXPECT_GT(image.size(), 80000u);

    SampleConfigBase copy;
    std::uint32_t consumed = 0;
    ASSERT_EQ(copy.ReadImage(RegisterBytes(image), consumed, nullptr), kImageOk);
    EXPECT_EQ(consumed, image.size());
    EXPECT_EQ(copy.systemName.GetValue(), source.systemName.GetValue());
    EXPECT_EQ(copy.prefix.GetValue(), source.prefix.GetValue());
}

TEST(ConfigImage, HeaderOnlyAndRefusedHeaders)
{
    SampleConfigBase set;
    sample::FillWithValues(set);
    std::uint32_t consumed = 0;
    const Bytes headerOnly = {0x02, 0x03, 57};
    EXPECT_EQ(set.ReadImage(RegisterBytes(headerOnly), consumed, nullptr), kImageOk);
    EXPECT_EQ(consumed, 3u);
    EXPECT_EQ(set.GetVersion(), 3);
    EXPECT_EQ(set.GetTypeId(), 57u);
    EXPECT_EQ(set.operationMode.GetValue(), 0x010000u); // registers missing from the image stay
    EXPECT_EQ(set.ReadImage(RegisterBytes(Bytes{0x02, 0x04, 32}), consumed, nullptr), kImageOk);

    struct Case {
        Bytes image;
        int result;
    };
    const Case refused[] = {
        {{0x03, 0x05, 50, 0x90, 0x01, 0x07}, kImageBadHeader},
        {{0x02, 0x04, 53, 0x90, 0x01, 0x07}, kImageBadHeader}, // type '5'
        {{0x02, 0x04, 0, 0x90, 0x01, 0x07}, kImageBadHeader},
    };
    for (const Case& c : refused) {
        SampleConfigBase fresh;
        EXPECT_EQ(fresh.ReadImage(RegisterBytes(c.image), consumed, nullptr), c.result);
        // The header fields are the image's, no register was read.
        EXPECT_EQ(fresh.GetHeaderByte(), c.image[0]);
        EXPECT_EQ(fresh.GetVersion(), c.image[1]);
        EXPECT_EQ(fresh.GetTypeId(), c.image[2]);
        EXPECT_EQ(fresh.operationMode.GetValue(), 0u);
    }
}

TEST(ConfigImage, UnknownRegistersAreSteppedOver)
{
    // 500 (form 01, 2 bytes), 501 (form 10, 1 byte), 502 (form 00), then 400 = 7.
    const Bytes image = {0x02, 0x04, 50,   0xF4, 0x41, 0x02, 0xAA, 0xBB, 0xF5, 0x81,
                         0x01, 0x00, 0xCC, 0xF6, 0x01, 0xDD, 0x90, 0x01, 0x07};
    SampleConfigBase set;
    std::uint32_t consumed = 0;
    EXPECT_EQ(set.ReadImage(RegisterBytes(image), consumed, nullptr), kImageOk);
    EXPECT_EQ(consumed, image.size());
    EXPECT_EQ(set.operationMode.GetValue(), 7u);
}

TEST(ConfigImage, FormElevenEndsTheReadWithoutDecoding)
{
    SampleConfigBase set;
    set.lines.GetValue().fill(1);
    // 400 = 7, then register 402 (a byte field) in form 11, then 6 = 9.
    const Bytes image = {0x02, 0x04, 50, 0x90, 0x01, 0x07, 0x92, 0xC1, 0x06, 0x00, 0x09};
    std::uint32_t consumed = 0;
    EXPECT_EQ(set.ReadImage(RegisterBytes(image), consumed, nullptr), kImageOverrun);
    EXPECT_EQ(consumed, 6u);
    EXPECT_EQ(set.operationMode.GetValue(), 7u);
    EXPECT_EQ(set.lines.GetValue()[0], 1); // not filled by the invalid element
    EXPECT_EQ(set.nominalLevel.GetValue(), 0u);
}

TEST(ConfigImage, TruncatedImagesOfEveryLength)
{
    SampleConfigBase source;
    sample::FillWithValues(source);
    const Bytes full = Write(source, CConfigBaseType::kAllGroups);
    const std::vector<Element> elements = Elements(full);

    for (std::size_t size = 0; size < full.size(); ++size) {
        // A buffer of exactly the cut size, so a read past it is caught.
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        SampleConfigBase target;
        std::uint32_t consumed = 0;
        const int result = target.ReadImage(RegisterBytes(cut), consumed, nullptr);
        // Elements that end within the cut are read; the one the cut splits is not.
        std::size_t whole = 0;
        bool atBoundary = size == 3;
        for (const Element& e : elements) {
            if (e.offset + e.length <= size)
                ++whole;
            if (e.offset + e.length == size)
                atBoundary = true;
        }
        if (atBoundary) {
            ASSERT_EQ(result, kImageOk) << size;
            ASSERT_EQ(consumed, size) << size;
        } else {
            ASSERT_EQ(result, kImageOverrun) << size;
            ASSERT_GT(consumed, size) << size;
        }
        if (size < 3)
            continue;
        // Written back with every register, the image holds the whole elements
        // as they were and every other register at its default.
        SampleConfigBase expected;
        std::uint32_t ignored = 0;
        const Bytes head(full.begin(),
                         full.begin() + static_cast<std::ptrdiff_t>(
                                            whole == 0 ? 3 : elements[whole - 1].offset + elements[whole - 1].length));
        ASSERT_EQ(expected.ReadImage(RegisterBytes(head), ignored, nullptr), kImageOk);
        ASSERT_EQ(Write(target, -1), Write(expected, -1)) << size;
        if (whole < elements.size()) {
            const CBasicEntryClass* split = target.FindEntry(elements[whole].number);
            ASSERT_NE(split, nullptr);
            ASSERT_TRUE(split->IsDefault()) << size;
        }
    }
}

TEST(ConfigImage, VersionThreeImagesTakeTheLowHalfIntoTheHighHalf)
{
    // Register 6 = 5 (form 00), register 51 = 0x0102 (form 01, 2 bytes).
    auto image = [](std::uint8_t version, std::uint8_t type) {
        return Bytes{0x02, version, type, 0x06, 0x00, 0x05, 0x33, 0x40, 0x02, 0x02, 0x01};
    };
    struct Case {
        std::uint8_t version;
        std::uint8_t type;
        int result;
        std::uint32_t level;
        std::uint32_t gain;
    };
    const Case cases[] = {
        {3, '2', kImageOk, 0x00050005, 0x01020102},
        {3, '9', kImageOk, 0x00050005, 0x01020102},
        {4, '2', kImageOk, 5, 0x0102},
        {3, ' ', kImageOk, 5, 0x0102},            // a type without the old layout
        {3, '5', kImageBadHeader, 0x00070007, 0}, // refused: nothing read, nothing fixed up
    };
    for (const Case& c : cases) {
        SampleConfigBase set;
        set.nominalLevel.GetValue() = 0x00070007;
        CUpdateObject changes;
        std::uint32_t consumed = 0;
        const Bytes bytes = image(c.version, c.type);
        EXPECT_EQ(set.LoadImage(RegisterBytes(bytes), consumed, &changes), c.result) << int{c.version} << c.type;
        EXPECT_EQ(set.nominalLevel.GetValue(), c.level) << int{c.version} << c.type;
        EXPECT_EQ(set.handsetGain.GetValue(), c.gain) << int{c.version} << c.type;
        EXPECT_EQ(changes.IsFlagSet(33), c.result == kImageOk);
    }

    // An accepted header with a cut last element: what was read is fixed up.
    SampleConfigBase set;
    Bytes cut = image(3, '2');
    cut.pop_back();
    std::uint32_t consumed = 0;
    EXPECT_EQ(set.LoadImage(RegisterBytes(cut), consumed, nullptr), kImageOverrun);
    EXPECT_EQ(set.nominalLevel.GetValue(), 0x00050005u);
    EXPECT_EQ(set.handsetGain.GetValue(), 0u);
}

TEST(ConfigImage, AllIterationSlotsTaken)
{
    SampleConfigBase set;
    sample::FillWithValues(set);
    int slots[6] = {};
    for (int& slot : slots)
        ASSERT_TRUE(set.GetMap().BeginIteration(slot));

    EXPECT_EQ(set.GetImageSize(CConfigBaseType::kAllGroups), 3u);
    Bytes buffer(4096);
    std::uint32_t written = 0;
    // The registers cannot be listed: no header-only image passes for the set's image.
    EXPECT_EQ(set.WriteImage(RegisterBuffer(buffer), CConfigBaseType::kAllGroups, written), kImageOverrun);
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(set.IsAllDefault());
    SampleConfigBase other;
    EXPECT_EQ(other.CopyGroup(set, CConfigBaseType::kAllGroups), 0);
    // Reading looks registers up without iterating.
    std::uint32_t consumed = 0;
    EXPECT_EQ(set.ReadImage(RegisterBytes(Bytes{0x02, 0x04, 50, 0x90, 0x01, 0x07}), consumed, nullptr), kImageOk);
    EXPECT_EQ(set.operationMode.GetValue(), 7u);

    for (int i = 0; i < 6; ++i)
        set.GetMap().EndIteration();
    EXPECT_FALSE(set.IsAllDefault());
    EXPECT_GT(set.GetImageSize(CConfigBaseType::kAllGroups), 3u);
}

} // namespace
