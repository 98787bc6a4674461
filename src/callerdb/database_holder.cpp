/*
 * Keeps one caller-database back end in step with a configuration. OpenForSettings and LinkToUnit
 * store the owner and configuration pointers, and CreateDatabase decides from them whether to
 * build, replace, reconfigure or stop the back end; RestartDatabase repeats that decision with the
 * stored pointers. Both pointers are borrowed, so they must stay valid while such calls can
 * follow. CreateDatabase can return false although a back end is present and running, so callers
 * test m_database as well.
 */
#include "callerdb/database_holder.h"

#include "callerdb/sql_caller_database.h"
#include "callerdb/sqlite_caller_database.h"
#include "registers/qx4_config_base.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"

#include <utility>

namespace {

constexpr std::uint32_t kNotifyCommand = 40095;

} // namespace

CDatabaseHolder::CDatabaseHolder(CallerDbWaitServices waits) : m_waits(std::move(waits)) {}

CDatabaseHolder::~CDatabaseHolder()
{
    // The unit may point to another holder by now; only a link that still leads here is cleared.
    if (m_owner != nullptr && m_owner->GetDatabaseHolder() == this)
        m_owner->SetDatabaseHolder(nullptr);
}

bool CDatabaseHolder::StopDatabase()
{
    return m_database && m_database->Stop();
}

void CDatabaseHolder::DeleteDatabase()
{
    m_database.reset();
}

bool CDatabaseHolder::CreateDatabase(int index, int kind)
{
    if (index != 0 || m_owner == nullptr || m_config == nullptr)
        return false;
    // The back end also learns the unit's location, lines and system: from the
    // registers the configuration was read from (settings being edited carry
    // their own), else from the unit's.
    CallerDbConfig config = *m_config;
    const CQx4ConfigBase* const unitConfig = m_owner->GetQx4ConfigBase();
    if (!config.unitParams && unitConfig != nullptr)
        config.unitParams = ReadCallerDbUnitParams(*unitConfig);
    const int wanted = kind == -1 ? config.Kind() : kind;
    if (kind == -1 && !config.CreatesAutomatically())
        return false;
    if (m_database && kind == -1 && m_database->CheckLocation(config, index)) {
        m_database->Stop();
        return false;
    }
    // A back end that has lost its connection is kept untouched, even when the configuration has
    // changed.
    if (m_database && m_database->IsConnectionLost())
        return false;
    // An explicit kind that differs from the configured one forces a new back end on each call:
    // kind 2 asked for with 0 configured replaces even an existing server back end.
    const bool replace =
        !m_database || m_database->IsOtherKindConfigured(config, index) || (kind != -1 && kind != config.Kind());
    if (replace) {
        // The old back end is gone before the kind is examined, so an unknown kind leaves the
        // holder empty.
        m_database.reset();
        if (wanted == caller_db_kind::kSqlServer)
            m_database = std::make_unique<CSqlDatabase>(m_waits);
        else if (wanted == caller_db_kind::kLocal || wanted == caller_db_kind::kLocalOldTables)
            m_database = std::make_unique<CQx4SqliteDatabase>(m_waits);
        else
            return false; // no back end of that kind
    } else if (!m_database->HasConfigChanged(config, index)) {
        m_database->ApplyNumberTypes(config, index, 1);
        return false;
    }
    if (config.IsActive()) {
        m_database->ApplyConfig(config, index);
        m_database->ApplyNumberTypes(config, index, 0);
        // A local back end is started only for a linked unit; the server one also starts for the
        // settings dialogs, where m_linked is false.
        if (m_linked || wanted == caller_db_kind::kSqlServer)
            m_database->Start();
    } else {
        m_database->Stop();
    }
    return m_database != nullptr;
}

bool CDatabaseHolder::OpenForSettings(CQx4* owner, const CallerDbConfig* config, platform::WindowHandle notify)
{
    m_owner = owner;
    m_config = config;
    m_linked = false;
    if (m_busy)
        return false;
    const bool created = CreateDatabase(0, caller_db_kind::kSqlServer);
    if (m_database)
        m_database->SetNotifyTarget(std::move(notify), kNotifyCommand, 1);
    return created;
}

bool CDatabaseHolder::LinkToUnit(CQx4& unit, const CallerDbConfig& config, const platform::WindowHandle& notify)
{
    m_linked = true;
    m_owner = &unit;
    m_config = &config;
    unit.SetDatabaseHolder(this);
    // The target first: the worker's first notice must reach it.
    if (m_database)
        m_database->SetNotifyTarget(notify, kNotifyCommand, 0);
    const bool created = CreateDatabase(0, -1);
    if (m_database)
        m_database->SetNotifyTarget(notify, kNotifyCommand, 0);
    // The lines get null for a back end that is neither open nor cut off, which also replaces a
    // pointer they had before.
    CDatabase* const usable =
        m_database && (m_database->IsOpen() || m_database->IsConnectionLost()) ? m_database.get() : nullptr;
    unit.GetLines().SetDatabase(usable);
    return created;
}

bool CDatabaseHolder::RestartDatabase()
{
    if (m_database) {
        m_database->Stop();
        m_database->ReloadInterface();
    }
    if (m_count == 0)
        return false;
    m_busy = true;
    const bool created = CreateDatabase(0, -1);
    m_busy = false;
    return created;
}
