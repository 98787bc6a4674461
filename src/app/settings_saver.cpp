#include "app/settings_saver.h"

#include "app/profile_storage.h"

#include <memory>
#include <utility>

SettingsSaver::SettingsSaver(CProfileStorage* store, ReplaceQuestion ask) : m_store(store), m_ask(std::move(ask)) {}

bool SettingsSaver::Save()
{
    CProfileStorage* const store = m_store;
    if (store == nullptr)
        return true;
    if (!m_ask)
        return store->Save(true);
    if (store->KeepsUnreadFile()) {
        // Nothing of this session to write, or only changes the operator chose
        // to keep unsaved already: the kept file stays, and nothing is asked.
        if (!store->HasUndeclinedChanges())
            return true;
        if (!GoesOnOverKeptFile(*store)) {
            store->KeepUnsaved();
            return true;
        }
    }
    return store->SaveOnRequest();
}

bool SettingsSaver::GoesOnOverKeptFile(CProfileStorage& store)
{
    if (m_answered) {
        if (m_replace)
            store.ReplaceKeptFile();
        return m_replace;
    }
    // The question turns the event loop, in which the window and this saver
    // may go: only what is on the stack is used after it.
    const std::weak_ptr<void> alive = m_alive;
    const ReplaceQuestion ask = m_ask;
    const bool replace = ask(store.KeptFileQuestion());
    if (!alive.expired()) {
        m_answered = true;
        m_replace = replace;
    }
    // A file that became readable while the question was up is read, with this
    // session's changes over it, and saved so: nothing of it is replaced.
    if (!store.KeepsUnreadFile())
        return true;
    if (replace)
        store.ReplaceKeptFile();
    return replace;
}
