#pragma once
// The label a line is shown under: the line's template from the unit's
// configuration with its placeholders filled in. Pure text work; the line's
// call state gathers the values.
//
// Placeholders: "{index}" the line number 1..6; a token beginning "{lineid"
// the line's identity (MSN, POTS number or SIP user); "{airai" the name of the
// audio interface of the line's ON AIR source; on VoIP lines only, "{sipsrv#}"
// 1 or 2 for the SIP server in use, "{sipsrv" that server, "{sipaut" the SIP
// authentication name and "{sipdisp" the SIP display name. A token may carry a
// width after a colon: ":N" keeps the last N characters, ":-N" the first N.
// Unknown tokens stay as they are. Leading white space is removed.
#include <string>
#include <string_view>

struct LineLabelValues {
    int line = 0;               // 0..5
    int kind = 0;               // line interface kind: 0 ISDN, 1 POTS, 6 VoIP, others
    int sipAccount = 0;         // VoIP: the SIP server in use, 1 main, 2 backup, 0 none
    std::string identity;       // {lineid}
    std::string audioInterface; // {airai}
    std::string sipServer;      // {sipsrv}: the server of the account in use
    std::string sipAuthName;    // {sipaut}
    std::string sipDisplayName; // {sipdisp}
};

inline constexpr int kLineKindIsdn = 0;
inline constexpr int kLineKindPots = 1;
inline constexpr int kLineKindVoip = 6;

// "<invalid>" for a VoIP line without a SIP server in use, whatever the template.
std::string ExpandLineLabel(std::string_view labelTemplate, const LineLabelValues& values);

// The value cut by a token's width (characters counted as UTF-16 units, never
// splitting one): the last N for N > 0, the first |N| for N < 0, all for 0.
std::string CutToWidth(std::string_view value, int width);
