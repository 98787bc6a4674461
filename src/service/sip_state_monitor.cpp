/*
 * Turns a unit's SIP registration data into the rows of the state monitor, and a test button's
 * command into the byte that starts a test. ReadMonitorFacts copies the values out of the unit,
 * and MakeMonitorView builds texts and colours from that copy alone, so the display rules need no
 * unit. In the other direction StartRegistrationTest reads the current test states, has
 * TestRequestFor check the command against them, and sends the result.
 */
#include "service/sip_state_monitor.h"

#include "registers/basic_configuration_base.h"
#include "registers/basic_information_base.h"
#include "unit/hardware_information.h"
#include "unit/kpl_base.h"
#include "unit/unit_definitions.h"

#include <algorithm>

namespace sipmon {

namespace {

// Hardware capability 2: the number of VoIP lines.
constexpr int kCapabilityVoipLines = 2;
constexpr unsigned kTestStateIndex = 123;

bool Bit(std::uint8_t bits, int n)
{
    return ((bits >> n) & 1U) != 0;
}

} // namespace

// The order of the checks is the rule: a running test hides any registration state, and a known
// state hides the missing address. A line with test state 1 shows the test in its main cell only;
// the backup cell is still judged by its own facts.
ServerCell MakeServerCell(std::uint8_t server, const ServerFacts& facts)
{
    if (facts.testState == server)
        return {kTestInProgress, kBlack, false};
    if (facts.known) {
        // 0 is black, 1 is green, and anything above 1 is red.
        const std::uint32_t colour = facts.registration > 1 ? kRed : facts.registration == 1 ? kGreen : kBlack;
        return {GetSipRegistrationStateText(facts.registration), colour, true};
    }
    return {kNoIpAddress, facts.configured ? kRed : kBlack, false};
}

std::string MonitorTitle(const std::string& unitName)
{
    return unitName.empty() ? "SIP State Monitor" : "SIP State Monitor - " + unitName;
}

MonitorFacts ReadMonitorFacts(CKplBase& unit)
{
    MonitorFacts facts;
    const CBasicConfigurationBase* const config = unit.GetConfigBase();
    const CBasicInformationBase* const info = unit.GetInfoBase();
    // The name is taken before both bases are required, so the title can still name the unit when
    // the information base is absent. The line count then stays 0 and no row is shown.
    if (config != nullptr)
        facts.unitName = std::string(config->unitName.GetValue());
    if (config == nullptr || info == nullptr)
        return facts;
    facts.voipLines = unit.GetHardwareInformation().GetCapability(kCapabilityVoipLines);
    // One byte carries a bit for each line, which is enough for the six lines shown.
    facts.mainKnown = info->mainRegistrarResults.GetValue()[0];
    facts.backupKnown = info->backupRegistrarResults.GetValue()[0];
    for (std::size_t n = 0; n < kMaxLines; ++n) {
        const int part = static_cast<int>(n);
        facts.users[n] = config->sipUsers.GetValue().GetPart(part);
        facts.mainServers[n] = config->sipMainServers.GetValue().GetPart(part);
        facts.backupServers[n] = config->sipBackupServers.GetValue().GetPart(part);
        facts.tests[n] = static_cast<std::uint8_t>(info->sipRegistrationTestRequests.GetValue()[n]);
        facts.mainStates[n] = static_cast<std::uint8_t>(info->mainRegistrarTestResults.GetValue()[n]);
        facts.backupStates[n] = static_cast<std::uint8_t>(info->backupRegistrarTestResults.GetValue()[n]);
    }
    return facts;
}

MonitorView MakeMonitorView(const MonitorFacts& facts)
{
    MonitorView view;
    view.title = MonitorTitle(facts.unitName);
    // Keeps the loop inside the fixed arrays of six: a capability of 8 shows 6 lines, a negative
    // one shows none.
    view.lines = std::clamp(facts.voipLines, 0, kMaxLines);
    for (int n = 0; n < view.lines; ++n) {
        const auto at = static_cast<std::size_t>(n);
        LineView& row = view.rows[at];
        row.user = facts.users[at];
        // A user without a main server already makes a missing address red here. For the backup
        // only its own server entry counts, so a line without a backup stays black.
        row.main = MakeServerCell(kMainTest, {facts.tests[at], Bit(facts.mainKnown, n), facts.mainStates[at],
                                              !facts.mainServers[at].empty() || !row.user.empty()});
        row.backup = MakeServerCell(kBackupTest, {facts.tests[at], Bit(facts.backupKnown, n), facts.backupStates[at],
                                                  !facts.backupServers[at].empty()});
    }
    return view;
}

MonitorView ReadMonitorView(CKplBase& unit)
{
    return MakeMonitorView(ReadMonitorFacts(unit));
}

std::optional<TestRequest> TestRequestFor(int command, const std::array<std::uint8_t, kMaxLines>& testStates)
{
    std::uint8_t value = kNoTest;
    int line = -1;
    if (command >= kMainTestFirst && command < kMainTestFirst + kTestCommandRange) {
        value = kMainTest;
        line = command - kMainTestFirst;
    } else if (command >= kBackupTestFirst && command < kBackupTestFirst + kTestCommandRange) {
        value = kBackupTest;
        line = command - kBackupTestFirst;
    }
    // The range checks must come before the array access. A line left at -1 means the command
    // matched neither range. A test at either server blocks both buttons of the line.
    if (line < 0 || line >= kMaxLines || testStates[static_cast<std::size_t>(line)] != kNoTest)
        return std::nullopt;
    return TestRequest{line, value};
}

bool StartRegistrationTest(CKplBase& unit, int command)
{
    const CBasicInformationBase* const info = unit.GetInfoBase();
    if (info == nullptr)
        return false;
    std::array<std::uint8_t, kMaxLines> states{};
    const auto& tests = info->sipRegistrationTestRequests.GetValue();
    for (std::size_t n = 0; n < states.size(); ++n)
        states[n] = static_cast<std::uint8_t>(tests[n]);
    const std::optional<TestRequest> request = TestRequestFor(command, states);
    if (!request)
        return false;
    // Sends a single byte at the line's position, so the request carries no values for other
    // lines. The stored states are not changed here.
    const std::array<std::uint8_t, 1> byte{request->value};
    return unit.SendInfoBytes(kTestStateIndex, static_cast<unsigned>(request->line), byte);
}

} // namespace sipmon
