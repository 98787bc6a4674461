// The qx4-unitsim command line, and the program itself started as a process.
#include "file_pc.h"
#include "pc_side.h"
#include "platform/window.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/udp_unit_console.h"
#include "unit/file_system_info.h"
#include "unit/ftp_manager.h"
#include "unit/hardware_information.h"
#include "unit/system_config_transfer.h"
#include "unit/unit_file_transfers.h"
#include "unitsim/command_line.h"
#include "unitsim/pty_option.h"
#include "unitsim/sync_file_names.h"
#include "unitsim/telegram_log.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace unitsimtest;
using testsupport::ChildProcess;

namespace {

// Each unit on the command line becomes one entry of the vector, and "--unit" starts the next. The
// same vector goes through both calls: it holds one entry after the first and exactly two after
// the second, so a successful parse replaces the old contents instead of adding to them.
TEST(UnitsimCommandLine, AcceptedForms)
{
    std::vector<unitsim::UnitOptions> units;
    std::string error;
    ASSERT_TRUE(unitsim::ParseCommandLine({"--udp", "4000"}, units, error)) << error;
    ASSERT_EQ(units.size(), 1u);
    EXPECT_TRUE(units[0].udp);
    EXPECT_EQ(units[0].udpPort, 4000);
    EXPECT_FALSE(units[0].tcp);
    EXPECT_EQ(units[0].address, "127.0.0.1");

    // 65535 is the highest port accepted, and 0 is valid too. The second unit names only TCP, so
    // its udp flag must stay false although the first unit has UDP: transports are not inherited
    // across "--unit".
    ASSERT_TRUE(
        unitsim::ParseCommandLine({"--udp", "0", "--tcp", "65535", "--unit", "--address", "127.0.0.2", "--tcp", "0"},
                                  units, error))
        << error;
    ASSERT_EQ(units.size(), 2u);
    EXPECT_TRUE(units[0].tcp);
    EXPECT_EQ(units[0].tcpPort, 65535);
    EXPECT_FALSE(units[1].udp);
    EXPECT_TRUE(units[1].tcp);
    EXPECT_EQ(units[1].address, "127.0.0.2");
}

// This overload fills UnitSetup, which holds the transport under link and the state the unit
// presents under sync, next to its extra files. An empty argument list is accepted here because a
// default transport steps in.
TEST(UnitsimCommandLine, UnitStateOptions)
{
    std::vector<unitsim::UnitSetup> units;
    std::string error;
    // Without options: one unit on UDP port 10000, a QX4 ISDN unit (hardware type
    // 54) running its software (type 57).
    ASSERT_TRUE(unitsim::ParseCommandLine({}, units, error)) << error;
    ASSERT_EQ(units.size(), 1u);
    EXPECT_TRUE(units[0].link.udp);
    EXPECT_EQ(units[0].link.udpPort, 10000);
    EXPECT_FALSE(units[0].link.tcp);
    EXPECT_EQ(units[0].sync.hardwareType, 54u);
    EXPECT_EQ(units[0].sync.softwareType, 57u);
    EXPECT_EQ(units[0].sync.bootStatus, 0u);
    EXPECT_TRUE(units[0].sync.mainBoard);

    ASSERT_TRUE(
        unitsim::ParseCommandLine({"--udp", "0", "--hw", "50", "--sw", "57", "--boot", "3", "--no-pcb", "--slot-pcb",
                                   "--preset", "A:ONE.CFG", "--preset", "A:TWO.CFG", "--unit", "--tcp", "0"},
                                  units, error))
        << error;
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].sync.hardwareType, 50u);
    EXPECT_EQ(units[0].sync.softwareType, 57u);
    EXPECT_EQ(units[0].sync.bootStatus, 3u);
    EXPECT_FALSE(units[0].sync.mainBoard);
    EXPECT_TRUE(units[0].sync.slotBoard.has_value());
    // A repeated --preset adds to the list, in the order given, instead of replacing the earlier
    // one.
    EXPECT_EQ(units[0].sync.presets, (std::vector<std::string>{"A:ONE.CFG", "A:TWO.CFG"}));
    // The second unit starts again from the defaults, not from the 50 and the presets of the unit
    // before it.
    EXPECT_EQ(units[1].sync.hardwareType, 54u);
    EXPECT_EQ(units[1].sync.softwareType, 57u);
    EXPECT_TRUE(units[1].sync.presets.empty());

    // Further files of any name after the drive, for that unit only.
    ASSERT_TRUE(
        unitsim::ParseCommandLine({"--udp", "0", "--file", "A:../ESCAPE.TXT", "--file", "A:..", "--unit", "--udp", "0"},
                                  units, error))
        << error;
    ASSERT_EQ(units.size(), 2u);
    // The names come through exactly as typed: "../" and ".." are neither resolved nor refused by
    // the parser.
    EXPECT_EQ(units[0].files, (std::vector<std::string>{"A:../ESCAPE.TXT", "A:.."}));
    EXPECT_TRUE(units[1].files.empty());

    // The software follows the hardware, wherever --hw stands, unless --sw is given.
    const struct {
        // Row by row: hardware 50 brings software 50, and hardware 56 brings 59. In the third row
        // --sw 50 stands before two --hw options and still wins over the 57 that hardware 54 would
        // bring. In the last row the first unit's 50 must not leak into the second, which gets 57
        // from its own hardware 54.
        std::vector<std::string> arguments;
        std::uint32_t software;
    } identities[] = {
        {{"--udp", "0", "--hw", "50"}, 50},
        {{"--sw", "50", "--udp", "0"}, 50},
        {{"--sw", "50", "--hw", "50", "--udp", "0", "--hw", "54"}, 50},
        {{"--udp", "0", "--hw", "56"}, 59},
        {{"--hw", "50", "--udp", "0", "--unit", "--udp", "0", "--hw", "54"}, 57},
    };
    for (const auto& identity : identities) {
        ASSERT_TRUE(unitsim::ParseCommandLine(identity.arguments, units, error)) << error;
        // back() is the only unit in the single-unit rows and the second one in the row with
        // "--unit", which is the unit that row is about.
        EXPECT_EQ(units.back().sync.softwareType, identity.software) << ::testing::PrintToString(identity.arguments);
    }

    // By default a studio's audio lines; --no-audio-lines: none, for that unit only.
    ASSERT_TRUE(unitsim::ParseCommandLine({"--udp", "0", "--no-audio-lines", "--unit", "--udp", "0"}, units, error))
        << error;
    ASSERT_EQ(units.size(), 2u);
    // An interface without an audio line is marked 255. The braces alone would give 14 zeros, so
    // the fill is needed.
    std::array<std::uint8_t, 14> none{};
    none.fill(255);
    EXPECT_EQ(units[0].sync.audioInterfaces, none);
    EXPECT_EQ(units[1].sync.audioInterfaces, unitsim::StudioAudioInterfaces());
}

