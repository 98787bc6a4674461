#pragma once
// The single-instance guard: a named marker that a running instance holds for
// the life of its process. The name is a base name narrowed, on request, to the
// desktop, the login session and the user.
#include "platform/named_mutex.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Parts of the instance name, appended in this order: desktop, logon, user.
enum InstanceNamePart : unsigned {
    kInstanceNameLogon = 1,   // "-" and the login session id ($XDG_SESSION_ID)
    kInstanceNameDesktop = 2, // "-" and the display ($DISPLAY, else $WAYLAND_DISPLAY, else "Default")
    kInstanceNameUser = 4,    // "-" domain "-" user name; there is no user domain here, so "--<user>"
};

// Capacity of an instance name in UTF-16 units, the terminator included.
inline constexpr std::size_t kInstanceNameCapacity = 260;

// The base name (none counts as empty) with the chosen parts appended, each only
// when the whole name still fits the capacity.
std::string BuildInstanceName(std::optional<std::string_view> base, unsigned parts);

// One guard. The first call takes the marker and keeps it, whatever the answer;
// every later call of the same guard answers false.
class CSingleInstanceGuard {
public:
    // True when another holder has the marker (or may not be looked at by us);
    // any other failure lets the program start.
    bool IsOtherInstanceRunning(std::string_view base, unsigned parts);

    // Why the first call could not tell (the marker could be neither taken nor
    // found taken); empty otherwise.
    std::string Error() const { return m_mutex ? m_mutex->Error() : std::string(); }

private:
    std::unique_ptr<platform::NamedMutex> m_mutex;
};

// The guard of this process.
CSingleInstanceGuard& ProcessInstanceGuard();

// ProcessInstanceGuard().IsOtherInstanceRunning(base, parts).
bool IsOtherInstanceRunning(std::string_view base, unsigned parts);
