// A system configuration file exported from one simulated unit and imported
// into another, over real UDP links on loopback: the second unit ends up with
// the first one's registers and presets, as read from the units themselves.
#include "unit_test_support.h"

#include "registers/qx4_config_base.h"
#include "support/temp_dir.h"
#include "support/udp_unit_console.h"
#include "unit/config_storage.h"
#include "unit/system_config_transfer.h"
#include "unit/unit_file_names.h"
#include "unit/unit_file_transfers.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include "link/telegram.h"
#include "platform/file_io.h"
#include "platform/pc_file.h"
#include "support/hostile_files.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>

using namespace unittest;

namespace {

constexpr auto kSyncTime = 30000ms; // a bound on a loaded machine, never reached when all is well
// Telegram type on which the simulated unit's handler below is installed; the command number is
// the first byte after the telegram header.
constexpr std::uint8_t kUnitCommandType = 0x6C;
constexpr std::uint8_t kLoadPresetCommand = 3;
// The register groups compared between unit and console. Registers outside these two groups may
// differ without failing a test.
constexpr int kSystemGroups = CConfigBaseType::kSystemGroup | CConfigBaseType::kOperationGroup;

using Bytes = std::vector<std::uint8_t>;

// Serialises the chosen register groups so that two configurations can be compared as bytes. The
// buffer is first sized by GetImageSize and then cut to the count WriteImage reports, so unused
// bytes at its end can't make equal configurations look different.
Bytes GroupImage(const CConfigBaseType& config, int groups)
{
    Bytes image(config.GetImageSize(groups));
    std::uint32_t written = 0;
    EXPECT_EQ(config.WriteImage(image, groups, written), 0);
    image.resize(written);
    return image;
}

// Loads a configuration file into a fresh configuration base and writes just the wanted groups out
// again. Two files thus compare equal when those registers agree, whatever else the files hold.
Bytes GroupImageOfFile(const Bytes& file, int groups)
{
    CQx4ConfigBase config(50);
    std::uint32_t consumed = 0;
    // A negative result means the load failed; zero and positive results are accepted.
    EXPECT_GE(config.LoadImage(file, consumed, nullptr), 0);
    return GroupImage(config, groups);
}

// One simulated unit with its files and a console connected to it.
struct SimulatedSystem {
    // The order matters: the file server is built on the simulated unit and the synchronisation
    // files on the file server. A constructor can't use ASSERT, so a failed start is kept in
    // `started` for Connect to report.
    explicit SimulatedSystem(unitsim::UnitSyncSettings settings)
    {
        sim = std::make_unique<unitsim::SimulatedUnit>(unitsim::UnitOptions{.tcp = false});
        started = sim->Start();
        files = std::make_unique<unitsim::UnitFileServer>(*sim);
        sync = std::make_unique<unitsim::UnitSyncFiles>(*files, std::move(settings));
    }
    // The console closes first, while the unit it talks to still exists; then the parts go in the
    // reverse order of their construction, each before the one it was built on.
    ~SimulatedSystem()
    {
        console.Close();
        sync.reset();
        files.reset();
        sim.reset();
    }

