#pragma once
// FirmwareBootWorker: the thread that waits, on an RS-232 link, for a unit that
// is being switched on. The unit's boot loader sends 0x42; the link answers it
// (CCommInterface::WaitForAnyByte) and the unit then comes up in its boot
// software, and the unit object reads its information base. The worker only
// waits: it touches neither the unit object nor its data model, and reports
// each step to the firmware window as a posted kFirmwareDownloadMessage
// (code in the low half, value in the high half); the window compares the
// hardware and starts the write on its own thread.
//
// The destructor stops and joins the thread within one wait slice, so the
// window can always go while the worker runs.
#include "platform/window.h"

#include <chrono>
#include <cstdint>
#include <thread>

class CCommInterface;
namespace platform {
class Event;
}

class FirmwareBootWorker {
public:
    // The codes the worker posts.
    static constexpr std::uint32_t kNoBootLoader = 3;
    static constexpr std::uint32_t kBootLoaderAnswered = 4;
    static constexpr std::uint32_t kNotIdentified = 7;
    // The information base was read: the window checks the hardware and writes.
    static constexpr std::uint32_t kIdentified = 9;

    static constexpr std::uint8_t kBootLoaderByte = 0x42;
    static constexpr std::chrono::milliseconds kWaitTime{20000};

    // `link` and `infoBaseRead` must outlive the worker (the window joins it first).
    FirmwareBootWorker(CCommInterface& link, platform::Event& infoBaseRead, platform::WindowHandle window,
                       std::chrono::milliseconds waitTime = kWaitTime);
    ~FirmwareBootWorker();
    FirmwareBootWorker(const FirmwareBootWorker&) = delete;
    FirmwareBootWorker& operator=(const FirmwareBootWorker&) = delete;

private:
    void Run(const std::stop_token& stop);
    void Post(std::uint32_t code) const;

    CCommInterface& m_link;
    platform::Event& m_infoBaseRead;
    platform::WindowHandle m_window;
    std::chrono::milliseconds m_waitTime;
    std::jthread m_thread; // last: it starts once everything above is set
};
