#pragma once
// CV24: the transport that reaches a unit over a serial port (interface type 1).
// It opens the port's terminal device, sets raw line parameters from the mode
// text, and runs a reader thread that frames incoming bytes into telegrams;
// the link send thread writes through it.
//
// Threads: Open creates the port's threads held (suspended); the owner lets
// them run with SuspendThreads(false) (until it returns 0 or less). Close
// clears the open flag, wakes every wait on the port at once and joins both
// threads; no thread is ever left behind, and no write or wait on the port
// lasts longer than its own bounded time.
//
// Single-byte mode (the firmware download): while it is on, the reader passes
// every byte it reads to a queue instead of framing it; WaitForAnyByte and
// ReadByteTimeout take the bytes from there one by one, so none is lost
// between two waits. Bytes still queued when the mode ends stay for the next
// single-byte wait; ConfigurePort, Open and Close drop them with the port's
// other buffered bytes.
//
// The port: the stored name ("COM3", "\\.\COM12") leads to a device path
// through serial_port_names.h and is kept unchanged for the settings and the
// messages. The device is opened for this program alone: an advisory lock on
// it keeps a second opener out (another link of this program, or another
// program that honours the lock), and exclusive mode refuses further opens
// while it is open.
//
// Lock order: the window lock (held by the link send thread while it writes),
// then the port lock. The port lock is held for one whole write (at most the
// write time-out) and for reconfiguring and closing the device.
#include "link/comm_interface.h"
#include "link/frame_parser.h"
#include "link/single_byte_queue.h"
#include "link/v24_parameter.h"
#include "platform/event.h"
#include "platform/thread.h"
#include "platform/unique_fd.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>

class CProfileStorage;
class LinkClock;
class TelegramArchive;

// What the serial settings dialog edits.
struct V24SettingsValues {
    std::string port;
    int baudRate = kV24ProfileBaudRate;
    int dataBits = 8;
    int parity = 'N';
    std::string stopBits = "1";
};

// Shows the serial settings dialog with the values; true on OK (with the
// values as the user left them), false on Cancel.
using V24SettingsEditor = std::function<bool(V24SettingsValues& values)>;
// Installs the dialog CV24::EditSettings shows and returns the one it
// replaces. Without one, EditSettings returns false at once.
V24SettingsEditor SetV24SettingsEditor(V24SettingsEditor editor);

class CV24 : public CCommInterface {
public:
    static constexpr int kResponseTimeoutMs = 1501;
    static constexpr int kReadChunk = 256;

    // The settings come from `storage`, or from the running application's
    // store when it is null. A test may give the link send thread its clock.
    explicit CV24(CProfileStorage* storage = nullptr, LinkClock* clock = nullptr);
    ~CV24() override;

    // Stores "<port>,<baud>" (see ParseV24ConnectionText) as the link's
    // settings and as the parameters of the next Reopen. Returns 1.
    int SetConnectionString(std::string_view sectionName, std::string_view connection) override;
    // Reads the link's settings and opens and configures the port.
    bool Open(std::string_view sectionName) override;
    // Opens the last port again with the last baud rate, 8 data bits, no
    // parity and one stop bit.
    bool Reopen() override;
    int Close() override;
    // Writes all bytes within the write time-out: 1 when they all went out, 0
    // on an error, a time-out or a closed port.
    int WriteBytes(const std::uint8_t* bytes, int count) override;
    // Reads what is waiting (at most maximum) without waiting; 0 when nothing waits.
    int ReadBytes(std::uint8_t* buffer, int maximum) override;
    // The threads share one suspend count: Open leaves it at 1. Resuming to 0
    // starts (or lets go on) the reader and the link send thread; suspending a
    // running link holds the reader and stops the link send thread (which
    // starts afresh, with its link-down notice, when resumed). Returns the
    // previous count; 0 while the port is closed.
    int SuspendThreads(bool suspend) override;
    // Waits up to timeoutMs for one of the first `count` bytes of byteSet.
    // On a match it answers the boot loader: the byte, 0x2E, 0x4B, 0x87 and 255
    // zero bytes, written without any other write in between. True when a byte
    // matched and the answer went out; false on time-out, when single-byte
    // mode was switched off meanwhile, or when the port closed.
    bool WaitForAnyByte(std::uint8_t& byte, int timeoutMs, int count, const std::uint8_t* byteSet) override;
    // One byte within timeoutMs; byte is the last byte handed over either way.
    bool ReadByteTimeout(std::uint8_t& byte, int timeoutMs) override;
    // The serial settings dialog (see SetV24SettingsEditor): OK stores the
    // five keys, each saved at once; with reopen set the link is opened again
    // and its threads let run. A port that cannot be opened is reported and
    // the dialog shown again. True after a save (and open); false on Cancel,
    // without a dialog, or when saving failed.
    bool EditSettings(bool reopen) override;
    // Shows PortOpenFailureMessage with the port name through the reporter of
    // the link's settings store (stderr without a store).
    void ReportPortOpenFailure() const;
    // Queues a local loop-back command [0xA0, n] with n counting 1, 2, 3 ...
    int SendLoopTest(int first, int second) override;
    int GetInterfaceType() const override { return kRs232; }
    platform::Event* GetReaderStoppedEvent() override { return &m_readerStopped; }

