#pragma once
// The register entries of the unit's GPIO ports (change category 34):
//   CQx4TtlConfiguration       TTL ports 1..6 (144..149), Ember+ inputs
//   CDhdSetLogicConfiguration  DHD set-logic ports (400..463): a 4-byte DHD logic id
//                              (big-endian), then a TTL record
//   CQx4RelayConfiguration     relays 1..4 (160..163), Ember+ outputs
// The value is a variable-length byte field: a 16-bit used length, then the record
// (175 bytes of room for TTL and DHD ports, 9 for relays; gpio_port_record.h). Only
// the used bytes travel; a received value longer than the room is cut to it.
//
// Beside the value each entry keeps its function records. They are filled from the
// value by ParseFunctions, which the pages, dialogs and processing containers call
// before they read the records; the store operations rebuild the value from them.
// Decoding or copying a value leaves the records as they were.
#include "registers/basic_base.h"
#include "registers/byte_field_entry.h"
#include "registers/gpio_controls.h"
#include "registers/gpio_function.h"
#include "registers/update_object.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

// What the port fields mean: the value layouts of TTL and relay ports.
struct TtlConfigDefs {};
struct RelayConfigDefs {};

namespace gpio_port {

inline constexpr std::size_t kTtlFieldBytes = 177;
inline constexpr std::size_t kRelayFieldBytes = 11;

template <std::size_t CodecN>
using TtlCodec = policy_X_ByteFieldVariableLengthEntry<std::uint8_t, CodecN, 0>;
// The DHD ports' codec is declared with 181 bytes; their room is the same 175 bytes.
template <std::size_t CodecN>
using TtlField = CByteFieldEntry<std::uint8_t, TtlConfigDefs, kTtlFieldBytes, kFlagOperationSettings,
                                 policyChangeableByUser, TtlCodec<CodecN>, policyRegister2<CBasicBase>>;
using RelayCodec = policy_X_ByteFieldVariableLengthEntry<std::uint8_t, kRelayFieldBytes, 0>;
using RelayField = CByteFieldEntry<std::uint8_t, RelayConfigDefs, kRelayFieldBytes, kFlagOperationSettings,
                                   policyChangeableByUser, RelayCodec, policyRegister2<CBasicBase>>;

} // namespace gpio_port

// A TTL-type port entry whose record (port byte and functions) begins at value byte
// PortOffset.
template <std::size_t CodecN, std::size_t PortOffset>
class TTtlConfiguration : public gpio_port::TtlField<CodecN> {
    using Field = gpio_port::TtlField<CodecN>;
    using Codec = gpio_port::TtlCodec<CodecN>;

public:
    static constexpr std::size_t kValueRoom = gpio_port::kTtlFieldBytes - 2;
    static constexpr std::size_t kPortOffset = PortOffset;
    // Bytes of room from the port byte on.
    static constexpr std::size_t kPortRoom = kValueRoom - PortOffset;

    // Unregistered (the element of a run registers later), with base function records.
    TTtlConfiguration();
    TTtlConfiguration(CBasicBase* owner, std::uint32_t number);
    virtual ~TTtlConfiguration() = default;

    // The used length (at most the room) and the bytes of the record it covers.
    std::uint16_t GetUsedLength() const;
    std::size_t GetPortDataLength() const;
    std::span<const std::uint8_t> GetPortData() const;
    bool IsOutputPort() const;

    // The function records from the value: the output function of an output port, or
    // both input functions of an input port.
    void ParseFunctions();
    // Make the port an output with the function, or an input with the two functions
    // (function 2 without flag). False, with the value unchanged and the records
    // parsed from it again, when the record would not fit the room.
    bool SetOutputFunction(int code, bool flag, std::span<const std::uint8_t> parameters = {});
    bool SetInputFunctions(int code1, std::span<const std::uint8_t> parameters1, int code2,
                           std::span<const std::uint8_t> parameters2, bool flag1);

    virtual bool IsStateInputFunction(int code) const;
    virtual bool HasInputFunctionParameter(int code) const;

    // Parses the value; output port: "Out" and the output function's text; input
    // port: "In" and the texts of function 1 and function 2.
    void DescribePort(const GpioEditContext& context, std::string& direction, std::string& text1, std::string& text2);
    // Shows the value in the controls of a port page or dialog.
    void LoadControls(const GpioEditContext& context, const GpioPortControls& controls);
    // Reads the controls back into the value (no direction selected: output). As
    // SetOutputFunction / SetInputFunctions; a level-triggered function 2 clears
    // function 1, then a level-triggered function 1 clears function 2.
    bool StoreControls(const GpioPortControls& controls);
    // Input port: lets both functions enable their parameter controls.
    void ShowParameterControls(const GpioPortControls& controls) const;
    virtual bool IsPortFlagged() const { return false; }

    // The function codes as last parsed; 0 for an output port.
    int GetFunction1Code() const;
    int GetFunction2Code() const;

    CTtlInputFunction& GetInputFunction1() { return *m_function1; }
    CTtlInputFunction& GetInputFunction2() { return *m_function2; }
    CTtlOutputFunction& GetOutputFunction() { return *m_output; }
    const CTtlInputFunction& GetInputFunction1() const { return *m_function1; }
    const CTtlInputFunction& GetInputFunction2() const { return *m_function2; }
    const CTtlOutputFunction& GetOutputFunction() const { return *m_output; }

