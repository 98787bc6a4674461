#include "app/settings_saver.h"

#include "app/profile_storage.h"

#include <utility>

SettingsSaver::SettingsSaver(CProfileStorage* store, ReplaceQuestion ask) : m_store(store), m_ask(std::move(ask)) {}

bool SettingsSaver::Save()
{
    if (m_store == nullptr)
        return true;
    if (m_ask && m_store->KeepsUnreadFile()) {
        if (!m_answered) {
            m_answered = true;
            m_replace = m_ask(m_store->KeptFileQuestion());
        }
        if (!m_replace) {
            // Counted as refused, so that the exit names what was not saved.
            m_store->Save(false);
            return true;
        }
        m_store->ReplaceKeptFile();
    }
    return m_store->Save(true);
}
