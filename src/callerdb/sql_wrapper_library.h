#pragma once
// The server back end's access library, loaded at run time: every export
// looked up once, and the library counted as loaded only when all of them are
// there and it agreed to start (CreateSqlObject). A library that lacks one is
// unloaded again, so no call ever goes through a missing function. One loaded
// library per file is shared by every back end of the process and unloaded
// when the last of them lets it go.
#include "callerdb/sqlwrap/sql_wrapper_abi.h"
#include "platform/module.h"

#include <memory>
#include <string>

class SqlWrapperLibrary {
public:
    template <class Function>
    using Pointer = Function*;
#define QX4_SQLWRAP_POINTER(name, result, parameters) Pointer<result parameters> name = nullptr;
    struct Calls {
        QX4_SQLWRAP_EXPORTS(QX4_SQLWRAP_POINTER)
    };
#undef QX4_SQLWRAP_POINTER

    SqlWrapperLibrary() = default;
    ~SqlWrapperLibrary()
    {
        Unload();
    }
    SqlWrapperLibrary(const SqlWrapperLibrary&) = delete;
    SqlWrapperLibrary& operator=(const SqlWrapperLibrary&) = delete;

    // False, with ErrorText(), when the file cannot be loaded, lacks an
    // export or refuses to start.
    bool Load(const std::string& path);
    // Lets the library end its work, then unloads it.
    void Unload();
    bool IsLoaded() const
    {
        return m_loaded;
    }
    const Calls& Call() const
    {
        return m_calls;
    }
    const std::string& ErrorText() const
    {
        return m_error;
    }

    // The library "libqx4sqlwrap.so" in the program's folder.
    static std::string DefaultPath();
    // The process's one library of that file, loaded on first use. Never null;
    // it may be not loaded.
    static std::shared_ptr<SqlWrapperLibrary> Acquire(const std::string& path);

private:
    platform::Module m_module;
    Calls m_calls;
    bool m_loaded = false;
    std::string m_error;
};
