#pragma once
// Hears how the write of one unit file ends: the unit's answer to it, nothing
// while the write has not ended. Registered with the unit's observers for the
// time of a write.
#include "unit/ascii_compare.h"
#include "unit/unit_observer.h"

#include <optional>
#include <string>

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
