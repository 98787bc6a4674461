#include "ui/config/ps_qx4_pages.h"

#include "ui/config/config_property_page.h"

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

        // kTtl

        // kDhdPredefined

        // kDhdSetLogic

        // kEmberPGpio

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

        // kDhd

        // kEmberP

        // kCmdLight

        // kSnmp

    default:
        return nullptr;
    }
}
