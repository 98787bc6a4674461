/*
 * Keeps one set of settings and two register sets for a simulated unit and turns them into the
 * files in the server's store. A change takes m_lock, alters the state, runs the Publish step for
 * the files concerned and collects what really changed in an Announcements value. The lock is then
 * released and Announce sends the collected telegrams and notices to the PCs. The settings are the
 * master for type, version and boot status, while the register sets hold everything else. m_lock
 * is not recursive, so the Publish helpers expect it to be held already, and Announce must be
 * called without it.
 */
#include "unitsim/unit_sync_files.h"

#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "unitsim/simulated_unit.h"
#include "unitsim/studio_lines.h"
#include "unitsim/studio_network.h"
#include "unitsim/sync_file_names.h"
#include "unitsim/unit_file_server.h"

#include <algorithm>

namespace unitsim {

namespace {

// Indexes within information section 0; each goes out with the new value when ChangeIdentity
// changes that number.
constexpr unsigned kHardwareTypeIndex = 0;
constexpr unsigned kSoftwareTypeIndex = 1;
constexpr unsigned kSoftwareVersionIndex = 2;
constexpr unsigned kBootStatusIndex = 3;
// Given to drive K only at the moment it is created; a drive K that already exists keeps its
// figures.
constexpr std::uint32_t kSlotDriveBytesFree = 64 * 1024;
constexpr std::uint32_t kSlotDriveSectorsFree = 1;

// Accepts "A:", at least one character, then ".CFG" in capitals: "A:X.CFG" has 7 characters and
// passes, while "A:.CFG" has 6 and fails. The length test comes first because size() - 4 would
// wrap around on a shorter name.
bool IsPresetName(const UnitFileStore& store, const std::string& name)
{
    return name.size() > 6 && name.compare(0, 2, "A:") == 0 && name.compare(name.size() - 4, 4, ".CFG") == 0 &&
           store.IsValidName(name);
}

// Information data of one section-1 text (unit command 9, two-byte index, the text and its zero).
FileMessage InformationText(unsigned index, const std::string& text)
{
    // The index goes low byte first, so index 4 becomes the bytes 4, 0 after the command and the
    // section number 1.
    FileMessage out{kInfoCommand, 1, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8)};
    out.reserve(4 + text.size() + 1);
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return out;
}

constexpr unsigned kConfigurationNameIndex = 4;

} // namespace

// Defined here because the header only forward-declares the two register classes. The destructor
// has to stay in this file too, since the unique_ptr needs the complete type to delete it.
struct UnitSyncFiles::State {
    UnitSyncSettings settings;
    CQx4InfoBase info;
    CQx4ConfigBase config;
};

UnitSyncFiles::UnitSyncFiles(UnitFileServer& server, UnitSyncSettings settings)
    : m_server(server), m_state(std::make_unique<State>())
{
    Announcements ignored; // nobody has read anything yet
    {
        // The state is filled before PublishAll, because the files are images of it. The audio
        // interfaces are set after the studio helpers, so the value from the settings is the one
        // that stays.
        std::lock_guard lock(m_lock);
        m_state->settings = std::move(settings);
        m_state->config.unitName.GetValue() = m_state->settings.unitName;
        SetStudioLines(m_state->config);
        if (m_state->settings.studioOperation)
            SetStudioOperation(m_state->config);
        SetStudioNetwork(m_state->config, m_server.Unit().Options().address, m_server.Unit().UdpPort());
        m_state->config.audioInterface.GetValue() = m_state->settings.audioInterfaces;
        m_server.SetChangeNotices(m_state->settings.notices);
        PublishAll(ignored);
    }
}

UnitSyncFiles::~UnitSyncFiles()
{
    // The server is still used here, so it has to outlive this object.
    m_server.SetChangeNotices(false);
}

// ---- publishing ----

void UnitSyncFiles::PutFile(const std::string& name, FileBytes content, Announcements& out)
{
    // Identical content is neither stored nor noted, which lets callers republish whole groups of
    // files and announce just the real differences. A missing file never equals the new content,
    // so even an empty file is written the first time. The old content is fetched before Put
    // because it also decides between "new" and "changed".
    UnitFileStore& store = m_server.Store();
    const auto old = store.Get(name);
    if (old == content)
        return;
    store.Put(name, std::move(content));
    out.files.push_back({name, old ? kFileChanged : kFileWritten});
}

// Must be applied once, to a hardware number only: hardware 54 gives software 57, but passing that
// 57 in again would give 60. SetHardwareType does not call this, so the software type stays until
// it is set as well.
std::uint32_t SoftwareTypeOfHardware(std::uint32_t hardwareType)
{
    switch (hardwareType) {
    case 32: // the encoder and the decoder run the same software
    case 33:
        return 32;
    case 49:
        return 48;
    case 51:
    case 53:
        return hardwareType;
    case 54:
        return 57;
    case 56:
        return 59;
    case 57:
        return 60;
    default:
        return 50;
    }
}

