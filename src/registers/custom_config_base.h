#pragma once
// Sub-configurations: small register sets with their own register map and numbers
// that travel inside one byte-field register of the configuration (register 240
// the custom system configuration, register 241 the custom operation
// configuration). Their registers form a sub-image inside the byte field:
//
//   byte 0  version: 4 when written; any value is taken (and kept) when read
//   then    one X-byte element per register, in the sub-configuration's map order
//
// A sub-configuration never loads an image of its own from a file; it is reset
// with its carrying register and with the whole configuration.
#include "registers/config_base_type.h"
#include "registers/config_classes.h"

#include <cstdint>

class CCustomConfigBaseType : public CConfigBaseType {
public:
    static constexpr std::uint8_t kSubImageVersion = 4;
    static constexpr std::uint32_t kSubImageHeaderSize = 1;

    explicit CCustomConfigBaseType(std::uint32_t typeId);

    // Bytes of the sub-image of the group: the version byte and the X-byte
    // elements of the selected registers.
    std::uint32_t GetSubImageSize(int mask) const;
    // The same plus 2, as the configuration image's size counts a 3-byte header.
    std::uint32_t GetImageSize(int mask) const;
    // Writes the sub-image of the group into buffer (room = buffer.size()). -16, with
    // written 0, when any selected register does not fit: a sub-image is whole or
    // not written at all.
    int WriteImage(RegisterBuffer buffer, int mask, std::uint32_t& written) const;
    // Reads a sub-image over this set: byte 0 becomes the version, then every element
    // as in a configuration image (registers this set lacks are stepped over, a
    // length-0 element or one running past the end stops the read with -16, the
    // registers decoded before keep their values). An empty sub-image has not even
    // its version byte: -16 and nothing changed.
    int ReadImage(RegisterBytes image, std::uint32_t& consumed, CUpdateObject* changes);

    // Every register of this set equals the register of the same number in the
    // other, and the other has no register this set lacks.
    bool HasEqualRegisters(const CCustomConfigBaseType& other) const;

protected:
    CCustomConfigBaseType& operator=(const CCustomConfigBaseType& other);
};

// The custom system configuration of register 240: one 8-bit register, number 0.
class CCustomSystemConfig : public CCustomConfigBaseType {
public:
    static constexpr std::uint32_t kTypeId = 50;

    CCustomSystemConfig() : CCustomConfigBaseType(kTypeId) {}
    // The registers both sets have, the header fields and the type id.
    CCustomSystemConfig& operator=(const CCustomSystemConfig& other);

    config_entry::Number<std::uint8_t, 33> value0{this, 0};
};

// The custom operation configuration of register 241; the unit's own registers are
// added by CCustomQx4OperationConfig.
class CCustomOperationConfig : public CCustomConfigBaseType {
public:
    static constexpr std::uint32_t kTypeId = 50;

    CCustomOperationConfig() : CCustomConfigBaseType(kTypeId) {}
    CCustomOperationConfig& operator=(const CCustomOperationConfig& other);
};
