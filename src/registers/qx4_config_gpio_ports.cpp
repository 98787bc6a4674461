#include "registers/qx4_config_base.h"

#include <type_traits>

namespace {

// The entry at index of a run, or none: an index may come from a page row or the unit.
template <class Run>
auto* EntryAt(Run& run, int index)
{
    using Entry = std::remove_reference_t<decltype(run[0])>;
    if (index < 0 || static_cast<std::size_t>(index) >= run.size())
        return static_cast<Entry*>(nullptr);
    return &run[static_cast<std::size_t>(index)];
}

} // namespace

CQx4ConfigBase::TtlPortEntry* CQx4ConfigBase::GetTtlEntry(int port)
{
    return EntryAt(ttlPorts, port);
}

CQx4ConfigBase::RelayPortEntry* CQx4ConfigBase::GetRelayEntry(int relay)
{
    return EntryAt(relayPorts, relay);
}

CQx4ConfigBase::DhdPortEntry* CQx4ConfigBase::GetDhdSetLogicEntry(int port)
{
    return EntryAt(dhdSetLogicPorts, port);
}

CQx4ConfigBase::TtlPortEntry* CQx4ConfigBase::GetEmberPGpiEntry(int port)
{
    return EntryAt(emberPlusGpiPorts, port);
}

CQx4ConfigBase::RelayPortEntry* CQx4ConfigBase::GetEmberPGpoEntry(int port)
{
    return EntryAt(emberPlusGpoPorts, port);
}