TEST(UnitsimCommandLine, RefusedForms)
{
    // Several rows sit right at a limit: 65536 is one past the largest port, 256 one past the
    // largest byte, and 3601 and 7 are refused for the ring interval and line. The long ring
    // number has 31 digits. "40a" shows that a number must be used up to its last character, not
    // just start with digits.
    const std::vector<std::vector<std::string>> refused = {
        {"--address", "127.0.0.1"}, // no transport
        {"--udp"},                  // no value
        {"--udp", "65536"},         // out of range
        {"--udp", "-1"},
        {"--udp", "40a"},
        {"--udp", ""},
        {"--tcp", "1", "--unit"},                 // the second unit has no transport
        {"--udp", "1", "--address", "localhost"}, // numeric addresses only
        {"--serial", "x"},                        // unknown option
        {"--udp", "0", "--hw", "256"},            // types and boot status are bytes
        {"--udp", "0", "--boot"},
        {"--udp", "0", "--preset", "C:X.CFG"},
        {"--udp", "0", "--preset", "A:X.Y.CFG"},
        {"--udp", "0", "--file", "A:"}, // a drive and no name
        {"--udp", "0", "--file", "../ESCAPE.TXT"},
        {"--udp", "0", "--ring-every", "0"}, // a caller who never waits
        {"--udp", "0", "--ring-every", "3601"},
        {"--udp", "0", "--ring-every"},
        {"--udp", "0", "--ring-line", "0"}, // lines count from 1
        {"--udp", "0", "--ring-line", "7"},
        {"--udp", "0", "--ring-number", "030-123"},
        {"--udp", "0", "--ring-number", ""},
        {"--udp", "0", "--ring-number", "1234567890123456789012345678901"},
        {"--capi", "65536"},
        {"--capi"},
        {"--capi", "0", "--capi-number", "89-1"},
        {"--capi", "0", "--capi-number", ""},
    };
    for (const auto& arguments : refused) {
        // Both variables are new for each row, so a message found below was written for this row
        // and is not left over from the one before.
        std::vector<unitsim::UnitOptions> units;
        std::string error;
        EXPECT_FALSE(unitsim::ParseCommandLine(arguments, units, error)) << ::testing::PrintToString(arguments);
        EXPECT_FALSE(error.empty());
    }
}

