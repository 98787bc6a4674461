#pragma once
// Golden-byte helpers for telegrams the PC builds: the bytes d0 .. L-1 of a
// telegram, and the bytes of a unit command as the unit expects it.
#include "link/memory_transport.h"
#include "link/telegram.h"

#include <vector>

namespace unittest {

using Bytes = std::vector<int>;

// d0 .. L-1 of a telegram.
inline Bytes Content(const CBasicTelegram& telegram)
{
    Bytes bytes;
    for (int k = 0; k < telegram.GetLength(); ++k)
        bytes.push_back(telegram.GetByte(k));
    return bytes;
}

// A unit command: zero header, L in d4/d5, the type (0x6C) in d7, then the arguments from d8.
inline Bytes Command(Bytes arguments, int type = 0x6C)
{
    const int length = 8 + static_cast<int>(arguments.size());
    Bytes bytes{0, 0, 0, 0, length & 0xFF, length >> 8, 0, type};
    bytes.insert(bytes.end(), arguments.begin(), arguments.end());
    return bytes;
}

// What a unit queued on its in-memory link, oldest first, taken off the link.
inline std::vector<Bytes> TakeSentContents(MemoryTransport& link)
{
    std::vector<Bytes> sent;
    TelegramPtr telegram;
    while (link.PopSendTelegram(telegram))
        sent.push_back(Content(*telegram));
    return sent;
}

} // namespace unittest
