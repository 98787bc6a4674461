// deps: qx4_unit
// Arbitrary telegrams from a unit, dispatched by a product unit object one after
// another (its state carries over between inputs). The input is a list of
// records: [n][mode][n bytes], the bytes being the telegram's data from d0 on;
// mode bit 0 keeps the length field (d4, d5) that the bytes carry, otherwise it
// is set to n. Every handler must read within the telegram's length; a telegram
// shorter than its header never counts as a change; every log text is UTF-8.
#include "link/telegram.h"
#include "platform/utf.h"
#include "unit/qx4.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

CQx4& Unit()
{
    static CQx4* unit = [] {
        auto* created = new CQx4;
        created->CreateDataModel();
        // No event loop here: waits end at once instead of sleeping.
        created->CancelWaits();
        // The unit's text arrives in its narrow code page; the log holds UTF-8.
        created->GetLog().SetSink([](const std::string& text, int) {
            if (!platform::IsValidUtf8(text))
                std::abort();
        });
        return created;
    }();
    return *unit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CQx4& unit = Unit();
    std::size_t pos = 0;
    while (pos + 2 <= size) {
        const std::size_t wanted = data[pos];
        const bool keepLength = (data[pos + 1] & 1) != 0;
        pos += 2;
        const std::size_t n = std::min(wanted, size - pos);
        COBNStyleTelegram telegram;
        std::memcpy(telegram.GetData(), data + pos, n);
        pos += n;
        if (!keepLength)
            telegram.SetLength(static_cast<int>(n));
        const bool changed = unit.DispatchTelegram(telegram);
        if (changed && telegram.GetReadableLength() < kTelegramHeaderLength)
            std::abort();
    }
    return 0;
}
