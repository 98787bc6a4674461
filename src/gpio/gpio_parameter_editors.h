#pragma once
// The unit's GPIO parameter editors: for every input and output function code, what
// the parameter panel shows (labels, lists, the stored values selected) and how the
// function is described in the port lists. The read steps, which need no names, are
// the function records' own (registers/gpio_function.h); these steps need the unit's
// names of audio sources, stations, line states, alarms and functions.
//
// The configuration being edited decides the line labels (the line interface), the
// studio items (a two-studio operation mode), the PRE TALK sources 22..25 and the PC
// clients (station entries) and the DHD alarm (register 368); without a
// configuration none of them is offered.
#include "registers/gpio_controls.h"

#include <cstdint>
#include <string>

class CQx4ConfigBase;

class CQx4GpioParameterEditors final : public IGpioParameterEditors {
public:
    // The unit's TTL ports, after which relays are numbered as PC-driven outputs.
    explicit CQx4GpioParameterEditors(int ttlPortCount = 6) : m_ttlPortCount(ttlPortCount) {}

    bool ShowInput(CTtlInputFunction& function, const GpioEditContext& context,
                   const GpioParameterPanel& panel) const override;
    bool ShowOutput(CTtlOutputFunction& function, const GpioEditContext& context,
                    const GpioParameterPanel& panel) const override;
    bool DescribeInput(const CTtlInputFunction& function, const GpioEditContext& context,
                       std::string& text) const override;
    bool DescribeOutput(const CTtlOutputFunction& function, const GpioEditContext& context,
                        std::string& text) const override;

private:
    int m_ttlPortCount;
};

namespace gpio_editors {

// Audio-line list flags: HOLD (0x8, 0x10, 0x20), ON AIR targets (0x40, 0x80),
// PRE TALK sources (0x1), "Any" (0x100), "DROP line" (0x200).
void FillAudioLines(IGpioComboBox* combo, unsigned flags, const CQx4ConfigBase* config);
// The text of an audio-line value in a description (with `any` the text of the
// pseudo-targets, e.g. "Any PRETALK").
std::string TargetText(int value, unsigned flags, const std::string& any);
// "PC %d" of a station mask; "-" when no PC client is in it.
std::string PcClientText(std::uint32_t stationMask);
// An output line in a description: "Studio 1" for 128, "Any %sLine" for 255, else
// "%sLine %d" with the line's own interface prefix.
std::string OutputLineText(int line, const CQx4ConfigBase* config);

} // namespace gpio_editors
