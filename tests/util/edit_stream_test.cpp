/*
 * Pulls a text through EditStreamCallback piece by piece and checks that the pieces add up to the
 * original. The cookie is the address of an EditStreamSource, whose rest shrinks as text is handed
 * out, so the source must outlive the calls. A return of 0 means success, and zero copied bytes
 * mark the end.
 */
#include "util/edit_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the source as the rich-text control does: chunks of the given size
// until a call copies nothing.
std::string StreamIn(EditStreamSource& source, std::int32_t chunk)
{
    std::string received;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(chunk));
    // Bounded, so that a source that never ends fails the test instead of hanging it.
    for (int calls = 0; calls < 100000; ++calls) {
        // Preset to -1 so that a callback which leaves the count unset fails the check below.
        std::int32_t copied = -1;
        EXPECT_EQ(EditStreamCallback(reinterpret_cast<std::uintptr_t>(&source), buffer.data(), chunk, &copied), 0u);
        EXPECT_GE(copied, 0);
        EXPECT_LE(copied, chunk);
        if (copied <= 0)
            break;
        received.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(copied));
    }
    return received;
}

} // namespace

TEST(EditStream, HandsOverTheWholeTextInPieces)
{
    std::string rtf = "{\\rtf1\\ansi ";
    while (rtf.size() < 10000)
        rtf += "Line \\b bold\\b0\\par ";
    rtf += "}";
    // One byte, an odd size, several full blocks, and a buffer larger than the whole text.
    for (const std::int32_t chunk : {1, 7, 4096, 20000}) {
        EditStreamSource source{rtf};
        EXPECT_TRUE(StreamIn(source, chunk) == rtf) << "chunk " << chunk;
        EXPECT_TRUE(source.rest.empty());
    }
    EditStreamSource empty{""};
    EXPECT_EQ(StreamIn(empty, 16), "");
}

TEST(EditStream, RefusesMissingArguments)
{
    std::uint8_t buffer[4] = {};
    // Preset to 99, so the 0 below proves that a refused call resets the count.
    std::int32_t copied = 99;
    EditStreamSource source{"text"};
    const auto cookie = reinterpret_cast<std::uintptr_t>(&source);
    EXPECT_NE(EditStreamCallback(0, buffer, 4, &copied), 0u);
    EXPECT_EQ(copied, 0);
    EXPECT_NE(EditStreamCallback(cookie, nullptr, 4, &copied), 0u);
    EXPECT_NE(EditStreamCallback(cookie, buffer, -1, &copied), 0u);
    EXPECT_NE(EditStreamCallback(cookie, buffer, 4, nullptr), 0u);
    EXPECT_EQ(source.rest, "text"); // nothing consumed
    EXPECT_EQ(EditStreamCallback(cookie, buffer, 0, &copied), 0u);
    EXPECT_EQ(copied, 0);
}
