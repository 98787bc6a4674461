// deps: qx4_app
// Register texts and record text areas from a unit through the multi-strings:
// wide ones assigned from UTF-8 bytes, narrow views laid over record bytes, and
// parts set from the same bytes. Every result must keep the layout: used length
// within the capacity, well-formed wide parts, no part after the counted ones.
#include "platform/utf.h"
#include "util/dynamic_multi_string.h"
#include "util/multi_string.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

template <typename T>
void CheckLayout(const TBasicMultiString<T>& multi)
{
    Require(multi.GetUsedLength() <= multi.GetCapacity());
    Require(multi.GetUsedBytes().size() <= TBasicMultiString<T>::BufferSizeFor(multi.GetCapacity()));
    const int count = multi.GetPartCount();
    Require(multi.IsEmpty() == (count == 0));
    for (int i = 0; i < count; ++i) {
        const std::string part = multi.GetPart(i);
        Require(part.find('\0') == std::string::npos);
        if constexpr (TBasicMultiString<T>::IsWide())
            Require(platform::IsValidUtf8(part));
    }
    Require(multi.GetPartPtr(count, true) == nullptr);
    Require(multi.IsEqual(multi));
    (void)multi.ScanPart(0, "%d");
    (void)multi.CountTrailingZeros(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char control = static_cast<char>(data[0]);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A separator of either kind: ASCII, or an 8-bit code that names a Latin-1 character.
    const char separator = (control & 0x40) != 0 ? ';' : (control & 0x20) != 0 ? '\xA7' : 0;
    const int index = control & 0x0F;

    CMultiStringW fixed;
    fixed.AssignFromUtf8(bytes, bytes.size(), separator);
    CheckLayout(fixed);
    fixed.SetPart(index, bytes);
    CheckLayout(fixed);
    fixed.ReplaceChar(separator, static_cast<char>(control));
    CheckLayout(fixed);

    TDynamicMultiString<wchar_t> dynamic(bytes.size());
    dynamic.AssignFromUtf8(bytes, bytes.size(), separator);
    CheckLayout(dynamic);
    dynamic.SetPart(index, bytes.substr(bytes.size() / 2));
    CheckLayout(dynamic);
    fixed.CopyFrom(dynamic);
    CheckLayout(fixed);

    // A narrow view over a record's text area as the unit sent it.
    std::vector<char> record(bytes.begin(), bytes.end());
    record.push_back('\x7F');
    TBasicMultiString<char> view(record.data(), record.size() - 1);
    CheckLayout(view);
    (void)view.GetPartString(index);
    view.SetPart(index, bytes.substr(0, bytes.size() / 3));
    CheckLayout(view);

    TDynamicMultiString<char> narrow(0);
    narrow.Assign(view);
    CheckLayout(narrow);
    Require(narrow.IsEqual(view));
    return 0;
}
