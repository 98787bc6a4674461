/*
 * Gathers what the menus need from a unit into one MenuFacts value. A source the unit lacks is
 * skipped, so its field keeps the default.
 */
#include "ui/operator/unit_menu_facts.h"

#include "registers/basic_information_base.h"
#include "registers/qx4_info_base.h"
#include "unit/config_storage.h"
#include "unit/qx4.h"
#include "unit/unit_definitions.h"
#include "util/sorted_string_list.h"

#include <algorithm>

// Without an info base the lock holder comes from GetConfigLockHolder, where a negative result
// such as -1 is raised to 0.
MenuFacts MenuFactsOfUnit(CQx4* unit)
{
    MenuFacts facts;
    if (unit == nullptr)
        return facts;
    facts.hasUnit = true;
    // The holder as the unit reports it to every station, not only the answer to this PC's own claim.
    facts.configLockHolder = unit->GetQx4InfoBase() != nullptr
                                 ? static_cast<int>(unit->GetQx4InfoBase()->configurationLockStation.GetValue())
                                 : std::max(0, unit->GetConfigLockHolder());
    facts.ownStation = unit->GetOwnStation();
    // Needs configLockHolder filled in first; only the low four bits of the mode count, so 0x23
    // names the station as in mode 3.
    facts.holderStationName = GetStationName(facts.configLockHolder,
                                             static_cast<OperationMode>(unit->GetStationFacts().operationMode & 0x0F));
    if (unit->GetInfoBase() != nullptr)
        facts.activeConfigFile = unit->GetInfoBase()->configurationName.GetValue();
    if (unit->GetConfigStorage() != nullptr) {
        CSortedStringList names;
        unit->GetConfigStorage()->ListNames(names, false);
        facts.presets.assign(names.begin(), names.end());
    }
    return facts;
}
