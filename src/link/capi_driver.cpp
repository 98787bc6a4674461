#include "link/capi_driver.h"

#include <capi20.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/time.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "link/capi_message.h"

namespace {

// libcapi20 reports a missing driver or an unknown application with these.
constexpr unsigned kNotInstalled = 0x1009;
constexpr unsigned kIllegalApplication = 0x1101;
constexpr unsigned kQueueEmpty = 0x1104;
// How long one wait for a message lasts before the thread looks at its flag.
constexpr long kWaitSliceUs = 100'000;
// Zero bytes behind a message handed to the library.
constexpr std::size_t kPutSlack = 64;

// The library's remote driver writes to its controller's socket without
// suppressing SIGPIPE, so a controller that goes away mid-write would end the
// program. A broken pipe becomes a failed write instead, unless the process
// already handles the signal its own way.
void IgnoreBrokenPipes()
{
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        signal(SIGPIPE, SIG_IGN);
}

template <typename Function>
Function Resolve(void* library, const char* name)
{
    return reinterpret_cast<Function>(dlsym(library, name));
}

class LibCapi20 final : public CapiDriver {
public:
    explicit LibCapi20(const char* name) : m_library(dlopen(name, RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_library)
            return;
        IgnoreBrokenPipes();
        m_installed = Resolve<decltype(&capi20_isinstalled)>(m_library, "capi20_isinstalled");
        m_register = Resolve<decltype(&capi20_register)>(m_library, "capi20_register");
        m_release = Resolve<decltype(&capi20_release)>(m_library, "capi20_release");
        m_put = Resolve<decltype(&capi20_put_message)>(m_library, "capi20_put_message");
        m_get = Resolve<decltype(&capi20_get_message)>(m_library, "capi20_get_message");
        m_wait = Resolve<decltype(&capi20_waitformessage)>(m_library, "capi20_waitformessage");
        m_profile = Resolve<decltype(&capi20_get_profile)>(m_library, "capi20_get_profile");
        m_setDriver = Resolve<decltype(&capi20ext_set_driver)>(m_library, "capi20ext_set_driver");
        m_setHost = Resolve<decltype(&capi20ext_set_host)>(m_library, "capi20ext_set_host");
        m_setPort = Resolve<decltype(&capi20ext_set_port)>(m_library, "capi20ext_set_port");
    }
    ~LibCapi20() override
    {
        if (m_library)
            dlclose(m_library);
    }
    LibCapi20(const LibCapi20&) = delete;
    LibCapi20& operator=(const LibCapi20&) = delete;

