#pragma once
// The whole-set part of the register sets that keep their entries in a container
// policy of their own (the information base's section maps, a board set's array of
// places): the two header fields every set file starts with, reset and default test.
// The configuration sets have their own CBasicBase over the register map.
//
// The container policy offers:
//   bool BeginIteration(int& slot)        false when every iteration slot is taken
//   bool GetNextEntry(int slot, Entry*& entry, Key& key)   null entries are skipped here
//   void EndIteration()                   closes the innermost iteration
#include <cstdint>

template <typename Entry, typename Key, typename ContainerPolicy>
class TBasicSetBase : public ContainerPolicy {
public:
    using EntryType = Entry;
    using KeyType = Key;

    TBasicSetBase() = default;
    virtual ~TBasicSetBase() = default;
    // Entries hold the address of the set they registered into: a set is never
    // copied as an object, only value by value.
    TBasicSetBase(const TBasicSetBase&) = delete;
    TBasicSetBase& operator=(const TBasicSetBase&) = delete;

    // Header and version 0 and every entry back to its default. False, with nothing
    // changed, when no iteration slot is free.
    virtual bool ResetAll()
    {
        int slot = 0;
        if (!this->BeginIteration(slot))
            return false;
        m_header = 0;
        m_version = 0;
        Entry* entry = nullptr;
        Key key{};
        while (this->GetNextEntry(slot, entry, key)) {
            if (entry != nullptr)
                entry->Reset();
        }
        this->EndIteration();
        return true;
    }

    // Every entry at its default (stops at the first that is not). True as well when
    // no iteration slot is free.
    virtual bool IsAllDefault()
    {
        int slot = 0;
        if (!this->BeginIteration(slot))
            return true;
        bool allDefault = true;
        Entry* entry = nullptr;
        Key key{};
        while (allDefault && this->GetNextEntry(slot, entry, key))
            allDefault = entry == nullptr || entry->IsDefault();
        this->EndIteration();
        return allDefault;
    }

    std::uint32_t GetHeader() const { return m_header; }
    std::uint8_t GetVersion() const { return m_version; }

protected:
    void SetHeader(std::uint32_t header) { m_header = header; }
    void SetVersion(std::uint8_t version) { m_version = version; }

private:
    std::uint32_t m_header = 0; // byte 0 of the set's file
    std::uint8_t m_version = 0; // byte 1 of the set's file
};
