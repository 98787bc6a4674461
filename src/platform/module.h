#pragma once
// A loaded shared object, in place of the system's library handles: loading by
// path, looking up exported functions by name, unloading on destruction. A bare
// file name is searched the dynamic loader's way (LD_LIBRARY_PATH, the system
// folders), not in the program folder; callers that want the program folder
// pass the full path.
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

class Module {
public:
    Module() = default;
    ~Module();
    Module(Module&& other) noexcept;
    Module& operator=(Module&& other) noexcept;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Unloads what was loaded before. False when the object cannot be loaded;
    // ErrorText() then says why.
    bool Load(const std::string& path);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }

    // The loader's text for the last failed Load or lookup; empty after success.
    const std::string& ErrorText() const { return m_error; }

    // Address of an exported symbol, or nullptr (with ErrorText set).
    void* RawSymbol(const std::string& name);

    // An exported function as the given function pointer type, or nullptr.
    template <class FunctionPointer>
    requires std::is_pointer_v<FunctionPointer> && std::is_function_v<std::remove_pointer_t<FunctionPointer>>
        FunctionPointer Symbol(const std::string& name)
    {
        return reinterpret_cast<FunctionPointer>(RawSymbol(name));
    }

private:
    void* m_handle = nullptr;
    std::string m_error;
};

} // namespace platform
