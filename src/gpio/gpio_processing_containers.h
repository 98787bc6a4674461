#pragma once
// The unit's GPIO processing containers: one for the TTL ports with the relays, one
// for the DHD set-logic ports, one for the Ember+ ports. Each collects the functions
// the PC carries out from the configuration (the PC input functions, stored code 14,
// and the PC-driven outputs, stored codes 23, 29, 31), watches the unit's input words
// for edges, runs "Toggle Recording (PC)" on them and writes the PC-driven outputs
// back to the unit's output register.
//
// The containers reference function records owned by the configuration base's port
// entries and own nothing. Every array is sized to the container's sources: the
// Ember+ container has 128 outputs, the TTL container 12 input functions.
#include "unit/ttl_processing_container.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CQx4ConfigBase;
class CQx4InfoBase;
class CTtlInputFunction;
class CTtlOutputFunction;

// The audio-streaming client that records this PC's audio; the unit attaches none
// today, and without one no recording is started or stopped and no
// "Client is Recording (PC)" output is set.
class IGpioRecordingClient {
public:
    virtual bool IsReady() const = 0;
    virtual bool IsStreaming() const = 0;
    virtual bool IsClientBusy() const = 0;
    virtual bool IsRecording() const = 0;
    virtual void StartRecording() = 0;
    virtual void StopRecording() = 0;

protected:
    ~IGpioRecordingClient() = default;
};
using GpioRecordingClientSource = std::function<IGpioRecordingClient*(CKplBase&)>;

class CLyrBasicTtlProcessingContainer : public CTtlProcessingContainer {
public:
    static constexpr std::size_t kOutputMaskBytes = 8;
    using OutputMask = std::array<std::uint8_t, kOutputMaskBytes>;
    // Raised on the unit when a GPIO input started or stopped the recording.
    static constexpr int kFlagRecordingStarted = 53;
    static constexpr int kFlagRecordingStopped = 54;

    explicit CLyrBasicTtlProcessingContainer(GpioRecordingClientSource recordingClient = {});

    virtual std::string GetName() const = 0;
    // Input bits the container's input words carry.
    virtual int GetInputCount() const = 0;
    // Input word 0 or 1 as the unit's information base holds it (0 without one).
    virtual std::uint32_t GetInputWord(const CQx4InfoBase& info, int word) const = 0;
    // The stored output code of the container's PC-driven outputs.
    virtual int GetOutputKind() const = 0;
    // Sends the outputs: the masks' first `count` bytes set and clear output bits.
    virtual void WriteOutputs(CKplBase& unit, std::size_t count, const OutputMask& set, const OutputMask& clear) = 0;

    int Rebuild(CKplBase& unit) override;
    void Restart(CKplBase& unit) override;
    void RefreshOutputs(CKplBase& unit) override;
    void UpdateRecordingOutputs(CKplBase& unit, int station) override;
    // Runs the PC input functions on the edges since the last pass (every level on
    // a fresh pass, level-triggered functions only). Always false.
    bool ProcessInputs(CKplBase& unit) override;

    // ---- what the last rebuild collected ----
    struct Position {
        const CTtlInputFunction* function = nullptr;
        int inputBit = 0;  // the port index
        bool edge = false; // true: positive edge (function 1)
    };
    std::span<const CTtlOutputFunction* const> GetKeys() const { return m_keys; }
    std::span<const Position> GetPositions() const { return m_positions; }
    bool IsFresh() const { return m_fresh; }

protected:
    // Adds the container's keys and positions from the configuration.
    virtual void Collect(CQx4ConfigBase& config) = 0;

    // Keys: the port's output function when it is a PC-driven output of this container.
    template <class PortEntry>
    void AddKeyOfPort(PortEntry& port);
    template <class RelayEntry>
    void AddKeyOfRelay(RelayEntry& relay);
    // Positions: both PC input functions of an input port.
    template <class PortEntry>
    void AddPositionsOfPort(PortEntry& port, int portIndex);

private:
    void Clear();
    void AddKey(const CTtlOutputFunction& function);
    void AddPosition(const CTtlInputFunction& function, int inputBit, bool edge);
    void RunToggleRecording(CKplBase& unit);

    GpioRecordingClientSource m_recordingClient;
    std::vector<const CTtlOutputFunction*> m_keys;
    std::vector<Position> m_positions;
    bool m_fresh = true;
    std::array<std::uint32_t, 2> m_lastInputs{};
};

class CLyrTtlProcessingContainer : public CLyrBasicTtlProcessingContainer {
public:
    using CLyrBasicTtlProcessingContainer::CLyrBasicTtlProcessingContainer;
    std::string GetName() const override { return "TTL"; }
    int GetInputCount() const override { return 8; }
    std::uint32_t GetInputWord(const CQx4InfoBase& info, int word) const override;
    int GetOutputKind() const override;
    // The masks' bytes 0..3 as information 85's bits: command 9 form 4 sets, form 5 clears.
    void WriteOutputs(CKplBase& unit, std::size_t count, const OutputMask& set, const OutputMask& clear) override;

protected:
    void Collect(CQx4ConfigBase& config) override;
};

// DHD and Ember+: the whole 8-byte output register goes out as command 9 form 3.
class CLyrByteOutputProcessingContainer : public CLyrBasicTtlProcessingContainer {
public:
    using CLyrBasicTtlProcessingContainer::CLyrBasicTtlProcessingContainer;
    void WriteOutputs(CKplBase& unit, std::size_t count, const OutputMask& set, const OutputMask& clear) override;

    // The bytes written: (current | set) & ~clear for the first count bytes, 0 after.
    static OutputMask MergeOutputs(const OutputMask& current, std::size_t count, const OutputMask& set,
                                   const OutputMask& clear);

protected:
    virtual unsigned GetOutputIndex() const = 0;
    virtual OutputMask GetCurrentOutputs(const CQx4InfoBase& info) const = 0;
};

class CLyrDhdProcessingContainer : public CLyrByteOutputProcessingContainer {
public:
    using CLyrByteOutputProcessingContainer::CLyrByteOutputProcessingContainer;
    std::string GetName() const override { return "DHD"; }
    int GetInputCount() const override { return 64; }
    std::uint32_t GetInputWord(const CQx4InfoBase& info, int word) const override;
    int GetOutputKind() const override;

protected:
    void Collect(CQx4ConfigBase& config) override;
    unsigned GetOutputIndex() const override { return 114; }
    OutputMask GetCurrentOutputs(const CQx4InfoBase& info) const override;
};

class CLyrEmberPProcessingContainer : public CLyrByteOutputProcessingContainer {
public:
    using CLyrByteOutputProcessingContainer::CLyrByteOutputProcessingContainer;
    std::string GetName() const override { return "Ember+"; }
    int GetInputCount() const override { return 64; }
    std::uint32_t GetInputWord(const CQx4InfoBase& info, int word) const override;
    int GetOutputKind() const override;

protected:
    void Collect(CQx4ConfigBase& config) override;
    unsigned GetOutputIndex() const override { return 115; }
    OutputMask GetCurrentOutputs(const CQx4InfoBase& info) const override;
};

// The product's container of a kind, for the unit services' factory.
std::unique_ptr<CTtlProcessingContainer> MakeGpioProcessingContainer(ProcessingContainerKind kind,
                                                                     GpioRecordingClientSource recordingClient = {});
