#include "app/single_instance.h"

#include "platform/format.h"
#include "platform/utf.h"

#include <cstdint>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The display stands in for the window station's desktop: one instance per
// display of each login.
std::string DesktopName()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        std::string value = EnvironmentValue(variable);
        if (!value.empty())
            return value;
    }
    return "Default";
}

// The login session: a number is written as 16 hex digits, high half first; any
// other id is taken as it is. Empty when there is no session id.
std::string LogonPart()
{
    const std::string id = EnvironmentValue("XDG_SESSION_ID");
    if (id.empty())
        return {};
    if (id.size() <= 19 && id.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long long number = std::strtoull(id.c_str(), nullptr, 10);
        return platform::Format("-%08x%08x", static_cast<std::uint32_t>(number >> 32),
                                static_cast<std::uint32_t>(number));
    }
    return "-" + id;
}

std::string UserName()
{
    std::string name;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result)
        name = result->pw_name;
    else
        name = EnvironmentValue("USER");
    return name;
}

// At most 64 characters, cut on a whole character.
std::string Limit64(const std::string& text)
{
    return text.substr(0, platform::Utf8PrefixForUtf16Units(text, 64));
}

void AppendIfFits(std::string& name, const std::string& part)
{
    constexpr std::size_t kLimit = kInstanceNameCapacity - 1;
    if (platform::Utf16Length(name) + platform::Utf16Length(part) <= kLimit)
        name += part;
}

} // namespace

std::string BuildInstanceName(std::optional<std::string_view> base, unsigned parts)
{
    std::string name(base.value_or(std::string_view()));
    name.resize(platform::Utf8PrefixForUtf16Units(name, kInstanceNameCapacity - 1));
    if (parts & kInstanceNameDesktop)
        AppendIfFits(name, "-" + DesktopName());
    if (parts & kInstanceNameLogon) {
        if (const std::string logon = LogonPart(); !logon.empty())
            AppendIfFits(name, logon);
    }
    if (parts & kInstanceNameUser)
        AppendIfFits(name, "--" + Limit64(UserName())); // "-%s-%s" with an empty domain
    return name;
}

bool CSingleInstanceGuard::IsOtherInstanceRunning(std::string_view base, unsigned parts)
{
    if (m_mutex)
        return false;
    m_mutex = std::make_unique<platform::NamedMutex>(BuildInstanceName(base, parts));
    return m_mutex->AlreadyExists();
}

CSingleInstanceGuard& ProcessInstanceGuard()
{
    static CSingleInstanceGuard guard;
    return guard;
}

bool IsOtherInstanceRunning(std::string_view base, unsigned parts)
{
    return ProcessInstanceGuard().IsOtherInstanceRunning(base, parts);
}
