#pragma once
// A configuration register set and its configuration image: the one file format in
// which a unit's whole configuration moves (the unit's configuration base file, the
// temporary file that applies a configuration, presets, configuration files on the
// PC).
//
// Image layout (little-endian):
//   byte 0  0x02
//   byte 1  version, 4 when written
//   byte 2  type id (the unit's software type: '2' or '9')
//   then    one X-byte element per register, in the register map's order; no count,
//           no padding, no checksum: the image ends with its last element.
//
// Group masks select registers by change category: -1 every register; otherwise
// bit 0 categories 33, 35 and 36 (system settings), bit 1 category 34 (operation
// settings), bit 2 category 37. A register of any other category is selected only
// by -1.
//
// Results: 0 success, -16 buffer too small or an element running past the end,
// -17 a bad header byte or type id.
//
// Writing, sizing and copying from a set never change its values; some entries
// refresh bytes they keep for encoding, which is why the entries are not const.
#include "registers/basic_base.h"
#include "registers/x_byte_form.h"

#include <cstdint>

class CBasicTelegram;
class COBNStyleTelegram;
class CUpdateObject;

inline constexpr int kImageOk = 0;
inline constexpr int kImageOverrun = -16;
inline constexpr int kImageBadHeader = -17;

class CConfigBaseType : public CBasicBase {
public:
    static constexpr std::uint8_t kImageHeaderByte = 0x02;
    static constexpr std::uint8_t kImageVersion = 4;
    static constexpr std::uint32_t kImageHeaderSize = 3;
    static constexpr std::uint32_t kDefaultTypeId = 50; // '2'
    static constexpr int kAllGroups = -1;
    static constexpr int kSystemGroup = 1;
    static constexpr int kOperationGroup = 2;
    static constexpr int kGroup37 = 4;

    // Header 2, version 4 and the type id; the entries register themselves after.
    explicit CConfigBaseType(std::uint32_t typeId, std::size_t blockSize = kConfigurationBlockSize);

    // Every entry at its default, then header 2, version 4, type id 50.
    void ResetAll() override;
    virtual void SetTypeId(std::uint32_t typeId) { m_typeId = typeId; }
    std::uint32_t GetTypeId() const { return m_typeId; }

    static bool IsInGroup(int mask, const CBasicEntryClass& entry);

    // The bytes WriteImage needs for the group: 3 + the X-byte size of every selected
    // register (3 when all iteration slots are taken).
    std::uint32_t GetImageSize(int mask) const;
    // Writes the image of the group into buffer (room = buffer.size()). -16, with
    // written 0, when any selected register does not fit (or cannot be listed because
    // all iteration slots are taken): an image is whole or not written at all.
    int WriteImage(RegisterBuffer buffer, int mask, std::uint32_t& written) const;
    // Reads an image over the set: header fields, then every register the image
    // holds; registers the set lacks are stepped over, registers missing from the
    // image keep their values. consumed: the bytes taken; larger than the image when
    // its last element runs past the end (that element is not decoded). A read that
    // fails part-way keeps what it decoded before. Changed registers raise their
    // categories in changes when given.
    int ReadImage(RegisterBytes image, std::uint32_t& consumed, CUpdateObject* changes);

    // Copies the values of the source's registers in the group that this set also
    // has; returns how many were copied. The header fields stay.
    int CopyGroup(const CConfigBaseType& source, int mask);
    // Resets this set, takes the other's header byte and version, then the value of
    // every register both sets have (others stay reset). The type id stays.
    // Entry members cannot be copied, so every derived set declares its own copy
    // assignment that forwards here (and `using CConfigBaseType::operator=` for sets
    // of other classes).
    CConfigBaseType& operator=(const CConfigBaseType& other);

    // One received register telegram (unit command 1), from its kind byte on:
    // kind (0 number, 1 zero-terminated text), the 32-bit little-endian register
    // address (low 16 bits the register, byte 2 width or count, byte 3 position or
    // part), the value in the fixed form from byte 5. consumed = 5 + the value's
    // length; -16 when that exceeds the data (fewer than 6 bytes included).
    int ParseRegisterTelegram(RegisterBytes data, std::uint32_t& consumed, CUpdateObject* changes);
    // The same for a received unit command telegram: its data from d9 to its length.
    int ParseRegisterTelegram(const CBasicTelegram& telegram, CUpdateObject* changes);
    // Fills a unit command 1 that writes one register: type 0x6C, bytes from d8
    // 1, kind, number low byte, number bits 8..13, b, c, then the value in the fixed
    // form from d14; the length covers the value. False when the set lacks the
    // register or the value does not fit the telegram.
    bool FillWriteTelegram(COBNStyleTelegram& telegram, unsigned registerNumber, std::uint8_t b, std::uint8_t c) const;
    // The same for any entry, set member or not: its kind and its own value under the
    // given register number (bits 0..13 are sent).
    static bool FillEntryWriteTelegram(COBNStyleTelegram& telegram, CBasicEntryClass& entry, unsigned registerNumber,
                                       std::uint8_t b, std::uint8_t c);

protected:
    // ReadImage, then for images of version below 4 (types '2', '3', '5', '9') the
    // values of registers 6 and 51 take their low 16 bits into the high 16 bits as
    // well. Only an image whose header was accepted is fixed up.
    int ReadImageWithVersionFixUp(RegisterBytes image, std::uint32_t& consumed, CUpdateObject* changes);

    // The element list shared with the images of sub-configurations, which have a
    // header of their own. Elements are read from image[start] on; consumed is the
    // end position (beyond the image when the last element runs past it).
    int ReadElements(RegisterBytes image, std::uint32_t start, std::uint32_t& consumed, CUpdateObject* changes);
    // Elements of the group written from buffer[start] on; end is the position
    // behind the last. -16 when a selected register does not fit.
    int WriteElements(RegisterBuffer buffer, std::uint32_t start, int mask, std::uint32_t& end) const;
    // Sum of the X-byte sizes of the group's registers, saturated at 32 bits.
    std::uint32_t GetElementsSize(int mask) const;

private:
    void StoreImageHeader(RegisterBytes image);

    std::uint32_t m_typeId;
};
