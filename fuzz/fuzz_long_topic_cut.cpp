// deps: qx4_callerdb
// Cuts a long topic of arbitrary bytes into parts the way the search index's
// upkeep does (CutLongPart), each part read from its own buffer of exactly
// the bytes the upkeep reads. The input describes the topic as runs, so that
// a few bytes make topics of several parts: runs of continuation bytes at its
// start, middle and end, zero bytes, and sizes around a part and the overlap.
// The cutting must end within size / (part - overlap) + 1 parts, the parts
// must cover the topic, every window of the longest search word's bytes must
// lie whole in one part, and a cut inside a character must have no first
// byte within a character's reach before it.
#include "callerdb/caller_db_search_long_parts.h"
#include "callerdb/search_words.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using caller_db_search_index::CutLongPart;
using caller_db_search_index::kLongPartBytes;
using caller_db_search_index::kLongPartOverlap;
using caller_db_search_index::LongPartCut;

constexpr auto kPart = static_cast<std::size_t>(kLongPartBytes);
constexpr auto kOverlap = static_cast<std::size_t>(kLongPartOverlap);
// A few parts' worth: enough for every way a run meets a part's edges.
constexpr std::size_t kMostTopicBytes = 5 * kPart;

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A run's length: a number of its own, or near a part's or the overlap's size.
std::size_t RunLength(unsigned char how, unsigned char low, unsigned char high)
{
    const std::size_t number = low | (static_cast<std::size_t>(high) << 8);
    const std::size_t near = static_cast<std::size_t>(high % 16);
    switch (how % 6) {
    case 0:
        return number;
    case 1:
        return kPart - near;
    case 2:
        return kPart + near;
    case 3:
        return kOverlap + near;
    case 4:
        return kPart - kOverlap + near;
    default:
        return 2 * kPart + 1 - near;
    }
}

// The topic the input describes: records of four bytes (kind, byte, and two
// of length), each a run of one byte, a run of a character of two to four
// bytes, or the byte alone.
std::string TopicOf(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::string_view kCharacters[] = {"\xC3\xBC", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "a"};
    std::string topic;
    for (std::size_t at = 0; at + 4 <= size && topic.size() < kMostTopicBytes; at += 4) {
        const unsigned char kind = data[at];
        const char byte = static_cast<char>(data[at + 1]);
        const std::size_t length = std::min(RunLength(kind >> 2, data[at + 2], data[at + 3]), kMostTopicBytes);
        switch (kind % 4) {
        case 0:
            topic.append(length, byte);
            break;
        case 1:
            topic.append(length, static_cast<char>(0x80 | (byte & 0x3F)));
            break;
        case 2:
            for (std::size_t i = 0; i < length && topic.size() < kMostTopicBytes; ++i)
                topic += kCharacters[static_cast<unsigned char>(byte) % std::size(kCharacters)];
            break;
        default:
            topic += byte;
            break;
        }
    }
    topic.resize(std::min(topic.size(), kMostTopicBytes));
    return topic;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string topic = TopicOf(data, size);
    const std::size_t mostParts = topic.size() / (kPart - kOverlap) + 1;
    std::size_t start = 0;
    std::size_t lastEnd = 0; // where the part before ended in the topic
    for (std::size_t parts = 1;; ++parts) {
        Require(parts <= mostParts);
        // As the upkeep reads: the part and the byte beyond it, no more.
        const std::size_t read = std::min(kPart + 1, topic.size() - start);
        const auto bytes = std::make_unique<char[]>(read);
        topic.copy(bytes.get(), read, start);
        const LongPartCut cut = CutLongPart(std::string_view(bytes.get(), read));
        Require(cut.end <= read && cut.end <= kPart);
        // Every window of the longest search word that reaches into this part
        // from the one before lies whole in one of them: the parts overlap by
        // at least a window, and the first one starts at the topic's start.
        Require(start == 0 || start + kMaxSearchWordBytes <= lastEnd);
        lastEnd = start + cut.end;
        if (cut.last) {
            Require(lastEnd == topic.size()); // the parts cover the topic
            break;
        }
        // A cut inside a character (at a continuation byte) only where no
        // first byte lies within a character's reach before it.
        for (const std::size_t place : {cut.end, cut.next}) {
            if (IsContinuation(bytes[place])) {
                for (std::size_t back = 1; back <= 3; ++back)
                    Require(IsContinuation(bytes[place - back]));
            }
        }
        Require(cut.next >= 1 && cut.next < cut.end);
        start += cut.next;
    }
    return 0;
}
