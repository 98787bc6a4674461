/*
 * Turns a library file into a table of checked function pointers and shares it within the process.
 * Acquire() finds or makes the object for a path and has Load() fill it. Load() collects the
 * pointers in a local table and publishes it only at the end, so a failure leaves the object empty
 * but for its error text.
 */
#include "callerdb/sql_wrapper_library.h"

#include "platform/folders.h"
#include "platform/format.h"
#include "platform/locks.h"
#include "platform/quotable_text.h"

#include <map>

bool SqlWrapperLibrary::Load(const std::string& path)
{
    Unload();
    if (!m_module.Load(path)) {
        m_error = platform::Format("The caller database library \"%s\" cannot be loaded: %s",
                                   platform::QuotableText(path), m_module.ErrorText());
        return false;
    }
    Calls calls;
    std::string missing;
#define QX4_SQLWRAP_LOOKUP(name, result, parameters)                                                                   \
    calls.name = m_module.Symbol<decltype(calls.name)>(#name);                                                         \
    if (calls.name == nullptr && missing.empty())                                                                      \
        missing = #name;
    QX4_SQLWRAP_EXPORTS(QX4_SQLWRAP_LOOKUP)
#undef QX4_SQLWRAP_LOOKUP
    if (!missing.empty()) {
        m_error = platform::Format("The caller database library \"%s\" lacks the function %s.",
                                   platform::QuotableText(path), missing);
        m_module.Unload();
        return false;
    }
    calls.InitAssemblyResolve();
    if (!calls.CreateSqlObject()) {
        m_error =
            platform::Format("The caller database library \"%s\" refused to start.", platform::QuotableText(path));
        m_module.Unload();
        return false;
    }
    // The library expects the question once its object is made; the answer
    // (no connection yet) is not needed.
    calls.IsDatabaseOpen(0);
    m_calls = calls;
    m_loaded = true;
    m_error.clear();
    return true;
}

void SqlWrapperLibrary::Unload()
{
    // Set only after CreateSqlObject() succeeded, so a library that failed earlier gets no
    // DestroySqlObject(). The call comes before the module goes, since its code lies there.
    if (m_loaded)
        m_calls.DestroySqlObject();
    m_loaded = false;
    m_calls = Calls{};
    m_module.Unload();
}

std::string SqlWrapperLibrary::DefaultPath()
{
    return (platform::ProgramFolder() / "libqx4sqlwrap.so").string();
}

std::shared_ptr<SqlWrapperLibrary> SqlWrapperLibrary::Acquire(const std::string& path)
{
    static platform::Mutex lock;
    static std::map<std::string, std::weak_ptr<SqlWrapperLibrary>> libraries;
    // Held through Load(): a second thread asking for the same path waits and shares the first
    // one's result.
    platform::MutexLock hold(lock);
    std::weak_ptr<SqlWrapperLibrary>& slot = libraries[path];
    if (auto shared = slot.lock())
        return shared;
    auto library = std::make_shared<SqlWrapperLibrary>();
    // A failed load is shared too: while anyone holds that object, later callers get it without
    // another try. Once it is let go, the weak entry expires and the next call loads afresh.
    library->Load(path);
    slot = library;
    return library;
}
