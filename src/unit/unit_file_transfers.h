#pragma once
// UnitFileTransfers: the unit file transfer of one unit object. It sends the
// protocol's telegrams on the unit's link, runs the transfers' timers on a
// window of its own (the timer ids 4096..8191 are the protocol's), keeps the
// list of names in transfer and hands finished transfers to the unit object.
#include "unit/file_transfer_protocol.h"

#include "unit/transfer_timers.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

class CKplBase;

class UnitFileTransfers : private FileTransferHost, public std::enable_shared_from_this<UnitFileTransfers> {
public:
    explicit UnitFileTransfers(CKplBase& unit);
    ~UnitFileTransfers() override;
    UnitFileTransfers(const UnitFileTransfers&) = delete;
    UnitFileTransfers& operator=(const UnitFileTransfers&) = delete;

    // The unit object is being destroyed: from now on nothing reaches it and
    // nothing more is sent.
    void DetachUnit() { m_unit = nullptr; }

    CFileTransferProtocol& Protocol() { return m_protocol; }
    CFtpManager& Manager() { return m_protocol.GetManager(); }

    // Free sectors of a drive from the unit's listing (-1 when not listed); until
    // one is set every drive counts as not listed.
    void SetFreeSectorsSource(std::function<long(std::string_view drive)> source) { m_freeSectors = std::move(source); }
    long GetFreeSectors(std::string_view drive) const { return m_freeSectors ? m_freeSectors(drive) : -1; }

    // The progress window follows one unit file: it gets kFtpProgressMessage and
    // kFtpFinishedMessage (message, wParam, lParam) of that file's transfer only.
    using ProgressCallback = std::function<void(std::uint32_t message, int wParam, long lParam)>;
    void WatchProgress(std::string name, ProgressCallback callback)
    {
        m_watchedName = std::move(name);
        m_progress = std::move(callback);
    }

    bool AddName(const std::string& name) { return m_names.insert(name).second; }
    bool RemoveName(const std::string& name) { return m_names.erase(name) > 0; }
    bool HasName(const std::string& name) const { return m_names.count(name) > 0; }
    void ClearNames() { m_names.clear(); }

private:
    void OnTimer(std::uint32_t id);

    // FileTransferHost
    void SendFileTransferTelegram(CBasicTelegram& telegram) override;
    void StartTransferTimer(int timerId, std::uint32_t milliseconds) override;
    void KillTransferTimer(int timerId) override;
    bool AddTransferName(const std::string& name) override { return AddName(name); }
    bool RemoveTransferName(const std::string& name) override { return RemoveName(name); }
    void OnFileTransferComplete(int id, const CFileTransfer& transfer) override;
    void OnFileTransferEnded(int id, const CFileTransfer& transfer, int result) override;
    void OnFileTransferChanged() override;
    void OnFileTransferSilent() override;
    void OnFileTransferProgress(const CFileTransfer& transfer, std::uint32_t message, int wParam, long lParam) override;

    CKplBase* m_unit;
    CFileTransferProtocol m_protocol{*this};
    TransferTimers m_timers{[this](std::uint32_t id) {
        OnTimer(id);
    }};
    std::set<std::string> m_names;
    std::function<long(std::string_view)> m_freeSectors;
    std::string m_watchedName;
    ProgressCallback m_progress;
};
