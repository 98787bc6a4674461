// deps: qx4_callerdb
// A caller's topic as another program may have stored it (any bytes: runs of
// continuation bytes, zero bytes, separators) and a search word, tried the
// ways a search tries them: whole (TopicHasWord) and, for a word the parts of
// a long topic can decide, cut into overlapping parts at any byte, as a run of
// bytes that are no characters may force. Each test ends and reads inside its
// input, and the parts hold the word exactly when the topic does.
#include "callerdb/search_words.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// A word of at most this many bytes; each of them matches at most four bytes
// of the topic ("?" one character), so a match, with the three bytes before
// it and the separator after it, lies whole in the overlap.
constexpr std::size_t kWordBytes = 12;
constexpr std::size_t kOverlap = 4 * kWordBytes + 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte: the word's length and where the parts are cut.
    const std::size_t wordBytes = std::min<std::size_t>(data[0] % (kWordBytes + 1), size - 1);
    const std::size_t partBytes = kOverlap + 1 + data[0] / (kWordBytes + 1);
    const std::string_view word(reinterpret_cast<const char*>(data) + 1, wordBytes);
    const std::string_view topic(reinterpret_cast<const char*>(data) + 1 + wordBytes, size - 1 - wordBytes);
    const bool whole = TopicHasWord(topic, word);
    const std::size_t first = word.find_first_not_of('*');
    if (first == std::string_view::npos ||
        word.substr(first, word.find_last_not_of('*') + 1 - first).find('*') != std::string_view::npos)
        return 0;
    bool inParts = false;
    for (std::size_t start = 0;; start += partBytes - kOverlap) {
        const std::size_t end = std::min(topic.size(), start + partBytes);
        inParts = TopicPartHasWord(topic.substr(start, end - start), word, start == 0, end == topic.size()) || inParts;
        if (end == topic.size())
            break;
    }
    Require(inParts == whole);
    return 0;
}
