// deps: qx4_registers
// Arbitrary bytes as the value of a GPIO port register from the unit: byte 0 picks the
// form of the decode (X-byte element, fixed form, or a sub-range at an offset), the
// rest is the value. Every port kind decodes it; the used length stays within the
// room, the value travels through its own encoding unchanged, the functions parse
// from it, and a record rebuilt from the parsed functions parses back to the same
// record. A DHD record also moves through a TTL working entry and back.
#include "registers/gpio_port_entries.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

Bytes Element(std::uint16_t number, RegisterBytes data)
{
    Bytes element{static_cast<std::uint8_t>(number), static_cast<std::uint8_t>((number >> 8) & 0x3F)};
    if (data.size() <= 0xFF) {
        element[1] |= 0x40;
        element.push_back(static_cast<std::uint8_t>(data.size()));
    } else {
        element[1] |= 0x80;
        element.push_back(static_cast<std::uint8_t>(data.size()));
        element.push_back(static_cast<std::uint8_t>(data.size() >> 8));
    }
    element.insert(element.end(), data.begin(), data.end());
    return element;
}

template <typename Entry>
void Decode(Entry& entry, std::uint8_t form, RegisterBytes data)
{
    std::uint32_t consumed = 0;
    switch (form % 3) {
    case 0: {
        const Bytes element = Element(entry.GetRegisterNumber(), data);
        entry.Decode(0, element, consumed, nullptr, true);
        break;
    }
    case 1:
        entry.Decode(0, data, consumed, nullptr, false);
        break;
    default: {
        // A sub-range: offset in address byte 3, count in byte 2.
        const std::uint32_t address =
            (static_cast<std::uint32_t>(form) << 24) | (static_cast<std::uint32_t>(data.size() & 0xFF) << 16);
        entry.Decode(address, data, consumed, nullptr, false);
        break;
    }
    }
}

template <typename Entry>
void RequireTravels(Entry& entry)
{
    for (const bool xByte : {true, false}) {
        Bytes encoded(entry.GetEncodedSize(xByte));
        if (xByte && encoded.size() >= 2) {
            encoded[0] = static_cast<std::uint8_t>(entry.GetRegisterNumber());
            encoded[1] = static_cast<std::uint8_t>((entry.GetRegisterNumber() >> 8) & 0x3F);
        }
        std::uint32_t written = 0;
        Require(entry.Encode(encoded, written, xByte));
        Require(written == encoded.size());
        Entry copy;
        std::uint32_t consumed = 0;
        Require(copy.Decode(0, encoded, consumed, nullptr, xByte));
        Require(consumed == encoded.size());
        Require(copy.GetUsedLength() == entry.GetUsedLength());
        Require(copy.GetPortData().size() == entry.GetPortData().size());
        for (std::size_t i = 0; i < entry.GetPortData().size(); ++i)
            Require(copy.GetPortData()[i] == entry.GetPortData()[i]);
    }
}

// Writes the parsed functions back. False when the record does not fit.
template <typename Entry>
bool Rebuild(Entry& entry)
{
    entry.ParseFunctions();
    if (entry.IsOutputPort()) {
        const auto& f = entry.GetOutputFunction();
        const Bytes p(f.GetParameters().begin(), f.GetParameters().end());
        return entry.SetOutputFunction(f.GetStoredCode(), f.GetFlag(), p);
    }
    const auto& f1 = entry.GetInputFunction1();
    const auto& f2 = entry.GetInputFunction2();
    const Bytes p1(f1.GetParameters().begin(), f1.GetParameters().end());
    const Bytes p2(f2.GetParameters().begin(), f2.GetParameters().end());
    return entry.SetInputFunctions(f1.GetStoredCode(), p1, f2.GetStoredCode(), p2, f1.GetFlag());
}

template <typename Entry>
void CheckTtlKind(std::uint8_t form, RegisterBytes data)
{
    Entry entry;
    Decode(entry, form, data);
    Require(entry.GetUsedLength() <= Entry::kValueRoom);
    Require(entry.GetPortDataLength() <= Entry::kPortRoom);
    RequireTravels(entry);

    std::string direction, text1, text2;
    entry.DescribePort(GpioEditContext{}, direction, text1, text2);
    entry.LoadControls(GpioEditContext{}, GpioPortControls{});
    (void)entry.GetFunction1Code();
    (void)entry.GetFunction2Code();

    const auto before = entry.GetValue();
    if (!Rebuild(entry)) {
        Require(entry.GetValue() == before);
        return;
    }
    // A record this entry wrote parses back to itself.
    const auto rebuilt = entry.GetValue();
    Require(Rebuild(entry));
    Require(entry.GetValue() == rebuilt);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t form = data[0];
    const RegisterBytes value(data + 1, size - 1);

    CheckTtlKind<CQx4TtlConfiguration>(form, value);
    CheckTtlKind<CDhdSetLogicConfiguration>(form, value);

    CQx4RelayConfiguration relay;
    Decode(relay, form, value);
    Require(relay.GetUsedLength() <= CQx4RelayConfiguration::kValueRoom);
    RequireTravels(relay);
    std::string text;
    relay.DescribePort(GpioEditContext{}, text);
    relay.ParseFunctions();
    const auto& output = relay.GetOutputFunction();
    const Bytes parameters(output.GetParameters().begin(), output.GetParameters().end());
    const auto before = relay.GetValue();
    if (!relay.SetOutputFunction(output.GetStoredCode(), output.GetFlag(), parameters))
        Require(relay.GetValue() == before);

    // A DHD record through a TTL working entry and back keeps the id and the record.
    CDhdSetLogicConfiguration dhd;
    Decode(dhd, form, value);
    const std::uint32_t id = dhd.GetDhdId();
    CQx4TtlConfiguration working;
    Require(working.LoadRecord(dhd.GetValue(), CDhdSetLogicConfiguration::kRecordSkip));
    Require(working.GetPortDataLength() == dhd.GetPortDataLength());
    Require(working.StoreRecord(dhd.GetValue(), CDhdSetLogicConfiguration::kRecordSkip));
    Require(dhd.GetDhdId() == id);
    return 0;
}
