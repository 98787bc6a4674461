/*
 * Keeps the registration state of the unit's SIP lines and reports it in two forms made from the
 * same lines: values in the information base and one telegram. SetLine and FinishTest change the
 * lines and send the telegram through Report. A command message goes through the function from
 * Handler, which starts the tests asked for and returns the telegrams instead of sending them.
 * Both ways share State and change it under its lock.
 */
#include "unitsim/sip_registrations.h"

#include "registers/qx4_info_base.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_sync_files.h"

#include <mutex>

namespace unitsim {

namespace {

constexpr std::uint8_t kInfoData = 9;
constexpr std::uint8_t kByteRangeWrite = 3;
constexpr std::uint8_t kByteFieldSection = 2;
constexpr unsigned kMainKnownIndex = 121;
constexpr unsigned kBackupKnownIndex = 122;
constexpr unsigned kTestIndex = 123;
constexpr unsigned kMainStateIndex = 124;
constexpr unsigned kBackupStateIndex = 125;

using Message = SipRegistrations::Message;
using Lines = std::array<SipLineState, kSipLineCount>;

// Writes the index low byte first, then a length byte and the data: index 121 with the one byte 5
// becomes 121, 0, 1, 5. The length byte limits a field to 255 bytes.
void AppendField(Message& out, unsigned index, const std::vector<std::uint8_t>& bytes)
{
    out.push_back(static_cast<std::uint8_t>(index & 0xFF));
    out.push_back(static_cast<std::uint8_t>(index >> 8));
    out.push_back(static_cast<std::uint8_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::uint8_t KnownBits(const Lines& lines, bool backup)
{
    std::uint8_t bits = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if ((backup ? lines[n].backup : lines[n].main).known)
            bits = static_cast<std::uint8_t>(bits | (1U << n));
    }
    return bits;
}

std::vector<std::uint8_t> Bytes(const Lines& lines, std::uint8_t (*pick)(const SipLineState&))
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(lines.size());
    for (const SipLineState& line : lines)
        bytes.push_back(pick(line));
    return bytes;
}

// Section 2 entries 121..125 as one information telegram.
Message Telegram(const Lines& lines)
{
    Message out;
    out.reserve(2 + 5 * 3 + 2 + 3 * kSipLineCount);
    out.push_back(kInfoData);
    out.push_back(kByteFieldSection);
    AppendField(out, kMainKnownIndex, {KnownBits(lines, false)});
    AppendField(out, kBackupKnownIndex, {KnownBits(lines, true)});
    AppendField(out, kTestIndex, Bytes(lines, [](const SipLineState& l) { return l.test; }));
    AppendField(out, kMainStateIndex, Bytes(lines, [](const SipLineState& l) { return l.main.registration; }));
    AppendField(out, kBackupStateIndex, Bytes(lines, [](const SipLineState& l) { return l.backup.registration; }));
    return out;
}

} // namespace

struct SipRegistrations::State {
    explicit State(UnitSyncFiles& files) : sync(files) {}

    // Writes the lines into the information base; the telegram that reports them.
    Message Store()
    {
        // The information base and the telegram are both made from this one copy, so they cannot
        // differ.
        const Lines copy = lines;
        sync.EditInformation([&copy](CQx4InfoBase& info) {
            info.mainRegistrarResults.GetValue()[0] = KnownBits(copy, false);
            info.backupRegistrarResults.GetValue()[0] = KnownBits(copy, true);
            for (std::size_t n = 0; n < copy.size(); ++n) {
                info.sipRegistrationTestRequests.GetValue()[n] =
                    static_cast<SipRegistrationTestRequestType>(copy[n].test);
                info.mainRegistrarTestResults.GetValue()[n] =
                    static_cast<SipRegistrationTestResultType>(copy[n].main.registration);
                info.backupRegistrarTestResults.GetValue()[n] =
                    static_cast<SipRegistrationTestResultType>(copy[n].backup.registration);
            }
        });
        return Telegram(copy);
    }

