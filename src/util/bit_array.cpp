/*
 * Keeps a bit count, a bit order and a byte pointer that is either owned or borrowed, with
 * ownsData deciding whether Free deletes it. Creating and attaching both pass through Free first,
 * so old storage is released before the fields change. Reads and writes check the index, then find
 * their bit through ByteOf and MaskOf, the two places that know the bit order.
 */
#include "util/bit_array.h"

#include <cstring>

CBitArray::CBitArray()
{
    Create(8, 0);
}

CBitArray::CBitArray(unsigned int bitCount, std::uint8_t bitOrder)
{
    Create(bitCount, bitOrder);
}

CBitArray::CBitArray(std::uint8_t* buffer, unsigned int bitCount, std::uint8_t bitOrder)
{
    Attach(buffer, bitCount, bitOrder);
}

CBitArray::CBitArray(const CBitArray& other)
{
    Create(other.bitCount, other.bitOrder);
    if (GetByteCount() != 0)
        std::memcpy(data, other.data, GetByteCount());
}

CBitArray& CBitArray::operator=(const CBitArray& other)
{
    if (this == &other)
        return *this;
    if (GetByteCount() != other.GetByteCount())
        Create(other.bitCount, other.bitOrder);
    // Count and order always follow the source, also when the storage is kept:
    // otherwise equal byte counts would leave a different count or layout behind.
    bitCount = other.bitCount;
    bitOrder = other.bitOrder;
    if (GetByteCount() != 0)
        std::memcpy(data, other.data, GetByteCount());
    return *this;
}

CBitArray::~CBitArray()
{
    Free();
}

void CBitArray::Free()
{
    if (ownsData)
        delete[] data;
    data = nullptr;
    ownsData = false;
    bitCount = 0;
}

void CBitArray::Create(unsigned int newBitCount, std::uint8_t newBitOrder)
{
    Free();
    const std::size_t bytes = ByteCountFor(newBitCount);
    data = bytes != 0 ? new std::uint8_t[bytes]() : nullptr;
    ownsData = data != nullptr;
    bitCount = newBitCount;
    bitOrder = newBitOrder;
}

void CBitArray::Attach(std::uint8_t* buffer, unsigned int newBitCount, std::uint8_t newBitOrder)
{
    Free();
    data = buffer;
    // A zero count makes Get and Set refuse every index, so the null pointer is never
    // dereferenced.
    bitCount = buffer != nullptr ? newBitCount : 0;
    bitOrder = newBitOrder;
}

std::size_t CBitArray::ByteOf(unsigned int n) const
{
    const std::size_t b = n / 8;
    // With 20 bits there are 3 bytes: in order 1 bit 17 sits in byte 3 - 1 - 2 = 0, in the other
    // orders in byte 2.
    return bitOrder == 1 ? GetByteCount() - 1 - b : b;
}

std::uint8_t CBitArray::MaskOf(unsigned int n) const
{
    const unsigned int shift = n % 8;
    // Bit 10 has shift 2, which gives 0x20 in order 2 and 0x04 otherwise.
    return static_cast<std::uint8_t>(bitOrder == 2 ? 0x80u >> shift : 1u << shift);
}

bool CBitArray::Get(unsigned int n) const
{
    if (n >= bitCount)
        return false;
    return (data[ByteOf(n)] & MaskOf(n)) != 0;
}

bool CBitArray::Set(unsigned int n, bool value)
{
    if (n >= bitCount)
        return false;
    std::uint8_t& byte = data[ByteOf(n)];
    if (value)
        byte = static_cast<std::uint8_t>(byte | MaskOf(n));
    else
        byte = static_cast<std::uint8_t>(byte & ~MaskOf(n));
    return true;
}

void CBitArray::Fill(bool value)
{
    if (GetByteCount() != 0)
        std::memset(data, value ? 0xFF : 0x00, GetByteCount());
}

void CBitArray::RemoveAt(unsigned int n)
{
    if (n >= bitCount)
        return;
    // Must run upwards: each step overwrites a bit that the step before has already copied down.
    for (unsigned int i = n; i + 1 < bitCount; ++i)
        Set(i, Get(i + 1));
    Set(bitCount - 1, false);
}
