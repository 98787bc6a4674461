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
    if (m_ask && store->KeepsUnreadFile()) {
        bool replace = m_replace;
        if (!m_answered) {
            // The question turns the event loop, in which the window and this
            // saver may go: only what is on the stack is used after it.
            const std::weak_ptr<void> alive = m_alive;
            const ReplaceQuestion ask = m_ask;
            replace = ask(store->KeptFileQuestion());
            if (!alive.expired()) {
                m_answered = true;
                m_replace = replace;
            }
        }
        if (!replace) {
            store->KeepUnsaved();
            return true;
        }
        store->ReplaceKeptFile();
    }
    return store->Save(true);
}