void UnitSyncFiles::EraseFile(const std::string& name, Announcements& out)
{
    // A deletion is noted only if the store really held the file, so erasing twice gives one
    // notice.
    if (m_server.Store().Erase(name))
        out.files.push_back({name, kFileDeleted});
}

void UnitSyncFiles::ApplyIdentity()
{
    // Runs before each write of the information file, so whatever an edit did to these four
    // registers is overwritten from the settings.
    const UnitSyncSettings& s = m_state->settings;
    CQx4InfoBase& info = m_state->info;
    info.hardwareType.GetValue() = static_cast<HardwarePlatformType>(s.hardwareType);
    info.softwareApplication.GetValue() = static_cast<SoftwareApplicationType>(s.softwareType);
    info.softwareVersion.GetValue() = s.softwareVersion;
    info.bootStatus.GetValue() = static_cast<BootSoftwareStatusType>(s.bootStatus);
}

void UnitSyncFiles::PublishInformation(Announcements& out)
{
    ApplyIdentity();
    PutFile(kInfoBaseFile,
            WriteInformationFile(m_state->info, static_cast<std::uint8_t>(m_state->settings.softwareType)), out);
}

void UnitSyncFiles::PublishConfiguration(Announcements& out)
{
    // The type is set again before each image is written, so an edit cannot leave the
    // configuration typed for other software.
    m_state->config.SetTypeId(m_state->settings.softwareType);
    PutFile(kConfigBaseFile, WriteConfigurationImage(m_state->config), out);
}

void UnitSyncFiles::PublishBoards(Announcements& out)
{
    const UnitSyncSettings& s = m_state->settings;
    if (s.mainBoard) {
        BoardIdentification main;
        // Without a code of its own the board takes the low byte of the hardware type, for example
        // 54 for hardware 54. This is why a change of hardware type has to publish the boards too.
        main.code = s.mainBoardCode.value_or(static_cast<std::uint8_t>(s.hardwareType));
        main.texts = s.mainBoardTexts;
        PutFile(kMainBoardFile, WriteBoardFile(main), out);
    } else {
        EraseFile(kMainBoardFile, out);
    }
    // Drive K is the board in slot 1: without one the unit lists no drive K.
    UnitFileStore& store = m_server.Store();
    if (s.slotBoard) {
        // The drive is set up before the file is put on it. In the other branch the file is erased
        // before the drive is removed, so that EraseFile can note the deletion.
        if (!store.HasDrive('K'))
            store.SetDriveSpace('K', kSlotDriveBytesFree, kSlotDriveSectorsFree);
        PutFile(kSlotBoardFile, WriteBoardFile(*s.slotBoard), out);
    } else {
        EraseFile(kSlotBoardFile, out);
        store.RemoveDrive('K');
    }
}

void UnitSyncFiles::PublishPhoneBook(Announcements& out)
{
    PutFile(kPhoneBookFile,
            WritePhoneBookFile(static_cast<std::uint8_t>(m_state->settings.softwareType), m_state->settings.phoneBook),
            out);
}

void UnitSyncFiles::PublishIdentity(Announcements& out)
{
    // The store builds the file listing itself, so it is told the software type directly instead
    // of being given a file.
    m_server.Store().SetSoftwareType(static_cast<std::uint8_t>(m_state->settings.softwareType));
    PublishInformation(out);
    PublishConfiguration(out);
    PublishBoards(out);
}

void UnitSyncFiles::PublishAll(Announcements& out)
{
    // Comes first because it sets the configuration's type, which the preset images below must
    // carry. Preset names of the wrong form are skipped silently.
    PublishIdentity(out);
    PublishPhoneBook(out);
    const FileBytes image = WriteConfigurationImage(m_state->config);
    for (const std::string& preset : m_state->settings.presets) {
        if (IsPresetName(m_server.Store(), preset))
            PutFile(preset, image, out);
    }
}

// Takes the lock just long enough to read the switch, so the setting at sending time counts, not
// the one at the time of the change. With notices off everything collected is dropped, not kept
// for later. Telegrams go out before the file notices.
void UnitSyncFiles::Announce(const Announcements& announcements)
{
    {
        std::lock_guard lock(m_lock);
        if (!m_state->settings.notices)
            return;
    }
    SimulatedUnit& unit = m_server.Unit();
    for (const FileMessage& telegram : announcements.telegrams)
        unit.SendUnitTelegram(telegram);
    // The PC reads the RAM-drive files itself after every link-up.
    for (const FileChange& change : announcements.files) {
        if (change.name.compare(0, 2, "R:") != 0)
            unit.SendUnitTelegram(FileChangeNotice(change));
    }
}

