/*
 * Converts GPIO port register values to and from function records, editor controls and other port
 * fields. A value keeps its 16-bit used length in bytes 0 and 1 and its port record from byte 2
 * on, or from byte 6 where a 4-byte id comes first. Reading runs from the value through
 * ParseFunctions into the function records, and from there to text or controls. Writing fills the
 * records first and rebuilds the value from them; a refused build reloads the records from the old
 * value. Direction is read from the value, not from the records. Relays take the same path with a
 * single output function.
 */
#include "registers/gpio_port_entries.h"

#include "registers/gpio_port_record.h"
#include "util/scan_int.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr long kDirectionInput = 0;
constexpr long kDirectionOutput = 1;

void FillDirection(IGpioComboBox* direction, bool output)
{
    if (direction == nullptr)
        return;
    // Emptied first, because the same box is filled again on each load and would otherwise collect
    // duplicate entries.
    direction->ResetContent();
    direction->AddItem("Input", kDirectionInput);
    direction->AddItem("Output", kDirectionOutput);
    direction->SelectByData(output ? kDirectionOutput : kDirectionInput);
}

// Without a direction box or a selection the port becomes an output.
bool ReadDirectionIsOutput(const IGpioComboBox* direction)
{
    long data = kDirectionOutput;
    if (direction == nullptr || !direction->GetSelectedData(data))
        return true;
    // Selection data other than 0 counts as output, in line with the fallback above.
    return data != kDirectionInput;
}

void ShowControl(IGpioControl* control, bool visible)
{
    if (control != nullptr)
        control->Show(visible);
}

// Clears a function's flag, keeping its code and parameters.
template <typename Function>
void ClearFlag(Function& function)
{
    // Goes through Assign because code, flag and parameters are set together; the stored code and
    // parameters are passed back in so that just the flag changes. This touches the record alone:
    // the register value keeps its flag until a record is written, and the next ParseFunctions
    // brings it back.
    function.Assign(function.GetStoredCode(), false, function.GetParameters());
}

} // namespace

// ---- TTL-type ports ----

template <std::size_t CodecN, std::size_t PortOffset>
TTtlConfiguration<CodecN, PortOffset>::TTtlConfiguration()
    : TTtlConfiguration(std::make_unique<CTtlInputFunction>(), std::make_unique<CTtlInputFunction>(),
                        std::make_unique<CTtlOutputFunction>())
{
}

template <std::size_t CodecN, std::size_t PortOffset>
TTtlConfiguration<CodecN, PortOffset>::TTtlConfiguration(CBasicBase* owner, std::uint32_t number)
    : TTtlConfiguration(owner, number, std::make_unique<CTtlInputFunction>(), std::make_unique<CTtlInputFunction>(),
                        std::make_unique<CTtlOutputFunction>())
{
}

// The other constructors end in this one or its registering twin, which lets a derived class
// supply its own function record types. The methods dereference all three pointers without a
// check, so none may be null.
template <std::size_t CodecN, std::size_t PortOffset>
TTtlConfiguration<CodecN, PortOffset>::TTtlConfiguration(std::unique_ptr<CTtlInputFunction> function1,
                                                         std::unique_ptr<CTtlInputFunction> function2,
                                                         std::unique_ptr<CTtlOutputFunction> output)
    : m_function1(std::move(function1)), m_function2(std::move(function2)), m_output(std::move(output))
{
}

template <std::size_t CodecN, std::size_t PortOffset>
TTtlConfiguration<CodecN, PortOffset>::TTtlConfiguration(CBasicBase* owner, std::uint32_t number,
                                                         std::unique_ptr<CTtlInputFunction> function1,
                                                         std::unique_ptr<CTtlInputFunction> function2,
                                                         std::unique_ptr<CTtlOutputFunction> output)
    : Field(owner, number),
      m_function1(std::move(function1)),
      m_function2(std::move(function2)),
      m_output(std::move(output))
{
}

