// deps: qx4_unit
// A line's label template as the unit's configuration may hold it: any text,
// expanded with values taken from the same bytes. The expansion must end, stay
// within its texts and give well-formed text for well-formed input.
#include "platform/utf.h"
#include "unit/line_label_template.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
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
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\n');
    const std::string_view labelTemplate = bytes.substr(0, split);
    const std::string_view value = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);

    LineLabelValues values;
    values.line = size % 6;
    values.kind = size % 2 == 0 ? kLineKindVoip : static_cast<int>(size % 3);
    values.sipAccount = static_cast<int>(size % 4);
    values.identity = std::string(value);
    values.audioInterface = std::string(value);
    values.sipServer = std::string(value);
    values.sipAuthName = std::string(value);
    values.sipDisplayName = std::string(value);
    const std::string label = ExpandLineLabel(labelTemplate, values);
    if (platform::IsValidUtf8(bytes))
        Require(platform::IsValidUtf8(label));
    // Each token is replaced by at most one value.
    Require(label.size() <= labelTemplate.size() * (value.size() + 2) + 16);

    for (const int width : {-7, -1, 0, 1, 7, 100000, -100000})
        Require(CutToWidth(value, width).size() <= value.size());
    return 0;
}
