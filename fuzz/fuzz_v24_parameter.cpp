// deps: qx4_link
// Stored RS-232 parameters in their archive form: any bytes load into a record
// or fail without reading past the end, and a loaded record stores and loads
// back to itself.
#include "link/telegram_archive.h"
#include "link/v24_parameter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TelegramArchive loading(std::vector<std::uint8_t>(data, data + size));
    CV24Parameter record;
    if (!record.Serialize(loading))
        return 0;
    TelegramArchive storing;
    if (!record.Serialize(storing))
        std::abort();
    TelegramArchive again(storing.Bytes());
    CV24Parameter reloaded;
    if (!reloaded.Serialize(again) || !(reloaded == record))
        std::abort();
    return 0;
}
