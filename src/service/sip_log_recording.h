#pragma once
// The SIP debug log of a unit, as the "Record SIP Logfile" window drives it:
// the unit's console commands that switch it on and off and register with the
// SIP server again, the SIP user filter, and the names the log file gets on the
// PC. Commands go out without waiting for an answer; the new state arrives with
// the unit's next information telegram.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

class CKplBase;

namespace siplog {

// The log file on the unit's drive C.
inline constexpr const char* kUnitLogFile = "C:SIPD.LOG";
// Goes before every SIP console command while the unit's status bit is clear.
inline constexpr const char* kServiceCommand = "ngij ulwwz";
inline constexpr const char* kStartLogging = "sip d1";
inline constexpr const char* kStopLogging = "sip d0";
inline constexpr const char* kStartRegistering = "sip r";

// The text commands that carry one SIP console command to the unit: the
// service command first when the status bit (information 0, 27 bit 0) is clear.
std::vector<std::string> CommandsFor(std::string_view sipCommand, bool statusBitSet);

// "Record SIP Logfile - <name>", or without the name when it is empty.
std::string WindowCaption(const std::string& unitName);
// The unit's name made fit for a part of a file name: path separators, drive
// colons, characters no file name may hold and ".." become "_".
std::string SafeFileNamePart(const std::string& unitName);
// "SIPLOG - <name> - <time>" or "SIPLOG - <time>" (time as "%Y-%m-%d %H-%M-%S").
std::string LogFileBaseName(const std::string& unitName, const std::tm& localTime);
// The filter as stored: without leading and trailing blanks.
std::string TrimmedFilter(std::string_view text);
// The window's state line: "Logfile started" or "Logfile stopped", and after
// it the unit's refusal of the last command when there was one (the console's
// line, in the unit's narrow characters, quoted as an excerpt).
std::string StateText(bool logging, std::string_view refusalLine);

// The unit's side of the window's commands.
class SipLogRecording {
public:
    explicit SipLogRecording(CKplBase& unit) : m_unit(unit) {}

    bool IsLogging() const;
    // The unit's file-system listing holds the log file.
    bool IsLogFilePresent() const;
    std::string UnitName() const;
    std::string Filter() const;

    // Each of these returns the text commands that went to the unit, in order
    // (the console answers each).
    // The service command alone, when the status bit is clear.
    std::vector<std::string> SendServiceCommandIfNeeded();
    // Stores the filter (trimmed) and sends it, then switches the log on.
    std::vector<std::string> StartLogging(std::string_view filter);
    std::vector<std::string> StopLogging();
    std::vector<std::string> StartRegistering();
    // Stores and sends the trimmed filter when it differs from the stored one:
    // true when sent.
    bool StoreFilter(std::string_view filter);
    // Copies the unit's log file to the PC path: true when the copy ended well.
    bool CopyLogFileTo(const std::string& pcPath);

private:
    bool StatusBitSet() const;
    std::vector<std::string> SendSipCommand(std::string_view command);

    CKplBase& m_unit;
};

} // namespace siplog
