/*
 * Plays the telephone lines of a simulated unit: it takes the PCs' commands, changes the line
 * state and sends the telegrams a unit would answer with. Commands arrive through the telegram
 * handler or HandleFromPc and run through Core::Handle; the public operations that play the remote
 * side or a second station mostly go through Core::Change. Both collect reports under the lock,
 * then give the lines to the keeper and send after the lock is released. Callbacks from the
 * options that load files, keep lines or answer other commands also run outside the lock.
 */
#include "unitsim/line_model.h"

#include "link/telegram.h"
#include "unitsim/simulated_unit.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>

namespace unitsim {

namespace {

using Message = std::vector<std::uint8_t>; // d8.. of one unit telegram

constexpr std::uint8_t kUnitData = 0x6C;
constexpr std::uint8_t kInfoData = 9;
constexpr std::uint8_t kInfoFormByteRange = 3;
constexpr std::uint8_t kLockIndex = 31;
constexpr std::uint8_t kSetBits = 4;
constexpr std::uint8_t kClearBits = 5;
constexpr std::uint8_t kMarksIndex = 64;
constexpr std::uint8_t kTtlOutputsIndex = 85;
constexpr std::uint8_t kTtlInputsIndex = 87;
constexpr std::uint8_t kRecordHoldIndex = 66;
constexpr std::uint8_t kHoldLengthIndex = 68;
// Turns recording time into the reported length: the longest recording, 16380 ms, gives 16380 * 8
// = 131040 samples.
constexpr std::uint32_t kHoldSamplesPerMs = 8;
constexpr std::chrono::milliseconds kLongestHoldRecording{16380};
constexpr std::uint8_t kLineSection = 2;
constexpr std::uint8_t kLevelIndex = 17;
constexpr std::uint8_t kLevelControlIndex = 30;
constexpr std::uint8_t kPresetLoaded = 5;
constexpr std::uint8_t kLoadConfiguration = 3;
constexpr std::uint8_t kDateTime = 17;
constexpr std::uint8_t kReadDateTime = 18;
constexpr const char* kHoldSignalFile = "C:HOLD.ALW";

bool IsLine(int line)
{
    return line >= 0 && line < kSimLineCount;
}

// Register indexes go out low byte first: 68 becomes 68, 0.
void AppendIndex(Message& out, int index)
{
    out.push_back(static_cast<std::uint8_t>(index & 0xFF));
    out.push_back(static_cast<std::uint8_t>(index >> 8));
}

} // namespace

// Reads up to the first zero byte or the end of the command, so text without a terminator is taken
// too. A start past the end gives an empty text.
std::string UnitCommand::TextFrom(std::size_t at) const
{
    std::string text;
    for (std::size_t k = at; k < bytes.size() && bytes[k] != 0; ++k)
        text.push_back(static_cast<char>(bytes[k]));
    return text;
}

// The byte order changes within the message. The two values go out most significant byte first
// (0x01020304 as 1, 2, 3, 4), the text lengths least significant first (3 as 3, 0), and the data
// length most significant first again (3 as 0, 3). The texts carry no terminator, so a reader
// depends on the lengths.
std::vector<std::uint8_t> StationMessageParameters(const SimStationMessage& message)
{
    Message out{24};
    for (const int value : {message.source, message.target, message.subCommand, message.p1, message.p2})
        out.push_back(static_cast<std::uint8_t>(value));
    for (const std::uint32_t value : {message.value1, message.value2}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    for (const std::string* text : {&message.text1, &message.text2}) {
        AppendIndex(out, static_cast<int>(text->size())); // 16-bit little-endian length
        out.insert(out.end(), text->begin(), text->end());
    }
    out.push_back(static_cast<std::uint8_t>(message.data.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(message.data.size() & 0xFF));
    out.insert(out.end(), message.data.begin(), message.data.end());
    return out;
}

// The lines' state and the unit's answers; no threads and no sockets. Every
// operation returns the telegrams the unit sends in reply, in order.
class LineModel::Core {
public:
    explicit Core(LineModelOptions options) : m_options(std::move(options)) {}

    std::vector<Message> Handle(const Message& bytes)
    {
        std::vector<Message> out;
        {
            // Recording and handling share one lock, so a waiter that takes the command from
            // m_unread finds the lines already changed by it.
            std::lock_guard lock(m_lock);
            // A unit runs for hours: only the newest commands are kept.
            if (m_commands.size() >= kCommandHistoryLimit)
                m_commands.pop_front();
            m_commands.push_back(UnitCommand{bytes});
            if (m_unread.size() >= kCommandHistoryLimit)
                m_unread.pop_front();
            // Two queues, because a wait removes what it returns from m_unread, while m_commands
            // keeps the history for Commands().
            m_unread.push_back(m_commands.back());
            HandleLocked(m_commands.back(), out);
        }
        // Notified after the lock is released, so a woken waiter need not block on it at once.
        m_changed.notify_all();
        KeepLines();
        return out;
    }

    // The lines as they are now, to whoever keeps them (outside the lock).
    void KeepLines()
    {
        // The callback and the lines are copied under the lock and used after it. The keeper may
        // therefore read the line model, which would deadlock on the non-recursive mutex if the
        // lock were still held.
        std::function<void(const std::vector<SimLine>&)> keep;
        std::vector<SimLine> lines;
        {
            std::lock_guard lock(m_lock);
            keep = m_options.keepLines;
            if (keep)
                lines.assign(m_lines.begin(), m_lines.end());
        }
        if (keep)
            keep(lines);
    }

    // The plain auto return type makes a copy of what the work returns, so no reference to guarded
    // state leaves the lock. The work must not call Locked, Change, Handle or Take, which lock the
    // same mutex.
    template <class Work>
    auto Locked(Work work) const
    {
        std::lock_guard lock(m_lock);
        return work();
    }

    // For changes that do not come from a PC command: the work changes the state and adds its
    // reports to the list, and the caller sends them. The lines go to the keeper even when the
    // work changed nothing.
    template <class Work>
    std::vector<Message> Change(Work work)
    {
        std::vector<Message> out;
        {
            std::lock_guard lock(m_lock);
            work(out);
        }
        KeepLines();
        return out;
    }

    // Takes the oldest unread command that matches; without a command number the oldest of all.
    // Commands that do not match stay queued for a later wait.
    std::optional<UnitCommand> Take(std::optional<std::uint8_t> command, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_lock);
        std::optional<UnitCommand> found;
        // The predicate does the taking itself. It runs before the first sleep, so a command that
        // arrived earlier is returned at once, and again at the timeout; then the result stays
        // empty.
        m_changed.wait_for(lock, timeout, [&] {
            for (auto it = m_unread.begin(); it != m_unread.end(); ++it) {
                if (!command || it->Command() == *command) {
                    found = std::move(*it);
                    m_unread.erase(it);
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    // ---- state, guarded by m_lock ----
    LineModelOptions m_options;
    std::array<SimLine, kSimLineCount> m_lines{};
    // 0 means that no station holds the lock.
    int m_lockHolder = 0;
    std::uint32_t m_marks = 0;      // bit n: line n is marked
    std::uint32_t m_ttlOutputs = 0; // bit n: TTL output n is driven
    std::uint32_t m_ttlInputs = 0;  // bit n: TTL input n is active
    bool m_recordingHold = false;
    std::chrono::steady_clock::time_point m_holdRecordingStart{};
    std::uint32_t m_holdLength = 0; // samples of the recorded hold signal
    // Station to number of claims, counting those made while another station held the lock.
    std::map<int, int> m_lockClaims;
    std::map<int, int> m_channels;      // station -> channel
    std::deque<UnitCommand> m_commands; // the newest kCommandHistoryLimit
    std::deque<UnitCommand> m_unread;   // likewise, not yet taken by a wait
    int m_refused = 0;

    // ---- reports ----
    Message LineFields() const
    {
        Message out{kInfoData, 2};
        const auto field = [&](int index, auto value) {
            AppendIndex(out, index);
            out.push_back(kSimLineCount);
            for (const SimLine& line : m_lines)
                out.push_back(value(line));
        };
        field(10, [](const SimLine& l) { return l.state; });
        field(11, [](const SimLine& l) { return l.target; });
        field(9, [](const SimLine& l) { return l.holder; });
        field(31, [](const SimLine& l) { return l.lock; });
        AppendIndex(out, 23);
        // The count is in bytes, not in elements, hence twice the number of lines. A cause of 16
        // goes out as 0, 16.
        out.push_back(2 * kSimLineCount);
        for (const SimLine& line : m_lines) { // 16-bit elements, most significant first
            out.push_back(static_cast<std::uint8_t>(line.cause >> 8));
            out.push_back(static_cast<std::uint8_t>(line.cause & 0xFF));
        }
        return out;
    }

    // The lines' levels and level control switches (section 2 index 17 and 30).
    Message LevelFields() const
    {
        Message out{kInfoData, kLineSection};
        for (const std::uint8_t index : {kLevelIndex, kLevelControlIndex}) {
            AppendIndex(out, index);
            out.push_back(kSimLineCount);
            // The level is signed and goes out as its two's complement byte: -16 becomes 0xF0.
            for (const SimLine& line : m_lines)
                out.push_back(index == kLevelIndex ? static_cast<std::uint8_t>(line.level) : line.levelControl);
        }
        return out;
    }

    Message NumberText(int line) const
    {
        const std::string& number = m_lines[static_cast<std::size_t>(line)].number;
        Message out{kInfoData, 1};
        out.reserve(4 + number.size() + 1);
        AppendIndex(out, 32 + line);
        out.insert(out.end(), number.begin(), number.end());
        out.push_back(0);
        return out;
    }

    // A 32-bit value of section 0, least significant byte first.
    static Message Section0Value(int index, std::uint32_t value)
    {
        Message out{kInfoData, 0};
        AppendIndex(out, index);
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
        return out;
    }
    Message LockHolderReport() const { return Section0Value(10, static_cast<std::uint32_t>(m_lockHolder)); }

    // The number goes first, so a PC already has it when the new state arrives.
    void ReportLine(int line, std::vector<Message>& out) const
    {
        out.push_back(NumberText(line));
        out.push_back(LineFields());
    }

    // ---- the unit's handling ----
    void HandleLocked(const UnitCommand& command, std::vector<Message>& out)
    {
        const Message& b = command.bytes;
        // A missing byte reads as -1, which IsLine turns down, so a command without a line byte
        // leaves target null.
        const auto at = [&](std::size_t k) -> int {
            return k < b.size() ? b[k] : -1;
        };
        const int line = at(1);
        SimLine* const target = IsLine(line) ? &m_lines[static_cast<std::size_t>(line)] : nullptr;
        switch (command.Command()) {
        case 164:
        case 163: {
            // The two dial commands differ in where the number starts: byte 4 in 164, byte 5 in
            // 163. At least one byte must follow there.
            const std::size_t numberAt = command.Command() == 164 ? 4 : 5;
            if (target == nullptr || b.size() <= numberAt)
                return;
            // Only a free line can dial. A second dial on the same line is counted as refused and
            // leaves the first call as it is.
            if (target->state != kLineDisconnected) {
                ++m_refused;
                return;
            }
            target->state = kLineCalling;
            target->target = static_cast<std::uint8_t>(at(2));
            target->holder = static_cast<std::uint8_t>(at(3));
            target->cause = 0;
            target->number = command.TextFrom(numberAt);
            ReportLine(line, out);
            // The calling report is already built, so the PC sees calling and then connected, as
            // two telegrams. Without this option the line keeps calling until RemoteAnswers or
            // another change.
            if (m_options.connectDialledCalls) {
                target->state = kLineConnected;
                out.push_back(LineFields());
            }
            return;
        }
        case 169:
            if (target == nullptr || b.size() < 4)
                return;
            // Only a ringing line can be answered. The target and holder come from the answering
            // station; the number stays the caller's.
            if (target->state != kLineIncomingCall) {
                ++m_refused;
                return;
            }
            target->state = kLineConnected;
            target->target = static_cast<std::uint8_t>(at(2));
            target->holder = static_cast<std::uint8_t>(at(3));
            out.push_back(LineFields());
            return;
        case 166:
            if (target == nullptr || !m_options.freeDroppedLines)
                return;
            // There is no test of the state: dropping a line that is already free sets the cause
            // again and reports it.
            FreeLine(*target, m_options.dropCause);
            ReportLine(line, out);
            return;
        case 170:
            if (target == nullptr || b.size() < 5)
                return;
            // Moves the audio and the holding station only; the call's state is neither tested nor
            // changed.
            target->target = static_cast<std::uint8_t>(at(2));
            target->holder = static_cast<std::uint8_t>(at(3));
            out.push_back(LineFields());
            return;
        case 160:
            if (target != nullptr) {
                // Digits add up over several commands. Past the limit the oldest go, so the text
                // ends with the newest digits. Nothing is sent in reply.
                target->dtmf += command.TextFrom(2);
                if (target->dtmf.size() > kDtmfDigitLimit)
                    target->dtmf.erase(0, target->dtmf.size() - kDtmfDigitLimit);
            }
            return;
        case 22:
            if (b.size() < 2)
                return;
            // Counted before the test, so a claim that fails counts too. With station 3 holding
            // the lock, a claim by station 5 raises the count of 5 and leaves the holder at 3.
            ++m_lockClaims[at(1)];
            if (m_lockHolder == 0 || m_lockHolder == at(1)) {
                // A holder that claims again causes no new report; only a change of holder does.
                const bool changed = m_lockHolder != at(1);
                m_lockHolder = at(1);
                if (changed)
                    out.push_back(LockHolderReport());
            }
            if (m_options.answerConfigLock)
                out.push_back({22, static_cast<std::uint8_t>(m_lockHolder)});
            return;
        case 23:
            // Only the holder can release the lock; a release from another station is ignored
            // without an answer.
            if (b.size() >= 2 && m_lockHolder == at(1)) {
                m_lockHolder = 0;
                out.push_back(LockHolderReport());
            }
            return;
        case 28:
            if (b.size() >= 2) {
                // The channel is assigned even when the answer is switched off, so
                // DynamicPreTalkChannel still shows it.
                const int channel = AssignChannel(at(1));
                if (m_options.answerDynamicPreTalk)
                    out.push_back({28, static_cast<std::uint8_t>(at(1)), static_cast<std::uint8_t>(channel)});
            }
            return;
        case 29:
            if (b.size() >= 2) {
                m_channels.erase(at(1));
                // The release is answered with command 28 as well, carrying kNoChannel in place of
                // a channel.
                if (m_options.answerDynamicPreTalk)
                    out.push_back({28, static_cast<std::uint8_t>(at(1)), kNoChannel});
            }
            return;
        case 24:
            if (m_options.echoStationMessages)
                out.push_back(b);
            return;
        case kReadDateTime:
            out.push_back(ClockAnswer());
            return;
        case 15:
        case 19:
            if (m_options.answerHoldSignal) {
                Message answer{kPresetLoaded, m_options.holdSignalError};
                // Room for all of it first: GCC 12 (-O2) takes growth from a short list for an overflow.
                answer.reserve(2 + 10 + 1);
                // 10 is the length of the file name without its terminator, which follows as a
                // separate byte. It must change together with kHoldSignalFile.
                answer.insert(answer.end(), kHoldSignalFile, kHoldSignalFile + 10);
                answer.push_back(0);
                out.push_back(answer);
            }
            return;
        case kInfoData:
            // Form 3 on the lock bytes: [9][3][31][0][start][count][bytes].
            if (b.size() >= 6 && b[1] == kInfoFormByteRange && b[2] == kLockIndex && b[3] == 0) {
                const std::size_t start = b[4];
                const std::size_t count = b[5];
                for (std::size_t k = 0; k < count && 6 + k < b.size() && start + k < m_lines.size(); ++k)
                    m_lines[start + k].lock = b[6 + k];
                out.push_back(LineFields());
            } else if (b.size() >= 8 && (b[1] == kSetBits || b[1] == kClearBits) &&
                       (b[2] == kMarksIndex || b[2] == kTtlOutputsIndex) && b[3] == 0) {
                // The line marks' or the TTL outputs' bits: [9][4 set / 5 clear][index][0][mask,
                // least significant byte first].
                const std::uint32_t mask = b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<std::uint32_t>(b[7]) << 24);
                std::uint32_t& bits = b[2] == kMarksIndex ? m_marks : m_ttlOutputs;
                // Only the bits in the mask change: with bits 0 and 1 set, clearing mask 1 leaves
                // bit 1. The answer carries the whole resulting value, not the mask.
                bits = b[1] == kSetBits ? (bits | mask) : (bits & ~mask);
                out.push_back(Section0Value(b[2], bits));
            } else if (b.size() >= 8 && b[1] == 0 && b[2] == kRecordHoldIndex && b[3] == 0) {
                // The hold-signal recording switch: [9][0][66][0][value]. Stopping it
                // makes the time recorded, at most 16.38 s, the signal's length.
                const bool on = (b[4] & 1) != 0;
                const auto now = std::chrono::steady_clock::now();
                // Only a change of the switch counts. A repeated "on" does not restart the time,
                // and a repeated "off" leaves the last length alone.
                if (on && !m_recordingHold)
                    m_holdRecordingStart = now;
                if (!on && m_recordingHold) {
                    const auto recorded =
                        std::min(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_holdRecordingStart),
                                 kLongestHoldRecording);
                    // A recording of 2 seconds gives 2000 * 8 = 16000 samples. The length is
                    // reported before the switch, so a PC that sees the recording end already has
                    // it.
                    m_holdLength = static_cast<std::uint32_t>(recorded.count()) * kHoldSamplesPerMs;
                    out.push_back(Section0Value(kHoldLengthIndex, m_holdLength));
                }
                m_recordingHold = on;
                out.push_back(Section0Value(kRecordHoldIndex, on ? 1 : 0));
            } else if (b.size() >= 5 && b[1] == kLineSection && b[3] == 0 &&
                       (b[2] == kLevelIndex || b[2] == kLevelControlIndex)) {
                // A whole per-line register: [9][2][index][0][count][bytes].
                const std::size_t count = b[4];
                // This form has no start: byte k belongs to line k. Lines beyond the bytes sent
                // keep their values, and the answer carries both registers whichever was written.
                for (std::size_t k = 0; k < count && 5 + k < b.size() && k < m_lines.size(); ++k) {
                    if (b[2] == kLevelIndex)
                        m_lines[k].level = static_cast<std::int8_t>(b[5 + k]);
                    else
                        m_lines[k].levelControl = b[5 + k];
                }
                out.push_back(LevelFields());
            }
            return;
        default:
            return;
        }
    }

    // Command 17 with the unit's clock, which is the local time of the machine it runs on.
    static Message ClockAnswer()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // localtime_r fills the caller's own tm, so threads that ask for the time at once do not
        // share a buffer.
        localtime_r(&now, &local);
        return {kDateTime,
                static_cast<std::uint8_t>(local.tm_mday),
                static_cast<std::uint8_t>(local.tm_mon + 1),
                static_cast<std::uint8_t>(local.tm_year % 100),
                static_cast<std::uint8_t>(local.tm_hour),
                static_cast<std::uint8_t>(local.tm_min),
                static_cast<std::uint8_t>(local.tm_sec)};
    }

    // Ends the call but keeps the line's lock byte, level, level control and collected DTMF
    // digits. The caller holds the lock and sends the report.
    static void FreeLine(SimLine& line, std::uint16_t cause)
    {
        line.state = kLineDisconnected;
        line.target = kAudioSourceHold;
        line.holder = 0;
        line.cause = cause;
        line.number.clear();
    }

    // A station that already has a channel gets the same one again. Otherwise it gets the first
    // free one in the order of the options: with channels 2 and 3, and 2 in use, it gets 3. When
    // none is free nothing is stored, so a later request tries again.
    int AssignChannel(int station)
    {
        if (const auto held = m_channels.find(station); held != m_channels.end())
            return held->second;
        for (const int channel : m_options.dynamicPreTalkChannels) {
            bool taken = false;
            for (const auto& [holder, used] : m_channels)
                taken = taken || used == channel;
            if (!taken) {
                m_channels[station] = channel;
                return channel;
            }
        }
        return kNoChannel;
    }

private:
    // Mutable, because the const reads through Locked take it too.
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
};

namespace {

// Command 3: the loader applies the file outside the model's lock (it tells the
// PCs of the files it changes), then the unit answers with 5, the error and the name.
void LoadConfiguration(LineModel::Core& core, const UnitCommand& command, std::vector<Message>& answers)
{
    // The loader is copied out under the lock, so Options can replace it while a load is running.
    const auto loader = core.Locked([&core] { return core.m_options.loadConfiguration; });
    // The name starts at byte 2. With no loader set or an empty name the command gets no answer of
    // its own.
    const std::string name = command.TextFrom(2);
    if (!loader || name.empty())
        return;
    Message answer{kPresetLoaded, loader(name)};
    answer.reserve(2 + name.size() + 1);
    answer.insert(answer.end(), name.begin(), name.end());
    answer.push_back(0);
    answers.push_back(std::move(answer));
}

// The one path for telegrams and HandleFromPc. The answers go out in a fixed order: the core's,
// then the result of a configuration load, then those of the otherCommands callback, which sees
// each command, also those the core has answered.
std::vector<Message> HandleAndAnswer(LineModel::Core& core, SimulatedUnit& unit, const Message& bytes)
{
    std::vector<Message> answers = core.Handle(bytes);
    if (!bytes.empty() && bytes[0] == kLoadConfiguration)
        LoadConfiguration(core, UnitCommand{bytes}, answers);
    const auto others = core.Locked([&core] { return core.m_options.otherCommands; });
    if (others) {
        for (Message& answer : others(bytes))
            answers.push_back(std::move(answer));
    }
    for (const Message& answer : answers)
        unit.SendUnitTelegram(answer);
    return answers;
}

} // namespace

LineModel::LineModel(SimulatedUnit& unit, LineModelOptions options)
    : m_unit(unit), m_core(std::make_shared<Core>(std::move(options)))
{
    // The handler holds its own share of the core and does not touch the LineModel, so the core
    // outlives a call that is still running when the model is destroyed.
    m_unit.SetTelegramHandler(kUnitData, [core = m_core](SimulatedUnit& target, const COBNStyleTelegram& telegram) {
        const int length = telegram.GetReadableLength();
        // A telegram with a header and nothing after it holds no command. The handling below
        // therefore starts with at least one byte.
        if (length <= kTelegramHeaderLength)
            return;
        HandleAndAnswer(*core, target,
                        Message(telegram.GetData() + kTelegramHeaderLength, telegram.GetData() + length));
    });
}

// Handles the bytes as if a PC had sent them: the answers are sent to the PCs and also returned.
// The bytes start at the command number, without a telegram header.
std::vector<std::vector<std::uint8_t>> LineModel::HandleFromPc(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
        return {};
    return HandleAndAnswer(*m_core, m_unit, bytes);
}

// Sizes of the two queues and the longest DTMF text, the parts that would grow over a long run and
// that Handle keeps within their limits.
LineModelFootprint LineModel::Footprint() const
{
    return m_core->Locked([&] {
        LineModelFootprint footprint{m_core->m_commands.size(), m_core->m_unread.size(), 0};
        for (const SimLine& line : m_core->m_lines)
            footprint.longestDtmf = std::max(footprint.longestDtmf, line.dtmf.size());
        return footprint;
    });
}

// The unit is held by reference, so it must still exist here.
LineModel::~LineModel()
{
    m_unit.SetTelegramHandler(kUnitData, nullptr);
}

// Runs the change under the lock, so no command sees half-changed options. The change must not
// call the line model, which would wait for the same lock.
void LineModel::Options(const std::function<void(LineModelOptions&)>& change)
{
    m_core->Locked([&] {
        change(m_core->m_options);
        return 0;
    });
}

namespace {

bool SendAll(SimulatedUnit& unit, const std::vector<Message>& messages)
{
    // An empty list gives false. The operations below rely on it: one that did not apply adds no
    // report and so returns false.
    bool sent = !messages.empty();
    // The send stands left of the &&, so the remaining messages still go out after one has failed.
    for (const Message& message : messages)
        sent = unit.SendUnitTelegram(message) && sent;
    return sent;
}

} // namespace

// Only a free line can ring; on another one nothing changes and the result is false.
bool LineModel::IncomingCall(int line, const std::string& number)
{
    if (!IsLine(line))
        return false;
    return SendAll(m_unit, m_core->Change([&](std::vector<Message>& out) {
        SimLine& target = m_core->m_lines[static_cast<std::size_t>(line)];
        if (target.state != kLineDisconnected)
            return;
        target.state = kLineIncomingCall;
        target.number = number;
        target.cause = 0;
        m_core->ReportLine(line, out);
    }));
}

// Completes a call the PC has dialled: only a line in the calling state becomes connected.
bool LineModel::RemoteAnswers(int line)
{
    if (!IsLine(line))
        return false;
    return SendAll(m_unit, m_core->Change([&](std::vector<Message>& out) {
        SimLine& target = m_core->m_lines[static_cast<std::size_t>(line)];
        if (target.state != kLineCalling)
            return;
        target.state = kLineConnected;
        out.push_back(m_core->LineFields());
    }));
}

// Frees the line whatever its state, so it also ends a call that is still ringing or calling. The
// number report that goes out is empty.
bool LineModel::RemoteHangsUp(int line, std::uint16_t cause)
{
    if (!IsLine(line))
        return false;
    return SendAll(m_unit, m_core->Change([&](std::vector<Message>& out) {
        Core::FreeLine(m_core->m_lines[static_cast<std::size_t>(line)], cause);
        m_core->ReportLine(line, out);
    }));
}

// Sets the state directly, past the rules of the commands; number, target, holder and cause stay
// as they were.
bool LineModel::SetLineState(int line, std::uint8_t state)
{
    if (!IsLine(line))
        return false;
    return SendAll(m_unit, m_core->Change([&](std::vector<Message>& out) {
        m_core->m_lines[static_cast<std::size_t>(line)].state = state;
        out.push_back(m_core->LineFields());
    }));
}

bool LineModel::SetAudioTarget(int line, std::uint8_t target, std::uint8_t holder)
{
    if (!IsLine(line))
        return false;
    return SendAll(m_unit, m_core->Change([&](std::vector<Message>& out) {
        SimLine& changed = m_core->m_lines[static_cast<std::size_t>(line)];
        changed.target = target;
        changed.holder = holder;
        out.push_back(m_core->LineFields());
    }));
}

// Level and level control are not part of LineFields, so this change is reported with LevelFields.
bool LineModel::SetLevel(int line, std::int8_t level, std::uint8_t levelControl)
{
    if (!IsLine(line))
        return false;
    return SendAll(m_unit, m_core->Change([&](std::vector<Message>& out) {
        SimLine& changed = m_core->m_lines[static_cast<std::size_t>(line)];
        changed.level = level;
        changed.levelControl = levelControl;
        out.push_back(m_core->LevelFields());
    }));
}

// Sends the numbers, the line fields and the lock holder, built under one lock so they agree with
// each other. Levels, marks and TTL bits are not included.
bool LineModel::ReportAll()
{
    return SendAll(m_unit, m_core->Change([&](std::vector<Message>& out) {
        for (int line = 0; line < kSimLineCount; ++line)
            out.push_back(m_core->NumberText(line));
        out.push_back(m_core->LineFields());
        out.push_back(m_core->LockHolderReport());
    }));
}

bool LineModel::SetTtlInput(int bit, bool active)
{
    // A shift by 32 or more is undefined for a 32-bit value, so such bits are turned down first.
    // Bit 3 gives mask 8; the report carries all 32 inputs.
    if (bit < 0 || bit >= 32)
        return false;
    return SendAll(m_unit, m_core->Change([&](std::vector<Message>& out) {
        const std::uint32_t mask = 1U << bit;
        m_core->m_ttlInputs = active ? (m_core->m_ttlInputs | mask) : (m_core->m_ttlInputs & ~mask);
        out.push_back(Core::Section0Value(kTtlInputsIndex, m_core->m_ttlInputs));
    }));
}

std::uint32_t LineModel::TtlOutputs() const
{
    return m_core->Locked([&] { return m_core->m_ttlOutputs; });
}

// Puts the station in place without a claim: the present holder loses the lock and LockClaims does
// not rise. Station 0 frees the lock.
bool LineModel::SecondStationHoldsLock(int station)
{
    return SendAll(m_unit, m_core->Change([&](std::vector<Message>& out) {
        m_core->m_lockHolder = station;
        out.push_back(m_core->LockHolderReport());
    }));
}

// Sent straight to the PCs, so it does not show up in Commands() or in a wait.
bool LineModel::SecondStationSends(const SimStationMessage& message)
{
    return m_unit.SendUnitTelegram(StationMessageParameters(message));
}

// The channel is freed before the PCs are told, so a new request that follows the telegram can get
// it. The telegram goes out even if the station had none.
bool LineModel::TakeBackDynamicPreTalk(int station)
{
    m_core->Change([&](std::vector<Message>&) { m_core->m_channels.erase(station); });
    return m_unit.SendUnitTelegram({28, static_cast<std::uint8_t>(station), kNoChannel});
}

// Only sends the telegram; the line's stored DTMF digits do not change.
bool LineModel::SendKey(int line, std::uint8_t character)
{
    return m_unit.SendUnitTelegram({161, static_cast<std::uint8_t>(line), character});
}

bool LineModel::SendLevels(std::uint8_t subType, const std::vector<std::int8_t>& levels)
{
    Message out{14, subType};
    for (const std::int8_t level : levels)
        out.push_back(static_cast<std::uint8_t>(level));
    return m_unit.SendUnitTelegram(out);
}

// Makes 40 levels that are easy to tell apart, each entry one lower than the one before: a0 = -10
// gives -10 to -29 for the first set, then b0 starts the second.
bool LineModel::SendLevelRamps(int a0, int b0)
{
    constexpr std::uint8_t kTwentyEntriesEach = 6;
    constexpr int kEntries = 20;
    std::vector<std::int8_t> levels;
    levels.reserve(2 * kEntries);
    for (const int first : {a0, b0}) {
        for (int k = 0; k < kEntries; ++k)
            levels.push_back(static_cast<std::int8_t>(first - k));
    }
    return SendLevels(kTwentyEntriesEach, levels);
}

// Returns a copy that later commands do not change. A line out of range gives a default SimLine.
SimLine LineModel::Line(int line) const
{
    if (!IsLine(line))
        return {};
    return m_core->Locked([&] { return m_core->m_lines[static_cast<std::size_t>(line)]; });
}

int LineModel::ConfigLockHolder() const
{
    return m_core->Locked([&] { return m_core->m_lockHolder; });
}

int LineModel::LockClaims(int station) const
{
    return m_core->Locked([&] {
        // Looked up with find, so asking about a station that never claimed gives 0 and adds no
        // entry.
        const auto it = m_core->m_lockClaims.find(station);
        return it == m_core->m_lockClaims.end() ? 0 : it->second;
    });
}

// Nothing means that the station has no channel now: it never asked, found none free, or gave it
// back.
std::optional<int> LineModel::DynamicPreTalkChannel(int station) const
{
    return m_core->Locked([&]() -> std::optional<int> {
        const auto it = m_core->m_channels.find(station);
        if (it == m_core->m_channels.end())
            return std::nullopt;
        return it->second;
    });
}

// A copy of the history, oldest first, including commands a wait has already taken.
std::vector<UnitCommand> LineModel::Commands() const
{
    return m_core->Locked(
        [&] { return std::vector<UnitCommand>(m_core->m_commands.begin(), m_core->m_commands.end()); });
}

// Each command is returned by one wait only, so two waits for the same number need two commands.
std::optional<UnitCommand> LineModel::WaitForCommand(std::uint8_t command, std::chrono::milliseconds timeout)
{
    return m_core->Take(command, timeout);
}

std::optional<UnitCommand> LineModel::WaitForAnyCommand(std::chrono::milliseconds timeout)
{
    return m_core->Take(std::nullopt, timeout);
}

// Counts dials on a line that was not free and answers on a line that was not ringing.
int LineModel::RefusedCommands() const
{
    return m_core->Locked([&] { return m_core->m_refused; });
}

} // namespace unitsim
