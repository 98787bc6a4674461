/*
 * Links the PC-driven functions of the GPIO ports to this PC's recording client, in both
 * directions. Rebuild collects pointers to the output functions (keys) and input functions
 * (positions) of the configuration. Restart then writes the outputs and makes a first, fresh input
 * pass, and later ProcessInputs calls compare the input words with the last ones and may toggle
 * recording. The base class holds this logic, while the derived classes supply the ports, the
 * input words and the way outputs are sent. The collected pointers are valid only while those
 * configuration entries exist, so a replaced configuration needs a new Rebuild.
 */
#include "gpio/gpio_processing_containers.h"

#include "gpio/gpio_function_tables.h"
#include "registers/gpio_function.h"
#include "registers/gpio_port_entries.h"
#include "registers/line_states.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "unit/gpio_function_names.h"
#include "unit/kpl_base.h"
#include "unit/own_station.h"
#include "unit/qx4.h"

#include <algorithm>

namespace {

// The low byte of a function code holds the kind and the bytes above it the sub-function, so the
// collecting steps compare the low byte alone.
constexpr int kLowByte = 0xFF;
constexpr unsigned kTtlOutputIndex = 85;
constexpr int kUnitLines = 6;

// Null when the unit has no info base or one of another type, so callers must check the result.
const CQx4InfoBase* Qx4Info(const CKplBase& unit)
{
    return dynamic_cast<const CQx4InfoBase*>(unit.GetInfoBase());
}

// This PC's station, or 0 when the unit cannot name it.
int OwnStation(const CKplBase& unit)
{
    return unit.GetOwnStation();
}

// Byte 0 becomes bits 0..7 and so on, which keeps output n at bit n: output 10 is byte 1, bit 2 in
// the mask and bit 10 in the word.
std::uint32_t LittleEndianWord(const CLyrBasicTtlProcessingContainer::OutputMask& mask)
{
    return static_cast<std::uint32_t>(mask[0]) | static_cast<std::uint32_t>(mask[1]) << 8 |
           static_cast<std::uint32_t>(mask[2]) << 16 | static_cast<std::uint32_t>(mask[3]) << 24;
}

// At least one line is connected and switched to the PRE TALK source.
bool AnyLineAtSource(const CQx4& unit, int source)
{
    // Both conditions must hold for the same line. A line that still has the source selected but
    // is not connected does not count.
    for (int line = 0; line < kUnitLines; ++line) {
        if (unit.GetLineConnectionState(line) == kLineConnected && unit.GetLineAudioTarget(line) == source)
            return true;
    }
    return false;
}

} // namespace

// The source may be empty, and it may return null for a unit. It is asked again at each use, so no
// client pointer is kept here.
CLyrBasicTtlProcessingContainer::CLyrBasicTtlProcessingContainer(GpioRecordingClientSource recordingClient)
    : m_recordingClient(std::move(recordingClient))
{
}

void CLyrBasicTtlProcessingContainer::Clear()
{
    m_keys.clear();
    m_positions.clear();
}

void CLyrBasicTtlProcessingContainer::AddKey(const CTtlOutputFunction& function)
{
    // Compares addresses and not contents: two ports with equal functions both stay, while the
    // same function object is kept once.
    if (std::find(m_keys.begin(), m_keys.end(), &function) == m_keys.end())
        m_keys.push_back(&function);
}

void CLyrBasicTtlProcessingContainer::AddPosition(const CTtlInputFunction& function, int inputBit, bool edge)
{
    m_positions.push_back({&function, inputBit, edge});
}

template <class PortEntry>
void CLyrBasicTtlProcessingContainer::AddKeyOfPort(PortEntry& port)
{
    port.ParseFunctions();
    // The direction is tested first, because a port used as an input has no output function to
    // drive.
    if (port.IsOutputPort() && (port.GetOutputFunction().GetFunctionCode() & kLowByte) == GetOutputKind())
        AddKey(port.GetOutputFunction());
}

template <class RelayEntry>
void CLyrBasicTtlProcessingContainer::AddKeyOfRelay(RelayEntry& relay)
{
    relay.ParseFunctions();
    // A relay has no direction to test, so the kind alone decides.
    if ((relay.GetOutputFunction().GetFunctionCode() & kLowByte) == GetOutputKind())
        AddKey(relay.GetOutputFunction());
}

