// deps: qx4_registers
// Arbitrary information-base files, information telegrams and board files, read into a
// unit's information base and into the two board sets. Byte 0 picks what the rest is:
//   0  an information-base file
//   1  an information telegram body (from the section byte); byte 1 bit 0 picks
//      one-byte indexes, bit 1 the first-only parse
//   2  a board file, read by the main-board set and by the slot set
// Every parse must stay within the bytes given and report a consumed length beyond
// them only with an overrun. Afterwards every register that the base holds is written
// with its command-9 write and read back from that write into a fresh base: the value
// must arrive unchanged.
#include "link/telegram.h"
#include "registers/info_base.h"
#include "registers/pcb_base.h"
#include "registers/qx4_info_base.h"
#include "registers/update_object.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckResult(int result, std::uint32_t consumed, std::size_t size)
{
    Check(result == kInfoResultOk || result == kInfoResultBadSection || result == kInfoResultOverrun ||
          result == kInfoResultBadFormat);
    if (result == kInfoResultOk)
        Check(consumed <= size);
    if (consumed > size)
        Check(result == kInfoResultOverrun);
}

// Every register written with FillWriteTelegram and parsed back from the command body.
void CheckWritesRoundTrip(CQx4InfoBase& base)
{
    auto copy = std::make_unique<CQx4InfoBase>();
    const std::vector<std::uint8_t> header{3, base.GetIndexWidth(), 50};
    std::uint32_t consumed = 0;
    Check(copy->ReadImage(header, consumed, nullptr) == kInfoResultOk);

    int slot = 0;
    Check(base.BeginIteration(slot));
    CBasicEntryClass* entry = nullptr;
    unsigned index = 0;
    while (base.GetNextEntry(slot, entry, index)) {
        CKplTelegram telegram;
        const unsigned kind = entry->GetValueKind();
        Check(base.FillWriteTelegram(kind, index, telegram));
        const std::size_t length = static_cast<std::size_t>(telegram.GetLength());
        Check(length > 9 && telegram.GetData()[8] == kInfoCommand);
        const std::vector<std::uint8_t> body(telegram.GetData() + 9, telegram.GetData() + length);
        CUpdateObject changes;
        Check(copy->ParseInfoTelegram(body, consumed, &changes, false) == kInfoResultOk);
        Check(consumed == body.size());
        CBasicEntryClass* received = copy->FindEntry(kind, index);
        Check(received != nullptr && received->IsEqual(*entry));
    }
    base.EndIteration();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0] % 3;
    // An exact heap copy, so that a read past the data is caught.
    const std::vector<std::uint8_t> bytes(data + 1, data + size);

    if (mode == 2) {
        for (const std::uint32_t expectedType : {kMainBoardType, std::uint32_t{0}}) {
            CPcbBase board(expectedType);
            std::uint32_t consumed = 0;
            const int result = board.ReadImage(bytes, consumed);
            Check(result == kPcbResultOk || result == kPcbResultOverrun || result == kPcbResultBadHeader);
            if (result == kPcbResultOk)
                Check(consumed == bytes.size());
            board.IsBoardArticle731906();
        }
        return 0;
    }

    auto base = std::make_unique<CQx4InfoBase>();
    CUpdateObject changes;
    std::uint32_t consumed = 0;
    if (mode == 0) {
        CheckResult(base->ReadImage(bytes, consumed, &changes), consumed, bytes.size());
    } else {
        if (bytes.empty())
            return 0;
        const std::uint8_t options = bytes[0];
        const std::vector<std::uint8_t> header{3, static_cast<std::uint8_t>(options & 1 ? 1 : 2), 50};
        Check(base->ReadImage(header, consumed, nullptr) == kInfoResultOk);
        const std::vector<std::uint8_t> body(bytes.begin() + 1, bytes.end());
        CheckResult(base->ParseInfoTelegram(body, consumed, &changes, (options & 2) != 0), consumed, body.size());
    }
    CheckWritesRoundTrip(*base);
    return 0;
}
