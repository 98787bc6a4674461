#pragma once
// What the "SIP State Monitor" shows of a unit, without the window: for each
// VoIP line the SIP user and the registration state at the main and at the
// backup SIP server, with the colour of that text and whether the line's test
// button may start a registration test; and the information bytes a test
// button sends.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CKplBase;

namespace sipmon {

inline constexpr int kMaxLines = 6;
// Commands of the test buttons: main server 39811 + line, backup 39851 + line.
inline constexpr int kMainTestFirst = 39811;
inline constexpr int kBackupTestFirst = 39851;
inline constexpr int kTestCommandRange = 32; // ids reserved per server; lines 0..5 are used

// Text colours (0x00BBGGRR).
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kRed = 0x0000C8;
inline constexpr std::uint32_t kGreen = 0x00C800;

// Test state byte of a line (information 2, 123): which server's test runs.
inline constexpr std::uint8_t kNoTest = 0;
inline constexpr std::uint8_t kMainTest = 1;
inline constexpr std::uint8_t kBackupTest = 2;

inline constexpr const char* kTestInProgress = "Test in progress ...";
inline constexpr const char* kNoIpAddress = "No IP address available";

struct ServerCell {
    std::string text;
    std::uint32_t colour = kBlack;
    bool testActive = false;
};

// What the unit reports of one server of one line.
struct ServerFacts {
    std::uint8_t testState = kNoTest; // the line's byte of information (2, 123)
    bool known = false;               // the server's bit of (2, 121) / (2, 122)
    int registration = 0;             // the line's byte of (2, 124) / (2, 125)
    bool configured = false;          // a user or server is set up, so a missing address is an error
};

// The cell of the main server (server = kMainTest) or the backup (kBackupTest).
ServerCell MakeServerCell(std::uint8_t server, const ServerFacts& facts);

struct LineView {
    std::string user;
    ServerCell main;
    ServerCell backup;
};

struct MonitorView {
    std::string title;
    int lines = 0; // lines shown, 0..6
    std::array<LineView, kMaxLines> rows;
};

// "SIP State Monitor - <name>", or without the name when it is empty.
std::string MonitorTitle(const std::string& unitName);

// What the unit reports for the window.
struct MonitorFacts {
    std::string unitName;
    int voipLines = 0;                                                    // hardware capability 2
    std::array<std::string, kMaxLines> users, mainServers, backupServers; // registers 98, 99, 90
    std::uint8_t mainKnown = 0;                                           // (2, 121), bit n
    std::uint8_t backupKnown = 0;                                         // (2, 122), bit n
    std::array<std::uint8_t, kMaxLines> tests{};                          // (2, 123)
    std::array<std::uint8_t, kMaxLines> mainStates{};                     // (2, 124)
    std::array<std::uint8_t, kMaxLines> backupStates{};                   // (2, 125)
};
MonitorFacts ReadMonitorFacts(CKplBase& unit);
// Everything the window shows: one row per VoIP line (at most 6).
MonitorView MakeMonitorView(const MonitorFacts& facts);
// Both together; no lines without a data model.
MonitorView ReadMonitorView(CKplBase& unit);

// What a test button asks of the unit: byte `value` at position `line` of
// information entry (2, 123).
struct TestRequest {
    int line = 0;
    std::uint8_t value = 0;
};
// The request of a test command; nothing for a command of no test button, a
// line above 5, or a line whose test state byte is not 0 (a test runs).
std::optional<TestRequest> TestRequestFor(int command, const std::array<std::uint8_t, kMaxLines>& testStates);

// Sends the test a command asks for to the unit: true when sent.
bool StartRegistrationTest(CKplBase& unit, int command);

} // namespace sipmon
