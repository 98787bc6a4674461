#pragma once
// A fixed number of bits kept in bytes, with a choice of where each bit sits so
// the same class can mirror bit fields laid out in different ways:
//   order 0: bit n in byte n/8, mask 1 << (n % 8)
//   order 1: bytes counted from the end (the last byte holds bits 0..7), mask 1 << (n % 8)
//   order 2: bit n in byte n/8, mask 0x80 >> (n % 8)
// Any other order value behaves as order 0.
// The bytes are either the array's own or a caller's buffer that it only wraps.
#include <cstddef>
#include <cstdint>

class CBitArray {
public:
    // Eight bits of order 0.
    CBitArray();
    // Own, cleared bytes for bitCount bits.
    CBitArray(unsigned int bitCount, std::uint8_t bitOrder);
    // Wraps a caller's buffer of at least (bitCount + 7) / 8 bytes; the caller keeps it alive.
    CBitArray(std::uint8_t* buffer, unsigned int bitCount, std::uint8_t bitOrder);
    // A copy always owns its bytes, even when the source wraps a caller's buffer.
    CBitArray(const CBitArray& other);
    // Takes the other's bit count and order always; the bytes are copied into the
    // present storage (a wrapped buffer stays wrapped) when the byte counts match,
    // otherwise the array re-creates its own bytes first.
    CBitArray& operator=(const CBitArray& other);
    ~CBitArray();

    // Frees own bytes, then allocates and clears new ones.
    void Create(unsigned int bitCount, std::uint8_t bitOrder);
    // Frees own bytes and wraps the caller's buffer. A null buffer gives an empty array.
    void Attach(std::uint8_t* buffer, unsigned int bitCount, std::uint8_t bitOrder);

    // False for n >= bit count.
    bool Get(unsigned int n) const;
    // Sets or clears bit n; false (and no change) for n >= bit count.
    bool Set(unsigned int n, bool value);
    // Every byte to 0xFF or 0x00, spare bits of the last byte included.
    void Fill(bool value);
    // Moves every bit above n down by one and clears the last bit.
    void RemoveAt(unsigned int n);

    unsigned int GetBitCount() const { return bitCount; }
    std::size_t GetByteCount() const { return ByteCountFor(bitCount); }
    std::uint8_t GetBitOrder() const { return bitOrder; }
    const std::uint8_t* GetData() const { return data; }
    std::uint8_t* GetData() { return data; }

private:
    static std::size_t ByteCountFor(unsigned int bits) { return (std::size_t{bits} + 7) / 8; }
    void Free();
    // Byte index and mask of bit n (n < bit count).
    std::size_t ByteOf(unsigned int n) const;
    std::uint8_t MaskOf(unsigned int n) const;

    std::uint8_t* data = nullptr;
    unsigned int bitCount = 0;
    bool ownsData = false;
    std::uint8_t bitOrder = 0;
};
