#pragma once
// One quick-dial entry of the unit (configuration registers 128..137): a raw
// record of 129 bytes whose first byte is its type, and the text decoded from it.
//
//   type 0   an empty entry
//   type 2   preset: the text (the unit file name of a preset, "A:NAME.CFG") in
//            UTF-8 from byte 1, ended by a zero byte
//   type 3   bytes 1 and 2 two 8-bit values, the text in UTF-8 from byte 3, ended by
//            a zero byte
//   others   treated as empty: they are cleared when received or stored
//
// The raw record is what travels (through the register text codec): the first
// GetEncodedLength() bytes of it. The record is kept up to date whenever the text
// or type changes, so what is written is always what the entry shows; a record
// received from the unit is written back byte for byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CShortCutData {
public:
    static constexpr std::size_t kRawSize = 129;
    static constexpr std::uint8_t kTypeEmpty = 0;
    static constexpr std::uint8_t kTypePreset = 2;
    static constexpr std::uint8_t kTypeThree = 3;
    // Characters (UTF-16 units) the text may hold.
    static constexpr std::size_t kTextCapacity = 127;

    // All raw bytes zero, text empty.
    CShortCutData() = default;

    // The 129 raw bytes are equal; the text is not compared (it follows from them).
    bool IsEqual(const CShortCutData& other) const { return m_raw == other.m_raw; }
    // The text is empty and all raw bytes are zero.
    bool IsEmpty() const;
    // All raw bytes zero, text empty.
    void Clear();

    // Bytes of the raw record that travel: up to and including the text's zero byte
    // (type 2: text + 2, type 3: text + 4), at most 129; 2 for an empty entry, or
    // for one emptied by SetType as many as its text took, so that the zeros
    // overwrite the whole old text on the unit.
    std::size_t GetEncodedLength() const;
    const std::uint8_t* GetRawBytes() const { return m_raw.data(); }
    const std::array<std::uint8_t, kRawSize>& GetRaw() const { return m_raw; }

    // Takes a received record: length 0 clears; otherwise at most 129 bytes, the rest
    // zeroed, and the text rebuilt from them. An entry of another type than 2 or 3 is
    // cleared.
    void SetRaw(const std::uint8_t* bytes, std::size_t length);
    // Writes the text into the raw record as UTF-8 (type 2 from byte 1, type 3 from
    // byte 3), cut on a whole character to the room; any other type clears the entry.
    void StoreText();

    std::uint8_t GetType() const { return m_raw[0]; }
    // Sets the type byte and stores the text for it (a type other than 2 or 3 clears
    // the entry).
    void SetType(std::uint8_t type);

    // The text of a preset entry; empty for other types.
    std::string GetText() const;
    // Sets the text of a preset entry (cut to 127 characters); other types ignore it.
    void SetText(std::string_view text);

    // Type 3: the two 8-bit values and the text. The setters do nothing for other types.
    std::uint8_t GetTypeThreeValueA() const { return GetType() == kTypeThree ? m_raw[1] : 0; }
    std::uint8_t GetTypeThreeValueB() const { return GetType() == kTypeThree ? m_raw[2] : 0; }
    std::string GetTypeThreeText() const;
    void SetTypeThree(std::uint8_t valueA, std::uint8_t valueB, std::string_view text);

private:
    // First byte of the text for the entry's type; 0 for a type without text.
    std::size_t TextOffset() const;
    // The text from the raw record, as well-formed UTF-8.
    void RebuildText();

    std::array<std::uint8_t, kRawSize> m_raw{};
    std::string m_text;
    std::size_t m_emptiedLength = 0; // the encoded length of the text SetType emptied
};
