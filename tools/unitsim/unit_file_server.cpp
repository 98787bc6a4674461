#include "unitsim/unit_file_server.h"

#include "link/telegram.h"
#include "unitsim/simulated_unit.h"

#include <condition_variable>
#include <thread>

namespace unitsim {

namespace {
constexpr std::uint8_t kFileTransferType = 0xF0;
constexpr auto kClockStep = std::chrono::milliseconds(20);
} // namespace

// Resends of the unit are due on time even when the PC says nothing, so a
// thread of its own looks at the responder every few milliseconds. While a
// transfer is open the look and its sends run on the unit's I/O thread, as
// the handler's answers do: a resend sent from here could otherwise be
// overtaken by the next part the handler sends on an acknowledge of the
// first resent one, and the PC drops a part that comes before its turn. It
// holds no lock meanwhile: the I/O thread may be inside the responder.
class UnitFileServer::Clock {
public:
    Clock(SimulatedUnit& unit, FileTransferResponder& responder)
        : m_unit(unit), m_responder(responder), m_thread([this] { Run(); })
    {
    }
    ~Clock()
    {
        {
            std::lock_guard lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    void Run()
    {
        std::unique_lock lock(m_lock);
        while (!m_stop) {
            m_wake.wait_for(lock, kClockStep, [this] { return m_stop; });
            if (m_stop)
                break;
            lock.unlock();
            if (m_responder.OpenTransferCount() > 0)
                m_unit.RunOnUnitThread([this] { SendDue(); });
            lock.lock();
        }
    }

    void SendDue()
    {
        for (const FileMessage& message : m_responder.Tick(FileTransferResponder::Clock::now()))
            m_unit.SendTelegram(kFileTransferType, message);
    }

    SimulatedUnit& m_unit;
    FileTransferResponder& m_responder;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

UnitFileServer::UnitFileServer(SimulatedUnit& unit, std::shared_ptr<UnitFileStore> store)
    : m_unit(unit), m_responder(std::make_shared<FileTransferResponder>(std::move(store)))
{
    m_unit.SetTelegramHandler(kFileTransferType, [responder = m_responder](SimulatedUnit& target,
                                                                           const COBNStyleTelegram& telegram) {
        const int length = telegram.GetLength();
        if (length <= 8)
            return;
        // The generated RAM-drive files are named after the port the PCs use.
        responder->Store().SetUdpPort(target.UdpPort());
        const auto answers = responder->Handle(telegram.GetData() + 8, static_cast<std::size_t>(length - 8),
                                               FileTransferResponder::Clock::now());
        for (const FileChange& change : responder->TakeChanges())
            target.SendUnitTelegram(FileChangeNotice(change));
        for (const FileMessage& message : answers)
            target.SendTelegram(kFileTransferType, message);
    });
    m_clock = std::make_unique<Clock>(unit, *m_responder);
}

UnitFileServer::~UnitFileServer()
{
    m_unit.SetTelegramHandler(kFileTransferType, nullptr);
    m_clock.reset();
}

void UnitFileServer::Faults(const std::function<void(FileServerFaults&)>& change)
{
    FileServerFaults faults = m_responder->Faults();
    change(faults);
    m_responder->SetFaults(faults);
}

} // namespace unitsim