// The program sits in the build's bin folder; QX4_UNITSIM names another one.
std::string ProgramPath()
{
    // The environment variable wins without a check that the file exists; most tests that start
    // the program assert that themselves, with a hint on what to build.
    if (const char* path = std::getenv("QX4_UNITSIM"))
        return path;
    // On Linux this link leads to the running test binary, so the result does not depend on the
    // working directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    // The first parent_path drops the file name and the next two climb two folders:
    // /b/tests/unitsim/t leads to /b and so to /b/bin/qx4-unitsim. Moving the test binary to
    // another depth breaks this.
    return (self.parent_path().parent_path().parent_path() / "bin" / "qx4-unitsim").string();
}

// A bound for a loaded machine: the program starts and ends at once.
constexpr auto kProgramTime = 30000ms;

std::uint16_t PortOf(const std::string& line, const std::string& prefix)
{
    if (line.rfind(prefix, 0) != 0)
        return 0;
    return static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
}

TEST(UnitsimProgram, PrintsItsPortsAnswersAndEndsOnSigterm)
{
    const std::string program = ProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is missing: build the qx4-unitsim target";
    ChildProcess child(program, {"--udp", "0", "--tcp", "0"});
    ASSERT_TRUE(child.Started());
    // The two lines are read in the order the program prints them, UDP before TCP. Swapping the
    // reads would make both prefixes fail and both ports 0.
    const std::uint16_t udpPort = PortOf(child.ReadLine(kProgramTime), "udp 127.0.0.1:");
    const std::uint16_t tcpPort = PortOf(child.ReadLine(kProgramTime), "tcp 127.0.0.1:");
    ASSERT_NE(udpPort, 0);
    ASSERT_NE(tcpPort, 0);

    UdpPc udp(udpPort);
    // A poll carries no data, so the acknowledgement still says 0. The data frame with sequence 0
    // sent over TCP below is answered with 1.
    EXPECT_EQ(udp.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});
    TcpPc tcp(tcpPort);
    ASSERT_TRUE(tcp.IsConnected());
    ASSERT_TRUE(tcp.Send(DataFrame(0, {1})));
    EXPECT_EQ(tcp.ReceiveFrames(1), std::vector<UnitFrame>{Ack(1)});

    // Exit code 0 means the program handled the signal and ended in order; a process killed by
    // SIGTERM has no exit code of its own.
    EXPECT_EQ(child.Stop(SIGTERM, kProgramTime), 0);
    // The client is kept open across the stop, so that the end of the connection must come from
    // the program's side.
    EXPECT_TRUE(tcp.SeesClose(kProgramTime));
}

// --capi counts as a transport: it switches TCP on with port 0, and the default UDP side that an
// empty command line gets is not added.
TEST(UnitsimCommandLine, CapiTurnsTheTcpSideOn)
{
    std::vector<unitsim::UnitSetup> units;
    std::string error;
    ASSERT_TRUE(
        unitsim::ParseCommandLine({"--capi", "0", "--capi-number", "891", "--unit", "--tcp", "4000", "--capi", "5000"},
                                  units, error))
        << error;
    ASSERT_EQ(units.size(), 2u);
    EXPECT_TRUE(units[0].capi);
    EXPECT_EQ(units[0].capiOptions.number, "891");
    EXPECT_TRUE(units[0].link.tcp);
    EXPECT_EQ(units[0].link.tcpPort, 0);
    EXPECT_FALSE(units[0].link.udp);
    EXPECT_EQ(units[1].link.tcpPort, 4000); // a port given stays
    EXPECT_EQ(units[1].capiOptions.port, 5000);
}

