// deps: qx4_registers
// A line's caller state record as any unit may send it: 384 arbitrary bytes read
// through the caller state view, its texts rewritten from the same bytes. The view
// must stay inside the record, read well-formed texts and keep the record's size.
#include "platform/utf.h"
#include "registers/caller_state_view.h"

#include <algorithm>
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
    CallerStateStruct record;
    std::copy_n(data, std::min(size, record.bytes.size()), record.bytes.begin());
    const std::string_view rest(reinterpret_cast<const char*>(data) + std::min(size, record.bytes.size()),
                                size - std::min(size, record.bytes.size()));

    CCallerStateView view(&record);
    Require(record.bytes.back() == 0);
    for (int part = 0; part < 6; ++part)
        Require(platform::IsValidUtf8(view.GetText(part)));
    Require(view.GetMood() < 8 && view.GetValue1() < 16 && view.GetGender() < 4 && view.GetValue2() < 128);
    Require(view.GetTexts().GetUsedSize() <= caller_state::kTextsCapacity + 1);
    (void)view.GetDisplayName(false, "1", "");

    CCallerStateView copy = CCallerStateView::CreateOwned();
    copy.CopyFrom(view);
    Require(copy.IsEqual(view));

    // Texts from the rest of the input, split at its zeros.
    std::string_view texts[5];
    std::string_view left = rest;
    for (std::string_view& text : texts) {
        const std::size_t zero = left.find('\0');
        text = left.substr(0, zero);
        left = zero == std::string_view::npos ? std::string_view() : left.substr(zero + 1);
    }
    copy.SetTexts(texts[0], texts[1], texts[2], texts[3], texts[4]);
    Require(copy.GetBlock()->bytes.back() == 0);
    Require(copy.GetCallerId() == view.GetCallerId() && copy.GetState() == view.GetState());
    for (int part = 0; part < 5; ++part)
        Require(platform::IsValidUtf8(copy.GetText(part)));
    return 0;
}
