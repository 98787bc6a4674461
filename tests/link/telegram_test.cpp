// The telegram classes: capacities, clones, header presets, copying, the archive
// form and pool membership.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "link/telegram.h"
#include "link/telegram_archive.h"
#include "link/telegram_builders.h"

namespace {

// One row of the class table: make builds a fresh telegram, and headerPreset tells whether
// InitHeader is expected to write into the header of that class.
struct ClassCase {
    const char* name;
    std::function<std::unique_ptr<COBNStyleTelegram>()> make;
    std::uint32_t capacity;
    bool headerPreset;
};

// Returns a callable instead of an object, so a table row builds its telegram only when the loop
// calls make. T must be default constructible and derive from COBNStyleTelegram.
template <class T>
std::function<std::unique_ptr<COBNStyleTelegram>()> Maker()
{
    return [] {
        return std::make_unique<T>();
    };
}

std::vector<std::uint8_t> DataBytes(const CBasicTelegram& telegram, int count)
{
    // Copies by pointer range without looking at the telegram's length, so count must stay within
    // its capacity.
    return {telegram.GetData(), telegram.GetData() + count};
}

} // namespace

TEST(TelegramClasses, CapacityCloneAndHeaderPreset)
{
    const ClassCase cases[] = {
        {"COBNStyleTelegram", Maker<COBNStyleTelegram>(), 270, false},
        {"CKplTelegram", Maker<CKplTelegram>(), 270, false},
        {"CCmdTelegram", Maker<CCmdTelegram>(), 270, true},
        {"CStringCmdTelegram", Maker<CStringCmdTelegram>(), 270, true},
        {"CIfeTelegram", Maker<CIfeTelegram>(), 270, true},
        {"CFileTransferTelegram", Maker<CFileTransferTelegram>(), 1024, true},
        {"CS0MonitorTelegram", Maker<CS0MonitorTelegram>(), 270, true},
        {"CPollTelegram", Maker<CPollTelegram>(), 270, true},
        {"CAudioCodecTelegram", Maker<CAudioCodecTelegram>(), 270, true},
        {"CS0Telegram", Maker<CS0Telegram>(), 270, true},
        {"CPc2PcTelegram", Maker<CPc2PcTelegram>(), 270, true},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto telegram = c.make();
        EXPECT_EQ(telegram->GetCapacity(), c.capacity);
        EXPECT_EQ(telegram->GetLength(), 0);
        EXPECT_EQ(telegram->GetStartByte(), 0xFE);

        // The 0x77 filling shows exactly which bytes InitHeader writes: with the argument 9, a
        // preset class gets 9 in byte 1 and 3 in byte 2, zeros in bytes 0, 3 and 6, and keeps 0x77
        // in bytes 4, 5 and 7.
        for (int i = 0; i < 8; ++i)
            telegram->SetByte(i, 0x77);
        telegram->InitHeader(9);
        const std::vector<std::uint8_t> preset = {0, 9, 3, 0, 0x77, 0x77, 0, 0x77};
        const std::vector<std::uint8_t> untouched(8, 0x77);
        EXPECT_EQ(DataBytes(*telegram, 8), c.headerPreset ? preset : untouched);

        // Parameters start at byte 8, so these two make the telegram 10 bytes long, the number
        // compared with the clone below.
        FillIfeTelegram(*telegram, {5, 6});
        // Set to something other than 0, so that the 0 expected of the clone proves the count is
        // not carried over.
        telegram->SetTransmissionCount(2);
        const TelegramPtr clone = telegram->Clone();
        const auto& original = *telegram;
        const auto& copy = *clone;
        // typeid on references to polymorphic objects gives the dynamic type, so a clone cut down
        // to a base class would fail here.
        EXPECT_EQ(typeid(copy), typeid(original));
        // A clone of CKplTelegram comes out with 280 bytes although its default capacity is 270;
        // the other classes keep their own capacity.
        const std::uint32_t cloneCapacity = typeid(original) == typeid(CKplTelegram) ? 280 : c.capacity;
        EXPECT_EQ(clone->GetCapacity(), cloneCapacity);
        EXPECT_EQ(DataBytes(*clone, 10), DataBytes(*telegram, 10));
        EXPECT_EQ(clone->GetTransmissionCount(), 0);
    }
}

TEST(TelegramClasses, KplTelegramStartsWithAZeroHeaderAndPacksAddresses)
{
    CKplTelegram telegram(40);
    EXPECT_EQ(DataBytes(telegram, 8), std::vector<std::uint8_t>(8, 0));
    // The expected bytes show the packing: byte 0 is 0x2 in the high nibble and the low nibble of
    // 0x1F, giving 0x2F; byte 2 joins 0x5 and 0x4 to 0x54; byte 6 takes 0x33. Neither 0x99 shows
    // up in the header.
    telegram.SetAddress(0x1F, 0x2, 0x33, 0x99, 0x4, 0x5, 0x99);
    EXPECT_EQ(DataBytes(telegram, 8), (std::vector<std::uint8_t>{0x2F, 0, 0x54, 0, 0, 0, 0x33, 0}));

    FillIfeTelegram(telegram, {1, 2, 3});
    // Reinitialize must clear as well as resize: the 11 bytes checked cover the 8 header bytes and
    // the three parameters just filled in.
    telegram.Reinitialize(600);
    EXPECT_EQ(telegram.GetCapacity(), 600u);
    EXPECT_EQ(DataBytes(telegram, 11), std::vector<std::uint8_t>(11, 0));
}