TEST(UnitsimProgram, PrintsItsCapiPort)
{
    ChildProcess child(ProgramPath(), {"--capi", "0"});
    ASSERT_TRUE(child.Started());
    // Only --capi was given, yet the TCP line comes first, because that side is switched on with
    // it. The CAPI line follows, and the reads depend on this order.
    EXPECT_NE(PortOf(child.ReadLine(kProgramTime), "tcp 127.0.0.1:"), 0);
    EXPECT_NE(PortOf(child.ReadLine(kProgramTime), "capi 127.0.0.1:"), 0);
    EXPECT_EQ(child.Stop(SIGTERM, kProgramTime), 0);
}

TEST(UnitsimProgram, ServesTheSynchronisationFilesOfItsOptions)
{
    const std::string program = ProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is missing: build the qx4-unitsim target";
    ChildProcess child(program, {"--udp", "0", "--hw", "54", "--sw", "57", "--boot", "2", "--no-pcb", "--preset",
                                 "A:MORNING.CFG"});
    ASSERT_TRUE(child.Started());
    const std::uint16_t port = PortOf(child.ReadLine(kProgramTime), "udp 127.0.0.1:");
    ASSERT_NE(port, 0);

    UdpFilePc pc(port);
    // The file names are built from the unit's port, so they can be formed only after the port
    // line has been read.
    const std::string listingName = unitsim::PortFileName(unitsim::kListingFile, port);
    const auto listingBytes = pc.ReadFile(listingName);
    ASSERT_TRUE(listingBytes);
    CFileSystemInfo listing;
    // Parse, like ReadImage and LoadImage below, returns 0 for success.
    ASSERT_EQ(listing.Parse(listingBytes->data(), listingBytes->size(), listingName), 0);
    EXPECT_TRUE(listing.FileExists("A:MORNING.CFG"));
    // No option asked for this file; it is part of the listing anyway. The board file checked next
    // is absent because of --no-pcb.
    EXPECT_TRUE(listing.FileExists("A:CONTACTS.DAT"));
    EXPECT_FALSE(listing.FileExists("H:PCB.PCB"));

    const auto infoBytes = pc.ReadFile(unitsim::PortFileName(unitsim::kInfoBaseFile, port));
    ASSERT_TRUE(infoBytes);
    CQx4InfoBase info;
    std::uint32_t consumed = 0;
    ASSERT_EQ(info.ReadImage(*infoBytes, consumed, nullptr), 0);
    EXPECT_EQ(info.hardwareType.GetValue(), 54u);
    EXPECT_EQ(info.softwareApplication.GetValue(), 57u);
    EXPECT_EQ(info.bootStatus.GetValue(), 2u);
    // What its system monitor shows: LAN 1 with traffic, the console on this machine as PC 1.
    EXPECT_GT(info.lanTransmitRate[0].GetValue(), 0u);
    EXPECT_GT(info.lanReceiveRate[0].GetValue(), 0u);
    // The program sees this test's own UDP client as the connected PC, which is why the address is
    // the loopback one.
    EXPECT_EQ(info.connectedPcAddresses[0].GetBytes(), (std::array<unsigned char, 4>{127, 0, 0, 1}));

    // A studio's numbers on its lines and the ratio its voice disguise starts with.
    const auto configBytes = pc.ReadFile(unitsim::PortFileName(unitsim::kConfigBaseFile, port));
    ASSERT_TRUE(configBytes);
    CQx4ConfigBase config;
    ASSERT_EQ(config.LoadImage(*configBytes, consumed, nullptr), 0);
    // Parts count from 0, so part 0 is the first line's number and part 5 the sixth.
    EXPECT_EQ(config.lineMsns.GetValue().GetPart(0), "555101");
    EXPECT_EQ(config.potsPhoneNumbers.GetValue().GetPart(5), "555206");
    EXPECT_EQ(config.sipUsers.GetValue().GetPart(0), "555301");
    EXPECT_EQ(config.pitchSwitchParameter.GetStrength(), 4u);
    EXPECT_EQ(child.Stop(SIGTERM, kProgramTime), 0);
}

