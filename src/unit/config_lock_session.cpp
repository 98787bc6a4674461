// The configuration lock of a unit window: claim, keep-alive and release.
#include "unit/config_lock_session.h"

#include "unit/qx4.h"

ConfigLockSession::ConfigLockSession(CQx4& unit, platform::Window& window) : m_unit(unit), m_window(window) {}

ConfigLockSession::~ConfigLockSession() = default;

std::optional<ConfigLockSession::Result> ConfigLockSession::Acquire()
{
    Result result;
    const int own = m_unit.GetOwnStation();
    const CQx4InfoBase* const info = m_unit.GetQx4InfoBase();
    // Without an info base the holder counts as 0, so the lock is claimed rather than taken as
    // held elsewhere.
    const int holder = info != nullptr ? static_cast<int>(info->configurationLockStation.GetValue()) : 0;
    int answer = holder;
    if (holder == 0) {
        // The claim waits for the unit's answer, and the session or the unit can be destroyed
        // meanwhile. Both tokens are therefore taken before it, and no member may be touched until
        // they have been checked.
        const std::weak_ptr<const bool> session = m_alive;
        const std::weak_ptr<const bool> unit = m_unit.GetLifeToken();
        answer = m_unit.ClaimConfigLock(true, own);
        if (session.expired() || unit.expired())
            return std::nullopt;
        if (answer == own) {
            m_keepAlive.Set(kKeepAliveTimerId, kKeepAliveMs, &m_window);
            result.acquired = true;
            return result;
        }
    } else if (holder == own) {
        m_unit.ClaimConfigLock(false, own);
        result.acquired = true;
        return result;
    }
    if (answer == -1) {
        result.writable = false; // the unit does not respond
        return result;
    }
    const CQx4ConfigBase* const config = m_unit.GetQx4ConfigBase();
    // The low four bits are the mode; without a configuration, mode 0 is used to look up the name.
    const int mode = config != nullptr ? static_cast<int>(config->operationMode.GetMode() & 0x0F) : 0;
    result.holderName = GetStationName(answer, mode);
    return result;
}

bool ConfigLockSession::OnTimer(std::uint32_t id)
{
    // The running check comes first, so a tick arriving after Release does not claim the lock
    // again.
    if (!m_keepAlive.IsRunning() || id != m_keepAlive.GetId())
        return false;
    m_unit.ClaimConfigLock(false, CQx4::kOwnStation);
    return true;
}

void ConfigLockSession::Release()
{
    // The timer stops before the release; a later tick would otherwise claim the lock anew.
    m_keepAlive.Kill();
    m_unit.ReleaseConfigLock(CQx4::kOwnStation);
}
