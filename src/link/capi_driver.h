#pragma once
// The CAPI driver as the application sees it: the seven CAPI 2.0 calls. The
// process-wide driver is libcapi20, loaded at run time; a missing library or
// entry point leaves a driver whose calls all fail, so registration fails.
// Messages cross this interface as bytes (see capi_message.h); a DATA_B3
// message's data follows the message in those bytes.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

using CapiProfile = std::array<std::uint8_t, 64>;

class CapiDriver {
public:
    virtual ~CapiDriver() = default;

    // All seven entry points are there.
    virtual bool IsAvailable() const = 0;
    // 0 when a driver with a controller is installed.
    virtual unsigned IsInstalled() = 0;
    virtual unsigned Register(unsigned messageBufferSize, unsigned maxLogicalConnections, unsigned maxB3Blocks,
                              unsigned maxB3Size, unsigned& applicationId) = 0;
    virtual unsigned Release(unsigned applicationId) = 0;
    virtual unsigned PutMessage(unsigned applicationId, std::span<const std::uint8_t> message) = 0;
    // Non-zero when no message is waiting.
    virtual unsigned GetMessage(unsigned applicationId, std::vector<std::uint8_t>& message) = 0;
    // 0 when a message is waiting; returns within a short bound otherwise, so
    // that a waiting thread notices when it is to end.
    virtual unsigned WaitForSignal(unsigned applicationId) = 0;
    virtual unsigned GetProfile(unsigned controller, CapiProfile& profile) = 0;
    // Points the library's driver module at a server (a remote CAPI for tests
    // and demonstrations); takes effect only before the library's first use.
    virtual void SelectServer(const std::string& module, const std::string& host, int port)
    {
        (void)module;
        (void)host;
        (void)port;
    }
};

// The name the process-wide library is loaded by.
inline constexpr const char* kCapiLibraryName = "libcapi20.so.3";

// The driver library `name`, loaded by the first user and unloaded when the
// last holder lets go: a message thread that outlives its application keeps it.
// Users of the same name share one load.
std::shared_ptr<CapiDriver> AcquireCapiLibrary(const char* name = kCapiLibraryName);
// True while some holder keeps the process-wide library loaded.
bool IsCapiLibraryLoaded();