    // True once the unit has started, the link is up and the console has finished its first read.
    // A failed step skips the later ones, so Settled doesn't wait in vain on a unit that isn't
    // there.
    bool Connect()
    {
        return started && console.ConnectUnit(sim->UdpPort()) && Settled();
    }
    // Both conditions are needed: the transfer count is also zero before the first transfer
    // begins, and the online state alone doesn't say that file transfers have finished. Returns
    // false when the time bound runs out.
    bool Settled()
    {
        return PumpUntil(
            [&] {
                return console.unit->GetConnectionState() == CKplBase::kStateOnline &&
                       console.unit->GetFileTransfers().Manager().GetTransferCount() == 0;
            },
            kSyncTime);
    }
    // The unit's own registers of the exported groups.
    Bytes UnitRegisters() const
    {
        Bytes image;
        // Reads the simulated unit's configuration directly, not the console's copy, so a test can
        // tell what the unit took from what the console shows. The image is built inside the
        // callback, where the configuration is at hand.
        sync->InspectConfiguration([&](CQx4ConfigBase& config) { image = GroupImage(config, kSystemGroups); });
        return image;
    }
    // The unit's presets on drive A: name -> the image of the preset group.
    std::map<std::string, Bytes> UnitPresets() const
    {
        std::map<std::string, Bytes> presets;
        for (const std::string& name : files->Store().Names()) {
            // The store also serves other files, so names are filtered by drive and extension;
            // "A:NIGHT.CFG" passes. The whole file name stays the key, and the value holds the
            // operation group only.
            if (name.starts_with("A:") && name.ends_with(".CFG"))
                presets[name] = GroupImageOfFile(*files->Store().Get(name), CConfigBaseType::kOperationGroup);
        }
        return presets;
    }

