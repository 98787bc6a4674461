#pragma once
// The simulated unit's file store and the unit side of the file transfer
// (telegram type 0xF0): open, read, write, append, erase, abort, with faults a
// test can script.
//
// Messages are the telegram parameters d8.. (d8 is the command):
//   1 OPEN (mode, name\0 [, day month year hour minute second])  PC -> unit
//   2 OPEN_RESPONSE (pointer, result, name\0)                     unit -> PC
//   3 DATA_TRANSFER_ENABLE (pointer)                              PC -> unit
//   4 DATA (pointer, part, bytes) 5 DATA_ACCEPT (pointer, part)   both
//   6 DATA_REJECT (pointer, part)                                 unit -> PC
//   7 FINISH (pointer, crc high, crc low) 8 FINISH_RESPONSE (pointer, result)
//   9 CLOSE (pointer, result) 10 ABORT (pointer, reason)          both
//
// FileTransferResponder is the protocol alone (no threads, no sockets; the
// caller passes the time), so it can be driven on a controlled clock.
// UnitFileServer attaches a responder to a SimulatedUnit: it installs the
// handler for type 0xF0 and runs a resend clock on its own thread.
//
//     unitsim::SimulatedUnit unit; unit.Start();
//     unitsim::UnitFileServer files(unit);       // detach: destroy before the unit
//     files.Store().Put("A:PRESET1.CFG", bytes);
//     files.Faults([](auto& f) { f.dropDataSends = {0}; });
//     ... the PC reads "R:FILESYS.FSI", "A:PRESET1.CFG", writes files ...
//     files.Store().Get("C:HOLD.ALW");
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace unitsim {

class SimulatedUnit;

using FileBytes = std::vector<std::uint8_t>;
using FileMessage = std::vector<std::uint8_t>; // d8.. of one type-0xF0 telegram

namespace ftp {
inline constexpr std::uint8_t kOpen = 1, kOpenResponse = 2, kEnable = 3, kData = 4, kAccept = 5,
                              kReject = 6, kFinish = 7, kFinishResponse = 8, kClose = 9, kAbort = 10;
inline constexpr std::uint8_t kModeRead = 1, kModeWrite = 2, kModeAppend = 4, kModeErase = 8;
// Result codes the unit answers with.
inline constexpr std::uint8_t kNoError = 0, kCannotOpenFile = 2, kCrcError = 4, kTimer2Expired = 5,
                              kFileUsed = 8, kCannotEraseFile = 11;
inline constexpr std::size_t kMaxPart = 498;
inline constexpr int kWindow = 3;
} // namespace ftp

struct UnitFileEntry {
    FileBytes content;
    std::uint8_t attributes = 0; // bit 0 hidden, bit 1 read-only, bit 2 system
    std::uint8_t day = 1, month = 1, year = 26, hour = 0, minute = 0, second = 0;
};

// The unit's drives A, C, H, K and R and their files, keyed by the unit file
// name ("A:PRESET1.CFG"). Thread-safe.
class UnitFileStore {
public:
    UnitFileStore();

    void Put(const std::string& unitFileName, FileBytes content, std::uint8_t attributes = 0);
    void PutEntry(const std::string& unitFileName, UnitFileEntry entry);
    std::optional<FileBytes> Get(const std::string& unitFileName) const;
    std::optional<UnitFileEntry> GetEntry(const std::string& unitFileName) const;
    bool Exists(const std::string& unitFileName) const;
    bool Erase(const std::string& unitFileName);
    std::vector<std::string> Names() const; // sorted
    // True when the name is "X:NAME.EXT" on one of the store's drives.
    bool IsValidName(const std::string& unitFileName) const;

    // Free space shown in the listing per drive (defaults: 1 MB, 16 sectors).
    void SetDriveSpace(char drive, std::uint32_t bytesFree, std::uint32_t sectorsFree);
    void SetSoftwareType(std::uint8_t code); // default 50
    std::vector<char> Drives() const;        // A C H K R

    // The listing file in the unit's format: version 4, second byte 1, the
    // software type, then each drive with its files. It lists itself as
    // "R:FILESYS.FSI" as the unit does.
    FileBytes BuildListing() const;
    // Names that read as the listing: "R:FILESYS.FSI" and "R:FILESYS<port>.FSI".
    static bool IsListingName(const std::string& unitFileName);

private:
    struct Drive {
        std::uint32_t bytesFree = 1024 * 1024;
        std::uint32_t sectorsFree = 16;
    };
    mutable std::mutex m_lock;
    std::map<char, Drive> m_drives;
    std::map<std::string, UnitFileEntry> m_files;
    std::uint8_t m_softwareType = 50;
};

// Faults of the unit side. The ordinals count from 0 over the life of the
// responder (all transfers), so a test names e.g. "the 257th part sent".
struct FileServerFaults {
    std::set<int> dropDataSends{};      // FTP_DATA the unit sends (first sends and resends) not sent
    std::set<int> repeatDataSends{};    // FTP_DATA the unit sends twice
    std::set<int> dropAcceptSends{};    // FTP_DATA_ACCEPT the unit sends not sent
    std::set<int> rejectDataReceived{}; // FTP_DATA from the PC answered with a reject, not stored
    std::set<int> repeatAcceptSends{};  // FTP_DATA_ACCEPT sent twice
    bool badFinishCrc = false;        // the unit's FINISH of a read carries a wrong CRC
    std::uint8_t readCloseResult = 0; // result of the unit's CLOSE after a read
    std::uint8_t finishResponseResult = 0; // forced FINISH_RESPONSE result on writes (0: by CRC)
    // Refused open: result with no pointer (refuseWithPointer false) or with one.
    std::uint8_t refuseOpenResult = 0;
    bool refuseWithPointer = false;
    bool silent = false;              // nothing of type 0xF0 is answered
    bool ignoreFinish = false;        // FINISH from the PC gets no answer
    int finishesToIgnore = -1;        // with ignoreFinish: how many (-1 all)
    int abortAfterParts = -1;         // the unit aborts a transfer after this many parts (either way)
    std::uint8_t abortReason = 3;
};

struct FileServerStats {
    int opens = 0;
    int dataSent = 0;      // FTP_DATA sent by the unit, resends included
    int dataResent = 0;
    int dataReceived = 0;  // FTP_DATA from the PC
    int repeatsReceived = 0;
    int gapsReceived = 0;
    int acceptsSent = 0;
    int acceptsReceived = 0;
    int rejectsSent = 0;
    int finishesReceived = 0;
    int finishesSent = 0;
    int closesReceived = 0;
    int abortsReceived = 0;
    int abortsSent = 0;
    int completed = 0;     // writes stored, reads closed, erases done
    std::vector<std::uint8_t> openModes; // mode byte of each OPEN
    std::vector<std::string> openNames;
};

class FileTransferResponder {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kResendTime{1000};
    static constexpr std::chrono::milliseconds kIdleTime{30000}; // a forgotten transfer is dropped

    explicit FileTransferResponder(std::shared_ptr<UnitFileStore> store = nullptr);
    ~FileTransferResponder();

    // One message from the PC; returns the unit's answers in order.
    std::vector<FileMessage> Handle(const std::uint8_t* message, std::size_t size, Clock::time_point now);
    // Resends that are due at `now` (parts of a read whose acknowledge is
    // missing, the unit's FINISH).
    std::vector<FileMessage> Tick(Clock::time_point now);

    void SetFaults(const FileServerFaults& faults);
    FileServerFaults Faults() const;
    FileServerStats Stats() const;
    int OpenTransferCount() const;
    UnitFileStore& Store() { return *m_store; }

private:
    struct Transfer;
    std::vector<FileMessage> HandleLocked(const std::uint8_t* message, std::size_t size, Clock::time_point now);
    void Open(const std::uint8_t* message, std::size_t size, Clock::time_point now, std::vector<FileMessage>& out);
    void SendParts(Transfer& transfer, Clock::time_point now, std::vector<FileMessage>& out);
    void SendPart(Transfer& transfer, std::uint8_t number, Clock::time_point now, std::vector<FileMessage>& out);
    void SendFinish(Transfer& transfer, Clock::time_point now, std::vector<FileMessage>& out);
    void ReceiveData(Transfer& transfer, const std::uint8_t* message, std::size_t size,
                     Clock::time_point now, std::vector<FileMessage>& out);
    void ReceiveAccept(Transfer& transfer, std::uint8_t number, Clock::time_point now, std::vector<FileMessage>& out);
    void ReceiveFinish(Transfer& transfer, std::uint16_t crc, std::vector<FileMessage>& out);
    bool AbortIfDue(Transfer& transfer, std::vector<FileMessage>& out);
    void SendAccept(Transfer& transfer, std::uint8_t number, std::vector<FileMessage>& out);
    std::uint8_t NewPointer();

    mutable std::mutex m_lock;
    std::shared_ptr<UnitFileStore> m_store;
    FileServerFaults m_faults;
    FileServerStats m_stats;
    std::map<std::uint8_t, std::unique_ptr<Transfer>> m_transfers; // by file pointer
    std::uint8_t m_lastPointer = 0;
};

class UnitFileServer {
public:
    // Installs the type-0xF0 handler on `unit`; the destructor removes it.
    explicit UnitFileServer(SimulatedUnit& unit, std::shared_ptr<UnitFileStore> store = nullptr);
    ~UnitFileServer();
    UnitFileServer(const UnitFileServer&) = delete;
    UnitFileServer& operator=(const UnitFileServer&) = delete;

    UnitFileStore& Store() { return m_responder->Store(); }
    FileTransferResponder& Responder() { return *m_responder; }
    // Changes the faults in place: files.Faults([](FileServerFaults& f) { f.silent = true; });
    void Faults(const std::function<void(FileServerFaults&)>& change);
    FileServerStats Stats() const { return m_responder->Stats(); }

private:
    class Clock;
    SimulatedUnit& m_unit;
    // Shared with the handler, which may still be running on the unit's I/O
    // thread while the server is destroyed.
    std::shared_ptr<FileTransferResponder> m_responder;
    std::unique_ptr<Clock> m_clock;
};

} // namespace unitsim
