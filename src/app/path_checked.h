#pragma once
// An existence test for paths that first makes sure the host of a network path
// ("\\\\host\\share\\...") answers an echo, so a dead server costs at most one
// short probe instead of a long file-system time-out. Answers are kept per host
// in a process-wide cache (UI thread). Every other path goes straight to
// PathExistsCached.
#include <functional>
#include <string>
#include <string_view>

// Answers whether the host replies to an echo within timeoutMs: 0 or more when it
// did (the round trip in ms where known), -1 when it did not.
using HostProbe = std::function<int(const std::string& host, int timeoutMs)>;

// The default probe: runs the system's "ping -c 1 -W <s> -- <host>" with an argument
// list, s being the time-out rounded up to whole seconds (at least 1). 0 when ping
// reports an answer, -1 otherwise (also when ping is missing or does not end in time).
int SystemPingProbe(const std::string& host, int timeoutMs);

// The probe asks the host of a network path; callers may hand another (the
// socket layer's echo, tests).
bool PathExistsChecked(std::string_view path, const HostProbe& probe = SystemPingProbe);

// Forgets every host answer (tests).
void ClearHostCache();
