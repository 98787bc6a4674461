// deps: qx4_unit
// Arbitrary file-transfer telegrams from a unit against transfers in every
// direction. The input is a list of records [n][n bytes]: bytes from d8 on of
// one received telegram; a record with n = 0 fires the next byte's timer
// (4096 + byte). Every handler must stay within the telegram, never run more
// than three transfers, and account for every transfer it ends exactly once.
#include "link/telegram.h"
#include "link/telegram_builders.h"
#include "unit/file_transfer_protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

class NullHost : public FileTransferHost {
public:
    std::set<std::string> names;
    int endings = 0;

    void SendFileTransferTelegram(CBasicTelegram& telegram) override
    {
        if (telegram.GetReadableLength() > static_cast<int>(telegram.GetCapacity()))
            std::abort();
    }
    void StartTransferTimer(int, std::uint32_t) override {}
    void KillTransferTimer(int) override {}
    bool AddTransferName(const std::string& name) override { return names.insert(name).second; }
    bool RemoveTransferName(const std::string& name) override { return names.erase(name) > 0; }
    void OnFileTransferComplete(int, const CFileTransfer& transfer) override { End(transfer); }
    void OnFileTransferEnded(int, const CFileTransfer& transfer, int) override { End(transfer); }

private:
    void End(const CFileTransfer& transfer)
    {
        ++endings;
        if (names.erase(transfer.GetName()) != 1)
            std::abort(); // ended twice, or never started
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NullHost host;
    CFileTransferProtocol protocol(host);
    const std::vector<std::uint8_t> content(1200, 0x42);
    protocol.ReadUnitFile("A:P.CFG");
    protocol.WriteUnitFile("C:W.DAT", 0, true, content.data(), content.size(), 0, 0, 5);
    protocol.EraseUnitFile("A:E.CFG");
    protocol.ReadUnitFile("R:FILESYS.FSI"); // queued

    std::size_t at = 0;
    while (at < size) {
        const std::size_t n = data[at++];
        if (n == 0) {
            if (at < size)
                protocol.OnFileTransferTimer(4096 + data[at++]);
            continue;
        }
        const std::size_t count = std::min(n, size - at);
        CKplTelegram telegram(kFileTransferTelegramCapacity);
        FillFileTransferTelegram(telegram, {});
        telegram.SetData(8, data + at, static_cast<int>(count), true);
        at += count;
        protocol.OnFileTransferTelegram(telegram);
        if (protocol.GetManager().GetRunningCount() > CFtpManager::kMaxRunning)
            std::abort();
    }
    protocol.AbortAll(12);
    if (protocol.GetManager().GetTransferCount() != 0 || !host.names.empty())
        std::abort();
    return 0;
}
