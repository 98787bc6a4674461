/*
 * Turns the argument list into unit setups, one for each group of options between --unit
 * separators. Options gather in a current setup, and --unit or the end of the list checks it,
 * settles its software type and appends it. Each group starts from the same defaults and inherits
 * nothing from the one before. The first bad option stops the parse with false and a message in
 * `error`.
 */
#include "unitsim/command_line.h"

#include "unitsim/line_model.h"
#include "unitsim/socket_util.h"
#include "unitsim/sync_file_names.h"

#include <cctype>
#include <charconv>
#include <cstdint>

namespace unitsim {

// The ranges and defaults are written out here, so a change to the checks in TakeValue or to a
// default needs the same change in this text.
const char* const kUsage =
    "usage: qx4-unitsim [--udp PORT] [--tcp PORT] [--address ADDR] [unit options] [--unit --udp PORT ...]\n"
    "  serves simulated units until SIGINT or SIGTERM; port 0 picks a free port;\n"
    "  prints \"udp ADDR:PORT\" and \"tcp ADDR:PORT\" lines once listening;\n"
    "  without options one unit on UDP port 10000\n"
    "  unit options: --hw TYPE (54: QX4 ISDN), --sw TYPE (the hardware's own: 57 on 54, 50 on 50),\n"
    "  --boot STATUS (0: no boot mode),\n"
    "  --no-pcb (no H:PCB.PCB), --slot-pcb (a K:PCB.PCB), --preset A:NAME.CFG (repeatable),\n"
    "  --file D:NAME (repeatable: a further file listed and served, of any name after its\n"
    "  drive, such as A:../ESCAPE.TXT; it holds its name and a line end),\n"
    "  --no-audio-lines (no audio interface carries an audio line, so the PC can neither\n"
    "  take nor make calls; by default ON AIR 1..6 are on the first six interfaces),\n"
    "  --ring-every SECONDS (a caller rings on a free line that often and gives up\n"
    "  when nobody answers before the next time), --ring-line LINE (1..6, default 1),\n"
    "  --ring-number DIGITS (the caller's number, default 0301234567),\n"
    "  --capi PORT (also a CAPI controller over remote CAPI, printed as \"capi ADDR:PORT\";\n"
    "  the B-channel reaches the unit over its TCP side, --tcp 0 when not given),\n"
    "  --capi-number DIGITS (the number that reaches the unit; default any)\n";

namespace {

constexpr std::uint8_t kNoAudioLine = 255;

// The whole text must be decimal digits: "80x", "-1" and " 80" are refused, as is a number too
// large for the type. `value` can change even on failure: "70000" against 65535 stores 70000 and
// returns false.
bool ParseNumber(const std::string& text, unsigned maximum, unsigned& value)
{
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && status == std::errc() && end == text.data() + text.size() && value <= maximum;
}

bool CheckUnit(const UnitSetup& unit, std::string& error)
{
    // Runs at the end of a group rather than at each option, so transports and address may come in
    // any order.
    if (!unit.link.udp && !unit.link.tcp) {
        error = "a unit needs --udp or --tcp";
        return false;
    }
    sockaddr_in address{};
    // Port 0 is only a filler, as just the address is being tested.
    if (!MakeIpv4Address(unit.link.address, 0, address)) {
        error = "not a numeric IPv4 address: " + unit.link.address;
        return false;
    }
    return true;
}

// A unit of the command line is a QX4 ISDN unit unless --hw says otherwise: the
// line mode its configuration holds by default is ISDN.
constexpr std::uint32_t kDefaultHardwareType = 54;

UnitSetup NoTransports()
{
    UnitSetup setup;
    setup.sync.hardwareType = kDefaultHardwareType;
    // The program's units run as a studio sets them up: every ON AIR line its own.
    setup.sync.studioOperation = true;
    // Both transports are switched off so that CheckUnit can tell whether the command line chose
    // one.
    setup.link.udp = false;
    setup.link.tcp = false;
    return setup;
}

// Accepts 1 to 30 characters. Unlike IsCalledNumber it also takes * and #.
bool IsRingNumber(const std::string& number)
{
    return !number.empty() && number.size() <= 30 && number.find_first_not_of("0123456789*#") == std::string::npos;
}

bool IsCalledNumber(const std::string& number)
{
    return !number.empty() && number.size() <= 30 && number.find_first_not_of("0123456789") == std::string::npos;
}

bool IsPresetName(const std::string& name)
{
    // Seven characters are the shortest name: "A:", one character and ".CFG". Upper case is
    // required.
    if (name.size() < 7 || name.compare(0, 2, "A:") != 0 || name.compare(name.size() - 4, 4, ".CFG") != 0)
        return false;
    // The first dot or colon after the drive must be the extension's own. In A:ONE.CFG it is found
    // at 5, which is 9 - 4, so the name passes. A:A.B.CFG has one at 3 and fails.
    return name.find_first_of(".:", 2) == name.size() - 4;
}

// Must name every option TakeValue handles: one left out is reported as unknown, and AsksForHelp
// would read its value as an option.
bool TakesValue(const std::string& option)
{
    for (const char* name : {"--udp", "--tcp", "--address", "--hw", "--sw", "--boot", "--preset", "--file",
                             "--ring-every", "--ring-line", "--ring-number", "--capi", "--capi-number"}) {
        if (option == name)
            return true;
    }
    return false;
}

// One option that takes a value.
bool TakeValue(UnitSetup& unit, const std::string& option, const std::string& value, std::string& error)
{
    if (option == "--address") {
        // Stored as given. CheckUnit tests it when the group ends.
        unit.link.address = value;
        return true;
    }
    if (option == "--preset") {
        if (!IsPresetName(value)) {
            error = "not a preset name (A:NAME.CFG): " + value;
            return false;
        }
        unit.sync.presets.push_back(value);
        return true;
    }
    if (option == "--file") {
        // Needs a letter, a colon and at least one more character. The cast is there because
        // isalpha is undefined for negative char values.
        if (value.size() < 3 || value[1] != ':' || !std::isalpha(static_cast<unsigned char>(value[0]))) {
            error = "not a unit file name (D:NAME): " + value;
            return false;
        }
        unit.files.push_back(value);
        return true;
    }
    if (option == "--ring-number") {
        if (!IsRingNumber(value)) {
            error = "not a caller's number (digits, * and #): " + value;
            return false;
        }
        unit.ring.number = value;
        return true;
    }
    if (option == "--capi-number") {
        if (!IsCalledNumber(value)) {
            error = "not a telephone number (digits): " + value;
            return false;
        }
        unit.capiOptions.number = value;
        return true;
    }
    unsigned number = 0;
    if (option == "--capi") {
        if (!ParseNumber(value, 65535, number)) {
            error = "not a port: " + value;
            return false;
        }
        unit.capi = true;
        unit.capiOptions.port = static_cast<std::uint16_t>(number);
        // The controller reaches the unit over TCP, so that transport must be on. The TCP port is
        // left alone, so --tcp 5000 holds whether it comes before or after --capi.
        unit.link.tcp = true; // a port given by --tcp stays
        return true;
    }
    if (option == "--ring-every") {
        // ParseNumber checks only the upper bound, so zero is refused separately.
        if (!ParseNumber(value, 3600, number) || number == 0) {
            error = "--ring-every needs seconds 1..3600: " + value;
            return false;
        }
        unit.ring.every = std::chrono::seconds(number);
        return true;
    }
    if (option == "--ring-line") {
        if (!ParseNumber(value, kSimLineCount, number) || number == 0) {
            error = "--ring-line needs a line 1..6: " + value;
            return false;
        }
        unit.ring.line = static_cast<int>(number) - 1;
        return true;
    }
    if (option == "--udp" || option == "--tcp") {
        if (!ParseNumber(value, 65535, number)) {
            error = "not a port: " + value;
            return false;
        }
        (option == "--udp" ? unit.link.udp : unit.link.tcp) = true;
        (option == "--udp" ? unit.link.udpPort : unit.link.tcpPort) = static_cast<std::uint16_t>(number);
        return true;
    }
    // Only --hw, --sw and --boot should get this far. An option added to TakesValue without a
    // branch above would end up setting the boot status.
    if (!ParseNumber(value, 255, number)) {
        error = option + " needs a number 0..255: " + value;
        return false;
    }
    if (option == "--hw")
        unit.sync.hardwareType = number;
    else if (option == "--sw")
        unit.sync.softwareType = number;
    else
        unit.sync.bootStatus = number;
    return true;
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, std::vector<UnitSetup>& units, std::string& error)
{
    units.clear();
    // A unit runs the software of its hardware unless --sw says otherwise.
    bool softwareGiven = false;
    // The software type is settled when the group ends, so it follows the final --hw wherever that
    // stood, and --sw wins in either order.
    const auto finish = [&](UnitSetup& unit) {
        if (!softwareGiven)
            unit.sync.softwareType = SoftwareTypeOfHardware(unit.sync.hardwareType);
        units.push_back(unit);
    };
    if (arguments.empty()) {
        // This unit skips CheckUnit, as its UDP transport has just been switched on.
        UnitSetup unit = NoTransports();
        unit.link.udp = true;
        unit.link.udpPort = kPlainNamesPort;
        finish(unit);
        return true;
    }
    UnitSetup current = NoTransports();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--unit") {
            // A leading --unit fails here, because the group before it is empty and has no
            // transport.
            if (!CheckUnit(current, error))
                return false;
            finish(current);
            current = NoTransports();
            softwareGiven = false;
            continue;
        }
        if (option == "--no-pcb") {
            current.sync.mainBoard = false;
            continue;
        }
        if (option == "--no-audio-lines") {
            current.sync.audioInterfaces.fill(kNoAudioLine);
            continue;
        }
        if (option == "--slot-pcb") {
            current.sync.slotBoard = BoardIdentification{51, {"730200", "A", "", "", ""}};
            continue;
        }
        if (!TakesValue(option)) {
            error = "unknown option: " + option;
            return false;
        }
        // Whatever follows is taken as the value, even another option: "--udp --tcp" fails with
        // "--tcp" as a bad port.
        if (i + 1 >= arguments.size()) {
            error = option + " needs a value";
            return false;
        }
        // Moving the index here keeps the loop from reading the value as the next option.
        if (!TakeValue(current, option, arguments[++i], error))
            return false;
        softwareGiven = softwareGiven || option == "--sw";
    }
    if (!CheckUnit(current, error))
        return false;
    finish(current);
    return true;
}

// Keeps only the link options of each setup and drops the rest, such as ring, files and CAPI. On
// failure `units` stays empty, while the other overload may leave finished groups behind.
bool ParseCommandLine(const std::vector<std::string>& arguments, std::vector<UnitOptions>& units, std::string& error)
{
    std::vector<UnitSetup> setups;
    units.clear();
    if (!ParseCommandLine(arguments, setups, error))
        return false;
    for (const UnitSetup& setup : setups)
        units.push_back(setup.link);
    return true;
}

// Has to be asked before parsing, since ParseCommandLine treats --help as an unknown option.
bool AsksForHelp(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--help")
            return true;
        // Skipping the value means that "--file --help" does not count as asking for help.
        if (TakesValue(option))
            ++i; // its value
    }
    return false;
}

} // namespace unitsim
