/*
 * Keeps a listener's registration in step with the life of the unit it follows. Register and
 * Unregister reach the unit through GetUnit, which gives the pointer only while the unit's life
 * token exists. Levels from the unit arrive in OnAudioLevels and go on to OnLevels.
 */
#include "service/level_meter_update_helper.h"

#include "unit/kpl_base.h"

CBasicLevelMeterUpdateHelper::~CBasicLevelMeterUpdateHelper()
{
    if (m_registered)
        CBasicLevelMeterUpdateHelper::Unregister();
}

CKplBase* CBasicLevelMeterUpdateHelper::GetUnit() const
{
    return m_unitAlive.expired() ? nullptr : m_unit;
}

// When the unit is gone or declines, m_registered stays as it was; Attach and Reset clear it in
// any case.
bool CBasicLevelMeterUpdateHelper::Unregister()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr || !m_registered)
        return false;
    if (!unit->RegisterLevelMeterListener(false, this))
        return false;
    m_registered = false;
    return true;
}

bool CBasicLevelMeterUpdateHelper::Reset()
{
    m_unit = nullptr;
    m_unitAlive.reset();
    m_registered = false;
    return true;
}

void CBasicLevelMeterUpdateHelper::Attach(CKplBase* unit, bool ownsWindow, bool registerNow)
{
    // A listener left in the set of a unit it no longer knows would be told of
    // that unit's levels (or outlive it in its set): leave it first.
    if (m_registered)
        Unregister();
    m_unit = unit;
    // The weak pointer watches the unit without keeping it alive.
    m_unitAlive = unit != nullptr ? unit->GetLifeToken() : std::weak_ptr<const bool>();
    m_ownsWindow = ownsWindow;
    m_registered = false;
    if (registerNow)
        Register();
}

bool CBasicLevelMeterUpdateHelper::Register()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr || !unit->RegisterLevelMeterListener(true, this))
        return false;
    m_registered = true;
    return true;
}

void CBasicLevelMeterUpdateHelper::Detach()
{
    Unregister();
    Attach(nullptr, false, false);
}

void CBasicLevelMeterUpdateHelper::OnAudioLevels(const CBasicTelegram&)
{
    OnLevels();
}

// Unregister needs the pointer that Reset clears, so it comes first. Unlike Detach, this leaves
// m_ownsWindow unchanged.
void CBasicLevelMeterUpdateHelper::DetachFromUnit()
{
    Unregister();
    Reset();
}
