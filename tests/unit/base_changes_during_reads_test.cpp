// The changes kept for the reads of a base: each read gets what came while it
// ran, in order, once; what cannot be replayed, or more than a read may keep,
// makes it stale.
#include "unit/base_changes_during_reads.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Change = BaseChangesDuringReads::Change;

TEST(BaseChangesDuringReadsTest, EachReadReplaysWhatCameWhileItRanInOrderOnce)
{
    BaseChangesDuringReads changes;
    const std::array<std::uint64_t, 1> first{7};
    const std::array<std::uint64_t, 2> both{7, 8};
    changes.Note(first, Change{1, 2});
    changes.Note(both, Change{3});
    changes.Note(both, Change{4, 5, 6});

    const auto seven = changes.Take(7);
    EXPECT_FALSE(seven.stale);
    EXPECT_EQ(seven.changes, (std::vector<Change>{{1, 2}, {3}, {4, 5, 6}}));
    const auto eight = changes.Take(8);
    EXPECT_FALSE(eight.stale);
    EXPECT_EQ(eight.changes, (std::vector<Change>{{3}, {4, 5, 6}}));
    // Taken once; a read no change met loads as it came.
    EXPECT_TRUE(changes.Take(7).changes.empty());
    EXPECT_FALSE(changes.Take(9).stale);
    EXPECT_TRUE(changes.IsEmpty());
}

TEST(BaseChangesDuringReadsTest, AReadIsStaleAfterAWholeImageOrMoreChangesThanItMayKeep)
{
    BaseChangesDuringReads changes;
    const std::array<std::uint64_t, 1> replaced{1};
    changes.Note(replaced, Change{1});
    changes.MarkStale(replaced);
    changes.Note(replaced, Change{2}); // stays stale
    const auto afterImage = changes.Take(1);
    EXPECT_TRUE(afterImage.stale);
    EXPECT_TRUE(afterImage.changes.empty());

    // A runaway writer: the read that met it all is stale, holding nothing; one
    // that began after most of it keeps its changes.
    const std::array<std::uint64_t, 1> early{2};
    const std::array<std::uint64_t, 2> both{2, 3};
    const Change large(BaseChangesDuringReads::kMaxBytesPerRead / 2, 0x55);
    changes.Note(early, large);
    changes.Note(early, large);
    changes.Note(both, Change{9});
    const auto flooded = changes.Take(2);
    EXPECT_TRUE(flooded.stale);
    EXPECT_TRUE(flooded.changes.empty());
    EXPECT_EQ(changes.Take(3).changes, (std::vector<Change>{{9}}));
}

} // namespace
