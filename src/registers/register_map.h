#pragma once
// The register map of a register set: register key -> entry, in 17 hash buckets.
//
// The order in which the map hands out its entries is part of the unit's file
// format: a configuration image lists its registers in exactly this order. Buckets
// are visited 0 to 16; inside a bucket the most recently added key comes first. The
// bucket of key k is one step of the Park-Miller minimal standard generator, mod 17;
// for 16-bit keys that is (11 k) mod 17.
//
// Up to six iterations may be open at a time, each with its own position, so that an
// iteration can run inside another (a copy walks one set while the other set is
// looked up). The iterating caller ends its iteration (EndIteration, or
// ScopedMapIteration does it); the positions are bookkeeping only and may change on
// a const map.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Associations come from a pool that grows block by block as keys are added.
struct policyDynamicSizeEntry {};

template <typename EntryPtr, typename Key = unsigned, typename SizePolicy = policyDynamicSizeEntry>
class policyMap {
public:
    static constexpr int kBucketCount = 17;
    static constexpr int kMaxIterations = 6;

    explicit policyMap(std::size_t blockSize) : m_blockSize(blockSize == 0 ? 1 : blockSize) { m_heads.fill(kNone); }

    static int BucketOf(Key key)
    {
        const auto k = static_cast<std::int64_t>(key);
        std::int64_t h = 16807 * (k % 127773) - 2836 * (k / 127773);
        if (h < 0)
            h += 2147483647;
        return static_cast<int>(h % kBucketCount);
    }

    // False, with the map unchanged, when the key is present already.
    bool Add(Key key, EntryPtr entry)
    {
        EntryPtr present{};
        if (Lookup(key, present))
            return false;
        if (m_pool.size() == m_pool.capacity())
            m_pool.reserve(m_pool.size() + m_blockSize);
        const int bucket = BucketOf(key);
        m_pool.push_back(Association{key, entry, m_heads[bucket]});
        m_heads[bucket] = static_cast<int>(m_pool.size() - 1);
        return true;
    }

    bool Lookup(Key key, EntryPtr& entry) const
    {
        for (int at = m_heads[BucketOf(key)]; at != kNone; at = m_pool[at].next) {
            if (m_pool[at].key == key) {
                entry = m_pool[at].entry;
                return true;
            }
        }
        return false;
    }

    // A caller's place in the map's order, for keys that mostly come in that
    // order (an image lists its registers so): each look-up first tries the
    // association after the last one found, and walks the bucket only when
    // that is not the key. The caller holds the cursor, so it needs no
    // iteration slot and is no state of the map; a cursor serves one map only.
    class Cursor {
        friend class policyMap;
        int association = kNone;
    };

    bool Lookup(Key key, EntryPtr& entry, Cursor& cursor) const
    {
        int at = cursor.association;
        if (at == kNone || m_pool[at].key != key) {
            at = m_heads[BucketOf(key)];
            while (at != kNone && m_pool[at].key != key)
                at = m_pool[at].next;
        }
        if (at == kNone)
            return false; // a key the set lacks: the next one may still be the expected one
        entry = m_pool[at].entry;
        const int next = m_pool[at].next;
        cursor.association = next != kNone ? next : FirstFrom(BucketOf(key) + 1).association;
        return true;
    }

    std::size_t GetCount() const { return m_pool.size(); }

    // False when six iterations are open; otherwise slot is the new iteration's
    // position, set to the first association.
    bool BeginIteration(int& slot) const
    {
        if (m_depth >= kMaxIterations)
            return false;
        slot = m_depth++;
        m_positions[slot] = FirstFrom(0);
        return true;
    }

    // The next (key, entry) of the iteration in slot; false at the end.
    bool GetNextEntry(EntryPtr& entry, Key& key, int slot) const
    {
        if (slot < 0 || slot >= m_depth)
            return false;
        Position& position = m_positions[slot];
        if (position.association == kNone)
            return false;
        const Association& found = m_pool[position.association];
        entry = found.entry;
        key = found.key;
        position = found.next != kNone ? Position{position.bucket, found.next} : FirstFrom(position.bucket + 1);
        return true;
    }

    // Closes the innermost open iteration.
    void EndIteration() const
    {
        if (m_depth > 0)
            --m_depth;
    }

    int GetIterationDepth() const { return m_depth; }

private:
    static constexpr int kNone = -1;

    struct Association {
        Key key;
        EntryPtr entry;
        int next; // the association added before it in the same bucket
    };
    struct Position {
        int bucket = kBucketCount;
        int association = kNone;
    };

    Position FirstFrom(int bucket) const
    {
        for (; bucket < kBucketCount; ++bucket) {
            if (m_heads[bucket] != kNone)
                return {bucket, m_heads[bucket]};
        }
        return {};
    }

    // Pool indices stay valid as the pool grows, so open iterations survive an Add.
    std::vector<Association> m_pool;
    std::array<int, kBucketCount> m_heads{};
    std::size_t m_blockSize;
    mutable int m_depth = 0;
    mutable std::array<Position, kMaxIterations> m_positions{};
};

// One iteration over a map, ended when the object goes. False (and no entries)
// when all six iteration slots are taken.
template <typename Map, typename EntryPtr, typename Key>
class ScopedMapIteration {
public:
    explicit ScopedMapIteration(const Map& map) : m_map(map), m_open(map.BeginIteration(m_slot)) {}
    ~ScopedMapIteration()
    {
        if (m_open)
            m_map.EndIteration();
    }
    ScopedMapIteration(const ScopedMapIteration&) = delete;
    ScopedMapIteration& operator=(const ScopedMapIteration&) = delete;

    explicit operator bool() const { return m_open; }
    bool Next(EntryPtr& entry, Key& key) { return m_open && m_map.GetNextEntry(entry, key, m_slot); }

private:
    const Map& m_map;
    int m_slot = 0;
    bool m_open;
};
