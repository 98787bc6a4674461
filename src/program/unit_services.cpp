/*
 * Fills a fresh services record: settings pointer first, then the caller database's additions.
 */
#include "program/unit_services.h"

#include "callerdb/callerdb_unit_adapter.h"

UnitServices BuildProgramUnitServices(CProfileStorage* settings)
{
    UnitServices services;
    services.settings = settings;
    AddCallerDatabaseServices(services);
    return services;
}
