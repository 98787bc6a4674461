#pragma once
// The simulated unit's six telephone lines and what the control stations share
// of them: the unit side of the call-handling and station commands (unit
// command telegrams, type 0x6C), with a test API to script callers, a second
// control station, key presses and audio levels.
//
// What the unit does (d8 is the command byte):
//   163/164 dial (line, target, station[, kind], number): a free line goes to
//       calling (2) and, unless connectDialledCalls is off, on to connected (4);
//   169 accept (line, target, station): only a ringing line (3) is connected;
//   166 drop (line): the line becomes free (0) with the drop cause, unless
//       freeDroppedLines is off;
//   170 audio target (line, target, station, flag): target and holding station;
//   160 DTMF (line, digits): the digits are kept per line;
//   22 / 23 configuration lock claim / release (station): answered with 22 and
//       the holder; a claim while another station holds the lock names that one;
//   28 / 29 dynamic PRE TALK request / release (station): answered with 28,
//       the station and its channel index (255 none or released);
//   24 station message: handed back to every station, the sender included
//       (echoStationMessages);
//   15 / 19 save / reload the hold signal: answered with 5, 0, "C:HOLD.ALW";
//   3 load a configuration file (options, name): with a loader set (options),
//       the loader applies the file and the unit answers 5, its error byte and
//       the name; without one the command is only recorded;
//   18 read the date and time: answered with 17 and the unit's clock (the
//       PC's local time): day, month, year modulo 100, hour, minute, second;
//   9 form 3 on information index 31: the lines' lock bytes;
//   9 form 4 / 5 on information index 64: sets / clears bits of the line marks;
//   9 form 4 / 5 on information index 85: sets / clears the TTL outputs' bits;
//   9 on information index 66 (section 0): bit 0 starts and stops recording the
//       hold signal; stopping reports index 68, the length in samples at 8 kHz;
//   9 on section 2 index 17 / 30 (the whole register): the lines' levels in
//       dB / their level control switches.
// Every change is reported to the PCs as information data (command 9, two-byte
// indexes): section 2 index 10 the line states, 11 the audio targets, 9 the
// holding stations, 23 the causes, 31 the lock bytes (a level write: 17 the
// levels, 30 the level control switches); section 1 index 32 + line
// the line's number; section 0 index 10 the configuration-lock holder, 64 the
// line marks.
//
//     unitsim::SimulatedUnit unit; unit.Start();
//     unitsim::LineModel lines(unit);          // destroy before the unit
//     lines.IncomingCall(2, "0301234");        // line 2 rings
//     auto accept = lines.WaitForCommand(169, 2s);
//     lines.Line(2).state;                     // 4 once accepted
#include "registers/audio_sources.h"
#include "registers/line_states.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace unitsim {

class SimulatedUnit;

inline constexpr int kSimLineCount = 6;
inline constexpr std::uint8_t kNoChannel = 255;
// The unit runs for hours: it keeps the newest commands and key tones only.
inline constexpr std::size_t kCommandHistoryLimit = 10000;
inline constexpr std::size_t kDtmfDigitLimit = 256;

struct SimLine {
    std::uint8_t state = kLineDisconnected;
    std::uint8_t target = kAudioSourceHold;
    std::uint8_t holder = 0;
    std::uint8_t lock = 0;
    std::uint16_t cause = 0;
    std::int8_t level = 0;         // dB, section 2 index 17
    std::uint8_t levelControl = 0; // non-zero: on, section 2 index 30
    std::string number;            // narrow text as the unit holds it
    std::string dtmf;              // digits received with command 160, the newest kDtmfDigitLimit
};

struct LineModelOptions {
    bool connectDialledCalls = true; // a dialled call is answered at once
    bool freeDroppedLines = true;    // false: drops are ignored (the line stays busy)
    std::uint16_t dropCause = 16;    // the cause a dropped line reports (normal clearing)
    bool answerConfigLock = true;    // false: lock claims get no answer
    bool answerDynamicPreTalk = true;
    bool answerHoldSignal = true;
    std::uint8_t holdSignalError = 0; // the error byte of the hold-signal answer
    bool echoStationMessages = true;
    std::set<int> dynamicPreTalkChannels{0, 1, 2, 3, 4, 5}; // channels the unit may hand out
    // Applies a configuration file the PC asks the unit to load ("R:TMPCFGB0.CFG",
    // "A:MORNING.CFG") and returns the error byte of the answer (0 loaded). It runs
    // on the unit's I/O thread without the model's lock, so it may send telegrams.
    std::function<std::uint8_t(const std::string& name)> loadConfiguration{};
    // Other parts of the unit that act on the PCs' unit commands (the SIP
    // registrations): each command goes to it after the model handled it, on the
    // I/O thread without the model's lock; the telegrams it answers are sent.
    std::function<std::vector<std::vector<std::uint8_t>>(const std::vector<std::uint8_t>& command)> otherCommands{};
    // Hears the lines after every change, so that the unit's information file
    // (which a PC reads again when it resynchronises) says what the lines do.
    // It runs without the model's lock.
    std::function<void(const std::vector<SimLine>& lines)> keepLines{};
};