template <class PortEntry>
void CLyrBasicTtlProcessingContainer::AddPositionsOfPort(PortEntry& port, int portIndex)
{
    port.ParseFunctions();
    if (port.IsOutputPort())
        return;
    const CTtlInputFunction& first = port.GetInputFunction1();
    const CTtlInputFunction& second = port.GetInputFunction2();
    // The first function runs when the input goes high and the second when it goes low. One port
    // can therefore add two positions with the same bit.
    if ((first.GetFunctionCode() & kLowByte) == CQx4TtlInputFunction::kPcFunctionCode)
        AddPosition(first, portIndex, true);
    if ((second.GetFunctionCode() & kLowByte) == CQx4TtlInputFunction::kPcFunctionCode)
        AddPosition(second, portIndex, false);
}

int CLyrBasicTtlProcessingContainer::Rebuild(CKplBase& unit)
{
    // Cleared even when the configuration is of another type. Nothing is then collected, the
    // result is 0, and no pointer into an earlier configuration remains.
    Clear();
    if (auto* config = dynamic_cast<CQx4ConfigBase*>(unit.GetConfigBase()))
        Collect(*config);
    return static_cast<int>(m_keys.size() + m_positions.size());
}

void CLyrBasicTtlProcessingContainer::Restart(CKplBase& unit)
{
    // Must be set before the input pass below, which then takes the present levels as its starting
    // point and not as changes against old ones.
    m_fresh = true;
    const int station = OwnStation(unit);
    // Only the master client repeats the outputs. The recording outputs below are updated by every
    // PC, each for its own station.
    if (const auto* qx4 = dynamic_cast<const CQx4*>(&unit); qx4 != nullptr && IsMasterClient(qx4->GetStationFacts()))
        RefreshOutputs(unit);
    UpdateRecordingOutputs(unit, station);
    // The pass reports no further work, so no change flag is raised for it.
    ProcessInputs(unit);
}

void CLyrBasicTtlProcessingContainer::RefreshOutputs(CKplBase& unit)
{
    // Empty masks change no output. The byte-wise containers still send their current bytes again.
    WriteOutputs(unit, kOutputMaskBytes, {}, {});
}

void CLyrBasicTtlProcessingContainer::UpdateRecordingOutputs(CKplBase& unit, int station)
{
    OutputMask set{};
    OutputMask clear{};
    IGpioRecordingClient* client = m_recordingClient ? m_recordingClient(unit) : nullptr;
    // The whole code is compared here, sub-function and kind together, because the keys also
    // include other PC-driven functions of this kind.
    const int recordingCode = gpio_tables::kClientIsRecordingSubCode * 256 + GetOutputKind();
    for (const CTtlOutputFunction* key : m_keys) {
        if (key->GetFunctionCode() != recordingCode || key->GetParameter(2) != station)
            continue;
        // The output number comes from the unit's configuration; the masks hold 64 outputs.
        const unsigned n = key->GetParameter(0);
        if (n >= kOutputMaskBytes * 8 || client == nullptr)
            continue;
        // The flag inverts the output: with it set, the output is on while the client is not
        // recording. Each matching output lands in one of the two masks, so an inactive one is
        // switched off and not just left alone.
        const bool active = client->IsRecording() != key->GetFlag();
        OutputMask& mask = active ? set : clear;
        // Output 10 sets bit 2 of byte 1, the value 0x04.
        mask[n / 8] |= static_cast<std::uint8_t>(1U << (n % 8));
    }
    WriteOutputs(unit, kOutputMaskBytes, set, clear);
}

