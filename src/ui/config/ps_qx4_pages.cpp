#include "ui/config/ps_qx4_pages.h"

#include "ui/config/config_property_page.h"
#include "ui/config/pp_line_lan.h"
#include "ui/config/pp_snmp_parameter.h"
#include "ui/config/pp_vlan.h"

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

        case ConfigPageRow::kLineLan: return std::make_unique<CppLineLan>();

        case ConfigPageRow::kVLan: return std::make_unique<CppVLan>();

        // kDhd

        // kEmberP

        // kCmdLight

        case ConfigPageRow::kSnmp: return std::make_unique<CppSnmpParameter>();

    default:
        return nullptr;
    }
}
