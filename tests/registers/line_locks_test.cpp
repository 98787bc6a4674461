/*
 * Checks locking and unlocking of lines, where one call changes the stored lock bytes and also
 * returns the telegrams that carry the same change to the unit. A lock byte holds the lock in its
 * low nibble and the studio value in its high nibble. The queries at the end read those nibbles
 * over a range of lines.
 */
#include "registers/line_locks.h"

#include "link/telegram.h"
#include "registers/qx4_info_base.h"
#include "registers/update_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// d7 (type) to the end of the telegram.
Bytes TypeAndBody(const CKplTelegram& telegram)
{
    const std::uint8_t* d = telegram.GetData();
    return Bytes(d + 7, d + telegram.GetLength());
}

TEST(LineLocks, LockingLinesZeroOneAndThreeSendsTwoRangeWrites)
{
    CQx4InfoBase base;
    CUpdateObject changes;
    const auto writes = SetLineLocks(base.lineLocks, 0b1011, true, 1, 5, &changes);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(TypeAndBody(*writes[0]), (Bytes{0x6C, 9, 3, 31, 0, 0, 2, 0x51, 0x51}));
    EXPECT_EQ(TypeAndBody(*writes[1]), (Bytes{0x6C, 9, 3, 31, 0, 3, 1, 0x51}));
    EXPECT_EQ(writes[0]->GetLength(), 16);
    EXPECT_TRUE(changes.IsFlagSet(26));

    const auto& bytes = base.lineLocks.GetValue();
    EXPECT_EQ((Bytes(bytes.begin(), bytes.end())), (Bytes{0x51, 0x51, 0, 0x51, 0, 0}));
    EXPECT_EQ(base.lineLocks.GetLockNibble(3), 1);
    EXPECT_EQ(base.lineLocks.GetLockByte(3), 0x51);

    // Unlocking writes zeros; lines above 5 in the mask do not exist.
    const auto unlock = SetLineLocks(base.lineLocks, 0xFFFFFFC2u, false, 1, 5, nullptr);
    ASSERT_EQ(unlock.size(), 1u);
    EXPECT_EQ(TypeAndBody(*unlock[0]), (Bytes{0x6C, 9, 3, 31, 0, 1, 1, 0}));
    EXPECT_EQ(base.lineLocks.GetLockByte(1), 0);
    EXPECT_EQ(base.lineLocks.GetLockByte(0), 0x51);

    EXPECT_TRUE(SetLineLocks(base.lineLocks, 0, true, 1, 1, nullptr).empty());
}

TEST(LineLocks, LockByteAccessorsAndStudioLock)
{
    CQx4InfoBase base;
    CNightModeActivationInfo& locks = base.lineLocks;
    locks.StoreLockByte(6, 0x11); // no line 6
    EXPECT_EQ(locks.GetLockByte(6), 0);
    EXPECT_EQ(locks.GetLockNibble(6), 0);
    EXPECT_TRUE(locks.IsDefault());

    EXPECT_EQ(GetStudioLockValue(locks, 0, 5), -1);
    EXPECT_FALSE(AreAllLinesLocked(locks, 0, 2));
    locks.StoreLockByte(1, 0x72);
    locks.StoreLockByte(2, 0x31);
    locks.StoreLockByte(0, 0x90); // a value without a lock counts as unlocked
    EXPECT_EQ(GetStudioLockValue(locks, 0, 5), 7);
    EXPECT_EQ(GetStudioLockValue(locks, 2, 5), 3);
    EXPECT_FALSE(AreAllLinesLocked(locks, 0, 2));
    EXPECT_TRUE(AreAllLinesLocked(locks, 1, 2));
    EXPECT_FALSE(AreAllLinesLocked(locks, 1, 6)); // line 6 is never locked
    // A range whose first line lies after its last counts as not locked.
    EXPECT_FALSE(AreAllLinesLocked(locks, 2, 1));
}

} // namespace
