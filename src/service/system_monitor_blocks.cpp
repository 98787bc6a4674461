/*
 * Gathers the network facts of a unit from its information and configuration registers and turns
 * such facts into the texts, LED images and show flags of the monitor's blocks.
 * CollectNetworkBlockFacts is the one function here that touches the unit; the others work from
 * plain values, so they can run without one. The caller collects first and then passes the
 * matching fields on to the Make and Format functions. An address of 0 stands for "nobody
 * connected" throughout, and nothing is kept between calls.
 */
#include "service/system_monitor_blocks.h"

#include "platform/format.h"
#include "registers/audio_sources.h"
#include "registers/info_entries.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "service/system_monitor_values.h"
#include "unit/qx4.h"
#include "unit/unit_definitions.h"

#include <algorithm>

namespace {

constexpr std::size_t kFirstIpStreamAudioLine = 8; // type bytes 8..13 of config 48
constexpr std::uint8_t kNoAudioLine = 0xFF;
constexpr int kFirstPcStation = 3; // PC n is station n + 2

// Stream indexes count from 0 but the fallback name counts from 1, so stream 0 without a station
// reads "IP Stream 1". Station 0 means that the source belongs to no station and also leads to the
// fallback.
std::string StreamName(int stream, std::uint8_t audioLine, int mode)
{
    // Only a fixed PRE TALK source names a station; any other line, a dynamic
    // PRE TALK source or none gives the stream's own name.
    if (audioLine != kNoAudioLine && !IsDynamicPreTalkSource(audioLine)) {
        const Station station = GetStationOfPreTalkSource(audioLine);
        if (station != 0)
            return GetStationName(station, mode);
    }
    return platform::Format("IP Stream %d", stream + 1);
}

} // namespace

// Selection 0 on a VoIP unit leaves the cells shown but empty; without VoIP they are hidden and
// the texts stay empty whatever the values are.
JitterView MakeJitterView(bool voip, std::uint32_t selection, std::uint32_t currentMs, std::uint32_t maximumMs)
{
    JitterView view;
    view.shown = voip;
    if (voip && selection != 0) {
        view.current = platform::Format("%d msec", currentMs);
        view.maximum = platform::Format("%d msec", maximumMs);
    }
    return view;
}

// Port, LED and name are worked out independently, so a stream with port 0 still gets a name and
// an LED image. Activity 5 (binary 101), for example, turns streams 0 and 2 green and leaves the
// other four off.
std::array<IpStreamView, kMonitorIpStreams> MakeIpStreamViews(const IpStreamFacts& facts)
{
    std::array<IpStreamView, kMonitorIpStreams> views;
    for (int n = 0; n < kMonitorIpStreams; ++n) {
        IpStreamView& view = views[static_cast<std::size_t>(n)];
        view.used = facts.ports[static_cast<std::size_t>(n)] != 0;
        view.ledImage = (facts.activity >> n & 1u) != 0 ? kMonitorLedGreen : kMonitorLedOff;
        view.name = StreamName(n, facts.audioLines[static_cast<std::size_t>(n)], facts.operationMode);
    }
    return views;
}

std::string FormatClientCell(int number, std::uint32_t address)
{
    if (address == 0)
        return {};
    return platform::Format("%d: %s", number, FormatIpv4Address(address, false));
}

// Configured numbers count only while the feature is on, but a connected address shows the block
// even with the feature off, so a live client is not hidden. With the feature on, all numbers 0
// and all addresses 0, the block stays hidden.
bool ClientBlockShown(bool featureOn, std::span<const std::uint16_t> numbers, std::span<const std::uint32_t> addresses)
{
    const auto nonZero = [](auto value) {
        return value != 0;
    };
    return (featureOn && std::any_of(numbers.begin(), numbers.end(), nonZero)) ||
           std::any_of(addresses.begin(), addresses.end(), nonZero);
}

// The PC number counts from 1: PC 1 gives 1 - 1 + 3 = station 3 and PC 9 gives station 11. The
// operation mode decides how that station is named.
ConnectedPcView MakeConnectedPcView(int pc, std::uint32_t address, int operationMode)
{
    if (address == 0)
        return {};
    return {platform::Format("%s:", GetStationName(pc - 1 + kFirstPcStation, operationMode)),
            FormatIpv4Address(address, false)};
}

std::string ConfigurationHolderText(std::uint32_t station, int operationMode)
{
    if (station == 0)
        return {};
    // A station code beyond the int range names no station ("?").
    const int code = station > 0xFFFF ? -1 : static_cast<int>(station);
    return platform::Format("Configuration dialog open at %s", GetStationName(code, operationMode));
}

std::string CounterResetText(const std::string& time)
{
    return platform::Format("Last Counter Reset: %s", time);
}

// A unit that is not a CQx4 returns the defaults: no VoIP, zero addresses and "-" as the reset
// time. The information and configuration parts are checked separately, so if one is absent the
// other is still read.
NetworkBlockFacts CollectNetworkBlockFacts(CKplBase& unit)
{
    NetworkBlockFacts facts;
    const auto* qx4 = dynamic_cast<const CQx4*>(&unit);
    if (qx4 == nullptr)
        return facts;
    if (const CQx4InfoBase* info = qx4->GetQx4InfoBase()) {
        facts.jitterSelection = info->jitterLineSelection.GetValue();
        facts.currentJitter = info->currentJitter.GetValue();
        facts.maximumJitter = info->maximumJitter.GetValue();
        facts.streams.activity = info->ipStreamActivity.GetValue();
        for (std::size_t n = 0; n < facts.emberConsumers.size(); ++n)
            facts.emberConsumers[n] = info->emberConsumers.GetAddress(n);
        for (std::size_t n = 0; n < facts.lightClients.size(); ++n)
            facts.lightClients[n] = info->commandLightClients.GetAddress(n);
        for (std::size_t n = 0; n < facts.pcs.size(); ++n)
            facts.pcs[n] = info->connectedPcAddresses[n].GetValue();
        facts.configurationHolder = info->configurationLockStation.GetValue();
        facts.counterResetTime = info->lastCounterReset.Format();
    }
    if (const CQx4ConfigBase* config = qx4->GetQx4ConfigBase()) {
        facts.voip = config->lineInterface.GetValue() == kLineInterfaceVoip;
        facts.streams.operationMode = static_cast<int>(config->operationMode.GetMode());
        const auto& types = config->audioInterface.GetValue();
        // Port n and type byte 8 + n describe the same stream, so both are filled in one pass; n =
        // 5 reads byte 13, the last one used.
        for (std::size_t n = 0; n < facts.streams.ports.size(); ++n) {
            facts.streams.ports[n] = config->audioStreamPorts[n].GetValue();
            facts.streams.audioLines[n] = types[kFirstIpStreamAudioLine + n];
        }
        facts.emberOn = config->emberPlusConfiguration.IsOn();
        // The size of the destination array sets how many numbers are copied, six here and two for
        // the light clients, so the register must hold at least that many.
        std::copy_n(config->emberPlusNumbers.GetValue().begin(), facts.emberNumbers.size(), facts.emberNumbers.begin());
        facts.lightOn = config->cmdLightConfiguration.IsOn();
        std::copy_n(config->cmdLightNumbers.GetValue().begin(), facts.lightNumbers.size(), facts.lightNumbers.begin());
    }
    return facts;
}
