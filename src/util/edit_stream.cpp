/*
 * Feeds a text to a rich-text control in pieces: each accepted call copies the next bytes and
 * shortens the view in the source behind the cookie, so the position survives between calls
 * without global state.
 */
#include "util/edit_stream.h"

#include <algorithm>
#include <cstring>

std::uint32_t EditStreamCallback(std::uintptr_t cookie, std::uint8_t* buffer, std::int32_t requested,
                                 std::int32_t* copied)
{
    if (copied != nullptr)
        *copied = 0;
    auto* source = reinterpret_cast<EditStreamSource*>(cookie);
    if (source == nullptr || copied == nullptr || requested < 0 || (buffer == nullptr && requested > 0))
        return 1;
    const std::size_t count = std::min(static_cast<std::size_t>(requested), source->rest.size());
    if (count > 0)
        std::memcpy(buffer, source->rest.data(), count);
    source->rest.remove_prefix(count);
    *copied = static_cast<std::int32_t>(count);
    return 0;
}