// ---- scripted changes ----

void UnitSyncFiles::ChangeIdentity(std::uint32_t UnitSyncSettings::*field, std::uint32_t value, unsigned infoIndex)
{
    // Shared by the four identity setters; the member pointer selects the number to change.
    // Setting the value it already has writes and sends nothing.
    Announcements out;
    {
        std::lock_guard lock(m_lock);
        if (m_state->settings.*field == value)
            return;
        m_state->settings.*field = value;
        // The type byte of the generated files follows the software type; the main
        // board's code may follow the hardware type. Presets and the phone book
        // may have been written by a PC since and are not generated again.
        PublishIdentity(out);
        if (field == &UnitSyncSettings::softwareType) {
            // Only the type byte at offset 2 is replaced, so entries a PC has written survive. A
            // missing file, or one too short to have that byte, is left alone.
            if (auto phoneBook = m_server.Store().Get(kPhoneBookFile); phoneBook && phoneBook->size() >= 3) {
                (*phoneBook)[2] = static_cast<std::uint8_t>(value); // as the PC may have written it
                PutFile(kPhoneBookFile, std::move(*phoneBook), out);
            }
        }
        out.telegrams.push_back(InformationNumber(infoIndex, value));
    }
    Announce(out);
}

void UnitSyncFiles::SetHardwareType(std::uint32_t code)
{
    ChangeIdentity(&UnitSyncSettings::hardwareType, code, kHardwareTypeIndex);
}

void UnitSyncFiles::SetSoftwareType(std::uint32_t code)
{
    ChangeIdentity(&UnitSyncSettings::softwareType, code, kSoftwareTypeIndex);
}

void UnitSyncFiles::SetBootStatus(std::uint32_t value)
{
    ChangeIdentity(&UnitSyncSettings::bootStatus, value, kBootStatusIndex);
}

void UnitSyncFiles::SetSoftwareVersion(std::uint32_t version)
{
    ChangeIdentity(&UnitSyncSettings::softwareVersion, version, kSoftwareVersionIndex);
}

void UnitSyncFiles::SetMainBoard(bool present)
{
    Announcements out;
    {
        std::lock_guard lock(m_lock);
        m_state->settings.mainBoard = present;
        // Publishes both boards, but PutFile and EraseFile note only the one that differs.
        PublishBoards(out);
    }
    Announce(out);
}

void UnitSyncFiles::SetMainBoardCode(std::optional<std::uint8_t> code)
{
    Announcements out;
    {
        std::lock_guard lock(m_lock);
        m_state->settings.mainBoardCode = code;
        PublishBoards(out);
    }
    Announce(out);
}

void UnitSyncFiles::SetSlotBoard(std::optional<BoardIdentification> board)
{
    Announcements out;
    {
        std::lock_guard lock(m_lock);
        m_state->settings.slotBoard = std::move(board);
        PublishBoards(out);
    }
    Announce(out);
}

void UnitSyncFiles::EditInformation(const std::function<void(CQx4InfoBase&)>& edit)
{
    Announcements out;
    {
        std::lock_guard lock(m_lock);
        // The callback runs with m_lock held, so it must not call back into this object or it
        // would deadlock. The same holds for the other edit and inspect callbacks.
        edit(m_state->info);
        PublishInformation(out);
    }
    Announce(out);
}

void UnitSyncFiles::KeepInformation(const std::function<void(CQx4InfoBase&)>& edit)
{
    // The changes are collected only because the Publish step requires it, and are then dropped.
    // As nothing is sent, the lock can be held to the end.
    Announcements unannounced;
    std::lock_guard lock(m_lock);
    edit(m_state->info);
    PublishInformation(unannounced);
}

void UnitSyncFiles::EditConfiguration(const std::function<void(CQx4ConfigBase&)>& edit)
{
    Announcements out;
    {
        std::lock_guard lock(m_lock);
        edit(m_state->config);
        // Copied back so that Settings() agrees with the registers after the edit. Presets are not
        // rewritten; they keep the configuration they were stored with.
        m_state->settings.unitName = m_state->config.unitName.GetValue();
        m_state->settings.audioInterfaces = m_state->config.audioInterface.GetValue();
        PublishConfiguration(out);
    }
    Announce(out);
}

bool UnitSyncFiles::PutPreset(const std::string& name)
{
    Announcements out;
    {
        std::lock_guard lock(m_lock);
        if (!IsPresetName(m_server.Store(), name))
            return false;
        auto& presets = m_state->settings.presets;
        // The name is listed once however often the preset is stored, while the file is rewritten
        // with the current configuration each time.
        if (std::find(presets.begin(), presets.end(), name) == presets.end())
            presets.push_back(name);
        m_state->config.SetTypeId(m_state->settings.softwareType);
        PutFile(name, WriteConfigurationImage(m_state->config), out);
    }
    Announce(out);
    return true;
}