template <std::size_t CodecN, std::size_t PortOffset>
std::uint16_t TTtlConfiguration<CodecN, PortOffset>::GetUsedLength() const
{
    return static_cast<std::uint16_t>(Codec::GetCount(this->m_value));
}

// Length of the record alone, without the bytes before it. With PortOffset 4, a used length of 10
// gives 6. A used length of 3 does not even cover the id and gives 0, where a plain unsigned
// subtraction would wrap to a huge number.
template <std::size_t CodecN, std::size_t PortOffset>
std::size_t TTtlConfiguration<CodecN, PortOffset>::GetPortDataLength() const
{
    const std::size_t used = GetUsedLength();
    return used > PortOffset ? used - PortOffset : 0;
}

template <std::size_t CodecN, std::size_t PortOffset>
std::span<const std::uint8_t> TTtlConfiguration<CodecN, PortOffset>::GetPortData() const
{
    // The 2 skips the used length stored at the front of m_value. The span stays inside the array
    // only while the used length is at most kValueRoom (175).
    return std::span<const std::uint8_t>(this->m_value).subspan(2 + PortOffset, GetPortDataLength());
}

// Spans the whole room whatever the current used length is, so a new record may be longer than the
// old one. Whoever writes here must call SetPortDataLength afterwards, or readers still see the
// old extent.
template <std::size_t CodecN, std::size_t PortOffset>
std::span<std::uint8_t> TTtlConfiguration<CodecN, PortOffset>::PortRoom()
{
    return std::span<std::uint8_t>(this->m_value).subspan(2 + PortOffset, kPortRoom);
}

template <std::size_t CodecN, std::size_t PortOffset>
void TTtlConfiguration<CodecN, PortOffset>::SetPortDataLength(std::size_t length)
{
    // The stored count includes the bytes ahead of the record: a 6-byte record at PortOffset 4 is
    // stored as 10, at PortOffset 0 as 6.
    Codec::SetCount(this->m_value, static_cast<std::uint32_t>(PortOffset + length));
}

template <std::size_t CodecN, std::size_t PortOffset>
bool TTtlConfiguration<CodecN, PortOffset>::IsOutputPort() const
{
    return gpio_port::IsOutputPort(GetPortData());
}

// Refreshes just the records of the direction the value has now. The records of the other
// direction keep whatever they last held, so check IsOutputPort before relying on them.
template <std::size_t CodecN, std::size_t PortOffset>
void TTtlConfiguration<CodecN, PortOffset>::ParseFunctions()
{
    const std::span<const std::uint8_t> data = GetPortData();
    if (gpio_port::IsOutputPort(data)) {
        m_output->Deserialize(gpio_port::OutputFunctionBytes(data));
        return;
    }
    m_function1->Deserialize(gpio_port::InputFunction1Bytes(data));
    m_function2->Deserialize(gpio_port::InputFunction2Bytes(data));
}

template <std::size_t CodecN, std::size_t PortOffset>
bool TTtlConfiguration<CodecN, PortOffset>::WriteOutputRecord()
{
    const std::size_t length = gpio_port::BuildOutputPort(PortRoom(), *m_output);
    // A length of 0 means the record did not fit. The records already hold the rejected input at
    // this point, so they are parsed again from the old value; the used length is left alone.
    if (length == 0) {
        ParseFunctions();
        return false;
    }
    SetPortDataLength(length);
    return true;
}

template <std::size_t CodecN, std::size_t PortOffset>
bool TTtlConfiguration<CodecN, PortOffset>::WriteInputRecord()
{
    const std::size_t length = gpio_port::BuildInputPort(PortRoom(), *m_function1, *m_function2);
    if (length == 0) {
        ParseFunctions();
        return false;
    }
    SetPortDataLength(length);
    return true;
}

template <std::size_t CodecN, std::size_t PortOffset>
bool TTtlConfiguration<CodecN, PortOffset>::SetOutputFunction(int code, bool flag,
                                                              std::span<const std::uint8_t> parameters)
{
    m_output->Assign(code, flag, parameters);
    return WriteOutputRecord();
}

