#pragma once
// A register set: an object whose members are register entries, found again by
// register key through the set's register map. Entries register themselves when
// they are built (policyRegister2 calls AddEntry), so the set's constructors decide
// the registration order and with it the order of every image the set writes.
//
// The header byte and version are the first two bytes of the image the set was last
// loaded from (or what a reset put there). Register sets are used on the UI thread
// only.
#include "registers/basic_entry.h"
#include "registers/register_map.h"

#include <cstddef>
#include <cstdint>

class CBasicBase {
public:
    using Map = policyMap<CBasicEntryClass*, unsigned, policyDynamicSizeEntry>;
    using Iteration = ScopedMapIteration<Map, CBasicEntryClass*, unsigned>;

    // Association blocks of a configuration base and of a sub-configuration.
    static constexpr std::size_t kConfigurationBlockSize = 255;
    static constexpr std::size_t kSubConfigurationBlockSize = 127;

    virtual ~CBasicBase() = default;
    // Entries hold their set's address (they registered into it): a set is never
    // copied as an object, only its values (CConfigBaseType::operator=).
    CBasicBase(const CBasicBase&) = delete;
    CBasicBase& operator=(const CBasicBase&) = delete;

    // Header byte and version 0, every entry at its default (the entries stay as
    // they are when all iteration slots are taken).
    virtual void ResetAll();
    // Every entry at its default; also true when all iteration slots are taken.
    virtual bool IsAllDefault() const;

    // False, with the map unchanged, when the key is present or the entry is null.
    bool AddEntry(unsigned key, CBasicEntryClass* entry);
    // The entry registered under key, or null.
    CBasicEntryClass* FindEntry(unsigned key) const;
    // The same for keys read in the map's order: the cursor remembers where the
    // last one was found (see policyMap::Cursor).
    CBasicEntryClass* FindEntry(unsigned key, Map::Cursor& cursor) const;
    const Map& GetMap() const { return m_map; }

    std::uint32_t GetHeaderByte() const { return m_header; }
    std::uint8_t GetVersion() const { return m_version; }

protected:
    explicit CBasicBase(std::size_t blockSize = kConfigurationBlockSize) : m_map(blockSize) {}

    void SetHeaderFields(std::uint32_t header, std::uint8_t version)
    {
        m_header = header;
        m_version = version;
    }

private:
    Map m_map;
    std::uint32_t m_header = 0;
    std::uint8_t m_version = 0;
};