// The demo's unit as qx4-unitsim serves it without --hw and --sw is one product:
// the console takes it for the ISDN variant throughout, and the System Settings
// it exports from the unit import back into the same unit without a refusal.
TEST(UnitsimProgram, ItsExportedSystemSettingsImportBackIntoIt)
{
    const std::string program = ProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is missing: build the qx4-unitsim target";
    ChildProcess child(program, {"--udp", "0", "--preset", "A:NEWS.CFG"});
    ASSERT_TRUE(child.Started());
    const std::uint16_t port = PortOf(child.ReadLine(kProgramTime), "udp 127.0.0.1:");
    ASSERT_NE(port, 0);

    testsupport::UdpUnitConsole<> console;
    ASSERT_TRUE(console.ConnectUnit(port));
    CQx4& unit = *console.unit;
    // Waits until the unit is online and no file transfer is pending, and returns false if that
    // takes longer than the bound. Being online is not enough, as transfers can still be running
    // then and the checks below read what they bring.
    const auto settled = [&] {
        return platform::PumpFor(kProgramTime, [&] {
            return unit.GetConnectionState() == CKplBase::kStateOnline &&
                   unit.GetFileTransfers().Manager().GetTransferCount() == 0;
        });
    };
    ASSERT_TRUE(settled());
    EXPECT_TRUE(unit.GetHardwareInformation().IsIsdnHardware());
    EXPECT_EQ(unit.GetInfoBase()->GetSoftwareType(), 57u);
    // The export path below uses the same extension, so a change of the variant has to be made in
    // both places.
    EXPECT_EQ(SystemConfigFileExtension(unit), "QX4I");

    testsupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "studio.QX4I";
    std::string message;
    ASSERT_TRUE(ExportSystemConfig(unit, path, message)) << message;
    // The callback receives the import's question as text and answers yes to each, so the import
    // runs through without a user.
    const SystemConfigImportResult result = ImportSystemConfigFile(unit, path, [](const std::string&) { return true; });
    EXPECT_FALSE(result.problem);
    // front() is evaluated only when the check fails, that is, when there is a message. GoogleTest
    // skips the streamed part on success, so the empty vector is not touched.
    EXPECT_TRUE(result.messages.empty()) << result.messages.front();
    EXPECT_EQ(result.FinalText(), kSystemConfigImported);
    // Waits again, because the unit must be online with no transfers left after the import as
    // well. EXPECT instead of ASSERT lets the closing and stopping below run in either case.
    EXPECT_TRUE(settled());
    // The console goes first, so it does not lose its unit while still connected.
    console.Close();
    EXPECT_EQ(child.Stop(SIGTERM, kProgramTime), 0);
}

TEST(UnitsimCommandLine, RingOptionsBelongToTheirUnit)
{
    std::vector<unitsim::UnitSetup> units;
    std::string error;
    ASSERT_TRUE(unitsim::ParseCommandLine({"--udp", "0", "--ring-every", "4", "--ring-line", "6", "--ring-number",
                                           "*31#0301", "--unit", "--udp", "0"},
                                          units, error))
        << error;
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].ring.every, std::chrono::seconds(4));
    EXPECT_EQ(units[0].ring.line, 5);
    // '*' and '#' are accepted in a ring number along with digits, while the '-' in "030-123" is
    // refused.
    EXPECT_EQ(units[0].ring.number, "*31#0301");
    EXPECT_EQ(units[1].ring.every, std::chrono::seconds(0)) << "nobody rings unless asked";
    EXPECT_EQ(units[1].ring.line, 0);
    // "--help" stands where --ring-number expects its value, so it is taken as that value and not
    // as a request for help.
    EXPECT_FALSE(unitsim::AsksForHelp({"--udp", "0", "--ring-number", "--help"}));
}

