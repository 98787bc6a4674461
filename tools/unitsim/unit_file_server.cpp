#include "unitsim/unit_file_server.h"

#include "link/telegram.h"
#include "unitsim/simulated_unit.h"

#include <condition_variable>
#include <thread>

namespace unitsim {

namespace {
constexpr std::uint8_t kFileTransferType = 0xF0;
constexpr auto kClockStep = std::chrono::milliseconds(20);

// What the clock sleeps on. Shared with the handler, which may still run on
// the unit's I/O thread while the server and its clock go.
struct ClockAlarm {
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    bool sleeping = false; // the clock waits for a transfer to open

    // A transfer may have opened: wakes the clock when it sleeps for want of one.
    void TransferOpened()
    {
        std::lock_guard held(lock);
        if (sleeping)
            wake.notify_all();
    }
};
} // namespace

// Resends of the unit are due on time even when the PC says nothing, so a
// thread of its own looks at the responder every few milliseconds while a
// transfer is open. With none open it sleeps until the handler opens one: a
// process of thirty simulated units would otherwise wake a thousand and a half
// times a second for nothing, beside the PC it is measured against. While a
// transfer is open the look and its sends run on the unit's I/O thread, as
// the handler's answers do: a resend sent from here could otherwise be
// overtaken by the next part the handler sends on an acknowledge of the
// first resent one, and the PC drops a part that comes before its turn. It
// holds no lock meanwhile: the I/O thread may be inside the responder.
class UnitFileServer::Clock {
public:
    Clock(SimulatedUnit& unit, FileTransferResponder& responder, std::shared_ptr<ClockAlarm> alarm)
        : m_unit(unit), m_responder(responder), m_alarm(std::move(alarm)), m_thread([this] { Run(); })
    {
    }
    ~Clock()
    {
        {
            std::lock_guard lock(m_alarm->lock);
            m_alarm->stop = true;
        }
        m_alarm->wake.notify_all();
        m_thread.join();
    }

private:
    void Run()
    {
        ClockAlarm& alarm = *m_alarm;
        std::unique_lock lock(alarm.lock);
        while (!alarm.stop) {
            // The count is read under the alarm's lock, which TransferOpened
            // takes after the transfer opened: either this sees it, or the
            // handler sees the clock asleep and wakes it.
            if (m_responder.OpenTransferCount() == 0) {
                alarm.sleeping = true;
                alarm.wake.wait(lock);
                alarm.sleeping = false;
                continue;
            }
            alarm.wake.wait_for(lock, kClockStep, [&alarm] { return alarm.stop; });
            if (alarm.stop)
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
    std::shared_ptr<ClockAlarm> m_alarm;
    std::thread m_thread;
};

UnitFileServer::UnitFileServer(SimulatedUnit& unit, std::shared_ptr<UnitFileStore> store)
    : m_unit(unit), m_responder(std::make_shared<FileTransferResponder>(std::move(store)))
{
    auto alarm = std::make_shared<ClockAlarm>();
    m_unit.SetTelegramHandler(kFileTransferType, [responder = m_responder, alarm](SimulatedUnit& target,
                                                                                  const COBNStyleTelegram& telegram) {
        const int length = telegram.GetLength();
        if (length <= 8)
            return;
        // The generated RAM-drive files are named after the port the PCs use.
        responder->Store().SetUdpPort(target.UdpPort());
        const auto answers = responder->Handle(telegram.GetData() + 8, static_cast<std::size_t>(length - 8),
                                               FileTransferResponder::Clock::now());
        if (responder->OpenTransferCount() > 0)
            alarm->TransferOpened();
        for (const FileChange& change : responder->TakeChanges())
            target.SendUnitTelegram(FileChangeNotice(change));
        for (const FileMessage& message : answers)
            target.SendTelegram(kFileTransferType, message);
    });
    m_clock = std::make_unique<Clock>(unit, *m_responder, std::move(alarm));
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
