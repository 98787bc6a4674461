#include "ui/config/ps_qx4_pages.h"

#include "ui/config/config_property_page.h"
#include "ui/config/pp_audio_interface.h"
#include "ui/config/pp_audio_line.h"
#include "ui/config/pp_line_interface.h"
#include "ui/config/pp_pots.h"
#include "ui/config/pp_signal_processing.h"

// One line per row, blank lines between, so that adding a page changes its own line only.
std::unique_ptr<CConfigPropertyPage> MakeQx4ConfigPage(ConfigPageRow row)
{
    switch (row) {
        case ConfigPageRow::kAudioLine: return std::make_unique<CppAudioLine>();

        // kHoldSignal

        // kCmdLightAudio

        case ConfigPageRow::kSignalProcessing: return std::make_unique<CppSignalProcessing>();

        // kRecordingSources

        // kLineLabels

        // kNightMode

        // kDtmfLabels

        // kTtl

        // kDhdPredefined

        // kDhdSetLogic

        // kEmberPGpio

        // kEmberPInputs

        // kEmberPOutputs

    case ConfigPageRow::kLineInterface:
        return std::make_unique<CppLineInterface>();

        // kIsdnNumbers

        // kPotsNumbers

    case ConfigPageRow::kPotsPabx:
        return std::make_unique<CppPots>(PotsMode::Pabx);

    case ConfigPageRow::kPotsOutsideLine:
        return std::make_unique<CppPots>(PotsMode::OutsideLine);

        // kSip

        case ConfigPageRow::kAudioInterface: return std::make_unique<CppAudioInterface>();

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