// A PC on the unit's UDP port sees line 2 ring: the line fields report with state 3.
TEST(UnitsimProgram, ACallerRingsOnTheLineItWasToldOf)
{
    const std::string program = ProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is missing: build the qx4-unitsim target";
    ChildProcess child(program, {"--udp", "0", "--ring-every", "1", "--ring-line", "2"});
    ASSERT_TRUE(child.Started());
    const std::uint16_t port = PortOf(child.ReadLine(kProgramTime), "udp 127.0.0.1:");
    ASSERT_NE(port, 0);
    UdpPc pc(port);
    ASSERT_EQ(pc.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});

    bool rang = false;
    const auto deadline = std::chrono::steady_clock::now() + kProgramTime;
    // Other reports may arrive before the ringing one, so frames are read until a match or the
    // deadline. The 500 ms wait for each read keeps the deadline checked even when nothing
    // arrives.
    while (!rang && std::chrono::steady_clock::now() < deadline) {
        for (const UnitFrame& frame : pc.Receive(1, 500ms)) {
            const Bytes& p = frame.parameters;
            // 9, 2, then index 10 (two bytes) and 6 line states.
            if (frame.type == 0x6C && p.size() >= 11 && p[0] == 9 && p[1] == 2 && p[2] == 10 && p[3] == 0)
                rang = rang || p[5 + 1] == 3;
        }
    }
    EXPECT_TRUE(rang);
    EXPECT_EQ(child.Stop(SIGTERM, kProgramTime), 0);
}

// --log: what a PC sends and what the unit answers, one decoded line each.
TEST(UnitsimProgram, LogsTheTelegramsItReceivesAndSends)
{
    const std::string program = ProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is missing: build the qx4-unitsim target";
    // Declared before the child so that it is destroyed after it: the folder still exists while
    // the program may write its log, also when an assertion leaves the test early.
    testsupport::TempDir folder;
    const std::string log = (folder.Path() / "telegrams.log").string();
    ChildProcess child(program, {"--udp", "0", "--log", log});
    ASSERT_TRUE(child.Started());
    const std::uint16_t port = PortOf(child.ReadLine(kProgramTime), "udp 127.0.0.1:");
    ASSERT_NE(port, 0);
    UdpPc pc(port);
    ASSERT_EQ(pc.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});
    // DROP on line 2: the unit reports the line (its number, then its fields).
    const std::vector<UnitFrame> answers = pc.Exchange(DataFrame(0, {166, 1}), 3);
    // Three frames come back but the log below has only two tx lines, so one of them is not
    // logged. The poll and its acknowledgement leave no line either.
    ASSERT_EQ(answers.size(), 3u);
    // The log is read only after the program has ended, so that all its lines are written.
    EXPECT_EQ(child.Stop(SIGTERM, kProgramTime), 0);

    std::ifstream in(log);
    std::vector<std::string> lines;
    // Cuts each line after its first space, which removes the changing time stamp. A line without
    // a space stays whole, since npos + 1 wraps to 0.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(line.find(' ') + 1)); // without the time
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "unit 1 rx 0x6C command 166 drop line 2 (2 bytes) A6 01");
    EXPECT_EQ(lines[1].rfind("unit 1 tx 0x6C command 9 information (", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("unit 1 tx 0x6C command 9 information (", 0), 0u) << lines[2];
}

