#pragma once
// The files a PC reads from the unit when the link comes up, generated from the
// unit's own state and kept in its file store, so that they agree with each other:
//   "R:FILESYS.FSI"   the listing, built from the store whenever it is read
//   "R:INFOBASE.INF"  the information base: hardware type, software type,
//                     software version, boot status and every other information
//                     register of the unit (CQx4InfoBase)
//   "R:CFGBASE.CFS"   the configuration base (CQx4ConfigBase, default registers and
//                     the unit name), typed with the software type
//   "H:PCB.PCB"       the main board's identification, code = hardware type unless set
//   "K:PCB.PCB"       the slot-1 board's identification, only when the unit has one
//                     (without it the unit has no drive K)
//   "A:CONTACTS.DAT"  the phone book, typed with the software type
//   "A:<name>.CFG"    presets: configuration images
// The R: files are also served under the names with the PCs' UDP port
// (sync_file_names.h).
//
// Scripted changes rewrite the files they touch. With notices on (the default) the
// unit then tells its PCs: a change notice (unit command 13: kind 0 a new file,
// 1 a changed one, 2 a deleted one) for each changed file outside drive R, and an
// information telegram (unit command 9, section 0) for a changed hardware type,
// software type or boot status. Files a PC writes or erases are announced too
// (UnitFileServer::SetChangeNotices).
//
//     unitsim::SimulatedUnit unit; unit.Start();
//     unitsim::UnitFileServer files(unit);
//     unitsim::UnitSyncFiles sync(files, {.bootStatus = 1});  // destroy before the server
//     sync.SetMainBoard(false);            // "H:PCB.PCB" is gone; kind 2 goes to the PC
//     sync.EditConfiguration([](CQx4ConfigBase& c) { c.unitName.GetValue() = "Studio"; });
//
// Thread-safe; no lock is held while telegrams go out, so the calls may also be
// made from a handler on the unit's I/O thread.
#include "unitsim/sync_file_writers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CQx4ConfigBase;
class CQx4InfoBase;

namespace unitsim {

class UnitFileServer;

// AIR 1..6 (audio lines 3..8) on audio interfaces 0..5, the other channels unused.
constexpr std::array<std::uint8_t, 14> StudioAudioInterfaces()
{
    std::array<std::uint8_t, 14> channels{};
    for (std::size_t k = 0; k < channels.size(); ++k)
        channels[k] = k < 6 ? static_cast<std::uint8_t>(3 + k) : 255;
    return channels;
}

// The software type a unit of this hardware type runs: the two tables number the
// same product differently (the QX4 ISDN unit is hardware 54, software 57).
// Hardware without a software of its own: 50.
std::uint32_t SoftwareTypeOfHardware(std::uint32_t hardwareType);

struct UnitSyncSettings {
    std::uint32_t hardwareType = 50;
    std::uint32_t softwareType = 50;
    // major * 1000 + minor; by default a version the console accepts without a
    // "version.ini" beside it (2.420 .. 2.429)
    std::uint32_t softwareVersion = 2420;
    std::uint32_t bootStatus = 0;                // non-zero: the boot software runs (boot mode)
    bool mainBoard = true;                       // false: the unit has no "H:PCB.PCB"
    std::optional<std::uint8_t> mainBoardCode{}; // unset: the hardware type
    std::array<std::string, 5> mainBoardTexts{"730100", "A", "", "", ""};
    std::optional<BoardIdentification> slotBoard{}; // "K:PCB.PCB" when set
    std::string unitName = "QX4 SIM";
    // Register 48, the audio line each audio-interface channel carries (255: none).
    // A studio's set-up, as the unit's own default settings leave it: ON AIR 1..6
    // on the first six interfaces, so every line can be called and taken from
    // the PC at once.
    std::array<std::uint8_t, 14> audioInterfaces = StudioAudioInterfaces();
    // Operation mode 2 with studio 1 on lines 1..6 and ON AIR access on all six,
    // as the unit's own default settings leave it (qx4-unitsim's units).
    bool studioOperation = false;
    std::vector<std::string> presets{}; // "A:NAME.CFG", each an image of the configuration
    std::vector<FileBytes> phoneBook{}; // the entries of "A:CONTACTS.DAT"
    bool notices = true;
};

class UnitSyncFiles {
public:
    // Writes every file into the server's store at once.
    explicit UnitSyncFiles(UnitFileServer& server, UnitSyncSettings settings = {});
    ~UnitSyncFiles();
    UnitSyncFiles(const UnitSyncFiles&) = delete;
    UnitSyncFiles& operator=(const UnitSyncFiles&) = delete;

