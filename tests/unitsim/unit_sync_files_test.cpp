// The unit's synchronisation files: read over UDP on loopback as a PC reads them,
// parsed with the PC's own listing, information, configuration and board parsers,
// and compared with what the unit was given; the port names; the scripted faults;
// the change notices (unit command 13) and information telegrams that go out.
#include "file_pc.h"
#include "registers/pcb_base.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "support/simulated_units.h"
#include "unit/file_system_info.h"
#include "unitsim/line_model.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/sync_file_names.h"
#include "unitsim/unit_file_server.h"
#include "unitsim/unit_sync_files.h"

#include <gtest/gtest.h>

#include <ctime>
#include <tuple>

using namespace unitsimtest;
using testsupport::StartUdpUnit;
using unitsim::BoardIdentification;
using unitsim::PortFileName;
using unitsim::UnitSyncSettings;

namespace {

// A unit with its file server and synchronisation files, and a PC on UDP.
struct SyncedUnit {
    explicit SyncedUnit(UnitSyncSettings settings = {})
        : unit(StartUdpUnit()), files(*unit), sync(files, std::move(settings)), pc(unit->UdpPort())
    {
    }
    std::string Name(const std::string& plain) const { return PortFileName(plain, unit->UdpPort()); }

    std::unique_ptr<unitsim::SimulatedUnit> unit;
    unitsim::UnitFileServer files;
    unitsim::UnitSyncFiles sync;
    UdpFilePc pc;
};

int ParseListing(CFileSystemInfo& listing, const Bytes& bytes, const std::string& name)
{
    return listing.Parse(bytes.data(), bytes.size(), name);
}

Bytes Text(const std::string& text)
{
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Every information entry of `unit` holds the same value in `pc`.
void ExpectSameInformation(CQx4InfoBase& unit, CQx4InfoBase& pc)
{
    int slot = 0;
    ASSERT_TRUE(unit.BeginIteration(slot));
    CBasicEntryClass* entry = nullptr;
    unsigned index = 0;
    int compared = 0;
    while (unit.GetNextEntry(slot, entry, index)) {
        const unsigned section = entry->GetValueKind() == kValueKindCallerState ? 2u : entry->GetValueKind();
        const CBasicEntryClass* other = pc.FindEntry(section, index);
        ASSERT_NE(other, nullptr) << "section " << section << " index " << index;
        EXPECT_TRUE(entry->IsEqual(*other)) << "section " << section << " index " << index;
        ++compared;
    }
    unit.EndIteration();
    EXPECT_GT(compared, 100);
}

void ExpectSameConfiguration(const CQx4ConfigBase& unit, const CQx4ConfigBase& pc)
{
    CBasicBase::Iteration registers(unit.GetMap());
    CBasicEntryClass* entry = nullptr;
    unsigned key = 0;
    while (registers.Next(entry, key)) {
        const CBasicEntryClass* other = pc.FindEntry(key);
        ASSERT_NE(other, nullptr) << "register " << key;
        EXPECT_TRUE(entry->IsEqual(*other)) << "register " << key;
    }
}

TEST(UnitSyncFileNames, PortForms)
{
    using unitsim::PlainFileNameOf;
    EXPECT_EQ(PortFileName("R:FILESYS.FSI", 0), "R:FILESYS.FSI");
    EXPECT_EQ(PortFileName("R:FILESYS.FSI", 10000), "R:FILESYS.FSI");
    EXPECT_EQ(PortFileName("R:FILESYS.FSI", 0x2711), "R:FILESYS2711.FSI");
    EXPECT_EQ(PortFileName("R:INFOBASE.INF", 0x2711), "R:INFOBASE2711.INF");
    EXPECT_EQ(PortFileName("R:CFGBASE.CFS", 8080), "R:CFGBASE1F90.CFS");
    EXPECT_EQ(PortFileName("H:PCB.PCB", 8080), "H:PCB.PCB");

    struct Case {
        const char* name;
        std::uint16_t port;
        std::optional<std::string> plain;
    };
    const Case cases[] = {
        {"R:FILESYS2711.FSI", 0x2711, "R:FILESYS.FSI"},
        {"R:INFOBASE2711.INF", 0, "R:INFOBASE.INF"}, // port unknown: any port
        {"R:CFGBASE1F90.CFS", 8080, "R:CFGBASE.CFS"},
        {"R:FILESYS2711.FSI", 8080, std::nullopt}, // another PC's port
        {"R:FILESYS1f90.FSI", 0, std::nullopt},    // "%X" writes upper case
        {"R:FILESYS01F90.FSI", 0, std::nullopt},   // and no leading zero
        {"R:FILESYS12345.FSI", 0, std::nullopt},
        {"R:FILESYS.FSI", 0, std::nullopt}, // the plain name itself
        {"R:INFOBASE2711.CFS", 0, std::nullopt},
        {"A:CONTACTS2711.DAT", 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlainFileNameOf(c.name, c.port), c.plain) << c.name << " port " << c.port;
}

TEST(UnitSyncFiles, EveryFileParsesIntoTheUnitsValuesUnderThePortNames)
{
    UnitSyncSettings settings;
    settings.hardwareType = 54;
    settings.softwareType = 57;
    settings.softwareVersion = 3012;
    settings.mainBoardTexts = {"731906", "B", "", "", "SERIAL-1"};
    settings.slotBoard = BoardIdentification{61, {"730200", "", "C", "", ""}};
    settings.phoneBook = {Text("Desk"), Text("Studio")};
    SyncedUnit s(settings);
    s.sync.EditConfiguration([](CQx4ConfigBase& config) {
        config.unitName.GetValue() = "Studio 7";
        config.userPassword.GetValue() = "secret";
    });
    ASSERT_TRUE(s.sync.PutPreset("A:MORNING.CFG"));
    // Values of every section, a 16-bit byte field and the section-6 record among them.
    s.sync.EditInformation([](CQx4InfoBase& info) {
        info.configurationName.GetValue() = "A:MORNING.CFG";
        info.lineNumberTexts[1].GetValue() = "+49 30 1234";
        info.connectionStates.GetValue()[5] = static_cast<LineConnectionStateType>(3);
        info.causeCodes.GetValue()[2] = 0x1234;
        info.callerStates[2].GetRecord().bytes[0] = 0x77;
        info.callerStates[2].GetRecord().bytes[383] = 0x88;
        info.emberConsumers.GetValue()[1] = 0xC0A80001;
        info.systemAlarms.GetValue() = static_cast<SystemAlarmType>(0x10);
    });

    // The listing, under the port name.
    const auto listingBytes = s.pc.ReadFile(s.Name("R:FILESYS.FSI"));
    ASSERT_TRUE(listingBytes);
    CFileSystemInfo listing;
    ASSERT_EQ(ParseListing(listing, *listingBytes, s.Name("R:FILESYS.FSI")), 0);
    EXPECT_EQ((*listingBytes)[2], 57);
    for (const char* name :
         {"R:INFOBASE.INF", "R:CFGBASE.CFS", "H:PCB.PCB", "K:PCB.PCB", "A:CONTACTS.DAT", "A:MORNING.CFG"})
        EXPECT_TRUE(listing.FileExists(name)) << name;

    // The information base: bytes as the unit writes them, then every value.
    const auto infoBytes = s.pc.ReadFile(s.Name("R:INFOBASE.INF"));
    ASSERT_TRUE(infoBytes);
    EXPECT_EQ(listing.GetFileSize("R:INFOBASE.INF"), static_cast<int>(infoBytes->size()));
    const Bytes infoStart{3, 2, 57, 0, 0, 0, 54, 0, 0, 0, 1, 0, 57, 0, 0, 0, 2, 0, 0xC4, 0x0B, 0, 0, 3, 0, 0, 0, 0, 0};
    ASSERT_GE(infoBytes->size(), infoStart.size());
    EXPECT_EQ(Bytes(infoBytes->begin(), infoBytes->begin() + static_cast<std::ptrdiff_t>(infoStart.size())), infoStart);
    CQx4InfoBase pcInfo;
    std::uint32_t consumed = 0;
    ASSERT_EQ(pcInfo.ReadImage(*infoBytes, consumed, nullptr), 0);
    EXPECT_EQ(consumed, infoBytes->size());
    EXPECT_EQ(pcInfo.hardwareType.GetValue(), 54u);
    EXPECT_EQ(pcInfo.softwareApplication.GetValue(), 57u);
    EXPECT_EQ(pcInfo.bootStatus.GetValue(), 0u);
    EXPECT_EQ(pcInfo.configurationName.GetValue(), "A:MORNING.CFG");
    s.sync.InspectInformation([&](CQx4InfoBase& unitInfo) { ExpectSameInformation(unitInfo, pcInfo); });

    // The configuration base and the preset.
    const auto configBytes = s.pc.ReadFile(s.Name("R:CFGBASE.CFS"));
    ASSERT_TRUE(configBytes);
    CQx4ConfigBase pcConfig;
    ASSERT_EQ(pcConfig.LoadImage(*configBytes, consumed, nullptr), 0);
    EXPECT_EQ(pcConfig.GetTypeId(), 57u);
    EXPECT_EQ(pcConfig.unitName.GetValue(), "Studio 7");
    s.sync.InspectConfiguration([&](CQx4ConfigBase& unitConfig) { ExpectSameConfiguration(unitConfig, pcConfig); });
    EXPECT_EQ(s.pc.ReadFile("A:MORNING.CFG"), configBytes);

    // Both boards; the main board's code is the hardware type.
    CPcbBase mainBoard(54);
    const auto mainBytes = s.pc.ReadFile("H:PCB.PCB");
    ASSERT_TRUE(mainBytes);
    ASSERT_EQ(mainBoard.ReadImage(*mainBytes, consumed), 0);
    EXPECT_TRUE(mainBoard.IsBoardArticle731906());
    EXPECT_EQ(mainBoard.GetText(2), "B");
    EXPECT_EQ(mainBoard.GetText(5), "SERIAL-1");
    CPcbBase slotBoard(0);
    const auto slotBytes = s.pc.ReadFile("K:PCB.PCB");
    ASSERT_TRUE(slotBytes);
    EXPECT_EQ(*slotBytes, (Bytes{5, 1, 61, 1, '7', '3', '0', '2', '0', '0', 0, 3, 'C', 0}));
    ASSERT_EQ(slotBoard.ReadImage(*slotBytes, consumed), 0);
    EXPECT_EQ(slotBoard.GetText(1), "730200");

    EXPECT_EQ(s.pc.ReadFile("A:CONTACTS.DAT"),
              (Bytes{1, 2, 57, 0xFF, 'D', 'e', 's', 'k', 0, 0xFF, 'S', 't', 'u', 'd', 'i', 'o', 0}));

    // The plain names serve the same files; another PC's port form serves nothing.
    EXPECT_EQ(s.pc.ReadFile("R:INFOBASE.INF"), infoBytes);
    EXPECT_EQ(s.pc.ReadFile("R:CFGBASE.CFS"), configBytes);
    const std::uint16_t otherPort = s.unit->UdpPort() == 8080 ? 8081 : 8080;
    EXPECT_EQ(s.pc.Read(PortFileName("R:INFOBASE.INF", otherPort)).openResult, unitsim::ftp::kCannotOpenFile);
}

TEST(UnitSyncFiles, ADefaultUnitIsOneTheProgramAccepts)
{
    SyncedUnit s;
    CFileSystemInfo listing;
    ASSERT_EQ(ParseListing(listing, *s.pc.ReadFile(s.Name("R:FILESYS.FSI")), s.Name("R:FILESYS.FSI")), 0);
    EXPECT_TRUE(listing.FileExists("H:PCB.PCB"));
    EXPECT_FALSE(listing.HasDrive(u'K')); // no board in slot 1
    EXPECT_TRUE(listing.HasDrive(u'A'));
    std::string name;
    int presets = 0;
    while (listing.GetNextFileName(name) == 0)
        presets += name.ends_with(".CFG");
    EXPECT_EQ(presets, 0);

    CQx4InfoBase info;
    std::uint32_t consumed = 0;
    ASSERT_EQ(info.ReadImage(*s.pc.ReadFile(s.Name("R:INFOBASE.INF")), consumed, nullptr), 0);
    EXPECT_EQ(info.hardwareType.GetValue(), 50u);
    EXPECT_EQ(info.softwareApplication.GetValue(), 50u);
    EXPECT_EQ(info.bootStatus.GetValue(), 0u);
    CPcbBase board(50);
    EXPECT_EQ(board.ReadImage(*s.pc.ReadFile("H:PCB.PCB"), consumed), 0);
    CQx4ConfigBase config;
    EXPECT_EQ(config.LoadImage(*s.pc.ReadFile(s.Name("R:CFGBASE.CFS")), consumed, nullptr), 0);
    // A studio's audio lines: ON AIR 1..6 on the first six audio interfaces, so
    // every line can be called and taken from the PC.
    for (std::uint8_t line = 3; line <= 8; ++line) {
        EXPECT_TRUE(config.audioInterface.IsAudioLineUsed(line)) << int(line);
        EXPECT_EQ(config.audioInterface.FindLineOfType(line, 0), line - 3) << int(line);
    }
    EXPECT_EQ(config.audioInterface.GetValue()[6], 255);
    EXPECT_EQ(s.pc.ReadFile("A:CONTACTS.DAT"), (Bytes{1, 2, 50}));
}

// The faults a test scripts, set before the link comes up: what the PC then reads.
TEST(UnitSyncFiles, ScriptedFaultsShowInTheFiles)
{
    struct Case {
        const char* what;
        UnitSyncSettings settings;
        std::uint32_t hardware, software, boot;
        bool hasMainBoard;
        int mainBoardResult; // the PC's main-board set expecting code 50
        int configResult;
        bool listsDriveA; // the PC keeps drive C alone for another software
    };
    const Case cases[] = {
        {"boot mode", {.bootStatus = 4}, 50, 50, 4, true, 0, 0, true},
        {"wrong hardware", {.hardwareType = 51}, 51, 50, 0, true, kPcbResultBadHeader, 0, true},
        {"wrong software", {.softwareType = 51}, 50, 51, 0, true, 0, kImageBadHeader, false},
        {"no main board", {.mainBoard = false}, 50, 50, 0, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SyncedUnit s(c.settings);
        CFileSystemInfo listing;
        ASSERT_EQ(ParseListing(listing, *s.pc.ReadFile(s.Name("R:FILESYS.FSI")), s.Name("R:FILESYS.FSI")), 0);
        EXPECT_EQ(listing.HasDrive(u'A'), c.listsDriveA);

        CQx4InfoBase info;
        std::uint32_t consumed = 0;
        ASSERT_EQ(info.ReadImage(*s.pc.ReadFile(s.Name("R:INFOBASE.INF")), consumed, nullptr), 0);
        EXPECT_EQ(info.hardwareType.GetValue(), c.hardware);
        EXPECT_EQ(info.softwareApplication.GetValue(), c.software);
        EXPECT_EQ(info.bootStatus.GetValue(), c.boot);

        const auto board = s.pc.Read("H:PCB.PCB");
        if (c.hasMainBoard) {
            ASSERT_EQ(board.openResult, 0);
            CPcbBase mainBoard(50);
            EXPECT_EQ(mainBoard.ReadImage(board.content, consumed), c.mainBoardResult);
        } else {
            EXPECT_EQ(board.openResult, unitsim::ftp::kCannotOpenFile);
            EXPECT_FALSE(s.files.Store().BuildListing().empty());
            CFileSystemInfo full;
            ASSERT_EQ(ParseListing(full, s.files.Store().BuildListing(), "R:FILESYS.FSI"), 0);
            EXPECT_FALSE(full.FileExists("H:PCB.PCB"));
        }
        CQx4ConfigBase config;
        EXPECT_EQ(config.LoadImage(*s.pc.ReadFile(s.Name("R:CFGBASE.CFS")), consumed, nullptr), c.configResult);
    }
}

Bytes Notice(std::uint8_t kind, const std::string& name)
{
    Bytes bytes{13, kind};
    // Room for all of it first: GCC 12 (-O2) takes growth from a short list for an overflow.
    bytes.reserve(2 + name.size() + 1);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
}

TEST(UnitSyncFiles, ScriptedChangesAreAnnounced)
{
    SyncedUnit s;
    s.pc.Announce();

    s.sync.SetMainBoard(false);
    auto telegram = s.pc.NextUnitTelegram();
    ASSERT_TRUE(telegram);
    EXPECT_EQ(telegram->parameters, Notice(2, "H:PCB.PCB"));
    EXPECT_FALSE(s.files.Store().Exists("H:PCB.PCB"));
    s.sync.SetMainBoard(true);
    EXPECT_EQ(s.pc.NextUnitTelegram()->parameters, Notice(0, "H:PCB.PCB"));

    ASSERT_TRUE(s.sync.PutPreset("A:LATE.CFG"));
    EXPECT_EQ(s.pc.NextUnitTelegram()->parameters, Notice(0, "A:LATE.CFG"));
    s.sync.EditConfiguration([](CQx4ConfigBase& config) { config.unitName.GetValue() = "Renamed"; });
    ASSERT_TRUE(s.sync.PutPreset("A:LATE.CFG"));
    EXPECT_EQ(s.pc.NextUnitTelegram()->parameters, Notice(1, "A:LATE.CFG"));
    ASSERT_TRUE(s.sync.ErasePreset("A:LATE.CFG"));
    EXPECT_EQ(s.pc.NextUnitTelegram()->parameters, Notice(2, "A:LATE.CFG"));
    EXPECT_FALSE(s.sync.PutPreset("C:LATE.CFG"));
    EXPECT_FALSE(s.sync.PutPreset("A:LATE.CDM"));

    // An identity value goes out as information data; the files follow it, and
    // the phone book takes the new type (R: files are read afresh at every link-up).
    s.sync.SetSoftwareType(57);
    EXPECT_EQ(s.pc.NextUnitTelegram()->parameters, (Bytes{9, 0, 1, 0, 57, 0, 0, 0, 0xFF, 0xFF}));
    EXPECT_EQ(s.pc.NextUnitTelegram()->parameters, Notice(1, "A:CONTACTS.DAT"));
    EXPECT_EQ((*s.files.Store().Get("A:CONTACTS.DAT"))[2], 57);
    EXPECT_EQ((*s.files.Store().Get("R:CFGBASE.CFS"))[2], 57);
    s.sync.SetBootStatus(2);
    EXPECT_EQ(s.pc.NextUnitTelegram()->parameters, (Bytes{9, 0, 3, 0, 2, 0, 0, 0, 0xFF, 0xFF}));
    s.sync.SetBootStatus(2); // no change, nothing to tell
    EXPECT_TRUE(s.sync.NotifyFileChanged("C:HOLD.ALW", 1));
    EXPECT_EQ(s.pc.NextUnitTelegram()->parameters, Notice(1, "C:HOLD.ALW"));

    s.sync.SetNotices(false);
    s.sync.SetSlotBoard(BoardIdentification{});
    EXPECT_TRUE(s.files.Store().Exists("K:PCB.PCB"));
    s.sync.SetSlotBoard(std::nullopt);
    EXPECT_FALSE(s.files.Store().HasDrive('K'));
    EXPECT_FALSE(s.pc.NextUnitTelegram(300ms));
}

// A PC's own write or erase is announced before the answer that ends its
// transfer, so the writing PC still holds the name as in transfer.
TEST(UnitSyncFiles, APcsWriteAndEraseAreAnnouncedBeforeTheirAnswer)
{
    SyncedUnit s;
    ASSERT_EQ(s.pc.Write("A:NEW.CFG", Bytes{2, 4, 50}), 0);
    auto frames = s.pc.TakeFrames();
    ASSERT_GE(frames.size(), 2u);
    const std::size_t last = frames.size() - 1;
    EXPECT_EQ(frames[last - 1].type, kUnitTelegramType);
    EXPECT_EQ(frames[last - 1].parameters, Notice(0, "A:NEW.CFG"));
    EXPECT_EQ(frames[last].type, kFileTelegramType);
    EXPECT_EQ(frames[last].parameters[0], unitsim::ftp::kFinishResponse);

    ASSERT_EQ(s.pc.Erase("A:NEW.CFG"), 0);
    frames = s.pc.TakeFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].parameters, Notice(2, "A:NEW.CFG"));
    EXPECT_EQ(frames[1].parameters[0], unitsim::ftp::kOpenResponse);

    s.sync.SetNotices(false);
    ASSERT_EQ(s.pc.Write("A:NEW.CFG", Bytes{2, 4, 50}), 0);
    for (const UnitFrame& frame : s.pc.TakeFrames())
        EXPECT_EQ(frame.type, kFileTelegramType);
}

// The unit's clock as a file's date holds it (local time, seconds dropped to
// minutes so that a write across a second's edge still matches).
std::tuple<int, int, int, int, int> LocalMinuteNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

TEST(UnitSyncFiles, AFileThePcWritesOrAppendsToIsListedWithTheTimeItWasWritten)
{
    SyncedUnit s;
    // An entry the store already had, dated long ago; an append dates it anew.
    unitsim::UnitFileEntry old;
    old.content = {1};
    old.day = 3;
    old.month = 4;
    old.year = 20;
    s.files.Store().PutEntry("A:LOG.TXT", old);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto before = LocalMinuteNow();
        ASSERT_EQ(s.pc.Write("A:NEW.CFG", Bytes{2, 4, 50}), 0);
        ASSERT_EQ(s.pc.Write("A:LOG.TXT", Bytes{2}, kFileModeAppend), 0);
        CFileSystemInfo listing;
        const std::string name = s.Name("R:FILESYS.FSI");
        ASSERT_EQ(ParseListing(listing, *s.pc.ReadFile(name), name), 0);
        if (LocalMinuteNow() != before)
            continue; // the minute turned meanwhile: the comparison would be unfair
        const auto [year, month, day, hour, minute] = before;
        for (const char* file : {"NEW.CFG", "LOG.TXT"}) {
            const CFileInfoBlock* written = listing.FindDrive(u'A')->FindFile(file);
            ASSERT_NE(written, nullptr) << file;
            const UnitFileDateTime date = written->GetDateTime(year);
            EXPECT_TRUE(date.valid) << file;
            EXPECT_EQ(std::tuple(date.year, date.month, date.day, date.hour, date.minute),
                      std::tuple(year, month, day, hour, minute))
                << file;
        }
        return;
    }
    FAIL() << "the minute turned during every attempt";
}

Bytes ImageOf(CQx4ConfigBase& config, int mask)
{
    Bytes image(config.GetImageSize(mask));
    std::uint32_t written = 0;
    EXPECT_EQ(config.WriteImage(RegisterBuffer(image.data(), image.size()), mask, written), 0);
    image.resize(written);
    return image;
}

// A command byte, a second byte, the name and its zero.
Bytes NameMessage(std::uint8_t command, std::uint8_t second, const std::string& name)
{
    Bytes bytes;
    bytes.reserve(name.size() + 3);
    bytes.push_back(command);
    bytes.push_back(second);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
}

Bytes LoadCommand(const std::string& name)
{
    return NameMessage(3, 3, name);
}

Bytes Loaded(std::uint8_t error, const std::string& name)
{
    return NameMessage(5, error, name);
}

// A configuration a PC writes and asks the unit to load becomes the unit's: its
// registers, its configuration base file; the temporary file is used up and its
// deletion announced before the answer; a preset loads its operation registers
// only and becomes the active configuration; a missing or damaged file changes nothing.
TEST(UnitSyncFiles, LoadedConfigurationFilesBecomeTheUnitsConfiguration)
{
    SyncedUnit s;
    unitsim::LineModel lines(*s.unit, {.loadConfiguration = unitsim::ConfigurationLoader(s.sync)});
    s.pc.Announce();
    const std::string temporary = "R:TMPCFGB2711.CFG";

    CQx4ConfigBase edited;
    s.sync.InspectConfiguration([&](CQx4ConfigBase& unit) { edited = unit; });
    edited.unitName.GetValue() = "NEWS DESK";
    s.files.Store().Put(temporary, ImageOf(edited, 3)); // as the PC wrote it
    EXPECT_EQ(lines.HandleFromPc(LoadCommand(temporary)), std::vector<Bytes>{Loaded(0, temporary)});
    // The active configuration's name (information section 1, index 4), then the file used up.
    Bytes activeName{9, 1, 4, 0};
    activeName.insert(activeName.end(), temporary.begin(), temporary.end());
    activeName.push_back(0);
    EXPECT_EQ(s.pc.NextUnitTelegram()->parameters, activeName);
    EXPECT_EQ(s.pc.NextUnitTelegram()->parameters, Notice(2, temporary));
    EXPECT_EQ(s.pc.NextUnitTelegram()->parameters, Loaded(0, temporary));
    EXPECT_FALSE(s.files.Store().Exists(temporary));
    // The unit runs that configuration now, not the preset it ran before.
    s.sync.InspectInformation([&](CQx4InfoBase& info) { EXPECT_EQ(info.configurationName.GetValue(), temporary); });
    CQx4ConfigBase read;
    std::uint32_t consumed = 0;
    ASSERT_EQ(read.LoadImage(*s.pc.ReadFile(s.Name("R:CFGBASE.CFS")), consumed, nullptr), 0);
    EXPECT_EQ(read.unitName.GetValue(), "NEWS DESK");
    EXPECT_EQ(s.sync.Settings().unitName, "NEWS DESK");

    // A preset: only its operation registers.
    CQx4ConfigBase preset;
    preset = edited;
    preset.nightMode.GetValue()[0] = 1;
    preset.unitName.GetValue() = "NOT LOADED";
    s.files.Store().Put("A:MORNING.CFG", ImageOf(preset, 2));
    EXPECT_EQ(lines.HandleFromPc(LoadCommand("A:MORNING.CFG")), std::vector<Bytes>{Loaded(0, "A:MORNING.CFG")});
    EXPECT_TRUE(s.files.Store().Exists("A:MORNING.CFG"));
    s.sync.InspectConfiguration([](CQx4ConfigBase& unit) {
        EXPECT_EQ(unit.nightMode.GetValue()[0], 1);
        EXPECT_EQ(unit.unitName.GetValue(), "NEWS DESK");
    });
    s.sync.InspectInformation(
        [](CQx4InfoBase& info) { EXPECT_EQ(info.configurationName.GetValue(), "A:MORNING.CFG"); });

    // Nothing changes for a missing or a damaged file.
    EXPECT_EQ(lines.HandleFromPc(LoadCommand("A:GONE.CFG")), std::vector<Bytes>{Loaded(2, "A:GONE.CFG")});
    Bytes damaged = ImageOf(edited, 3);
    damaged.resize(damaged.size() - 1);
    s.files.Store().Put("A:BROKEN.CFG", damaged);
    EXPECT_EQ(lines.HandleFromPc(LoadCommand("A:BROKEN.CFG")), std::vector<Bytes>{Loaded(3, "A:BROKEN.CFG")});
    s.files.Store().Put("A:FOREIGN.CFG", Bytes{2, 4, 57});
    EXPECT_EQ(lines.HandleFromPc(LoadCommand("A:FOREIGN.CFG")), std::vector<Bytes>{Loaded(3, "A:FOREIGN.CFG")});
    s.sync.InspectConfiguration([](CQx4ConfigBase& unit) { EXPECT_EQ(unit.unitName.GetValue(), "NEWS DESK"); });
}

} // namespace
