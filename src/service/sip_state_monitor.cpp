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

ServerCell MakeServerCell(std::uint8_t server, const ServerFacts& facts)
{
    if (facts.testState == server)
        return {kTestInProgress, kBlack, false};
    if (facts.known) {
        const std::uint32_t colour = facts.registration > 1 ? kRed : facts.registration == 1 ? kGreen : kBlack;
        return {GetSipRegistrationStateText(facts.registration), colour, true};
    }
    return {kNoIpAddress, facts.configured ? kRed : kBlack, false};
}

std::string MonitorTitle(const std::string& unitName)
{
    return unitName.empty() ? "SIP State Monitor" : "SIP State Monitor - " + unitName;
}

MonitorView ReadMonitorView(CKplBase& unit)
{
    MonitorView view;
    const CBasicConfigurationBase* const config = unit.GetConfigBase();
    const CBasicInformationBase* const info = unit.GetInfoBase();
    view.title = MonitorTitle(config != nullptr ? std::string(config->unitName.GetValue()) : std::string());
    if (config == nullptr || info == nullptr)
        return view;
    view.lines = std::clamp(unit.GetHardwareInformation().GetCapability(kCapabilityVoipLines), 0, kMaxLines);

    const std::uint8_t mainKnown = info->mainRegistrarResults.GetValue()[0];
    const std::uint8_t backupKnown = info->backupRegistrarResults.GetValue()[0];
    const auto& tests = info->sipRegistrationTestRequests.GetValue();
    const auto& mainStates = info->mainRegistrarTestResults.GetValue();
    const auto& backupStates = info->backupRegistrarTestResults.GetValue();
    for (int n = 0; n < view.lines; ++n) {
        const auto at = static_cast<std::size_t>(n);
        LineView& row = view.rows[at];
        row.user = config->sipUsers.GetValue().GetPart(n);
        const std::string mainServer = config->sipMainServers.GetValue().GetPart(n);
        const std::string backupServer = config->sipBackupServers.GetValue().GetPart(n);
        const auto testState = static_cast<std::uint8_t>(tests[at]);
        row.main = MakeServerCell(kMainTest, {testState, Bit(mainKnown, n), static_cast<int>(mainStates[at]),
                                              !mainServer.empty() || !row.user.empty()});
        row.backup = MakeServerCell(kBackupTest, {testState, Bit(backupKnown, n), static_cast<int>(backupStates[at]),
                                                  !backupServer.empty()});
    }
    return view;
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
    const std::array<std::uint8_t, 1> byte{request->value};
    return unit.SendInfoBytes(kTestStateIndex, static_cast<unsigned>(request->line), byte);
}

} // namespace sipmon