    // ---- scripted changes ----
    void SetHardwareType(std::uint32_t code);
    // Also the type byte of the listing, the configuration base and the phone book.
    void SetSoftwareType(std::uint32_t code);
    void SetBootStatus(std::uint32_t value);
    // The running software's version (major * 1000 + minor).
    void SetSoftwareVersion(std::uint32_t version);
    // Whether the unit has "H:PCB.PCB"; its code (nullopt: the hardware type).
    void SetMainBoard(bool present);
    void SetMainBoardCode(std::optional<std::uint8_t> code);
    void SetSlotBoard(std::optional<BoardIdentification> board);
    // Any other information or configuration register; the type, identity and
    // header fields are the unit's and are set again after the edit.
    void EditInformation(const std::function<void(CQx4InfoBase&)>& edit);
    // Information the PCs already heard by telegram (the lines' states): only
    // the information file follows, for the next PC that reads it.
    void KeepInformation(const std::function<void(CQx4InfoBase&)>& edit);
    void EditConfiguration(const std::function<void(CQx4ConfigBase&)>& edit);
    // A preset "A:NAME.CFG" holding the current configuration; false for a name
    // that is not a file of that form.
    bool PutPreset(const std::string& name);
    bool ErasePreset(const std::string& name);
    // What the unit does when a PC asks it to load a configuration file (unit
    // command 3): the image in the file ("R:TMPCFGB<port>.CFG" the whole
    // configuration a PC wrote, "A:<name>.CFG" a preset) replaces the registers it
    // holds, the configuration base file follows, and the PCs are told. The file
    // becomes the active configuration (information section 1 index 4); a
    // temporary file is then erased (a change notice of kind 2 for it). Returns
    // the error byte of the unit's answer: 0 loaded, kLoadFileMissing,
    // kLoadFileInvalid (nothing changed).
    static constexpr std::uint8_t kLoadFileMissing = 2;
    static constexpr std::uint8_t kLoadFileInvalid = 3;
    std::uint8_t LoadConfigurationFile(const std::string& name);

    // False, with nothing changed, when an entry holds 0xFF.
    bool SetPhoneBook(std::vector<FileBytes> entries);

    // A change notice now, whatever the notices switch says; false without a PC.
    bool NotifyFileChanged(const std::string& name, std::uint8_t kind);
    // Automatic notices and information telegrams on or off.
    void SetNotices(bool on);

    // ---- what the unit holds ----
    UnitSyncSettings Settings() const;
    // Register 48 as the unit holds it now.
    std::array<std::uint8_t, 14> AudioInterfaces() const;
    // The unit's register sets, under the lock; for reading only.
    void InspectInformation(const std::function<void(CQx4InfoBase&)>& look) const;
    void InspectConfiguration(const std::function<void(CQx4ConfigBase&)>& look) const;

private:
    struct State;
    // What a change has to tell the PCs.
    struct Announcements {
        std::vector<FileChange> files;
        std::vector<FileMessage> telegrams;
    };

    // Each Publish writes files into the store and notes what changed.
    void PublishAll(Announcements& out);
    void PublishIdentity(Announcements& out); // listing type, INF, CFS, boards
    void PublishInformation(Announcements& out);
    void PublishConfiguration(Announcements& out);
    void PublishBoards(Announcements& out);
    void PublishPhoneBook(Announcements& out);
    void PutFile(const std::string& name, FileBytes content, Announcements& out);
    void EraseFile(const std::string& name, Announcements& out);
    void ApplyIdentity();
    void ChangeIdentity(std::uint32_t UnitSyncSettings::*field, std::uint32_t value, unsigned infoIndex);
    // Sends outside the lock.
    void Announce(const Announcements& announcements);

    UnitFileServer& m_server;
    mutable std::mutex m_lock;
    std::unique_ptr<State> m_state;
};

// The loader for LineModelOptions::loadConfiguration: the unit loads files into these
// synchronisation files. The files must outlive the line model.
inline std::function<std::uint8_t(const std::string&)> ConfigurationLoader(UnitSyncFiles& sync)
{
    return [&sync](const std::string& name) {
        return sync.LoadConfigurationFile(name);
    };
}

} // namespace unitsim
