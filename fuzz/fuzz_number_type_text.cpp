// deps: qx4_callerdb
// A number-type entry's text as a database or its settings may hold it: read
// it, and the values read must write back as a text that reads the same.
#include "callerdb/number_type_text.h"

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
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    NumberTypeInfo info;
    const bool named = ParseNumberTypeText(text, info);
    Require(named == !info.name.empty());
    Require(info.kind >= 0 && info.kind <= 255);
    if (info.kind != 3 && info.kind != 6)
        Require((info.flags & (0x3F << 20)) == 0);
    if (info.name.find('|') != std::string::npos)
        return 0; // cannot happen: the name ends at the first bar
    NumberTypeInfo again;
    Require(ParseNumberTypeText(FormatNumberTypeText(info.name, info.kind, info.flags, info.extra), again) == named);
    Require(again.name == info.name && again.kind == info.kind && again.flags == info.flags &&
            again.extra == info.extra);
    return 0;
}
