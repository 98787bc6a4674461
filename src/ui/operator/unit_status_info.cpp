/*
 * Turns the state of a unit into the text, colours and flags of a status window.
 * CollectUnitStatusFacts reads the unit into plain facts, and BuildUnitStatusView decides from
 * those facts alone, without touching the unit. The decision is a ladder in which the first
 * matching state returns: minimised parent, no connection, boot status, synchronised unit, and
 * last the synchronising message. Texts are complete RTF documents, so variable text is escaped
 * before it is put between the control words.
 */
#include "ui/operator/unit_status_info.h"

#include "controls/drawing/rtf_text.h"
#include "link/comm_interface.h"
#include "platform/format.h"
#include "registers/info_texts.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "unit/alarm_state.h"
#include "unit/own_station.h"
#include "unit/qx4.h"

#include <string_view>

namespace {

constexpr int kTextColour = 250;
constexpr int kNormalSize = 16;
constexpr int kAlarmListSize = 14;

std::string Header()
{
    // The outer RTF group stays open here; each caller closes it with its final brace. The empty
    // first entry of the colour table is the automatic colour, so \cf1 selects the grey defined
    // after it.
    return platform::Format(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1031\\deftab708{\\fonttbl{\\f0\\fswiss"
        "\\fprq2\\fcharset0 Tahoma;}}{\\colortbl ;\\red%d\\green%d\\blue%d;}\\viewkind4\\uc1\\pard"
        "\\nowidctlpar",
        kTextColour, kTextColour, kTextColour);
}

std::string T1(const std::string& a, const std::string& b, const std::string& c, const std::string& d)
{
    // RTF font sizes count half points, so 16 gives 8 point text.
    return Header() + platform::Format("\\qc\\cf1\\lang1031\\f0\\fs%d%s %s%s%s\\par}", kNormalSize, a, b, c, d);
}
std::string T2(const std::string& text)
{
    return Header() +
           platform::Format("\\qc\\cf1\\lang1031\\f0\\fs%d \\b \\par \\par \\par %s \\b0 \\par}", kNormalSize, text);
}
std::string T3(const std::string& text)
{
    return Header() + platform::Format("\\qc\\cf1\\lang1031\\f0\\fs%d %s\\par}", kNormalSize, text);
}
std::string T4(const std::string& text)
{
    return Header() + platform::Format("\\qc\\cf1\\lang1031\\f0\\fs%d\\b  %s\\b0\\par}", kNormalSize, text);
}
std::string T5(const std::string& text)
{
    return Header() + platform::Format("\\cf1\\lang1031\\f0\\fs%d %s\\par}", kAlarmListSize, text);
}

std::string ConnectionHint(int interfaceType)
{
    if (interfaceType == CCommInterface::kRs232)
        return "Please check the RS232 connection.";
    if (interfaceType == CCommInterface::kUdp)
        return "Please check the LAN connection.";
    return "Please check the LAN or RS232 connection.";
}

bool IsShownBootStatus(std::uint32_t status)
{
    return (status >= 1 && status <= 6) || status == 9;
}

// The destination's entry of a table, "?" for one the table does not hold.
std::string DestinationEntry(const std::vector<std::string>& table, int destination)
{
    // Checked against the table's real size as well as the constant, because the tables stay empty
    // when the unit has no configuration base.
    if (destination < 0 || destination >= kNightServiceDestinationCount ||
        static_cast<std::size_t>(destination) >= table.size())
        return "?";
    return table[static_cast<std::size_t>(destination)];
}

} // namespace

std::string NightServiceMessageRtf(const std::string& text, int destination, const std::vector<std::string>& numbers,
                                   const std::vector<std::string>& names)
{
    static constexpr std::string_view kNumber = "{number}";
    static constexpr std::string_view kName = "{name}";
    // A negative destination means there is nothing to insert, so placeholders stay in the text as
    // written.
    if (destination < 0)
        return EscapeRtfText(text);
    // The placeholders are ASCII, so cutting the text at them never splits a character.
    std::string out;
    // Start of the text not yet copied. With "To {number}!" the match at 3 copies "To ", adds the
    // entry and moves both positions to 11, leaving "!" for the tail. Only the template is
    // scanned, so braces inside an inserted entry are never taken for a placeholder.
    std::size_t plain = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = std::string_view(text).substr(at);
        const bool number = rest.starts_with(kNumber);
        if (!number && !rest.starts_with(kName)) {
            ++at;
            continue;
        }
        out += EscapeRtfText(std::string_view(text).substr(plain, at - plain));
        out += EscapeRtfText(DestinationEntry(number ? numbers : names, destination));
        at += number ? kNumber.size() : kName.size();
        plain = at;
    }
    out += EscapeRtfText(std::string_view(text).substr(plain));
    return out;
}

UnitStatusView BuildUnitStatusView(const UnitStatusFacts& facts, bool hiddenByOperator, bool pending)
{
    UnitStatusView view;
    view.hiddenByOperator = hiddenByOperator;
    view.pending = pending;
    // Tested before everything else, so a minimised parent gets no new text whatever the unit's
    // state is.
    if (facts.parentMinimised) {
        view.changes = false;
        return view;
    }
    if (facts.connectionState == 0) {
        view.rtf = T1("\\b ", "\\par There is no connection to the\\par \\par ROVAN QX4 system!\\par \\par ",
                      EscapeRtfText(ConnectionHint(facts.interfaceType)), "\\b0 ");
        // A lost connection overrides the operator's wish to hide the window, and the returned
        // flag is cleared as well.
        view.hiddenByOperator = false;
        view.pending = true;
        view.show = true;
        return view;
    }
    // The boot status counts only once the info base has been read. A nonzero status outside the
    // shown set, such as 7, still ends here, with no text and pending cleared.
    if (facts.infoBaseRead && facts.bootStatus != 0) {
        if (IsShownBootStatus(facts.bootStatus)) {
            view.rtf = T2(EscapeRtfText(GetBootStatusText(facts.bootStatus)));
            view.pending = true;
            view.show = !hiddenByOperator;
        } else {
            view.pending = false;
        }
        return view;
    }
    if (facts.allPhasesDone) {
        view.pending = false;
        std::string list;
        for (const std::string& alarm : facts.alarms)
            list += "\\tab " + EscapeRtfText(alarm) + "\\par ";
        // Locked lines take precedence over alarms: the alarm list is not shown then, and only
        // pending records that alarms exist. This view is shown even if the operator had hidden
        // the window.
        if (facts.ownLinesLocked) {
            view.windowColour = 0x501650;
            view.textColour = 0x360036;
            view.buttonText = "SWITCH OFF";
            std::string message = facts.nightServiceText;
            // The built-in wording is used only if the unit supplied no text; mode 1 adds the
            // sentence about transferred calls.
            if (message.empty()) {
                message = facts.nightServiceMode == 1 ? "\n\nNight Service is active.\n\nIncoming calls will be "
                                                        "transferred\nif destination is available!"
                                                      : "\n\nNight Service is active!";
            }
            view.rtf = T4(NightServiceMessageRtf(message, facts.lockDestination, facts.destinationNumbers,
                                                 facts.destinationNames));
            view.ownerCommand = kSwitchOffNightServiceCommand;
            view.show = true;
            view.pending = !facts.alarms.empty();
            return view;
        }
        if (!facts.alarms.empty()) {
            const char* heading = facts.alarms.size() == 1
                                      ? "\\par \\b    The following alarm is active:\\par \\par "
                                      : "\\par \\b    The following alarms are active:\\par \\par ";
            view.rtf = T5(heading + list + "\\b0");
            view.pending = true;
            view.show = !hiddenByOperator;
            return view;
        }
        // Reached only with no lock and no alarm. Any other station leaves with no text and
        // pending false.
        if (facts.ownStation == kControlPortStation) {
            view.rtf = T3("Application is using\\par \\par Ventrix\\par \\par Control Port!\\par");
            view.pending = true;
            view.show = !hiddenByOperator;
        }
        return view;
    }
    // Until info and listing are read, hiding is ignored and the synchronising message appears;
    // after that the operator's choice holds for the remaining phases.
    if (!facts.infoAndListingRead)
        view.hiddenByOperator = false;
    view.show = !view.hiddenByOperator;
    view.rtf = T3("\\b \\par \\par \\par Synchronising with ROVAN QX4 system ...\\b0 ");
    return view;
}

UnitStatusFacts CollectUnitStatusFacts(CQx4& unit)
{
    UnitStatusFacts facts;
    facts.connectionState = unit.GetConnectionState();
    // The interface type is asked for only when a link exists; -1 marks its absence.
    facts.interfaceType = unit.GetLink() != nullptr ? unit.GetInterfaceType() : -1;
    facts.infoBaseRead = unit.IsSyncPhaseDone(1);
    facts.allPhasesDone = unit.IsSyncPhaseDone(-1);
    facts.infoAndListingRead = unit.IsSyncPhaseDone(-2);
    CQx4InfoBase* const info = unit.GetQx4InfoBase();
    if (info != nullptr)
        facts.bootStatus = static_cast<std::uint32_t>(info->bootStatus.GetValue());
    // The increment moves the search past the alarm just handled, so the same one is not found
    // again.
    for (int alarm = 0; unit.FindNextRelevantAlarm(alarm); ++alarm) {
        // A format alarm is listed under its input's name together with that input's status. The
        // offset carries over: kAlarmAesFormatInput1 + 2 becomes input 2 and takes the name of
        // kAlarmAesInput1 + 2. Without an info base there is no status to read, so the alarm's
        // plain name is used.
        if (alarm >= kAlarmAesFormatInput1 && alarm < kAlarmAesFormatInput1 + kAlarmAesInputCount && info != nullptr) {
            const auto input = static_cast<std::size_t>(alarm - kAlarmAesFormatInput1);
            facts.alarms.push_back(platform::Format("%s : %s", GetAlarmName(kAlarmAesInput1 + static_cast<int>(input)),
                                                    FormatAesInputStatus(info->GetAesInputStatusEntry(input))));
        } else {
            facts.alarms.push_back(GetAlarmName(alarm));
        }
    }
    const StationFacts station = unit.GetStationFacts();
    facts.ownStation = unit.GetOwnStation();
    facts.ownLinesLocked = AreOwnLinesLocked(station);
    // The night service fields are filled only for locked lines, the one case in which
    // BuildUnitStatusView reads them.
    if (facts.ownLinesLocked) {
        // Studio index 1 is chosen only if the own client is in studio 2 and the two studios share
        // no line; a single common bit in the masks gives index 0.
        const bool overlap = (StudioLineMask(station.studio1) & StudioLineMask(station.studio2)) != 0;
        facts.studio = IsOwnClientInStudio2(station) && !overlap ? 1 : 0;
        facts.lockDestination = GetOwnLockParameter(station);
        if (const CQx4ConfigBase* const config = unit.GetQx4ConfigBase()) {
            // The texts are picked at odd positions: part 1 for studio index 0 and part 3 for
            // index 1.
            facts.nightServiceText = config->nightServiceTexts.GetValue().GetPart(2 * facts.studio + 1);
            facts.nightServiceMode =
                static_cast<int>(config->nightMode.GetValue()[static_cast<std::size_t>(facts.studio)]);
            // Both tables are filled in destination order, so lockDestination can index them
            // directly.
            for (int d = 0; d < kNightServiceDestinationCount; ++d) {
                facts.destinationNumbers.push_back(config->nightServiceNumbers.GetValue().GetPart(d));
                facts.destinationNames.push_back(config->nightServiceAliases.GetValue().GetPart(d));
            }
        }
    }
    return facts;
}
