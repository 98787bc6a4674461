// deps: qx4_service
// A unit console's text, as a window that awaits answers to its commands hears
// it: the first byte gives how many of a few commands were sent, the rest is
// cut into text telegrams at every zero byte. A refusal is one line of the
// text, held no longer than a line may be, and quoted within a short excerpt.
#include "service/console_answers.h"
#include "service/sip_log_recording.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::vector<std::string> commands{"ngij ulwwz", "sip d1", "sip d0", "sip r"};
    ConsoleAnswers answers;
    const auto sent = static_cast<std::ptrdiff_t>(data[0] % (commands.size() + 1));
    answers.Expect({commands.begin(), commands.begin() + sent});
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\0', at), text.size());
        const std::string refusal = answers.Take(text.substr(at, end - at));
        if (refusal.size() > 1024 || refusal.find_first_of("\r\n") != std::string::npos)
            std::abort();
        // The state's own words, 32 characters of at most three bytes each, "…".
        if (!refusal.empty() && siplog::StateText(false, refusal).size() > 36 + 32 * 3 + 3)
            std::abort();
        at = end + 1;
    }
    return 0;
}