    bool IsAvailable() const override
    {
        return m_library && m_installed && m_register && m_release && m_put && m_get && m_wait && m_profile;
    }
    unsigned IsInstalled() override { return IsAvailable() ? m_installed() : kNotInstalled; }
    unsigned Register(unsigned messageBufferSize, unsigned maxLogicalConnections, unsigned maxB3Blocks,
                      unsigned maxB3Size, unsigned& applicationId) override
    {
        applicationId = 0;
        if (!IsAvailable())
            return kNotInstalled;
        // libcapi20 sizes the message buffer itself.
        (void)messageBufferSize;
        const unsigned result = m_register(maxLogicalConnections, maxB3Blocks, maxB3Size, &applicationId);
        if (result != 0)
            applicationId = 0;
        return result;
    }
    unsigned Release(unsigned applicationId) override
    {
        return IsAvailable() ? m_release(applicationId) : kIllegalApplication;
    }
    unsigned PutMessage(unsigned applicationId, std::span<const std::uint8_t> message) override
    {
        if (!IsAvailable() || applicationId == 0 || message.size() < capi::kHeaderLength)
            return kIllegalApplication;
        // The library reads a DATA_B3_REQ's data through the message's 64-bit pointer.
        std::vector<std::uint8_t> copy(message.begin(), message.end());
        const std::size_t used = copy.size();
        // The remote driver reads a little past the message it forwards.
        copy.resize(used + kPutSlack, 0);
        const std::size_t length = std::min<std::size_t>(copy[0] | (copy[1] << 8), used);
        if (copy[4] == capi::kDataB3 && copy[5] == capi::kReq && length >= capi::kDataB3Length64) {
            const std::uint8_t* data = copy.data() + length;
            std::memcpy(copy.data() + capi::kDataB3Data64Offset, &data, sizeof data);
        }
        return m_put(applicationId, copy.data());
    }
    unsigned GetMessage(unsigned applicationId, std::vector<std::uint8_t>& message) override
    {
        if (!IsAvailable() || applicationId == 0)
            return kIllegalApplication;
        // The remote driver's read blocks until a message comes: it is asked
        // only when one is waiting, so the message thread can always end.
        timeval none{0, 0};
        if (m_wait(applicationId, &none) != 0)
            return kQueueEmpty;
        unsigned char* buffer = nullptr;
        const unsigned result = m_get(applicationId, &buffer);
        if (result != 0 || !buffer)
            return result != 0 ? result : kIllegalApplication;
        const std::size_t length = buffer[0] | (buffer[1] << 8);
        message.assign(buffer, buffer + length);
        // A DATA_B3_IND's data lies where its pointer says; it is copied behind the message.
        if (buffer[4] == capi::kDataB3 && buffer[5] == capi::kInd && length >= capi::kDataB3Data64Offset) {
            const std::size_t dataLength =
                buffer[capi::kDataB3LengthOffset] | (buffer[capi::kDataB3LengthOffset + 1] << 8);
            const std::uint8_t* data = nullptr;
            if (sizeof data == 8 && length >= capi::kDataB3Length64)
                std::memcpy(&data, buffer + capi::kDataB3Data64Offset, sizeof data);
            else if (sizeof data == 4)
                std::memcpy(&data, buffer + capi::kDataB3DataOffset, sizeof data);
            // Without a pointer the data follows the message in the library's buffer.
            if (!data)
                data = buffer + length;
            message.insert(message.end(), data, data + dataLength);
        }
        return 0;
    }
    unsigned WaitForSignal(unsigned applicationId) override
    {
        if (!IsAvailable() || applicationId == 0)
            return kIllegalApplication;
        timeval slice{0, kWaitSliceUs};
        return m_wait(applicationId, &slice);
    }
    unsigned GetProfile(unsigned controller, CapiProfile& profile) override
    {
        profile.fill(0);
        return IsAvailable() ? m_profile(controller, profile.data()) : kNotInstalled;
    }

    void SelectServer(const std::string& module, const std::string& host, int port) override
    {
        // Once chosen the module stays: the library may hold the first strings.
        if (!m_setDriver || !m_setHost || !m_setPort || module.empty() || !m_module.empty())
            return;
        // The library keeps the pointers it is given: the strings live as long as the driver.
        m_module = module;
        m_host = host;
        m_setDriver(m_module.data());
        if (!m_host.empty())
            m_setHost(m_host.data());
        if (port > 0)
            m_setPort(port);
    }

private:
    void* m_library;
    std::string m_module;
    std::string m_host;
    decltype(&capi20ext_set_driver) m_setDriver = nullptr;
    decltype(&capi20ext_set_host) m_setHost = nullptr;
    decltype(&capi20ext_set_port) m_setPort = nullptr;
    decltype(&capi20_isinstalled) m_installed = nullptr;
    decltype(&capi20_register) m_register = nullptr;
    decltype(&capi20_release) m_release = nullptr;
    decltype(&capi20_put_message) m_put = nullptr;
    decltype(&capi20_get_message) m_get = nullptr;
    decltype(&capi20_waitformessage) m_wait = nullptr;
    decltype(&capi20_get_profile) m_profile = nullptr;
};

std::mutex g_librariesLock;
std::map<std::string, std::weak_ptr<CapiDriver>> g_libraries;

} // namespace

std::shared_ptr<CapiDriver> AcquireCapiLibrary(const char* name)
{
    const std::lock_guard lock(g_librariesLock);
    auto& slot = g_libraries[name];
    if (auto loaded = slot.lock())
        return loaded;
    auto library = std::make_shared<LibCapi20>(name);
    slot = library;
    return library;
}

bool IsCapiLibraryLoaded()
{
    const std::lock_guard lock(g_librariesLock);
    const auto found = g_libraries.find(kCapiLibraryName);
    if (found == g_libraries.end())
        return false;
    const auto library = found->second.lock();
    return library && library->IsAvailable();
}
