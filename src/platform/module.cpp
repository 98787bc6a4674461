/*
 * Wraps the dynamic loader's handle so that one object owns one open library at a time. Loading,
 * move assignment and destruction all go through Unload, and failures leave their text in m_error.
 */
#include "platform/module.h"

#include <dlfcn.h>
#include <utility>

namespace platform {
namespace {

std::string LastLoaderError(const char* fallback)
{
    // dlerror gives null when no error is pending, and a std::string must not be built from null.
    const char* text = ::dlerror();
    return text ? std::string(text) : std::string(fallback);
}

} // namespace

Module::~Module()
{
    Unload();
}

Module::Module(Module&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error))
{
}

Module& Module::operator=(Module&& other) noexcept
{
    if (this != &other) {
        Unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool Module::Load(const std::string& path)
{
    // The old library goes first, so a failed load leaves nothing loaded.
    Unload();
    m_error.clear();
    if (path.empty()) {
        m_error = "no library name given";
        return false;
    }
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the symbols from libraries loaded later.
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        m_error = LastLoaderError("the library could not be loaded");
        return false;
    }
    return true;
}

void Module::Unload()
{
    if (m_handle) {
        ::dlclose(m_handle);
        m_handle = nullptr;
    }
}

void* Module::RawSymbol(const std::string& name)
{
    if (!m_handle) {
        m_error = "no library loaded";
        return nullptr;
    }
    ::dlerror(); // clear an old error so a null result can be told apart
    void* address = ::dlsym(m_handle, name.c_str());
    if (!address) {
        m_error = LastLoaderError("symbol not found");
        return nullptr;
    }
    m_error.clear();
    return address;
}

} // namespace platform