template <std::size_t CodecN, std::size_t PortOffset>
bool TTtlConfiguration<CodecN, PortOffset>::SetInputFunctions(int code1, std::span<const std::uint8_t> parameters1,
                                                              int code2, std::span<const std::uint8_t> parameters2,
                                                              bool flag1)
{
    m_function1->Assign(code1, flag1, parameters1);
    // The flag belongs to function 1 alone, as in the controls, where function 2 is filled and
    // read without a flag box.
    m_function2->Assign(code2, false, parameters2);
    return WriteInputRecord();
}

// The base set has no level-triggered functions, so StoreControls drops nothing here. LoadControls
// and StoreControls call this virtually, and the derived entry brings in its own codes.
template <std::size_t CodecN, std::size_t PortOffset>
bool TTtlConfiguration<CodecN, PortOffset>::IsStateInputFunction(int /*code*/) const
{
    return false;
}

template <std::size_t CodecN, std::size_t PortOffset>
bool TTtlConfiguration<CodecN, PortOffset>::HasInputFunctionParameter(int code) const
{
    return gpio_port::IsBasePowerUpInputCode(code);
}

template <std::size_t CodecN, std::size_t PortOffset>
void TTtlConfiguration<CodecN, PortOffset>::DescribePort(const GpioEditContext& context, std::string& direction,
                                                         std::string& text1, std::string& text2)
{
    // The texts come from the records, which may be older than the value, so they are parsed
    // first. That is why this method is not const. For an output port text2 stays empty.
    ParseFunctions();
    text1.clear();
    text2.clear();
    if (IsOutputPort()) {
        direction = "Out";
        m_output->Describe(text1, context);
        return;
    }
    direction = "In";
    m_function1->Describe(text1, context);
    m_function2->Describe(text2, context);
}

template <std::size_t CodecN, std::size_t PortOffset>
void TTtlConfiguration<CodecN, PortOffset>::LoadControls(const GpioEditContext& context,
                                                         const GpioPortControls& controls)
{
    const bool output = IsOutputPort();
    FillDirection(controls.direction, output);
    // Must come before the lists are filled and the codes are read below, since both work on the
    // records.
    ParseFunctions();
    if (output) {
        m_output->FillFunctionList(context, controls.function, controls.inverted, controls.panel1);
        controls.panel2.HideAll();
        ShowControl(controls.powerUp, false);
        return;
    }
    // "Process function(s) after power up" is offered on TTL ports only, and there only
    // for functions that can run after power up and are not level-triggered.
    const int code1 = m_function1->GetFunctionCode();
    const int code2 = m_function2->GetFunctionCode();
    const bool powerUpCodes = HasInputFunctionParameter(code1) || HasInputFunctionParameter(code2);
    if (context.kind != kGpioTtlPort) {
        ShowControl(controls.powerUp, false);
        // Cleared before FillFunctionList is given the record together with the power-up box, so a
        // flag left in the value is not carried into a port kind that does not offer it.
        ClearFlag(*m_function1);
    } else {
        ShowControl(controls.powerUp, powerUpCodes && !IsStateInputFunction(code1) && !IsStateInputFunction(code2));
        if (!powerUpCodes)
            ClearFlag(*m_function1);
    }
    m_function1->FillFunctionList(context, controls.function, controls.powerUp, controls.panel1);
    m_function2->FillFunctionList(context, controls.function2, nullptr, controls.panel2);
    ShowControl(controls.inverted, false);
}