bool UnitSyncFiles::ErasePreset(const std::string& name)
{
    Announcements out;
    {
        std::lock_guard lock(m_lock);
        if (!IsPresetName(m_server.Store(), name))
            return false;
        std::erase(m_state->settings.presets, name);
        EraseFile(name, out);
    }
    Announce(out);
    // True only if the store held the file; a well-formed name without a file gives false, though
    // it is still taken off the settings' list.
    return !out.files.empty();
}

// Every check comes before the first change to the state, so each error return leaves
// configuration, settings and files untouched. Presets are not retyped when the software type
// changes, so one stored under the old type is refused here until PutPreset writes it again.
std::uint8_t UnitSyncFiles::LoadConfigurationFile(const std::string& name)
{
    Announcements out;
    {
        std::lock_guard lock(m_lock);
        const auto bytes = m_server.Store().Get(name);
        if (!bytes)
            return kLoadFileMissing;
        // An image of another product's software is not this unit's.
        if (bytes->size() < CConfigBaseType::kImageHeaderSize || (*bytes)[2] != m_state->settings.softwareType)
            return kLoadFileInvalid;
        // Decoded into a copy first: a damaged file leaves the configuration as it was.
        auto loaded = std::make_unique<CQx4ConfigBase>();
        *loaded = m_state->config;
        loaded->SetTypeId(m_state->settings.softwareType);
        std::uint32_t consumed = 0;
        if (loaded->LoadImage(RegisterBytes(bytes->data(), bytes->size()), consumed, nullptr) != 0 ||
            consumed != bytes->size())
            return kLoadFileInvalid;
        m_state->config = *loaded;
        m_state->settings.unitName = m_state->config.unitName.GetValue();
        m_state->settings.audioInterfaces = m_state->config.audioInterface.GetValue();
        PublishConfiguration(out);
        // The loaded file is the active configuration, a PC's temporary one too:
        // the unit no longer runs the preset it ran before.
        m_state->info.configurationName.GetValue() = name;
        PublishInformation(out);
        out.telegrams.push_back(InformationText(kConfigurationNameIndex, name));
        if (name.compare(0, 2, "R:") == 0) {
            // A temporary file is used up once loaded; the other PCs read the configuration again.
            EraseFile(name, out);
            // Announce skips files on drive R, so the deletion that EraseFile noted would never be
            // sent; the notice is therefore queued as a telegram.
            out.telegrams.push_back(FileChangeNotice({name, kFileDeleted}));
        }
    }
    Announce(out);
    return 0;
}

bool UnitSyncFiles::SetPhoneBook(std::vector<FileBytes> entries)
{
    // One bad entry refuses the whole list. The check needs no lock because the entries are this
    // call's own copy. On success the new list replaces the whole file, including anything a PC
    // wrote there.
    for (const FileBytes& entry : entries) {
        if (std::find(entry.begin(), entry.end(), 0xFF) != entry.end())
            return false;
    }
    Announcements out;
    {
        std::lock_guard lock(m_lock);
        m_state->settings.phoneBook = std::move(entries);
        PublishPhoneBook(out);
    }
    Announce(out);
    return true;
}

bool UnitSyncFiles::NotifyFileChanged(const std::string& name, std::uint8_t kind)
{
    return m_server.Unit().SendUnitTelegram(FileChangeNotice({name, kind}));
}

void UnitSyncFiles::SetNotices(bool on)
{
    std::lock_guard lock(m_lock);
    // There are two switches: this one governs Announce, the server's governs files that PCs write
    // or erase. Both are set under the lock so that they stay equal.
    m_state->settings.notices = on;
    m_server.SetChangeNotices(on);
}

// ---- what the unit holds ----

UnitSyncSettings UnitSyncFiles::Settings() const
{
    std::lock_guard lock(m_lock);
    return m_state->settings;
}

std::array<std::uint8_t, 14> UnitSyncFiles::AudioInterfaces() const
{
    std::lock_guard lock(m_lock);
    return m_state->config.audioInterface.GetValue();
}

void UnitSyncFiles::InspectInformation(const std::function<void(CQx4InfoBase&)>& look) const
{
    std::lock_guard lock(m_lock);
    // The registers are passed by non-const reference, but nothing is published afterwards, so a
    // change made here would leave the file in the store out of step.
    look(m_state->info);
}

void UnitSyncFiles::InspectConfiguration(const std::function<void(CQx4ConfigBase&)>& look) const
{
    std::lock_guard lock(m_lock);
    look(m_state->config);
}

} // namespace unitsim
