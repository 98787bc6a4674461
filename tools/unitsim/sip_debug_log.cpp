/*
 * Answers the console's SIP commands and keeps a numbered log file in the unit's file store. The
 * console's handler passes each line to State::Answer, which logs it while the log runs, checks
 * access, and for on and off changes the flag in the information base and sends the telegram and
 * the change notice. Append adds lines from outside through the same State, whose mutex orders
 * both.
 */
#include "unitsim/sip_debug_log.h"

#include "registers/qx4_info_base.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/sync_file_writers.h"
#include "unitsim/text_console.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include <mutex>
#include <optional>

namespace unitsim {

namespace {

constexpr const char* kLogFile = "C:SIPD.LOG";
constexpr unsigned kSipFlagsIndex = 116;

std::string Lowered(std::string text)
{
    // Only A to Z change, whatever the locale; other bytes stay as they are.
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

} // namespace

// Shared with the console's handler, so it lives as long as either holds it. lock guards the two
// flags, lineNumber and the reading and rewriting of the log file in AppendLocked.
struct SipDebugLog::State {
    State(UnitFileServer& files, UnitSyncFiles& sync) : files(files), sync(sync) {}

    UnitFileServer& files;
    UnitSyncFiles& sync;
    mutable std::mutex lock;
    bool logging = false;
    bool serviceAccess = false;
    unsigned lineNumber = 0;

    bool StatusBitSet() const
    {
        bool set = false;
        sync.InspectInformation([&](CQx4InfoBase& info) { set = (info.logInStatus.GetValue() & 1U) != 0; });
        return set;
    }
    // Appends a line; the listing changes with the file. Called with the lock
    // held. The kind of change notice the file gets: 0 new, 1 changed.
    std::uint8_t AppendLocked(const std::string& line)
    {
        UnitFileStore& store = files.Store();
        const std::optional<FileBytes> before = store.Get(kLogFile);
        FileBytes bytes = before.value_or(FileBytes{});
        const std::string text = std::to_string(++lineNumber) + " " + line + "\r\n";
        bytes.insert(bytes.end(), text.begin(), text.end());
        store.Put(kLogFile, std::move(bytes));
        return before ? 1 : 0;
    }
    void SetLogging(bool on)
    {
        sync.EditInformation([on](CQx4InfoBase& info) {
            auto& flags = info.sipFlags.GetValue();
            flags = on ? (flags | 1U) : (flags & ~1U);
        });
        files.Unit().SendUnitTelegram(InformationNumber(kSipFlagsIndex, on ? 1U : 0U));
    }
    // A file outside drive R: every PC reads its own listing again, whatever
    // its name (the PCs' listings carry their ports).
    void AnnounceLogFile(std::uint8_t kind) { sync.NotifyFileChanged(kLogFile, kind); }

    std::optional<std::string> Answer(const std::string& line)
    {
        const std::string lowered = Lowered(line);
        const std::string echo = "> " + line + "\r\n";
        std::unique_lock guard(lock);
        if (logging)
            AppendLocked("console: " + line);
        if (lowered == "ngij ulwwz") {
            serviceAccess = true;
            return echo + "Service access\r\n";
        }
        // A prefix test, so "sipx" counts as a SIP command too. Lines without the prefix leave
        // serviceAccess as it is.
        if (lowered.rfind("sip", 0) != 0)
            return std::nullopt;
        const bool allowed = serviceAccess || StatusBitSet();
        // Service access is spent by one SIP command, whatever it asks for, even an unknown one.
        serviceAccess = false;
        if (!allowed)
            return echo + "Access denied\r\n";
        if (lowered == "sip d1" || lowered == "sip d0") {
            const bool on = lowered == "sip d1";
            logging = on;
            const std::uint8_t kind = AppendLocked(on ? "SIP debug log started" : "SIP debug log stopped");
            // SendUnitTelegram runs the observer on this thread; one that calls IsLogging or
            // Append would block on a lock still held here.
            guard.unlock();
            SetLogging(on);
            AnnounceLogFile(kind);
            return echo + (on ? "SIP debug on\r\n" : "SIP debug off\r\n");
        }
        if (lowered == "sip r") {
            if (logging) {
                AppendLocked("REGISTER sip:registrar.example SIP/2.0");
                AppendLocked("SIP/2.0 200 OK");
            }
            return echo + "SIP registering\r\n";
        }
        return echo + "Unknown SIP command: " + line + "\r\n";
    }
};

SipDebugLog::SipDebugLog(TextConsole& console, UnitFileServer& files, UnitSyncFiles& sync)
    : m_console(console), m_state(std::make_shared<State>(files, sync))
{
    m_console.SetCommandHandler([state = m_state](const std::string& line) { return state->Answer(line); });
}

SipDebugLog::~SipDebugLog()
{
    m_console.SetCommandHandler({});
}

bool SipDebugLog::Append(const std::string& line)
{
    const std::lock_guard guard(m_state->lock);
    if (!m_state->logging)
        return false;
    m_state->AppendLocked(line);
    return true;
}

bool SipDebugLog::IsLogging() const
{
    const std::lock_guard guard(m_state->lock);
    return m_state->logging;
}

} // namespace unitsim