template <std::size_t CodecN, std::size_t PortOffset>
bool TTtlConfiguration<CodecN, PortOffset>::StoreControls(const GpioPortControls& controls)
{
    // The direction box decides here, not the stored value, so this call can turn an input port
    // into an output port or back. Only the records of the chosen direction are read from the
    // controls.
    if (ReadDirectionIsOutput(controls.direction)) {
        m_output->ReadControls(controls.function, controls.inverted, controls.panel1.read);
        return WriteOutputRecord();
    }
    m_function1->ReadControls(controls.function, controls.powerUp, controls.panel1.read);
    m_function2->ReadControls(controls.function2, nullptr, controls.panel2.read);
    // A level-triggered function covers both edges: the other function is dropped
    // (function 2 wins when both are).
    if (IsStateInputFunction(m_function2->GetFunctionCode()))
        m_function1->Assign(0, false);
    // Tests function 1 after the drop above. If both were level-triggered, function 1 is already
    // code 0 and function 2 survives; with the two checks swapped, function 1 would win instead.
    if (IsStateInputFunction(m_function1->GetFunctionCode()))
        m_function2->Assign(0, false);
    return WriteInputRecord();
}

template <std::size_t CodecN, std::size_t PortOffset>
void TTtlConfiguration<CodecN, PortOffset>::ShowParameterControls(const GpioPortControls& controls) const
{
    // Follows the direction in the stored value; a change in the direction box counts only after
    // StoreControls.
    if (IsOutputPort())
        return;
    m_function1->ShowParameterControls(controls.panel1.read);
    m_function2->ShowParameterControls(controls.panel2.read);
}

template <std::size_t CodecN, std::size_t PortOffset>
int TTtlConfiguration<CodecN, PortOffset>::GetFunction1Code() const
{
    return IsOutputPort() ? 0 : m_function1->GetFunctionCode();
}

template <std::size_t CodecN, std::size_t PortOffset>
int TTtlConfiguration<CodecN, PortOffset>::GetFunction2Code() const
{
    return IsOutputPort() ? 0 : m_function2->GetFunctionCode();
}

template <std::size_t CodecN, std::size_t PortOffset>
bool TTtlConfiguration<CodecN, PortOffset>::LoadRecord(std::span<const std::uint8_t> sourceField, std::size_t skip)
{
    // Guards the unsigned subtractions below: skip - 2 and size - 2 would wrap for smaller values.
    if (skip < 2 || sourceField.size() < 2)
        return false;
    // The source's used length counts its bytes from byte 2 on; the record is what of
    // them lies from skip on.
    const std::size_t used = std::min<std::size_t>(xbyte::ReadLe16(sourceField.data()), sourceField.size() - 2);
    // Takes off the bytes between the used length and the record. With skip 6 and a used length of
    // 10, 10 - 4 leaves a 6-byte record; a used length of 4 or less leaves an empty one, which is
    // still accepted. As used is capped at size - 2, skip + length never passes the end of the
    // source.
    const std::size_t length = used > skip - 2 ? used - (skip - 2) : 0;
    // Room is 175 bytes at PortOffset 0 but 171 at PortOffset 4, so a full TTL record is refused
    // by a DHD entry. The test precedes the first write, which keeps the entry unchanged on
    // failure.
    if (length > kPortRoom)
        return false;
    const std::span<std::uint8_t> room = PortRoom();
    // Zeroes the tail a shorter record would leave behind. The room starts at the record, so an id
    // in front of it survives.
    std::fill(room.begin(), room.end(), std::uint8_t{0});
    if (length > 0)
        std::memcpy(room.data(), sourceField.data() + skip, length);
    SetPortDataLength(length);
    ParseFunctions();
    return true;
}

template <std::size_t CodecN, std::size_t PortOffset>
bool TTtlConfiguration<CodecN, PortOffset>::StoreRecord(std::span<std::uint8_t> destinationField,
                                                        std::size_t skip) const
{
    if (skip < 2 || destinationField.size() < skip)
        return false;
    const std::span<const std::uint8_t> data = GetPortData();
    // The inverse of LoadRecord: 6 record bytes at skip 6 give a used length of 10. The size check
    // above keeps the subtraction on the next line from wrapping, and 0xFFFF is the most the
    // 16-bit length can hold.
    const std::size_t used = data.size() + skip - 2;
    if (data.size() > destinationField.size() - skip || used > 0xFFFF)
        return false;
    // Clearing starts at skip, so bytes 2 to skip - 1 of the destination, such as an id, stay as
    // they were.
    std::fill(destinationField.begin() + static_cast<std::ptrdiff_t>(skip), destinationField.end(), std::uint8_t{0});
    if (!data.empty())
        std::memcpy(destinationField.data() + skip, data.data(), data.size());
    xbyte::WriteLe16(destinationField.data(), static_cast<std::uint16_t>(used));
    return true;
}