// Whether "--help" counts depends on the option before it. --address and --preset take a value and
// swallow it, whereas after --pty it still stands as an option of its own. The short form "-h" is
// not known.
TEST(UnitsimCommandLine, HelpIsAskedForOnlyWhereAnOptionStands)
{
    const struct {
        std::vector<std::string> arguments;
        bool help;
    } cases[] = {
        {{"--help"}, true},
        {{"--udp", "0", "--unit", "--tcp", "0", "--help"}, true},
        {{"--pty", "--help"}, true},
        {{"--address", "--help"}, false}, // a value, refused as an address
        {{"--preset", "--help", "--udp", "0"}, false},
        {{"--udp", "0"}, false},
        {{"-h"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unitsim::AsksForHelp(c.arguments), c.help) << c.arguments.front();
}

TEST(UnitsimProgram, HelpPrintsTheUsageAndEnds)
{
    const std::string program = ProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is missing: build the qx4-unitsim target";
    ChildProcess child(program, {"--help"});
    ASSERT_TRUE(child.Started());
    // The expected text is the three usage parts joined in the order the program prints them. A
    // further part added to the help must be added here too.
    const std::string usage = std::string(unitsim::kUsage) + unitsim::kPtyUsage + unitsim::kLogUsage;
    EXPECT_TRUE(child.WaitForOutput(usage, kProgramTime)) << child.Stdout();
    EXPECT_EQ(child.WaitForExit(kProgramTime), 0);
    // Compared again after the exit, because the wait above is met as soon as the text has arrived
    // and would miss anything printed later.
    EXPECT_EQ(child.Stdout(), usage);
    EXPECT_EQ(child.Stderr(), "");
}

TEST(UnitsimProgram, RefusesABadCommandLine)
{
    const std::string program = ProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is missing: build the qx4-unitsim target";
    ChildProcess child(program, {"--udp", "seventy"});
    ASSERT_TRUE(child.Started());
    // An empty line means that nothing came on standard output: no port may be announced when the
    // arguments are refused.
    EXPECT_EQ(child.ReadLine(kProgramTime), "");
    // Exit code 2 sets a refused command line apart from the 0 of --help and of an orderly stop.
    EXPECT_EQ(child.WaitForExit(kProgramTime), 2);
}

} // namespace

namespace {

// What the unit's frames carry, as text (answers of the console among them).
std::string TextOf(const std::vector<UnitFrame>& frames)
{
    // Parameters of all frames are joined in order of arrival, binary ones too, so callers search
    // the result with find instead of comparing it as a whole.
    std::string text;
    for (const UnitFrame& frame : frames)
        text.append(frame.parameters.begin(), frame.parameters.end());
    return text;
}

// Builds the frame with the telegram class, so the test does not spell out the encoding of a
// string command. The caller keeps the sequence: the first command of a session uses 0, the next
// one 1.
Bytes StringCommandFrame(std::uint8_t sequence, std::string_view command)
{
    CKplTelegram telegram;
    telegram.SetStringCommand(command);
    telegram.SetSequence(sequence);
    return FrameOf(telegram);
}

} // namespace

// "Record SIP Logfile" in the demo: the unit's console takes the service
// command and switches its SIP debug log on.
TEST(UnitsimProgram, ConsoleServesTheSipDebugLogCommands)
{
    const std::string program = ProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is missing: build the qx4-unitsim target";
    ChildProcess child(program, {"--udp", "0"});
    ASSERT_TRUE(child.Started());
    const std::uint16_t port = PortOf(child.ReadLine(kProgramTime), "udp 127.0.0.1:");
    ASSERT_NE(port, 0);
    UdpPc pc(port);
    ASSERT_EQ(pc.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});
    const std::string access = TextOf(pc.Exchange(StringCommandFrame(0, "ngij ulwwz"), 2, 2000ms));
    EXPECT_NE(access.find("Service access"), std::string::npos) << access;
    // The unit tells its new state and the listing first, then answers.
    const std::string on = TextOf(pc.Exchange(StringCommandFrame(1, "sip d1"), 6, 2000ms));
    EXPECT_NE(on.find("SIP debug on"), std::string::npos) << on;
    EXPECT_EQ(on.find("Unknown"), std::string::npos) << on;
    EXPECT_EQ(child.Stop(SIGTERM, kProgramTime), 0);
}

// "ver" names the firmware version the unit's information reports, the one the About box shows.
TEST(UnitsimProgram, ConsoleNamesTheFirmwareItsInformationReports)
{
    const std::string program = ProgramPath();
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " is missing: build the qx4-unitsim target";
    ChildProcess child(program, {"--udp", "0"});
    ASSERT_TRUE(child.Started());
    const std::uint16_t port = PortOf(child.ReadLine(kProgramTime), "udp 127.0.0.1:");
    ASSERT_NE(port, 0);
    UdpPc pc(port);
    ASSERT_EQ(pc.Exchange(PollFrame()), std::vector<UnitFrame>{Ack(0)});
    const std::string version = TextOf(pc.Exchange(StringCommandFrame(0, "ver"), 2, 2000ms));
    // The space at the end closes the version number, so a longer one such as 2.4201 would not
    // match.
    EXPECT_NE(version.find("QX4 firmware 2.420 "), std::string::npos) << version;
    EXPECT_EQ(child.Stop(SIGTERM, kProgramTime), 0);
}
