#pragma once
// UnitWaits: the waits of one unit object that pump the UI thread's event loop
// until a changed notice of the unit carries their flag. Each wait keeps its
// own record, shared with the registry, so that it can still read it when the
// event loop destroyed the unit (and this registry) meanwhile.
#include <cstdint>
#include <memory>
#include <vector>

class CUpdateObject;

class UnitWaits {
public:
    UnitWaits() = default;
    ~UnitWaits();
    UnitWaits(const UnitWaits&) = delete;
    UnitWaits& operator=(const UnitWaits&) = delete;

    // Pumps until a changed notice goes out while `flag` is set in the unit's
    // change flags, or the time runs out (GetWaitPumpingTime). False at once
    // while cancelled, on a quit request, and when the unit is gone meanwhile.
    bool Wait(int flag, std::uint32_t time, bool inSeconds);
    // Every running and future wait returns false at once.
    void Cancel();
    bool IsCancelled() const { return m_abort; }
    // A changed notice went out: every wait whose flag is set ends.
    void OnChangedNotice(const CUpdateObject& update);
    // The unit is being destroyed: running waits return without touching it.
    void UnitGone();

private:
    struct PumpedWait {
        int flag = 0;
        bool notified = false; // a changed notice went out while the flag was set
        bool cancelled = false;
        bool unitGone = false;
    };

    // Running now, innermost last.
    std::vector<std::shared_ptr<PumpedWait>> m_waits;
    bool m_abort = false;
};
