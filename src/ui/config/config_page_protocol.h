#pragma once
// How a page of the configuration sheet exchanges values with the sheet's copy
// of the configuration: it keeps no copy of its own. On its first activation it
// sets its controls up and loads them; pages whose registers other pages change
// load again on every activation; leaving the page stores the controls and runs
// the page's check; OK and Apply store them once more. A page that was never
// shown stores nothing, so its registers keep the copied values bit for bit.
class ConfigPageProtocol {
public:
    virtual ~ConfigPageProtocol() = default;

    // The page becomes active.
    void Activate();
    // The page is left: stores, then checks. False keeps the page selected.
    bool Leave();
    // OK or Apply: stores when the page was ever shown. False when its check fails.
    bool Commit() { return Leave(); }
    bool IsInitialised() const { return m_initialised; }

protected:
    // Fixed lists, limits and filters, once.
    virtual void SetUpControls() {}
    virtual void LoadFromCopy() = 0;
    // Clamps every field to its range.
    virtual void StoreToCopy() = 0;
    // A failing check shows its own message and returns false.
    virtual bool CheckValues() { return true; }
    virtual bool ReloadsOnActivation() const { return false; }

private:
    bool m_initialised = false;
};