TEST(TelegramClasses, CloneIsLargeEnoughForItsSource)
{
    CIfeTelegram big;
    // 600 is beyond the 270 bytes a CIfeTelegram starts with, so a clone of merely the default
    // size could not hold the data.
    big.Allocate(600);
    FillIfeTelegram(big, {1});
    // Set after FillIfeTelegram, which leaves a length of 9 for one parameter. The loop then fills
    // the rest from byte 9 on.
    big.SetLength(600);
    for (int i = 9; i < 600; ++i)
        big.SetByte(i, static_cast<std::uint8_t>(i));
    const TelegramPtr clone = big.Clone();
    const auto& copy = *clone;
    EXPECT_EQ(typeid(copy), typeid(CIfeTelegram));
    EXPECT_EQ(clone->GetCapacity(), 600u);
    EXPECT_EQ(DataBytes(*clone, 600), DataBytes(big, 600));
}

TEST(TelegramClasses, CopyFromReadsNoMoreThanTheSourceHolds)
{
    // L claims far more than the data block of the source.
    COBNStyleTelegram source(20);
    source.SetLength(1000);
    for (int i = 6; i < 20; ++i)
        source.SetByte(i, static_cast<std::uint8_t>(i));
    COBNStyleTelegram copy;
    copy.CopyFrom(source);
    EXPECT_EQ(DataBytes(copy, 20), DataBytes(source, 20));
    // The first byte past the source's 20 must read 0 in the copy, not whatever lay behind the
    // source's block.
    EXPECT_EQ(copy.GetByte(20), 0);

    COBNStyleTelegram constructed(source);
    EXPECT_EQ(DataBytes(constructed, 20), DataBytes(source, 20));
}

TEST(TelegramClasses, ArchiveFormRoundTrips)
{
    CKplTelegram stored;
    FillIfeTelegram(stored, {1, 2, 3});
    TelegramArchive out;
    stored.Serialize(out);
    // Length, the 11 data bytes, the trailing 0.
    ASSERT_EQ(out.Bytes().size(), 4u + 11u + 4u);
    // The length is stored in four bytes, lowest first, so 11 becomes 11, 0, 0, 0.
    EXPECT_EQ(std::vector<std::uint8_t>(out.Bytes().begin(), out.Bytes().begin() + 4),
              (std::vector<std::uint8_t>{11, 0, 0, 0}));

    // Two telegrams in one archive: the first too long for the small loader.
    std::vector<std::uint8_t> both = out.Bytes();
    both.insert(both.end(), out.Bytes().begin(), out.Bytes().end());
    TelegramArchive in(both);
    COBNStyleTelegram small(8);
    // Serialize works in both directions, and this archive was built from bytes, so it loads. The
    // 11 bytes do not fit into 8, yet they and the trailer must be consumed, or the next load
    // would not start at the second length.
    small.Serialize(in);
    EXPECT_EQ(small.GetLength(), 0); // not loaded, but skipped
    COBNStyleTelegram loaded;
    loaded.Serialize(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(DataBytes(loaded, 11), DataBytes(stored, 11));

    // A truncated archive fails instead of reading past its end.
    TelegramArchive truncated(std::vector<std::uint8_t>{11, 0, 0, 0, 1, 2});
    COBNStyleTelegram partial;
    // The length promises 11 data bytes but only two follow.
    partial.Serialize(truncated);
    EXPECT_TRUE(truncated.Failed());
}

TEST(TelegramClasses, PoolMembersGoBackToTheirPool)
{
    // Only records which telegram came back and frees nothing, since the slot is a local object.
    struct OneSlotPool : TelegramPool {
        void ReturnToPool(CBasicTelegram& telegram) noexcept override { returned = &telegram; }
        CBasicTelegram* returned = nullptr;
    } pool;
    CIfeTelegram slot;
    // Must come before a TelegramPtr takes the slot: without a pool the pointer would delete a
    // telegram that lives on the stack.
    slot.AttachToPool(&pool);
    FillIfeTelegram(slot, {4});
    {
        TelegramPtr handedOut(&slot);
        const TelegramPtr clone = handedOut->Clone();
        EXPECT_FALSE(clone->IsPooled()); // clones are ordinary telegrams, deleted as usual
    }
    EXPECT_EQ(pool.returned, &slot);
    EXPECT_EQ(slot.GetByte(8), 4); // still alive, data untouched
}
