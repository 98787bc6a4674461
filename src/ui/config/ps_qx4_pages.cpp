#include "ui/config/ps_qx4_pages.h"

#include "ui/config/config_property_page.h"
#include "ui/config/pp_dhd_predefined.h"
#include "ui/config/pp_dhd_set_logic_compact.h"
#include "ui/config/pp_ember_p_gp_compact.h"
#include "ui/config/pp_ttl_compact.h"

// One line per row, blank lines between, so that adding a page changes its own line only.
std::unique_ptr<CConfigPropertyPage> MakeQx4ConfigPage(ConfigPageRow row)
{
    switch (row) {
        // kAudioLine

        // kHoldSignal

        // kCmdLightAudio

        // kSignalProcessing

        // kRecordingSources

        // kLineLabels

        // kNightMode

        // kDtmfLabels

        case ConfigPageRow::kTtl: return std::make_unique<CppTtlCompact>();

        case ConfigPageRow::kDhdPredefined: return std::make_unique<CppDhdPredefined>();

        case ConfigPageRow::kDhdSetLogic: return std::make_unique<CppDhdSetLogicCompact>();

        // kEmberPGpio

        case ConfigPageRow::kEmberPInputs: return std::make_unique<CppEmberPGpCompact>(kGpioEmberPlusInput);

        case ConfigPageRow::kEmberPOutputs: return std::make_unique<CppEmberPGpCompact>(kGpioEmberPlusOutput);

        // kLineInterface

        // kIsdnNumbers

        // kPotsNumbers

        // kPotsPabx

        // kPotsOutsideLine

        // kSip

        // kAudioInterface

        // kLineLan

        // kVLan

        // kDhd

        // kEmberP

        // kCmdLight

        // kSnmp

    default:
        return nullptr;
    }
}
