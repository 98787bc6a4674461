/*
 * Turns a row of the page list into a newly made page object. CpsQx4::AddPages calls the function
 * for each row that has no member page, adds the result to the sheet and keeps the unique_ptr in
 * m_madePages. The order of the cases has no effect on the order of the pages, which follows the
 * row numbers.
 */
#include "ui/config/ps_qx4_pages.h"

#include "ui/config/config_property_page.h"
#include "ui/config/pp_audio_interface.h"
#include "ui/config/pp_audio_line.h"
#include "ui/config/pp_cmd_light.h"
#include "ui/config/pp_cmd_light_audio.h"
#include "ui/config/pp_dhd.h"
#include "ui/config/pp_dhd_predefined.h"
#include "ui/config/pp_dhd_set_logic_compact.h"
#include "ui/config/pp_dtmf_labels.h"
#include "ui/config/pp_ember_p.h"
#include "ui/config/pp_ember_p_gp_compact.h"
#include "ui/config/pp_ember_p_gpio.h"
#include "ui/config/pp_hold_signal_source.h"
#include "ui/config/pp_line_interface.h"
#include "ui/config/pp_line_labels.h"
#include "ui/config/pp_line_lan.h"
#include "ui/config/pp_msn.h"
#include "ui/config/pp_night_mode.h"
#include "ui/config/pp_pots.h"
#include "ui/config/pp_recording_sources.h"
#include "ui/config/pp_signal_processing.h"
#include "ui/config/pp_sip.h"
#include "ui/config/pp_snmp_parameter.h"
#include "ui/config/pp_ttl_compact.h"
#include "ui/config/pp_vlan.h"

// One line per row, blank lines between, so that adding a page changes its own line only.
std::unique_ptr<CConfigPropertyPage> MakeQx4ConfigPage(ConfigPageRow row)
{
    // Ownership passes to the caller and no record is kept here, so a second call for the same row
    // gives a second, independent page.
    switch (row) {
    case ConfigPageRow::kAudioLine:
        return std::make_unique<CppAudioLine>();

    case ConfigPageRow::kHoldSignal:
        return std::make_unique<CppHoldSignalSource>();

    case ConfigPageRow::kCmdLightAudio:
        return std::make_unique<CppCmdLightAudio>();

    case ConfigPageRow::kSignalProcessing:
        return std::make_unique<CppSignalProcessing>();

    case ConfigPageRow::kRecordingSources:
        return std::make_unique<CppRecordingSources>();

    case ConfigPageRow::kLineLabels:
        return std::make_unique<CppLineLabels>();

    case ConfigPageRow::kNightMode:
        return std::make_unique<CppNightMode>();

    case ConfigPageRow::kDtmfLabels:
        return std::make_unique<CppDtmfLabels>();

    case ConfigPageRow::kTtl:
        return std::make_unique<CppTtlCompact>();

    case ConfigPageRow::kDhdPredefined:
        return std::make_unique<CppDhdPredefined>();

    case ConfigPageRow::kDhdSetLogic:
        return std::make_unique<CppDhdSetLogicCompact>();

    case ConfigPageRow::kEmberPGpio:
        return std::make_unique<CppEmberPGpio>();

    case ConfigPageRow::kEmberPInputs:
        // Inputs and outputs share one page class, and the constructor argument alone tells them
        // apart; swapping the two constants would put each page under the other's row.
        return std::make_unique<CppEmberPGpCompact>(kGpioEmberPlusInput);

    case ConfigPageRow::kEmberPOutputs:
        return std::make_unique<CppEmberPGpCompact>(kGpioEmberPlusOutput);

    case ConfigPageRow::kLineInterface:
        return std::make_unique<CppLineInterface>();

    case ConfigPageRow::kIsdnNumbers:
        // The ISDN and the POTS number rows are both CppMsn pages, told apart by the instance
        // passed in. UpdatePageStates looks pages up by row, so the caption it sets reaches only
        // the ISDN one.
        return std::make_unique<CppMsn>(kIsdnNumbersInstance);

    case ConfigPageRow::kPotsNumbers:
        return std::make_unique<CppMsn>(kPotsNumbersInstance);

    case ConfigPageRow::kPotsPabx:
        // One class serves both POTS rows, with the mode given when the page is made, so each row
        // needs its own object.
        return std::make_unique<CppPots>(PotsMode::Pabx);

    case ConfigPageRow::kPotsOutsideLine:
        return std::make_unique<CppPots>(PotsMode::OutsideLine);

    case ConfigPageRow::kSip:
        return std::make_unique<CppSip>();

    case ConfigPageRow::kAudioInterface:
        return std::make_unique<CppAudioInterface>();

    case ConfigPageRow::kLineLan:
        return std::make_unique<CppLineLan>();

    case ConfigPageRow::kVLan:
        return std::make_unique<CppVLan>();

    case ConfigPageRow::kDhd:
        return std::make_unique<CppDhd>();

    case ConfigPageRow::kEmberP:
        return std::make_unique<CppEmberP>();

    case ConfigPageRow::kCmdLight:
        return std::make_unique<CppCmdLight>();

    case ConfigPageRow::kSnmp:
        return std::make_unique<CppSnmpParameter>();

    // Covers the four rows whose pages are members of the sheet and a row number without a case.
    // AddPages skips a null result without a message, so a new row needs a case here or in OwnPage
    // to appear.
    default:
        return nullptr;
    }
}