// ---- the unit's TTL-type ports ----

template <std::size_t CodecN, std::size_t PortOffset>
TQx4TtlConfiguration<CodecN, PortOffset>::TQx4TtlConfiguration()
    : Base(std::make_unique<CQx4TtlInputFunction>(), std::make_unique<CQx4TtlInputFunction>(),
           std::make_unique<CQx4TtlOutputFunction>())
{
}

template <std::size_t CodecN, std::size_t PortOffset>
TQx4TtlConfiguration<CodecN, PortOffset>::TQx4TtlConfiguration(CBasicBase* owner, std::uint32_t number)
    : Base(owner, number, std::make_unique<CQx4TtlInputFunction>(), std::make_unique<CQx4TtlInputFunction>(),
           std::make_unique<CQx4TtlOutputFunction>())
{
}

template <std::size_t CodecN, std::size_t PortOffset>
bool TQx4TtlConfiguration<CodecN, PortOffset>::IsStateInputFunction(int code) const
{
    return gpio_port::IsUnitStateInputCode(code);
}

template <std::size_t CodecN, std::size_t PortOffset>
bool TQx4TtlConfiguration<CodecN, PortOffset>::HasInputFunctionParameter(int code) const
{
    return gpio_port::IsUnitPowerUpInputCode(code);
}

// The member templates are defined in this source, and the header declares these four
// instantiations extern. A new CodecN and PortOffset pair needs a line in both places, or its
// users will not link.
template class TTtlConfiguration<gpio_port::kTtlFieldBytes, 0>;
template class TTtlConfiguration<181, 4>;
template class TQx4TtlConfiguration<gpio_port::kTtlFieldBytes, 0>;
template class TQx4TtlConfiguration<181, 4>;

// ---- DHD set-logic ports ----

std::uint32_t CDhdSetLogicConfiguration::GetDhdId() const
{
    // Indexes 2 to 5 are the id, since the array begins with the used length. Each byte is widened
    // before its shift, because a byte of 0x80 or more shifted by 24 would not fit a signed int.
    const auto& value = GetValue();
    return static_cast<std::uint32_t>(value[2]) << 24 | static_cast<std::uint32_t>(value[3]) << 16 |
           static_cast<std::uint32_t>(value[4]) << 8 | value[5];
}

// Id 300 (0x0000012C) is stored as 00 00 01 2C. The used length is not changed here; it covers the
// id once a record write has set it to 4 or more.
void CDhdSetLogicConfiguration::SetDhdId(std::uint32_t id)
{
    auto& value = GetValue();
    value[2] = static_cast<std::uint8_t>(id >> 24);
    value[3] = static_cast<std::uint8_t>(id >> 16);
    value[4] = static_cast<std::uint8_t>(id >> 8);
    value[5] = static_cast<std::uint8_t>(id);
}

void CDhdSetLogicConfiguration::LoadDhdControls(const GpioEditContext& context, const GpioPortControls& controls,
                                                IGpioEdit* idEdit)
{
    // Works on a copy so the caller's context keeps its kind. The changed kind makes LoadControls
    // hide the power-up box and clear function 1's flag.
    GpioEditContext dhd = context;
    dhd.kind = kGpioDhdSetLogic;
    LoadControls(dhd, controls);
    if (idEdit != nullptr) {
        idEdit->SetLimitText(kIdEditLimit);
        // Shown as signed, matching the int that StoreDhdControls scans: 0xFFFFFFFF appears as -1.
        idEdit->SetText(std::to_string(static_cast<std::int32_t>(GetDhdId())));
    }
}

