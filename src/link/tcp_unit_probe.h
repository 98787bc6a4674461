#pragma once
// Whether a unit can be reached over TCP, asked away from the user-interface
// thread: opening a TCP link runs the reachability test and a connect that
// each may take seconds when the unit's host is down, so a window asks this
// first on a worker thread and opens the link only once the unit answers.
#include <cstdint>
#include <functional>
#include <string>

// The system ping (bounded) and then a TCP connect to address:port bounded by
// connectTimeoutMs; true when the connect was accepted.
bool ProbeTcpUnit(const std::string& address, int port, int connectTimeoutMs);

// The probe a window uses; tests put their own in.
using TcpUnitProbe = std::function<bool(const std::string& address, int port)>;
TcpUnitProbe DefaultTcpUnitProbe();