    // Opens the port: false for an empty name, "<none>" and "<keine>" (in any
    // case; an open port is left alone), and when the device cannot be
    // opened. An open port is closed first. The threads are created held.
    virtual bool OpenPort(std::string_view portName);
    // Sets the line parameters from the mode text built of the four values,
    // with both directions purged before and after, raw bytes and no flow
    // control, DTR on and RTS off. May be called while the threads run.
    // 1 when the device took the settings; 0 when the port is closed or the
    // mode text or speed is not one the device can run (the port is then raw
    // at its previous line settings).
    int ConfigurePort(int baudRate, int dataBits, int parity, std::string_view stopBits);

    // The link's settings as a record, and back (each key saved at once; false
    // when a save failed).
    void LoadParameters(CV24Parameter& record) const;
    bool SaveParameters(const CV24Parameter& record);
    // Loading: reads a record and saves it as the settings. Storing: writes
    // the settings' record. False when the archive fails.
    bool SerializeParameters(TelegramArchive& archive);

    // The port name of the last open attempt, successful or not, as stored.
    const std::string& GetPortName() const { return m_lastPortName; }
    // The device path the open port was opened at; empty while closed.
    std::string GetDevicePath() const;
    bool IsPortOpen() const { return m_portOpen.load(); }
    int GetLastBaudRate() const { return m_lastBaudRate; }
    std::uint32_t GetWriteMultiplierMs() const { return m_writeMultiplier.load(); }

private:
    void ReaderLoop(std::stop_token stop, int fd, int wake);
    void StartThreads();
    bool WriteAllLocked(const std::uint8_t* bytes, std::size_t count);
    void WaitIdle(std::stop_token stop);
    bool TakeSingleByte(std::uint8_t& byte, std::chrono::steady_clock::time_point deadline);
    void CloseDevice();

    CProfileStorage* m_storage;
    LinkClock* m_clock;

    // The device and its wake-up, readable from Close on: it ends the reader's
    // and writers' waits. Both change only with the thread lock and the port
    // lock held (opening, closing the device), so either lock lets one read them.
    platform::UniqueFd m_port;
    platform::UniqueFd m_wake;
    std::atomic<bool> m_portOpen{false};
    mutable std::mutex m_portLock; // one write at a time; reconfiguring and closing
    std::string m_devicePath;      // guarded by the port lock
    std::atomic<std::uint32_t> m_writeMultiplier{1};

    std::mutex m_threadLock; // open, close and the suspend count (owner's thread)
    int m_suspendCount = 0;
    std::atomic<bool> m_readerHeld{true};
    platform::Event m_readerResume{false};
    platform::Thread m_reader;
    platform::Event m_readerStopped{false};
    platform::Event m_closing{true};

    SingleByteQueue m_singleBytes;
    std::uint8_t m_loopTestCounter = 0;
    std::string m_deviceName;   // the name the open port was opened with
    std::string m_lastPortName; // of the last open attempt
    int m_lastBaudRate = kV24ProfileBaudRate;
};

// The message shown when a serial port cannot be opened.
std::string PortOpenFailureMessage(std::string_view portName);
// Opens the link with the section's settings and, when that fails, reports
// it (CV24::ReportPortOpenFailure). The result of Open.
bool OpenV24Link(CV24& link, std::string_view sectionName);