    std::unique_ptr<unitsim::SimulatedUnit> sim;
    std::unique_ptr<unitsim::UnitFileServer> files;
    std::unique_ptr<unitsim::UnitSyncFiles> sync;
    testsupport::UdpUnitConsole<> console;
    bool started = false;
};

// The unit's handling of "load preset" for the temporary configuration: the
// written file becomes its configuration base (and the PCs hear of it).
void LoadTemporaryConfigurationOnCommand(SimulatedSystem& system)
{
    // Plain pointers are captured by value because the handler outlives this function. They stay
    // valid until the system's destructor resets the objects behind them.
    unitsim::UnitFileServer* files = system.files.get();
    unitsim::UnitSyncFiles* sync = system.sync.get();
    system.sim->SetTelegramHandler(kUnitCommandType, [files, sync](unitsim::SimulatedUnit&,
                                                                     const COBNStyleTelegram& telegram) {
        const int length = telegram.GetReadableLength();
        // After the header come the command byte, one byte that isn't looked at here, and the file
        // name. The length must exceed header plus two so that at least one byte of the name is
        // present; other commands are ignored.
        if (length <= kTelegramHeaderLength + 2 || telegram.GetData()[kTelegramHeaderLength] != kLoadPresetCommand)
            return;
        const char* name = reinterpret_cast<const char*>(telegram.GetData() + kTelegramHeaderLength + 2);
        // The name may fill the telegram without a terminating zero, so the scan is bounded by the
        // telegram's length: with a length of 20, at most 10 characters are read.
        const std::optional<unitsim::FileBytes> file =
            files->Store().Get(std::string(name, strnlen(name, static_cast<std::size_t>(length) - 10)));
        // A name the store doesn't hold leaves the unit's configuration as it was.
        if (!file)
            return;
        sync->EditConfiguration([&](CQx4ConfigBase& config) {
            std::uint32_t consumed = 0;
            config.LoadImage(*file, consumed, nullptr);
        });
    });
}

// Follows a configuration from unit to console to file, and from there through a second console to
// a second unit. The result is checked in the target unit first and in its console afterwards.
TEST(SystemConfigTransferUdpTest, AnExportedSystemImportsIntoAnotherUnit)
{
    unitsim::UnitSyncSettings sourceSettings;
    sourceSettings.unitName = "STUDIO SOURCE";
    SimulatedSystem source(sourceSettings);
    // A preset takes the configuration as it stands at this moment. Changing the unit name in
    // between gives MORNING and NIGHT different content; the name is then set back so that the
    // system settings differ from the NIGHT preset.
    source.sync->PutPreset("A:MORNING.CFG");
    source.sync->EditConfiguration([](CQx4ConfigBase& config) { config.unitName.GetValue() = "NIGHT"; });
    source.sync->PutPreset("A:NIGHT.CFG");
    source.sync->EditConfiguration([](CQx4ConfigBase& config) { config.unitName.GetValue() = "STUDIO SOURCE"; });
    ASSERT_TRUE(source.Connect());

    unitsim::UnitSyncSettings targetSettings;
    targetSettings.unitName = "STUDIO TARGET";
    SimulatedSystem target(targetSettings);
    LoadTemporaryConfigurationOnCommand(target);
    ASSERT_TRUE(target.Connect());
    // Without a difference at the start, the equality checked after the import would prove
    // nothing.
    ASSERT_NE(target.UnitRegisters(), source.UnitRegisters());
    ASSERT_TRUE(target.UnitPresets().empty());

    testsupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "system.QX4";
    EXPECT_EQ(SystemConfigFileExtension(*source.console.unit), "QX4");
    std::string message;
    ASSERT_TRUE(ExportSystemConfig(*source.console.unit, path, message)) << message;
    EXPECT_EQ(message, std::string(kSystemConfigExported) + "\n\nSaved as " + path.string());

    int questions = 0;
    // The callback would agree to a replacement, but the target has no presets yet, so it must not
    // be called at all; the counter shows that.
    const SystemConfigImportResult result = ImportSystemConfigFile(*target.console.unit, path, [&](const std::string&) {
        ++questions;
        return true;
    });
    EXPECT_FALSE(result.problem);
    // The streamed operand is evaluated only when the check fails, which is when the list has a
    // first message to show.
    EXPECT_TRUE(result.messages.empty()) << result.messages.front();
    EXPECT_EQ(result.FinalText(), kSystemConfigImported);
    EXPECT_EQ(questions, 0);

    // Read from the unit itself: its registers and its preset files.
    EXPECT_TRUE(PumpUntil([&] { return target.UnitRegisters() == source.UnitRegisters(); }, kSyncTime));
    EXPECT_EQ(target.UnitPresets(), source.UnitPresets());
    // And the console, after reading the unit again, shows the same.
    ASSERT_TRUE(target.Settled());
    // The console learns the new settings by reading the unit again, so its copy may lag behind
    // the unit's; hence a wait and not a single comparison.
    EXPECT_TRUE(PumpUntil(
        [&] {
            return GroupImage(*target.console.unit->GetConfigBase(), kSystemGroups) ==
                   GroupImage(*source.console.unit->GetConfigBase(), kSystemGroups);
        },
        kSyncTime));
    // MORNING and NIGHT, now also listed in the target console's own storage.
    EXPECT_EQ(target.console.unit->GetConfigStorage()->GetCount(), 2u);

    // The same file again: identical presets are neither asked about nor written.
    const std::size_t opens = target.files->Stats().openNames.size();
    // The target now holds both presets with the same content as the file, so this import has
    // nothing to ask.
    const SystemConfigImportResult again = ImportSystemConfigFile(*target.console.unit, path, {});
    EXPECT_FALSE(again.problem);
    EXPECT_EQ(questions, 0);
    const std::vector<std::string> names = target.files->Stats().openNames;
    // Starts at the count taken before the second import, so the first import's writes don't
    // count. Names and modes run in parallel: entry k of both lists belongs to the same open, and
    // mode 2 is the one a preset write would show.
    for (std::size_t k = opens; k < names.size(); ++k) {
        EXPECT_FALSE(names[k].starts_with("A:") && names[k].ends_with(".CFG") &&
                     target.files->Stats().openModes.size() > k && target.files->Stats().openModes[k] == 2)
            << names[k];
    }
}

// What the import reports when the unit cannot take the file: a unit of the
// ISDN variant refuses a file of the POTS unit line by line; a unit that fails
// the write is no success, whatever was sent.
TEST(SystemConfigTransferUdpTest, AnImportTheUnitDoesNotTakeIsAProblem)
{
    unitsim::UnitSyncSettings sourceSettings;
    sourceSettings.unitName = "STUDIO SOURCE";
    SimulatedSystem source(sourceSettings);
    source.sync->PutPreset("A:MORNING.CFG");
    ASSERT_TRUE(source.Connect());
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "system.QX4";
    std::string message;
    ASSERT_TRUE(ExportSystemConfig(*source.console.unit, path, message)) << message;

    std::string exported;
    ASSERT_EQ(platform::ReadWholeFile(path, exported), platform::ReadStatus::Ok);
    // The system-settings line with its last data digit made unreadable.
    std::string damaged = exported;
    // The search finds the blank line before the presets heading. The two characters before it are
    // the settings line's CR LF, so three back is its last digit. The digit count stays right,
    // which makes the line fail for its character and not for its length.
    damaged[damaged.find("\r\n;Operation Presets") - 3] = 'G';
    ASSERT_TRUE(platform::WriteFileAtomically(dir.Path() / "damaged.QX4", damaged));

    // One import attempt: the file, the unit it goes to, the result the unit gives when a file is
    // finished, and what must be reported and written.
    struct Case {
        const char* what;
        const char* file;
        std::uint32_t hardwareType;
        std::uint32_t softwareType;
        std::uint8_t finishResult;
        std::vector<std::string> messages;
        std::size_t presetsWritten;
    };
    const Case cases[] = {
        {"ISDN unit", "system.QX4", 54, 57, 0,
         {"Line 2: Error : Invalid File Type", "Line 5: Error : Invalid File Type"}, 0},
        {"write refused", "system.QX4", 50, 50, 3,
         {"Line 2: The unit did not take the file: " + GetFtpResultName(3),
          "Line 5: The unit did not take the file: " + GetFtpResultName(3)},
         0},
        {"damaged line", "damaged.QX4", 50, 50, 0,
         {"Line 2: Data string holds characters that are not hexadecimal digits!"}, 1},
    };
    for (const Case& c : cases) {
        unitsim::UnitSyncSettings settings;
        settings.unitName = "STUDIO TARGET";
        settings.hardwareType = c.hardwareType;
        settings.softwareType = c.softwareType;
        SimulatedSystem target(settings);
        LoadTemporaryConfigurationOnCommand(target);
        ASSERT_TRUE(target.Connect()) << c.what;
        // Set after connecting, so the console's first read runs without the fault and just the
        // import meets it. The value 0 leaves the other cases undisturbed.
        target.files->Faults([&](unitsim::FileServerFaults& faults) { faults.finishResponseResult = c.finishResult; });
        // Both sides are recorded before the import, because the unit and the console could each
        // take a refused setting without the other.
        const Bytes before = target.UnitRegisters();
        const Bytes consoleBefore = GroupImage(*target.console.unit->GetConfigBase(), kSystemGroups);

        const SystemConfigImportResult result = ImportSystemConfigFile(*target.console.unit, dir.Path() / c.file, {});
        EXPECT_TRUE(result.problem) << c.what;
        // Compares the whole list, so an additional message or another order fails as well.
        EXPECT_EQ(result.messages, c.messages) << c.what;
        EXPECT_EQ(result.FinalText(), kSystemConfigImportProblems) << c.what;
        // Neither the unit nor, once it has read the unit again, the console took
        // any of the refused settings.
        EXPECT_EQ(target.UnitRegisters(), before) << c.what;
        // Waits for transfers the import may have set off; comparing the console's copy earlier
        // could miss a change still on its way.
        ASSERT_TRUE(target.Settled()) << c.what;
        EXPECT_EQ(GroupImage(*target.console.unit->GetConfigBase(), kSystemGroups), consoleBefore) << c.what;
        EXPECT_EQ(target.UnitPresets().size(), c.presetsWritten) << c.what;
    }
}

// A file of refused lines is listed a screenful at a time, with the count of
// the rest; a pipe, a device or an oversized file is refused unread, with its name.
TEST(SystemConfigTransferUdpTest, RefusedLinesAreCountedAndUnreadableFilesNamed)
{
    SimulatedSystem target(unitsim::UnitSyncSettings{});
    ASSERT_TRUE(target.Connect());
    testsupport::TempDir dir;
    std::string refused = ";System Settings\r\n";
    for (int k = 0; k < 1000; ++k)
        refused += "2;;1;00\r\n";
    ASSERT_TRUE(platform::WriteFileAtomically(dir.Path() / "refused.QX4", refused));
    const SystemConfigImportResult result =
        ImportSystemConfigFile(*target.console.unit, dir.Path() / "refused.QX4", {});
    EXPECT_TRUE(result.problem);
    ASSERT_EQ(result.messages.size(), 21u);
    EXPECT_EQ(result.messages.front(), "Line 2: Wrong file version!");
    EXPECT_EQ(result.messages[19], "Line 21: Wrong file version!");
    EXPECT_EQ(result.messages.back(), "980 more lines with problems are not listed.");

    // One byte above the limit is the smallest size that must be refused.
    for (const auto& file :
         testsupport::MakeHostileFiles(dir.Path(), ".QX4", platform::kSystemConfigurationFile.maxBytes + 1)) {
        SCOPED_TRACE(file.kind);
        const SystemConfigImportResult unread = ImportSystemConfigFile(*target.console.unit, file.path, {});
        EXPECT_TRUE(unread.problem);
        ASSERT_EQ(unread.messages.size(), 1u);
        // Checks just the part that names the file with its full path; the reason that follows is
        // left open.
        EXPECT_NE(unread.messages[0].find("The system configuration file \"" + file.path.string() + "\""),
                  std::string::npos)
            << unread.messages[0];
    }
}

// A preset of the same name but other content on the unit is replaced only
// when the operator says so.
TEST(SystemConfigTransferUdpTest, AnotherPresetOfTheSameNameIsReplacedOnlyAfterYes)
{
    // Source and target differ in one register, 7 here against 1 below, and both store it under
    // the same preset name.
    SimulatedSystem source(unitsim::UnitSyncSettings{});
    source.sync->EditConfiguration([](CQx4ConfigBase& config) { config.register77.GetValue() = 7; });
    source.sync->PutPreset("A:NIGHT.CFG");
    ASSERT_TRUE(source.Connect());
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "system.QX4";
    std::string message;
    ASSERT_TRUE(ExportSystemConfig(*source.console.unit, path, message)) << message;

    // Each answer gets a fresh target, since a replaced preset would leave no conflict for the
    // other answer.
    for (const bool yes : {false, true}) {
        SimulatedSystem target(unitsim::UnitSyncSettings{});
        target.sync->EditConfiguration([](CQx4ConfigBase& config) { config.register77.GetValue() = 1; });
        target.sync->PutPreset("A:NIGHT.CFG");
        LoadTemporaryConfigurationOnCommand(target);
        ASSERT_TRUE(target.Connect());
        const std::map<std::string, Bytes> before = target.UnitPresets();
        // UnitPresets compares only the operation group, so this also makes sure that the changed
        // register shows up there. Otherwise the final check would pass with either answer.
        ASSERT_NE(before, source.UnitPresets());

        std::vector<std::string> questions;
        const SystemConfigImportResult result =
            ImportSystemConfigFile(*target.console.unit, path, [&](const std::string& question) {
                questions.push_back(question);
                return yes;
            });
        // Declining is a valid choice of the operator and doesn't turn the import into a problem.
        EXPECT_FALSE(result.problem) << yes;
        // One question, with the preset's name as the operator knows it, without the drive and the
        // extension.
        EXPECT_EQ(questions, std::vector<std::string>{"There is already a preset with the name\n\nNIGHT.\n\n"
                                                      "Do you want to replace it?"})
            << yes;
        EXPECT_EQ(target.UnitPresets(), yes ? source.UnitPresets() : before) << yes;
    }
}

// Imported preset names follow the presets window's rule: upper-cased, and a
// name the window would refuse is reported and not sent to the unit.
TEST(SystemConfigTransferUdpTest, PresetNamesTheWindowWouldRefuseAreNotImported)
{
    using namespace std::string_literals;
    // The exported file supplies a valid image for the lines built below, so a line can fail only
    // because of its name.
    SimulatedSystem source(unitsim::UnitSyncSettings{});
    source.sync->PutPreset("A:MORNING.CFG");
    ASSERT_TRUE(source.Connect());
    testsupport::TempDir dir;
    std::string message;
    ASSERT_TRUE(ExportSystemConfig(*source.console.unit, dir.Path() / "system.QX4", message)) << message;
    std::string exported;
    ASSERT_EQ(platform::ReadWholeFile(dir.Path() / "system.QX4", exported), platform::ReadStatus::Ok);
    const std::size_t start = exported.find("1;MORNING;");
    ASSERT_NE(start, std::string::npos);
    // "1;MORNING;" has 10 characters, so this takes the rest of the line: the byte count, a ';'
    // and the digits.
    const std::string imageFields = exported.substr(start + 10, exported.find("\r\n", start) - start - 10);

    // Common end of the refusals. It begins with the quote that closes the name opened in the
    // case's own message.
    const std::string refusal = "\" holds characters other than letters, digits, space and \"#+-!&%$,;()\"; the "
                                "preset is not imported.";
    struct Case {
        std::string name;
        std::string message; // empty: imported as upper-cased
    };
    const Case cases[] = {
        {"news", ""},
        {"R&B", ""},
        {"A:\x01\x02\x1b[2J"s, "The preset name \"A:???[2J"},
        {"TAB\tX", "The preset name \"TAB?X"},
        {"CR\rX", "The preset name \"CR?X"},
        {"DEL\x7f", "The preset name \"DEL?"},
        {"%s%n%x%p", ""}, // '%' is one of the window's characters, 'p' a letter
        {"X:Y", "The preset name \"X:Y"},
        {"|PIPE|", "The preset name \"|PIPE|"},
        {"<b>BOLD</b>", "The preset name \"<b>BOLD</b>"},
    };
    std::string file = ";Operation Presets\r\n";
    std::vector<std::string> expected;
    // Starts with the preset the target already has, since the final check compares the complete
    // set of names.
    std::set<std::string> imported{"A:MORNING.CFG"};
    int lineNumber = 1;
    for (const Case& c : cases) {
        file += "1;" + c.name + ";" + imageFields + "\r\n";
        ++lineNumber;
        if (c.message.empty()) {
            std::string upper = c.name;
            // The cast to unsigned char is needed because std::toupper is undefined for negative
            // values, which a plain char can hold.
            for (char& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            imported.insert("A:" + upper + ".CFG");
        } else {
            expected.push_back("Line " + std::to_string(lineNumber) + ": " + c.message + refusal);
        }
    }
    ASSERT_TRUE(platform::WriteFileAtomically(dir.Path() / "names.QX4", file));

    SimulatedSystem target(unitsim::UnitSyncSettings{});
    // No load handler is installed here: the file has no system settings, so no temporary
    // configuration needs loading.
    target.sync->PutPreset("A:MORNING.CFG");
    ASSERT_TRUE(target.Connect());
    const SystemConfigImportResult result = ImportSystemConfigFile(*target.console.unit, dir.Path() / "names.QX4", {});
    EXPECT_TRUE(result.problem);
    // Refusals must come in file order, with none for the accepted names.
    EXPECT_EQ(result.messages, expected);
    std::set<std::string> names;
    for (const auto& [name, image] : target.UnitPresets())
        names.insert(name);
    // Equal sets show both directions: the accepted names arrived in upper case, and no refused
    // name left a preset on the unit.
    EXPECT_EQ(names, imported);
}

} // namespace
