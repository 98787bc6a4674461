#include "app/settings_saver.h"

#include "app/profile_storage.h"

#include <memory>
#include <utility>

SettingsSaver::SettingsSaver(CProfileStorage* store, ReplaceQuestion ask) : m_store(store), m_ask(std::move(ask)) {}

bool SettingsSaver::Save()
{
    m_wrote = false;
    // A question turns the event loop, in which this saver may go.
    const std::weak_ptr<void> alive = m_alive;
    CProfileStorage* const store = m_store;
    if (store == nullptr)
        return true;
    if (!m_ask)
        return m_wrote = store->Save(true);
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
    // While where the settings live is still not known, one window says so
    // once, not once for each of its pages' saves.
    const bool placeRefusalSaid = !alive.expired() && m_placeRefusalSaid && store->PlaceUnknown();
    const bool written = placeRefusalSaid ? store->Save(false) : store->SaveOnRequest();
    if (!alive.expired()) {
        m_wrote = written;
        m_placeRefusalSaid = m_placeRefusalSaid || (!written && store->PlaceUnknown());
    }
    return written;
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
