#include "registers/register_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using Map = policyMap<int*, unsigned>;

std::vector<unsigned> KeysInOrder(const Map& map)
{
    std::vector<unsigned> keys;
    ScopedMapIteration<Map, int*, unsigned> iteration(map);
    int* entry = nullptr;
    unsigned key = 0;
    while (iteration.Next(entry, key))
        keys.push_back(key);
    return keys;
}

TEST(RegisterMap, BucketIsOneParkMillerStepModSeventeen)
{
    // For 16-bit keys the generator step is 16807 k, so the bucket is 11 k mod 17.
    for (unsigned k = 0; k <= 0xFFFF; ++k)
        ASSERT_EQ(Map::BucketOf(k), static_cast<int>((11 * k) % 17)) << k;
    // Larger keys take the full step (q = k div 127773, r = k mod 127773).
    EXPECT_EQ(Map::BucketOf(127773), static_cast<int>((2147483647 - 2836) % 17));
}

TEST(RegisterMap, IteratesBucketsInOrderNewestFirst)
{
    Map map(255);
    int values[6] = {};
    // 51, 17, 272 and 102 share bucket 0; 6 is in bucket 15, 1 in bucket 11.
    for (const unsigned key : {6u, 51u, 17u, 1u, 272u, 102u})
        ASSERT_TRUE(map.Add(key, &values[0]));
    EXPECT_EQ(KeysInOrder(map), (std::vector<unsigned>{102, 272, 17, 51, 1, 6}));

    int* found = nullptr;
    EXPECT_FALSE(map.Add(17, &values[1])); // the first entry keeps its key
    ASSERT_TRUE(map.Lookup(17, found));
    EXPECT_EQ(found, &values[0]);
    EXPECT_FALSE(map.Lookup(18, found));
    EXPECT_EQ(map.GetCount(), 6u);
}

TEST(RegisterMap, SixIterationsNestWithTheirOwnPositions)
{
    Map map(2); // a small block size: the pool grows while keys are added
    int value = 0;
    for (unsigned key = 0; key < 20; ++key)
        map.Add(key, &value);
    const std::vector<unsigned> order = KeysInOrder(map);
    ASSERT_EQ(order.size(), 20u);

    int slots[7] = {};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(map.BeginIteration(slots[i]));
    EXPECT_FALSE(map.BeginIteration(slots[6]));
    EXPECT_EQ(map.GetIterationDepth(), 6);

    // Each slot walks on its own: advance slot 0 twice, slot 5 once.
    int* entry = nullptr;
    unsigned key = 0;
    ASSERT_TRUE(map.GetNextEntry(entry, key, slots[0]));
    ASSERT_TRUE(map.GetNextEntry(entry, key, slots[0]));
    EXPECT_EQ(key, order[1]);
    ASSERT_TRUE(map.GetNextEntry(entry, key, slots[5]));
    EXPECT_EQ(key, order[0]);
    for (int i = 0; i < 6; ++i)
        map.EndIteration();
    EXPECT_EQ(map.GetIterationDepth(), 0);
    map.EndIteration(); // one too many changes nothing
    EXPECT_EQ(map.GetIterationDepth(), 0);
    EXPECT_EQ(KeysInOrder(map), order);
}

TEST(RegisterMap, EmptyMapAndAddingWhileIterating)
{
    Map map(255);
    EXPECT_TRUE(KeysInOrder(map).empty());

    int value = 0;
    map.Add(1, &value);  // bucket 11
    map.Add(40, &value); // bucket 15
    ScopedMapIteration<Map, int*, unsigned> iteration(map);
    int* entry = nullptr;
    unsigned key = 0;
    ASSERT_TRUE(iteration.Next(entry, key));
    EXPECT_EQ(key, 1u);
    // A key of a later bucket added now is still met; an earlier bucket's is not.
    for (unsigned more = 100; more < 400; ++more)
        map.Add(more, &value);
    std::vector<unsigned> rest;
    while (iteration.Next(entry, key))
        rest.push_back(key);
    for (const unsigned seen : rest)
        EXPECT_GE(Map::BucketOf(seen), 11);
    EXPECT_NE(std::find(rest.begin(), rest.end(), 40u), rest.end());
}

TEST(RegisterMap, CursorLookUpFindsWhatThePlainLookUpFinds)
{
    Map map(4);
    std::vector<int> values(300);
    for (unsigned key = 0; key < 300; key += 2) // odd keys are missing
        map.Add(key, &values[key]);
    const std::vector<unsigned> order = KeysInOrder(map);
    std::vector<unsigned> reversed(order.rbegin(), order.rend());
    std::vector<unsigned> withGaps; // the map's order with keys the map lacks in between
    for (const unsigned key : order) {
        withGaps.push_back(key + 1);
        withGaps.push_back(key);
    }
    std::vector<unsigned> repeated; // every key twice in a row
    for (const unsigned key : order) {
        repeated.push_back(key);
        repeated.push_back(key);
    }
    const std::vector<unsigned>* orders[] = {&order, &reversed, &withGaps, &repeated};
    for (const std::vector<unsigned>* keys : orders) {
        Map::Cursor cursor;
        for (const unsigned key : *keys) {
            int* plain = nullptr;
            int* found = nullptr;
            const bool present = map.Lookup(key, plain);
            ASSERT_EQ(map.Lookup(key, found, cursor), present) << key;
            EXPECT_EQ(found, present ? plain : nullptr) << key;
        }
    }

    // A cursor kept while keys are added (the pool grows) still finds them all.
    Map::Cursor cursor;
    int* found = nullptr;
    ASSERT_TRUE(map.Lookup(order[0], found, cursor));
    for (unsigned key = 1000; key < 1100; ++key)
        map.Add(key, &values[0]);
    for (const unsigned key : KeysInOrder(map)) {
        ASSERT_TRUE(map.Lookup(key, found, cursor)) << key;
        EXPECT_EQ(found, key >= 1000 ? &values[0] : &values[key]) << key;
    }
}

} // namespace
