#pragma once
// UnitObservers: the one registry of the windows and listeners that follow a
// unit object. Observers are told in the order they registered; one that is
// removed (or whose unit is destroyed) while others are being told is not
// told any more. The unit owns the observers it adopted.
#include "unit/unit_observer.h"

#include <functional>
#include <memory>
#include <vector>

class UnitObservers {
public:
    UnitObservers() = default;
    ~UnitObservers();
    UnitObservers(const UnitObservers&) = delete;
    UnitObservers& operator=(const UnitObservers&) = delete;

    // Registers the observer once; a second call changes nothing.
    void Add(UnitObserver& observer);
    // Unregisters it; an adopted observer is deleted as well.
    void Remove(UnitObserver& observer);
    // Registers the observer and owns it until ReleaseAdopted or the end.
    void Adopt(std::unique_ptr<UnitObserver> observer);
    // Unregisters and deletes every adopted observer.
    void ReleaseAdopted();
    bool Contains(const UnitObserver& observer) const;

    // The first adopted observer of the kind; null when there is none.
    template <class Kind>
    Kind* FindAdopted() const
    {
        for (const auto& adopted : m_adopted) {
            if (auto* kind = dynamic_cast<Kind*>(adopted.get()))
                return kind;
        }
        return nullptr;
    }
    // The link windows (streaming client) of the first observer that offers
    // them; null for none.
    UnitLinkWindows* FindLinkWindows() const;
    CAudioStreamingDlg* FindAudioStreamingClient() const;
    // The first observer that claims the configuration lock; null for none.
    ConfigLockWindow* FindConfigLockWindow() const;

    // Tells every observer registered now. Stops when `alive` expires (the
    // unit was destroyed by an observer); false then.
    bool TellAll(const std::weak_ptr<const bool>& alive, const std::function<void(UnitObserver&)>& tell);

private:
    std::vector<UnitObserver*> m_observers;
    std::vector<std::unique_ptr<UnitObserver>> m_adopted;
};
