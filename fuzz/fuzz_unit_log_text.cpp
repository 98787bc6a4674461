// deps: qx4_service
// The unit's text output as the service console shows it: any bytes, split into
// pieces as telegrams bring them, against a small limit. The text never grows
// past its limit, holds only "\r\n" line breaks, and the view stays in range.
#include "service/unit_log_text.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t limit = 16 + data[0] % 64;
    UnitLogText log(limit);
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    while (!rest.empty()) {
        const std::size_t piece = std::min<std::size_t>(rest.size(), 1 + static_cast<unsigned char>(rest[0]) % 23);
        log.Append(rest.substr(0, piece));
        rest.remove_prefix(piece);
        Require(log.Text().size() <= limit);
        const std::string& text = log.Text();
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text[at] == '\r')
                Require(at + 1 < text.size() && text[at + 1] == '\n');
            else if (text[at] == '\n')
                Require(at > 0 && text[at - 1] == '\r');
        }
        Require(log.FirstVisibleLine() >= 0 && log.FirstVisibleLine() < log.LineCount());
    }
    return 0;
}