    // Takes a record from another port field (its 16-bit used length first), whose
    // record begins skip bytes into it (2 for a TTL field, 6 for a DHD field, which
    // leaves the id behind), and parses it. False, with nothing changed, when the
    // record does not fit this entry's room.
    bool LoadRecord(std::span<const std::uint8_t> sourceField, std::size_t skip);
    // Writes this record into another port field skip bytes in, clearing the rest of
    // it, and sets that field's used length (record + skip - 2). False, with nothing
    // written, when the record does not fit.
    bool StoreRecord(std::span<std::uint8_t> destinationField, std::size_t skip) const;

protected:
    TTtlConfiguration(std::unique_ptr<CTtlInputFunction> function1, std::unique_ptr<CTtlInputFunction> function2,
                      std::unique_ptr<CTtlOutputFunction> output);
    TTtlConfiguration(CBasicBase* owner, std::uint32_t number, std::unique_ptr<CTtlInputFunction> function1,
                      std::unique_ptr<CTtlInputFunction> function2, std::unique_ptr<CTtlOutputFunction> output);

private:
    std::span<std::uint8_t> PortRoom();
    bool WriteOutputRecord();
    bool WriteInputRecord();
    void SetPortDataLength(std::size_t length);

    std::unique_ptr<CTtlInputFunction> m_function1;
    std::unique_ptr<CTtlInputFunction> m_function2;
    std::unique_ptr<CTtlOutputFunction> m_output;
};

// The unit's TTL-type entry: the unit's function records and function sets.
template <std::size_t CodecN, std::size_t PortOffset>
class TQx4TtlConfiguration : public TTtlConfiguration<CodecN, PortOffset> {
    using Base = TTtlConfiguration<CodecN, PortOffset>;

public:
    TQx4TtlConfiguration();
    TQx4TtlConfiguration(CBasicBase* owner, std::uint32_t number);

    bool IsStateInputFunction(int code) const override;
    bool HasInputFunctionParameter(int code) const override;
};

using CTtlConfiguration = TTtlConfiguration<gpio_port::kTtlFieldBytes, 0>;
using CQx4TtlConfiguration = TQx4TtlConfiguration<gpio_port::kTtlFieldBytes, 0>;

class CDhdSetLogicConfiguration : public TQx4TtlConfiguration<181, 4> {
public:
    // Where a DHD record begins in its field: after the used length and the id.
    static constexpr std::size_t kRecordSkip = 6;
    static constexpr int kIdEditLimit = 6;

    using TQx4TtlConfiguration<181, 4>::TQx4TtlConfiguration;

    // The DHD logic id: value bytes 0..3, big-endian.
    std::uint32_t GetDhdId() const;
    void SetDhdId(std::uint32_t id);

    // LoadControls as a DHD port (GPIO kind 2), and the id in decimal in its edit.
    void LoadDhdControls(const GpioEditContext& context, const GpioPortControls& controls, IGpioEdit* idEdit);
    // StoreControls, then the id from its edit (no number: 0). False, with nothing
    // changed, when the record does not fit.
    bool StoreDhdControls(const GpioPortControls& controls, const IGpioEdit* idEdit);
    void ShowDhdParameterControls(const GpioPortControls& controls) const { ShowParameterControls(controls); }
};

// A relay entry: one output function from value byte 0.
class CRelayConfiguration : public gpio_port::RelayField {
public:
    static constexpr std::size_t kValueRoom = gpio_port::kRelayFieldBytes - 2;

    CRelayConfiguration();
    CRelayConfiguration(CBasicBase* owner, std::uint32_t number);
    virtual ~CRelayConfiguration() = default;

    std::uint16_t GetUsedLength() const;
    std::span<const std::uint8_t> GetPortData() const;

    void ParseFunctions();
    // False, with the value unchanged and the record parsed from it again, when the
    // function has more than 6 parameter bytes.
    bool SetOutputFunction(int code, bool flag, std::span<const std::uint8_t> parameters = {});
    void DescribePort(const GpioEditContext& context, std::string& text);
    // Uses the function box, the "Inverted" box and panel 1.
    void LoadControls(const GpioEditContext& context, const GpioPortControls& controls);
    bool StoreControls(const GpioPortControls& controls);

    CTtlOutputFunction& GetOutputFunction() { return *m_output; }
    const CTtlOutputFunction& GetOutputFunction() const { return *m_output; }

protected:
    explicit CRelayConfiguration(std::unique_ptr<CTtlOutputFunction> output);
    CRelayConfiguration(CBasicBase* owner, std::uint32_t number, std::unique_ptr<CTtlOutputFunction> output);

private:
    bool WriteRecord();

    std::unique_ptr<CTtlOutputFunction> m_output;
};

class CQx4RelayConfiguration : public CRelayConfiguration {
public:
    CQx4RelayConfiguration();
    CQx4RelayConfiguration(CBasicBase* owner, std::uint32_t number);
};

extern template class TTtlConfiguration<gpio_port::kTtlFieldBytes, 0>;
extern template class TTtlConfiguration<181, 4>;
extern template class TQx4TtlConfiguration<gpio_port::kTtlFieldBytes, 0>;
extern template class TQx4TtlConfiguration<181, 4>;