bool CDhdSetLogicConfiguration::StoreDhdControls(const GpioPortControls& controls, const IGpioEdit* idEdit)
{
    // The record goes first: if it is refused, the old id stays too, and if it succeeds, the used
    // length already covers the id bytes.
    if (!StoreControls(controls))
        return false;
    int id = 0;
    // Resets id because a failed scan may have left something in it. A missing edit also stores 0
    // and does not keep the previous id.
    if (idEdit == nullptr || ScanInt(idEdit->GetText(), id) != ScanIntResult::Converted)
        id = 0;
    SetDhdId(static_cast<std::uint32_t>(id));
    return true;
}

// ---- relays ----

CRelayConfiguration::CRelayConfiguration() : CRelayConfiguration(std::make_unique<CTtlOutputFunction>()) {}

CRelayConfiguration::CRelayConfiguration(CBasicBase* owner, std::uint32_t number)
    : CRelayConfiguration(owner, number, std::make_unique<CTtlOutputFunction>())
{
}

CRelayConfiguration::CRelayConfiguration(std::unique_ptr<CTtlOutputFunction> output) : m_output(std::move(output)) {}

CRelayConfiguration::CRelayConfiguration(CBasicBase* owner, std::uint32_t number,
                                         std::unique_ptr<CTtlOutputFunction> output)
    : gpio_port::RelayField(owner, number), m_output(std::move(output))
{
}

std::uint16_t CRelayConfiguration::GetUsedLength() const
{
    return static_cast<std::uint16_t>(gpio_port::RelayCodec::GetCount(m_value));
}

std::span<const std::uint8_t> CRelayConfiguration::GetPortData() const
{
    // Relays have neither a direction nor leading bytes, so the record starts right after the used
    // length, which must not exceed the 9 bytes of room.
    return std::span<const std::uint8_t>(m_value).subspan(2, GetUsedLength());
}

void CRelayConfiguration::ParseFunctions()
{
    m_output->Deserialize(gpio_port::RelayFunctionBytes(GetPortData()));
}

bool CRelayConfiguration::WriteRecord()
{
    const std::size_t length =
        gpio_port::BuildRelay(std::span<std::uint8_t>(m_value).subspan(2, kValueRoom), *m_output);
    // Handled as for TTL ports: the rejected function is replaced by the one still in the value.
    if (length == 0) {
        ParseFunctions();
        return false;
    }
    gpio_port::RelayCodec::SetCount(m_value, static_cast<std::uint32_t>(length));
    return true;
}

bool CRelayConfiguration::SetOutputFunction(int code, bool flag, std::span<const std::uint8_t> parameters)
{
    m_output->Assign(code, flag, parameters);
    return WriteRecord();
}

void CRelayConfiguration::DescribePort(const GpioEditContext& context, std::string& text)
{
    ParseFunctions();
    text.clear();
    m_output->Describe(text, context);
}

void CRelayConfiguration::LoadControls(const GpioEditContext& context, const GpioPortControls& controls)
{
    // Parsing first also discards an assignment that never reached the value.
    ParseFunctions();
    m_output->FillFunctionList(context, controls.function, controls.inverted, controls.panel1);
}

bool CRelayConfiguration::StoreControls(const GpioPortControls& controls)
{
    m_output->ReadControls(controls.function, controls.inverted, controls.panel1.read);
    return WriteRecord();
}

CQx4RelayConfiguration::CQx4RelayConfiguration() : CRelayConfiguration(std::make_unique<CQx4TtlOutputFunction>()) {}

CQx4RelayConfiguration::CQx4RelayConfiguration(CBasicBase* owner, std::uint32_t number)
    : CRelayConfiguration(owner, number, std::make_unique<CQx4TtlOutputFunction>())
{
}
