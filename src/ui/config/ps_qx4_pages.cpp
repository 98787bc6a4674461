#include "ui/config/ps_qx4_pages.h"

#include "ui/config/config_property_page.h"
#include "ui/config/pp_dtmf_labels.h"
#include "ui/config/pp_line_labels.h"
#include "ui/config/pp_msn.h"
#include "ui/config/pp_night_mode.h"
#include "ui/config/pp_sip.h"

// One line per row, blank lines between, so that adding a page changes its own line only.
std::unique_ptr<CConfigPropertyPage> MakeQx4ConfigPage(ConfigPageRow row)
{
    switch (row) {
        // kAudioLine

        // kHoldSignal

        // kCmdLightAudio

        // kSignalProcessing

        // kRecordingSources

    case ConfigPageRow::kLineLabels:
        return std::make_unique<CppLineLabels>();

    case ConfigPageRow::kNightMode:
        return std::make_unique<CppNightMode>();

    case ConfigPageRow::kDtmfLabels:
        return std::make_unique<CppDtmfLabels>();

        // kTtl

        // kDhdPredefined

        // kDhdSetLogic

        // kEmberPGpio

        // kEmberPInputs

        // kEmberPOutputs

        // kLineInterface

    case ConfigPageRow::kIsdnNumbers:
        return std::make_unique<CppMsn>(kIsdnNumbersInstance);

    case ConfigPageRow::kPotsNumbers:
        return std::make_unique<CppMsn>(kPotsNumbersInstance);

        // kPotsPabx

        // kPotsOutsideLine

    case ConfigPageRow::kSip:
        return std::make_unique<CppSip>();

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
