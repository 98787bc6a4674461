/*
 * Keeps one list of raw pointers in registration order for everyone who is told, and a second list
 * that owns the adopted observers among them. An adopted observer is in both, so removal clears
 * the raw pointer before the object is deleted. The Find methods ask in registration order and
 * stop at the first non-null answer.
 */
#include "unit/unit_observers.h"

#include <algorithm>
#include <utility>

UnitObservers::~UnitObservers() = default;

void UnitObservers::Add(UnitObserver& observer)
{
    if (!Contains(observer))
        m_observers.push_back(&observer);
}

void UnitObservers::Remove(UnitObserver& observer)
{
    std::erase(m_observers, &observer);
    // Deleted last: its destructor may look at the registry.
    std::unique_ptr<UnitObserver> owned;
    // Moving the pointer out leaves a null slot, which the erase below removes; the observer
    // itself lives until this method returns.
    for (auto& adopted : m_adopted) {
        if (adopted.get() == &observer)
            owned = std::move(adopted);
    }
    std::erase(m_adopted, nullptr);
}

void UnitObservers::Adopt(std::unique_ptr<UnitObserver> observer)
{
    if (!observer)
        return;
    Add(*observer);
    m_adopted.push_back(std::move(observer));
}

void UnitObservers::ReleaseAdopted()
{
    // The local vector deletes the observers on return, when neither list names them any more.
    std::vector<std::unique_ptr<UnitObserver>> adopted = std::move(m_adopted);
    m_adopted.clear();
    for (const auto& observer : adopted)
        std::erase(m_observers, observer.get());
}

bool UnitObservers::Contains(const UnitObserver& observer) const
{
    return std::find(m_observers.begin(), m_observers.end(), &observer) != m_observers.end();
}

UnitLinkWindows* UnitObservers::FindLinkWindows() const
{
    for (UnitObserver* observer : m_observers) {
        if (UnitLinkWindows* windows = observer->GetLinkWindows())
            return windows;
    }
    return nullptr;
}

ConfigLockWindow* UnitObservers::FindConfigLockWindow() const
{
    for (UnitObserver* observer : m_observers) {
        if (ConfigLockWindow* window = observer->GetConfigLockWindow())
            return window;
    }
    return nullptr;
}

CAudioStreamingDlg* UnitObservers::FindAudioStreamingClient() const
{
    for (UnitObserver* observer : m_observers) {
        if (CAudioStreamingDlg* client = observer->GetAudioStreamingClient())
            return client;
    }
    return nullptr;
}

// Works on a copy, so an observer added during the round is first told in the next one.
bool UnitObservers::TellAll(const std::weak_ptr<const bool>& alive, const std::function<void(UnitObserver&)>& tell)
{
    // An observer may remove itself, or others, while it is told.
    const std::vector<UnitObserver*> observers = m_observers;
    for (UnitObserver* observer : observers) {
        // Checked before the member list is touched, since that list may have gone with the unit.
        if (alive.expired())
            return false;
        if (Contains(*observer))
            tell(*observer);
    }
    return !alive.expired();
}
