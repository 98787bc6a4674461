#pragma once
// The simulated unit's SIP debug log, driven by console commands as a unit's
// SIP stack is:
//   "ngij ulwwz"  service access for the next SIP command
//   "sip d1"      log on: information (0, 116) bit 0 set, "C:SIPD.LOG" started
//   "sip d0"      log off: the bit cleared
//   "sip r"       registers with the SIP server again (logged while the log runs)
// A SIP command is refused ("Access denied") unless the service command came
// just before it or the unit's status bit (information 0, 27 bit 0) is set.
// The log file grows by a line with every command the console receives while
// the log runs, and with Append. The PC hears the new state by an information
// telegram and a changed listing by a change notice of "C:SIPD.LOG" (a file
// outside drive R: each PC reads its own listing again).
//
//     unitsim::TextConsole console(unit);
//     unitsim::SipDebugLog sip(console, files, sync);   // destroy before the console
#include <memory>
#include <string>
#include <vector>

namespace unitsim {

class TextConsole;
class UnitFileServer;
class UnitSyncFiles;

class SipDebugLog {
public:
    SipDebugLog(TextConsole& console, UnitFileServer& files, UnitSyncFiles& sync);
    ~SipDebugLog();
    SipDebugLog(const SipDebugLog&) = delete;
    SipDebugLog& operator=(const SipDebugLog&) = delete;

    // A line of SIP traffic into the running log; false while the log is off.
    bool Append(const std::string& line);
    bool IsLogging() const;

private:
    struct State;
    TextConsole& m_console;
    std::shared_ptr<State> m_state;
};

} // namespace unitsim