bool CLyrBasicTtlProcessingContainer::ProcessInputs(CKplBase& unit)
{
    const int station = OwnStation(unit);
    const CQx4InfoBase* info = Qx4Info(unit);
    // Returns before the last inputs and the fresh mark are touched, so a restart made too early
    // still gets its fresh pass once the station and info are known.
    if (station <= 0 || info == nullptr)
        return false;
    const std::array<std::uint32_t, 2> words{GetInputWord(*info, 0), GetInputWord(*info, 1)};
    std::array<std::uint32_t, 2> changed{};
    // A fresh pass marks all bits as changed, since there is no earlier state to compare with.
    // Otherwise last 0x4 and now 0x6 give 0x2, so only input 1 is looked at.
    for (std::size_t w = 0; w < words.size(); ++w)
        changed[w] = m_fresh ? 0xFFFFFFFFU : words[w] ^ m_lastInputs[w];
    bool toggle = false;
    for (const Position& position : m_positions) {
        const int code = position.function->GetFunctionCode();
        if (position.inputBit < 0 || position.inputBit >= GetInputCount())
            continue;
        // A fresh pass runs what holds a level; edges need a change first.
        if (m_fresh && !IsStateInputFunction(code))
            continue;
        // Input 35 is bit 3 of word 1.
        const std::size_t word = static_cast<std::size_t>(position.inputBit) / 32;
        const std::uint32_t mask = 1U << (position.inputBit % 32);
        if ((changed[word] & mask) == 0)
            continue;
        const bool level = (words[word] & mask) != 0;
        // The level after the change tells the edge: high matches a first function, low a second
        // one.
        if (level != position.edge)
            continue;
        const std::uint32_t stations = gpio_tables::StationMaskOf(position.function->GetParameters());
        // The station's bit in the mask decides whether this PC is meant, for example 0x8 for
        // station 3. The check against 32 keeps the shift within the word.
        if (code == gpio_tables::kToggleRecordingCode && station < 32 && (stations >> station & 1U) != 0)
            toggle = true;
    }
    // Stored after the loop, so all positions of a pass are compared with the same old state.
    m_lastInputs = words;
    m_fresh = false;
    // Run once after the loop, however many positions asked for it. Two toggles in one pass would
    // otherwise start the recording and stop it again.
    if (toggle)
        RunToggleRecording(unit);
    return false;
}

void CLyrBasicTtlProcessingContainer::RunToggleRecording(CKplBase& unit)
{
    IGpioRecordingClient* client = m_recordingClient ? m_recordingClient(unit) : nullptr;
    auto* qx4 = dynamic_cast<CQx4*>(&unit);
    if (client == nullptr || qx4 == nullptr || !client->IsReady())
        return;
    const int source = GetOwnPreTalkSource(qx4->GetStationFacts());
    // These conditions apply to stopping as well as starting: without a connected line on this
    // PC's own PRE TALK source the input has no effect.
    if (!client->IsStreaming() || client->IsClientBusy() || !AnyLineAtSource(*qx4, source))
        return;
    if (client->IsRecording()) {
        client->StopRecording();
        unit.GetUpdateObject().SetFlag(kFlagRecordingStopped, true);
    } else {
        client->StartRecording();
        unit.GetUpdateObject().SetFlag(kFlagRecordingStarted, true);
    }
    // The flag is set first, so the window finds it when it is notified.
    unit.NotifyWindow();
}

// ---- TTL ports and relays ----

std::uint32_t CLyrTtlProcessingContainer::GetInputWord(const CQx4InfoBase& info, int word) const
{
    return info.GetTtlInputWord(static_cast<std::size_t>(word));
}

int CLyrTtlProcessingContainer::GetOutputKind() const
{
    return CQx4TtlOutputFunction::kPcOutputTtl;
}

void CLyrTtlProcessingContainer::Collect(CQx4ConfigBase& config)
{
    // TTL ports set as outputs and relays share one output kind, so both go into the same key
    // list.
    for (auto& port : config.ttlPorts)
        AddKeyOfPort(port);
    for (auto& relay : config.relayPorts)
        AddKeyOfRelay(relay);
    int index = 0;
    // The index advances for output ports too, although they add no position. This keeps it equal
    // to the port's bit in the input word.
    for (auto& port : config.ttlPorts)
        AddPositionsOfPort(port, index++);
}

void CLyrTtlProcessingContainer::WriteOutputs(CKplBase& unit, std::size_t /*count*/, const OutputMask& set,
                                              const OutputMask& clear)
{
    // SendInfoValue32 sends nothing for an empty mask.
    unit.SendInfoValue32(kTtlOutputIndex, true, LittleEndianWord(set));
    // Sent after the set mask, so if two functions drive the same output in opposite ways, off is
    // the last word.
    unit.SendInfoValue32(kTtlOutputIndex, false, LittleEndianWord(clear));
}

// ---- DHD and Ember+ ----

