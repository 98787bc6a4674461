#pragma once
// Test tools for the GPIO processing containers: a recording client that counts
// what the containers ask of it, and port programming in a configuration base.
#include "gpio/gpio_function_tables.h"
#include "gpio/gpio_processing_containers.h"
#include "registers/qx4_config_base.h"

#include <cstdint>
#include <vector>

namespace gpiotest {

class FakeRecordingClient : public IGpioRecordingClient {
public:
    bool IsReady() const override { return ready; }
    bool IsStreaming() const override { return streaming; }
    bool IsClientBusy() const override { return busy; }
    bool IsRecording() const override { return recording; }
    void StartRecording() override
    {
        ++starts;
        recording = true;
    }
    void StopRecording() override
    {
        ++stops;
        recording = false;
    }

    GpioRecordingClientSource Source()
    {
        return [this](CKplBase&) {
            return this;
        };
    }

    bool ready = true;
    bool streaming = true;
    bool busy = false;
    bool recording = false;
    int starts = 0;
    int stops = 0;
};

// "Toggle Recording (PC)" for the stations of the mask.
inline std::vector<std::uint8_t> ToggleFor(std::uint32_t stations)
{
    const auto bytes = gpio_tables::ToggleRecordingParameters(stations);
    return {bytes.begin(), bytes.end()};
}

inline std::vector<std::uint8_t> RecordingOutput(int outputNumber, int station)
{
    const auto bytes = gpio_tables::ClientIsRecordingParameters(outputNumber, station);
    return {bytes.begin(), bytes.end()};
}

} // namespace gpiotest
