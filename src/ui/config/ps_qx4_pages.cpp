#include "ui/config/ps_qx4_pages.h"

#include "ui/config/config_property_page.h"
#include "ui/config/pp_cmd_light.h"
#include "ui/config/pp_cmd_light_audio.h"
#include "ui/config/pp_dhd.h"
#include "ui/config/pp_ember_p.h"
#include "ui/config/pp_ember_p_gpio.h"
#include "ui/config/pp_hold_signal_source.h"
#include "ui/config/pp_recording_sources.h"

// One line per row, blank lines between, so that adding a page changes its own line only.
std::unique_ptr<CConfigPropertyPage> MakeQx4ConfigPage(ConfigPageRow row)
{
    switch (row) {
        // kAudioLine

        case ConfigPageRow::kHoldSignal: return std::make_unique<CppHoldSignalSource>();

        case ConfigPageRow::kCmdLightAudio: return std::make_unique<CppCmdLightAudio>();

        // kSignalProcessing

        case ConfigPageRow::kRecordingSources: return std::make_unique<CppRecordingSources>();

        // kLineLabels

        // kNightMode

        // kDtmfLabels

        // kTtl

        // kDhdPredefined

        // kDhdSetLogic

        case ConfigPageRow::kEmberPGpio: return std::make_unique<CppEmberPGpio>();

        // kEmberPInputs

        // kEmberPOutputs

        // kLineInterface

        // kIsdnNumbers

        // kPotsNumbers

        // kPotsPabx

        // kPotsOutsideLine

        // kSip

        // kAudioInterface

        // kLineLan

        // kVLan

        case ConfigPageRow::kDhd: return std::make_unique<CppDhd>();

        case ConfigPageRow::kEmberP: return std::make_unique<CppEmberP>();

        case ConfigPageRow::kCmdLight: return std::make_unique<CppCmdLight>();

        // kSnmp

    default:
        return nullptr;
    }
}