    UnitSyncFiles& sync;
    std::mutex lock; // held while the lines change and are stored, never while telegrams go out
    Lines lines{};
    std::optional<std::uint8_t> autoFinish;
};

SipRegistrations::SipRegistrations(SimulatedUnit& unit, UnitSyncFiles& sync)
    : m_unit(unit), m_state(std::make_shared<State>(sync))
{
    const std::lock_guard guard(m_state->lock);
    // Puts the starting values into the information base; the telegram is dropped, as nothing is
    // sent here.
    m_state->Store();
}

SipRegistrations::~SipRegistrations() = default;

bool SipRegistrations::Report()
{
    Message telegram;
    {
        const std::lock_guard guard(m_state->lock);
        telegram = m_state->Store();
    }
    // Sent after the lock is released: off the I/O thread the send waits for that thread, and a
    // handler there asking for this lock would leave both waiting for good.
    return m_unit.SendUnitTelegram(telegram);
}

bool SipRegistrations::SetLine(int line, SipServerState main, SipServerState backup)
{
    if (line < 0 || line >= kSipLineCount)
        return false;
    {
        const std::lock_guard guard(m_state->lock);
        SipLineState& state = m_state->lines[static_cast<std::size_t>(line)];
        state.main = main;
        state.backup = backup;
    }
    // Outside the block because Report takes the same non-recursive lock. False here means that no
    // telegram went out; the line keeps its new state even so.
    return Report();
}

bool SipRegistrations::FinishTest(int line, std::uint8_t registration)
{
    if (line < 0 || line >= kSipLineCount)
        return false;
    {
        const std::lock_guard guard(m_state->lock);
        SipLineState& state = m_state->lines[static_cast<std::size_t>(line)];
        if (state.test == 0)
            return false;
        // test is 1 for the main server and 2 for the backup; with 2 and registration 3 the backup
        // becomes known with 3 and main stays as it was. True is returned below even if the report
        // could not be sent.
        SipServerState& server = state.test == 1 ? state.main : state.backup;
        server = {true, registration};
        state.test = 0;
    }
    Report();
    return true;
}

void SipRegistrations::SetAutoFinish(std::optional<std::uint8_t> registration)
{
    const std::lock_guard guard(m_state->lock);
    m_state->autoFinish = registration;
}

SipLineState SipRegistrations::Line(int line) const
{
    const std::lock_guard guard(m_state->lock);
    return line >= 0 && line < kSipLineCount ? m_state->lines[static_cast<std::size_t>(line)] : SipLineState{};
}

namespace {

// [9][3][123][0][start][count][bytes]: the tests asked for on idle lines start.
std::vector<Message> HandleCommand(const Message& command,
                                   const std::function<Message(const std::function<bool(Lines&)>&)>& change)
{
    if (command.size() < 7 || command[0] != kInfoData || command[1] != kByteRangeWrite || command[2] != kTestIndex ||
        command[3] != 0)
        return {};
    const std::size_t start = command[4];
    const std::size_t count = command[5];
    Message telegram = change([&](Lines& lines) {
        bool started = false;
        for (std::size_t k = 0; k < count && 6 + k < command.size() && start + k < lines.size(); ++k) {
            const std::uint8_t asked = command[6 + k];
            SipLineState& line = lines[start + k];
            if ((asked == 1 || asked == 2) && line.test == 0) {
                line.test = asked;
                started = true;
            }
        }
        // Without a new test the lines are not stored and no answer results, so auto-finish does
        // not run either.
        return started;
    });
    if (telegram.empty())
        return {};
    return {telegram};
}

} // namespace

std::vector<Message> SipRegistrations::Handle(const Message& command)
{
    return Handler()(command);
}

std::function<std::vector<Message>(const Message&)> SipRegistrations::Handler()
{
    // The returned function may outlive the object: it holds State only weakly and answers nothing
    // once that is gone.
    const std::weak_ptr<State> weak = m_state;
    return [weak](const Message& command) -> std::vector<Message> {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return {};
        std::vector<Message> answers = HandleCommand(command, [&state](const std::function<bool(Lines&)>& edit) {
            const std::lock_guard guard(state->lock);
            if (!edit(state->lines))
                return Message{};
            return state->Store();
        });
        const std::lock_guard guard(state->lock);
        if (answers.empty() || !state->autoFinish)
            return answers;
        // Finishes every pending test, also one started before SetAutoFinish was called. The
        // caller then gets two telegrams in order: the first with the tests running, the second
        // with their results.
        for (SipLineState& line : state->lines) {
            if (line.test == 0)
                continue;
            (line.test == 1 ? line.main : line.backup) = {true, *state->autoFinish};
            line.test = 0;
        }
        answers.push_back(state->Store());
        return answers;
    };
}

} // namespace unitsim