// A unit command from a PC: d8 (the command) and its arguments.
struct UnitCommand {
    std::vector<std::uint8_t> bytes;
    std::uint8_t Command() const { return bytes.empty() ? 0 : bytes[0]; }
    // The narrow text from `at` (index into bytes) up to its zero or the end.
    std::string TextFrom(std::size_t at) const;
};

// How much the model holds of what it received (all bounded).
struct LineModelFootprint {
    std::size_t commands = 0; // kept for Commands()
    std::size_t unread = 0;   // not yet taken by a wait
    std::size_t longestDtmf = 0;
};

// A station message as command 24 carries it (see the PC's station_message.h).
struct SimStationMessage {
    int source = 0;
    int target = 0;
    int subCommand = 0;
    int p1 = 0;
    int p2 = 0;
    std::uint32_t value1 = 0;
    std::uint32_t value2 = 0;
    std::string text1; // narrow
    std::string text2;
    std::vector<std::uint8_t> data;
};
// d8.. of command 24 with the message; the data length is always written.
std::vector<std::uint8_t> StationMessageParameters(const SimStationMessage& message);

class LineModel {
public:
    // Installs the handler of type 0x6C on the unit (every unit command the PC
    // sends is then recorded here, not in the unit's own inbox); the destructor
    // removes it.
    explicit LineModel(SimulatedUnit& unit, LineModelOptions options = {});
    ~LineModel();
    LineModel(const LineModel&) = delete;
    LineModel& operator=(const LineModel&) = delete;

    // Changes the options in place: lines.Options([](LineModelOptions& o) { o.freeDroppedLines = false; });
    void Options(const std::function<void(LineModelOptions&)>& change);

    // ---- events on the lines (each reported to the PC at once; false: not sent) ----
    // A caller rings on a free line: state 3 with the caller's number.
    bool IncomingCall(int line, const std::string& number);
    // The far end answers a calling line: connected.
    bool RemoteAnswers(int line);
    // The far end hangs up: the line is free with the cause.
    bool RemoteHangsUp(int line, std::uint16_t cause = 16);
    // Sets the line's state / audio target and holding station as the unit would.
    bool SetLineState(int line, std::uint8_t state);
    bool SetAudioTarget(int line, std::uint8_t target, std::uint8_t holder = 0);
    // Sets the line's level (dB) and level control switch as another station
    // would, and reports both registers.
    bool SetLevel(int line, std::int8_t level, std::uint8_t levelControl);
    // Reports every line again.
    bool ReportAll();

    // ---- GPIO ----
    // TTL input `bit` (0..31) goes active or idle; reported as information index 87.
    bool SetTtlInput(int bit, bool active);
    // The TTL outputs as the PCs set and cleared them (information index 85).
    std::uint32_t TtlOutputs() const;

    // ---- a second control station ----
    // Another station takes the configuration lock (0 frees it).
    bool SecondStationHoldsLock(int station);
    // Another station sends a station message; the unit hands it to the PCs.
    bool SecondStationSends(const SimStationMessage& message);
    // The unit takes a station's dynamic PRE TALK channel back (28, station, 255).
    bool TakeBackDynamicPreTalk(int station);

    // ---- from the unit ----
    // A key the caller pressed (command 161).
    bool SendKey(int line, std::uint8_t character);
    // Audio levels (command 14): the sub-type and the level bytes that follow it.
    bool SendLevels(std::uint8_t subType, const std::vector<std::int8_t>& levels);
    // Both level sets in full (20 entries each): set A entry k = a0 - k, set B entry k = b0 - k.
    bool SendLevelRamps(int a0, int b0);

    // ---- what happened ----
    SimLine Line(int line) const;
    int ConfigLockHolder() const;
    // Lock claims (command 22) of a station, keep-alives included.
    int LockClaims(int station) const;
    // The channel a station holds; nothing when none.
    std::optional<int> DynamicPreTalkChannel(int station) const;
    // The unit commands received, oldest first (the newest kCommandHistoryLimit).
    std::vector<UnitCommand> Commands() const;
    // The oldest command of that number not yet taken (of the newest
    // kCommandHistoryLimit), waiting up to `timeout`.
    std::optional<UnitCommand> WaitForCommand(std::uint8_t command, std::chrono::milliseconds timeout);
    // The oldest command not yet taken, whatever its number.
    std::optional<UnitCommand> WaitForAnyCommand(std::chrono::milliseconds timeout);
    // Commands refused because the line was in the wrong state (accept of a line
    // that does not ring, dial on a busy line).
    int RefusedCommands() const;
    LineModelFootprint Footprint() const;

    // A unit command as if a PC had sent it: handled and answered as the
    // handler on the unit does, without the link in between. Returns the
    // parameters (d8..) of the unit command telegrams sent in reply, in order,
    // whether or not a PC was there to receive them.
    std::vector<std::vector<std::uint8_t>> HandleFromPc(const std::vector<std::uint8_t>& bytes);

    class Core; // the lines and the answers, without threads or sockets

private:
    SimulatedUnit& m_unit;
    // Shared with the handler, which may still run on the unit's I/O thread
    // while the model is destroyed.
    std::shared_ptr<Core> m_core;
};

} // namespace unitsim
