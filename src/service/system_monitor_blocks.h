#pragma once
// What the right-hand blocks of the system monitor show, without a window: the
// IP transmission jitter, the IP audio streams, the connected Ember+ consumers,
// remote-light clients and PCs, the station holding the configuration dialog,
// and the time of the last counter reset. The window (service/ui) only puts
// these into its grid cells and shows or hides their lines.
#include <array>
#include <cstdint>
#include <span>
#include <string>

class CKplBase;

inline constexpr int kMonitorIpStreams = 6;
inline constexpr int kMonitorConnectedPcs = 9;
inline constexpr int kMonitorJitterLines = 6;

// The jitter cells: shown only for a VoIP line interface; the two values are
// given while a line is chosen (selection 1..6), else empty.
struct JitterView {
    bool shown = false;
    std::string current;
    std::string maximum;
};
JitterView MakeJitterView(bool voip, std::uint32_t selection, std::uint32_t currentMs, std::uint32_t maximumMs);

// The facts of one IP audio stream: its port (config 304 + n; 0 = unused) and
// the audio line it carries (type byte 8 + n of config 48; 0xFF none).
struct IpStreamFacts {
    std::array<std::uint32_t, kMonitorIpStreams> ports{};
    std::array<std::uint8_t, kMonitorIpStreams> audioLines{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    int operationMode = 0;      // config 50 bits 0..3, the naming of the stations
    std::uint32_t activity = 0; // information 0/170: bit n stream n active
};
struct IpStreamView {
    bool used = false;
    int ledImage = 0;
    std::string name;
};
std::array<IpStreamView, kMonitorIpStreams> MakeIpStreamViews(const IpStreamFacts& facts);

// "%d: a.b.c.d" of a connected client, or an empty text for address 0.
std::string FormatClientCell(int number, std::uint32_t address);
// A client block (Ember+ consumers, remote-light clients) is shown when the
// feature is on with a number configured, or when any client is connected.
bool ClientBlockShown(bool featureOn, std::span<const std::uint16_t> numbers, std::span<const std::uint32_t> addresses);

// Connected PC 1..9: "<station>:" and its address, both empty for address 0.
struct ConnectedPcView {
    std::string label;
    std::string address;
};
ConnectedPcView MakeConnectedPcView(int pc, std::uint32_t address, int operationMode);

// "Configuration dialog open at <station>", or empty when nobody holds it.
std::string ConfigurationHolderText(std::uint32_t station, int operationMode);

// "Last Counter Reset: <time>"; the time text comes formatted ("-" for none).
std::string CounterResetText(const std::string& time);

// The facts above as the unit object holds them.
struct NetworkBlockFacts {
    bool voip = false;
    std::uint32_t jitterSelection = 0;
    std::uint32_t currentJitter = 0;
    std::uint32_t maximumJitter = 0;
    IpStreamFacts streams;
    bool emberOn = false;
    std::array<std::uint16_t, 6> emberNumbers{};
    std::array<std::uint32_t, 6> emberConsumers{};
    bool lightOn = false;
    std::array<std::uint16_t, 2> lightNumbers{};
    std::array<std::uint32_t, 2> lightClients{};
    std::array<std::uint32_t, kMonitorConnectedPcs> pcs{};
    std::uint32_t configurationHolder = 0;
    std::string counterResetTime = "-";
};
NetworkBlockFacts CollectNetworkBlockFacts(CKplBase& unit);
