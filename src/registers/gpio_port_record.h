#pragma once
// The record of a GPIO port register, from the port byte on ("port data"):
//
//   TTL port, Ember+ input, DHD set-logic port (after the 4 id bytes):
//     byte 0   bit 7 set: output port. Input port: bits 0..6 = Z, where function 2 begins
//     input:   function 1 at byte 1, function 2 at byte Z (Z = 1 + function 1's bytes),
//              then one zero byte
//     output:  the output function at byte 1
//   Relay, Ember+ output: the output function at byte 0 (no port byte); the code byte
//     and at most 6 parameter bytes.
//
// The functions are read only from the bytes the used length covers, and a record is
// built only when all of it fits its room: the port data come from the unit and the
// room is a fixed field.
#include "registers/gpio_function.h"
#include "registers/x_byte_form.h"

#include <cstddef>
#include <cstdint>

namespace gpio_port {

inline constexpr std::uint8_t kOutputPortBit = 0x80;
inline constexpr std::uint8_t kOffsetMask = 0x7F;
// The code byte and at most 6 parameter bytes.
inline constexpr std::size_t kRelayFunctionRoom = 7;

// Byte 0 of the port data, 0 when there is none.
std::uint8_t PortByte(RegisterBytes portData);
bool IsOutputPort(RegisterBytes portData);

// The bytes each function of a port is read from (Record::Deserialize).
RegisterBytes OutputFunctionBytes(RegisterBytes portData);
RegisterBytes InputFunction1Bytes(RegisterBytes portData);
// From byte Z up to the trailing zero byte; the code byte always, when it is there.
RegisterBytes InputFunction2Bytes(RegisterBytes portData);
RegisterBytes RelayFunctionBytes(RegisterBytes portData);

// Each builder writes the whole record into room, clearing the rest of it, and
// returns the bytes of the record; 0, with room untouched, when the record does not
// fit.
std::size_t BuildOutputPort(RegisterBuffer room, const gpio_function::Record& output);
std::size_t BuildInputPort(RegisterBuffer room, const gpio_function::Record& function1,
                           const gpio_function::Record& function2);
std::size_t BuildRelay(RegisterBuffer room, const gpio_function::Record& output);

// The GPIO function sets of the unit's port entries: level-triggered (and
// PC-controlled) input codes, and the codes whose functions may run after power up.
bool IsUnitStateInputCode(int code);
bool IsUnitPowerUpInputCode(int code);
// The base entries: no level-triggered code; power up for 3, 4 and 5.
bool IsBasePowerUpInputCode(int code);

} // namespace gpio_port