CLyrBasicTtlProcessingContainer::OutputMask CLyrByteOutputProcessingContainer::MergeOutputs(const OutputMask& current,
                                                                                            std::size_t count,
                                                                                            const OutputMask& set,
                                                                                            const OutputMask& clear)
{
    OutputMask merged{};
    // Clearing is applied last and wins over setting. Current 0x05 with set 0x02 and clear 0x01
    // gives 0x06. Bytes from count on stay 0.
    for (std::size_t i = 0; i < count && i < merged.size(); ++i)
        merged[i] = static_cast<std::uint8_t>((current[i] | set[i]) & ~clear[i]);
    return merged;
}

void CLyrByteOutputProcessingContainer::WriteOutputs(CKplBase& unit, std::size_t count, const OutputMask& set,
                                                     const OutputMask& clear)
{
    const CQx4InfoBase* info = Qx4Info(unit);
    // The info value is sent as whole bytes, so outputs in neither mask must be filled in from
    // their current state or they would be switched off.
    const OutputMask current = info != nullptr ? GetCurrentOutputs(*info) : OutputMask{};
    const OutputMask merged = MergeOutputs(current, count, set, clear);
    unit.SendInfoBytes(GetOutputIndex(), 0, merged);
}

namespace {

template <class Field>
CLyrBasicTtlProcessingContainer::OutputMask BytesOf(const Field& field)
{
    CLyrBasicTtlProcessingContainer::OutputMask bytes{};
    const auto& value = field.GetValue();
    // Stops at the shorter of the two, so a shorter field leaves the remaining bytes 0.
    for (std::size_t i = 0; i < bytes.size() && i < value.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(value[i]);
    return bytes;
}

} // namespace

std::uint32_t CLyrDhdProcessingContainer::GetInputWord(const CQx4InfoBase& info, int word) const
{
    return info.GetDhdInputWord(static_cast<std::size_t>(word));
}

int CLyrDhdProcessingContainer::GetOutputKind() const
{
    return CQx4TtlOutputFunction::kPcOutputDhd;
}

void CLyrDhdProcessingContainer::Collect(CQx4ConfigBase& config)
{
    // DHD has no relays, so one port list yields both keys and positions.
    for (auto& port : config.dhdSetLogicPorts)
        AddKeyOfPort(port);
    int index = 0;
    for (auto& port : config.dhdSetLogicPorts)
        AddPositionsOfPort(port, index++);
}

CLyrBasicTtlProcessingContainer::OutputMask
CLyrDhdProcessingContainer::GetCurrentOutputs(const CQx4InfoBase& info) const
{
    return BytesOf(info.dhdOutputs);
}

std::uint32_t CLyrEmberPProcessingContainer::GetInputWord(const CQx4InfoBase& info, int word) const
{
    return info.GetEmberInputWord(static_cast<std::size_t>(word));
}

int CLyrEmberPProcessingContainer::GetOutputKind() const
{
    return CQx4TtlOutputFunction::kPcOutputEmberPlus;
}

void CLyrEmberPProcessingContainer::Collect(CQx4ConfigBase& config)
{
    for (auto& port : config.emberPlusGpiPorts)
        AddKeyOfPort(port);
    // The output entries are built like relays, without a direction bit, and so take the relay
    // path.
    for (auto& port : config.emberPlusGpoPorts)
        AddKeyOfRelay(port);
    int index = 0;
    for (auto& port : config.emberPlusGpiPorts)
        AddPositionsOfPort(port, index++);
}

CLyrBasicTtlProcessingContainer::OutputMask
CLyrEmberPProcessingContainer::GetCurrentOutputs(const CQx4InfoBase& info) const
{
    return BytesOf(info.emberOutputs);
}

std::unique_ptr<CTtlProcessingContainer> MakeGpioProcessingContainer(ProcessingContainerKind kind,
                                                                     GpioRecordingClientSource recordingClient)
{
    // Each case moves the source into its container, and only one case runs. A value outside the
    // three kinds gives null.
    switch (kind) {
    case ProcessingContainerKind::Ttl:
        return std::make_unique<CLyrTtlProcessingContainer>(std::move(recordingClient));
    case ProcessingContainerKind::Dhd:
        return std::make_unique<CLyrDhdProcessingContainer>(std::move(recordingClient));
    case ProcessingContainerKind::EmberPlus:
        return std::make_unique<CLyrEmberPProcessingContainer>(std::move(recordingClient));
    }
    return nullptr;
}
