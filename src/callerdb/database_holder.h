#pragma once
// CDatabaseHolder: owns at most one caller-database back end and creates it
// from a configuration: the local SQLite database for the kinds 0 and 1 (the
// current or the old tables), the SQL server back end for kind 2. The main
// window does not use a holder; it embeds its own database (caller_db_attach.h).
#include "callerdb/caller_db_config.h"
#include "callerdb/database.h"
#include "platform/window.h"

#include <cstdint>
#include <memory>

class CQx4;

class CDatabaseHolder {
public:
    explicit CDatabaseHolder(CallerDbWaitServices waits = {});
    ~CDatabaseHolder();
    CDatabaseHolder(const CDatabaseHolder&) = delete;
    CDatabaseHolder& operator=(const CDatabaseHolder&) = delete;

    // The back end of index 0; null for any other index or when there is none.
    CDatabase* GetDatabase(int index) const { return index == 0 ? m_database.get() : nullptr; }
    CDatabase* GetFirstDatabase() const { return m_database.get(); }
    bool StopDatabase();
    void DeleteDatabase();

    // Creates, configures, starts or stops the back end of index 0; kind -1
    // takes the configured kind and then asks for the "create automatically"
    // bit. True when a back end exists afterwards and was (re)configured.
    bool CreateDatabase(int index, int kind);
    // For the settings dialogs: the server back end, configured and started.
    bool OpenForSettings(CQx4* owner, const CallerDbConfig* config, platform::WindowHandle notify);
    // For a unit: the back end from the unit's configuration, started, and
    // handed to the unit's lines when it is open or has lost its connection.
    bool LinkToUnit(CQx4& unit, const CallerDbConfig& config, const platform::WindowHandle& notify);
    bool RestartDatabase();

private:
    bool m_busy = false;
    std::unique_ptr<CDatabase> m_database;
    CQx4* m_owner = nullptr;
    const CallerDbConfig* m_config = nullptr;
    std::uint16_t m_count = 1;
    bool m_linked = false;
    CallerDbWaitServices m_waits;
};
