#pragma once
// Puts every register of a unit configuration away from its default, through the
// registers' own decoders (as an image from the unit would), so that a test or the
// fuzz target can see every register travel.
#include "registers/qx4_config_base.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qx4_config_test {

// One X-byte element of the register in form 01 (form 10 above 255 bytes).
inline std::vector<std::uint8_t> Element(unsigned number, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> element{static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8)};
    if (data.size() <= 0xFF) {
        element[1] = static_cast<std::uint8_t>((element[1] & 0x3F) | 0x40);
        element.push_back(static_cast<std::uint8_t>(data.size()));
    } else {
        element[1] = static_cast<std::uint8_t>((element[1] & 0x3F) | 0x80);
        element.push_back(static_cast<std::uint8_t>(data.size()));
        element.push_back(static_cast<std::uint8_t>(data.size() >> 8));
    }
    element.insert(element.end(), data.begin(), data.end());
    return element;
}

// A value for the register that differs from the default and from the values of
// the other registers.
inline std::vector<std::uint8_t> ValueFor(CBasicEntryClass& entry, unsigned number)
{
    const auto seed = static_cast<std::uint8_t>(number % 251 + 1);
    if (number == 240) // the custom system configuration: sub-register 0 = 7
        return {0x04, 0x00, 0x00, 0x07};
    if (number == 241) // the custom operation configuration: sub-register 1 = 5
        return {0x04, 0x01, 0x00, 0x05};
    switch (entry.GetValueKind()) {
    case kValueKindNumber:
        return {seed, 0x5A, 0xA5, 0x01};
    case kValueKindObject: {
        const std::string digits = std::to_string(number);
        std::vector<std::uint8_t> text;
        switch (entry.Describe().kind >> 8) {
        case 0: // one text
            text.assign({'R'});
            text.insert(text.end(), digits.begin(), digits.end());
            text.push_back(0);
            break;
        case 1: // a text list: two parts
            text.assign({'A'});
            text.insert(text.end(), digits.begin(), digits.end());
            text.insert(text.end(), {0, 'B', 0, 0});
            break;
        default: // a short-cut record of type 2 (a preset name)
            text.assign({2, 'P'});
            text.insert(text.end(), digits.begin(), digits.end());
            text.push_back(0);
            break;
        }
        return text;
    }
    default: {
        std::vector<std::uint8_t> bytes(entry.Describe().size);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>((seed + i) % 255 + 1);
        return bytes;
    }
    }
}

// Every register of the set decodes its value; false when one refuses it.
inline bool FillEveryRegister(CQx4ConfigBase& set)
{
    std::vector<std::pair<unsigned, CBasicEntryClass*>> entries;
    {
        CBasicBase::Iteration iteration(set.GetMap());
        CBasicEntryClass* entry = nullptr;
        unsigned key = 0;
        while (iteration.Next(entry, key))
            entries.emplace_back(key, entry);
    }
    for (const auto& [number, entry] : entries) {
        const std::vector<std::uint8_t> element = Element(number, ValueFor(*entry, number));
        std::uint32_t consumed = 0;
        if (!entry->Decode(number, RegisterBytes(element), consumed, nullptr, true) || consumed != element.size())
            return false;
    }
    return true;
}

} // namespace qx4_config_test
