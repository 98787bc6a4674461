#pragma once
// The level-meter listener a window registers with a unit object to follow the
// unit's audio levels: the unit tells every registered listener after each
// audio-level telegram it decoded. A listener is attached to at most one unit;
// it is registered with that unit only between Register and Unregister, and
// never outlives its registration (the destructor unregisters).
//
//     CLevelMeterUpdateHelper<CQx4, Window> listener(window); // window.UpdateMeters(CQx4&)
//     listener.Attach(&unit, false, false);
//     listener.Register();    // telegrams reach window.UpdateMeters
//     listener.Detach();      // unregistered, and no unit any more
#include "unit/unit_window_interfaces.h"

#include <memory>

class CKplBase;

class CBasicLevelMeterUpdateHelper : public LevelMeterListener {
public:
    CBasicLevelMeterUpdateHelper() = default;
    ~CBasicLevelMeterUpdateHelper() override;
    CBasicLevelMeterUpdateHelper(const CBasicLevelMeterUpdateHelper&) = delete;
    CBasicLevelMeterUpdateHelper& operator=(const CBasicLevelMeterUpdateHelper&) = delete;

    // Leaves the unit's listener set when registered: true when it left.
    virtual bool Unregister();
    // Forgets the unit without telling it: no unit, not registered.
    virtual bool Reset();
    // After each audio-level telegram of the unit, while registered.
    virtual void OnLevels() = 0;

    // Sets the unit (null: none) and whether the listener owns its window; registers at once when asked.
    void Attach(CKplBase* unit, bool ownsWindow, bool registerNow);
    // Joins the unit's listener set: true when it joined (false without a unit or when registered already).
    bool Register();
    // Unregisters, then attaches to no unit.
    void Detach();

    // The attached unit; null when none or when it is gone.
    CKplBase* GetUnit() const;
    bool IsRegistered() const { return m_registered; }
    bool OwnsWindow() const { return m_ownsWindow; }

private:
    void OnAudioLevels(const CBasicTelegram&) final;
    // The unit releases its data model (it is going away): forget it.
    void DetachFromUnit() final;

    CKplBase* m_unit = nullptr;
    std::weak_ptr<const bool> m_unitAlive;
    bool m_ownsWindow = false;
    bool m_registered = false;
};

// The listener of one owner window: the unit's levels go to owner.UpdateMeters(unit).
template <class Unit, class Owner>
class CLevelMeterUpdateHelper : public CBasicLevelMeterUpdateHelper {
public:
    explicit CLevelMeterUpdateHelper(Owner& owner) : m_owner(owner) {}
    ~CLevelMeterUpdateHelper() override { Unregister(); }

    void OnLevels() override
    {
        if (auto* unit = dynamic_cast<Unit*>(GetUnit()))
            m_owner.UpdateMeters(*unit);
    }

private:
    Owner& m_owner;
};
