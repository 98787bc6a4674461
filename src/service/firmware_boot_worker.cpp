/*
 * Runs two waits in turn on the worker's thread, first for the boot loader's byte and then for the
 * event that the information base was read, and posts a code to the window at each outcome. Each
 * wait has the full m_waitTime, so a run can last about twice that long.
 */
#include "service/firmware_boot_worker.h"

#include "link/comm_interface.h"
#include "platform/event.h"
#include "unit/unit_window_messages.h"

namespace {
// The byte wait is cut into slices so that a stop is seen promptly.
constexpr int kSliceMs = 200;
} // namespace

FirmwareBootWorker::FirmwareBootWorker(CCommInterface& link, platform::Event& infoBaseRead,
                                       platform::WindowHandle window, std::chrono::milliseconds waitTime)
    : m_link(link),
      m_infoBaseRead(infoBaseRead),
      m_window(std::move(window)),
      m_waitTime(waitTime),
      m_thread([this](const std::stop_token& stop) { Run(stop); })
{
}

FirmwareBootWorker::~FirmwareBootWorker()
{
    // Without this request the join would last until the waits run out.
    m_thread.request_stop();
    if (m_thread.joinable())
        m_thread.join();
}

void FirmwareBootWorker::Post(std::uint32_t code) const
{
    m_window.PostCommand(kFirmwareDownloadMessage, PackWindowMessage(code, 0));
}

void FirmwareBootWorker::Run(const std::stop_token& stop)
{
    // The steady clock keeps a change of the PC's time from moving the deadline.
    const auto deadline = std::chrono::steady_clock::now() + m_waitTime;
    const std::uint8_t wanted = kBootLoaderByte;
    bool answered = false;
    while (!answered && !stop.stop_requested() && std::chrono::steady_clock::now() < deadline) {
        std::uint8_t byte = 0;
        answered = m_link.WaitForAnyByte(byte, kSliceMs, 1, &wanted);
        if (!answered && !m_link.IsOpen())
            break; // a closed port brings no boot loader
    }
    // Tested before the answer, so that a stop that cut the wait short is not reported as
    // kNoBootLoader.
    if (stop.stop_requested())
        return;
    if (!answered) {
        Post(kNoBootLoader);
        return;
    }
    Post(kBootLoaderAnswered);
    if (!m_infoBaseRead.Wait(m_waitTime, stop)) {
        if (!stop.stop_requested())
            Post(kNotIdentified);
        return;
    }
    Post(kIdentified);
}
