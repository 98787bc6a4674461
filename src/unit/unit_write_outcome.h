#pragma once
// Hears how the write of one unit file ends: the unit's answer to it, nothing
// while the write has not ended. Registered with the unit's observers for the
// time of a write.
#include "unit/ascii_compare.h"
#include "unit/unit_observer.h"

#include <cstdint>
#include <optional>
#include <string>

class CConfigBaseType;
class CKplBase;

class UnitWriteOutcome : public UnitObserver {
public:
    explicit UnitWriteOutcome(std::string name) : m_name(std::move(name)) {}
    void OnUnitFileWriteEnded(const std::string& name, int result) override
    {
        if (EqualsAsciiNoCase(name, m_name))
            m_result = result;
    }
    const std::optional<int>& Result() const { return m_result; }

private:
    std::string m_name;
    std::optional<int> m_result;
};

// Sends the configuration (CKplBase::SendConfiguration) and waits, pumping,
// until its transfer has ended: 0 when the unit has the file, else a unit
// result code (negative) or the transfer's result.
int SendConfigurationAndWait(CKplBase& unit, const CConfigBaseType& config, const std::string& name, int groups,
                             int flag, std::uint32_t seconds);
// What to tell of such a result; empty for 0.
std::string UnitWriteResultText(int result);
