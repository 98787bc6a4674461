// CLineCallState: the line's label and the keys its caller pressed.
#include "unit/line_call_state.h"

#include "platform/tick.h"
#include "platform/utf.h"
#include "registers/update_object.h"
#include "unit/kpl_base.h"
#include "unit/line_label_template.h"
#include "unit/qx4.h"
#include "unit/unit_definitions.h"

namespace {

// Positions in textList119, following the ten digits that sit at their own value 0 to 9.
constexpr int kStarLabel = 10;
constexpr int kHashLabel = 11;
constexpr std::size_t kStateTextLength = 20;

// n must lie between 0 and 31, as a wider shift of an unsigned word is undefined.
bool Bit(unsigned word, int n)
{
    return ((word >> n) & 1u) != 0;
}

} // namespace

// Collects the line's values and lets ExpandLineLabel insert them into the line's template from
// textList118. Values that don't apply stay at their defaults, and without configuration or
// information the name is empty.
std::string CLineCallState::FormatDisplayName() const
{
    const CQx4ConfigBase* const config = Config();
    const CQx4InfoBase* const info = Info();
    if (config == nullptr || info == nullptr)
        return {};
    LineLabelValues values;
    values.line = m_line;
    values.kind = GetLineKind();
    // The SIP server the unit registered the line with: the main one, else the backup.
    if (Bit(info->mainRegistrarResults.GetValue()[0], m_line))
        values.sipAccount = 1;
    else if (Bit(info->backupRegistrarResults.GetValue()[0], m_line))
        values.sipAccount = 2;

    switch (values.kind) {
    case kLineKindIsdn:
        values.identity = config->lineMsns.GetValue().GetPart(m_line);
        break;
    case kLineKindPots:
        values.identity = config->potsPhoneNumbers.GetValue().GetPart(m_line);
        break;
    case kLineKindVoip:
        values.identity = config->sipUsers.GetValue().GetPart(m_line);
        break;
    default:
        break;
    }

    const std::uint8_t source = ::GetFirstOnAirSource(m_qx4->GetStationFacts(), m_line);
    if (source != kAudioSourceNotUsed) {
        const auto& table = config->audioInterface.GetValue();
        // Finds the position of the source in the interface table, since the name goes by
        // position: source 5 stored at index 2 gives the name of interface 2. The first match
        // wins.
        for (std::size_t k = 0; k < table.size(); ++k) {
            if (table[k] == source) {
                values.audioInterface = GetAudioInterfaceName(static_cast<int>(k));
                break;
            }
        }
    }

    // The account chosen above selects the server list, so a line registered with neither server
    // leaves sipServer unset.
    if (values.sipAccount == 1)
        values.sipServer = config->sipMainServers.GetValue().GetPart(m_line);
    else if (values.sipAccount == 2)
        values.sipServer = config->sipBackupServers.GetValue().GetPart(m_line);
    values.sipAuthName = config->sipAuthNames.GetValue().GetPart(m_line);
    values.sipDisplayName = config->sipDisplayNames.GetValue().GetPart(m_line);

    return ExpandLineLabel(config->textList118.GetValue().GetPart(m_line), values);
}

// Stamps the code with the current tick and raises the line key flag even if the code is the same
// as before.
void CLineCallState::SetStateCode(int code, bool restart)
{
    if (m_qx4 == nullptr || !IsLine())
        return;
    m_qx4->GetLineKeyState(m_line).SetStateCode(code, restart, platform::GetTickCount());
    m_unit->GetUpdateObject().SetFlag(kFlagLineKeys, true);
}

int CLineCallState::GetStateCode() const
{
    return m_qx4 != nullptr && IsLine() ? m_qx4->GetLineKeyState(m_line).GetStateCode() : 0;
}

bool CLineCallState::AddKeyCharacter(int character)
{
    if (m_qx4 == nullptr || !IsLine())
        return false;
    return m_qx4->GetLineKeyState(m_line).AddKeyCharacter(character, platform::GetTickCount());
}

// -1 marks a missing unit or line.
std::int64_t CLineCallState::GetKeyDelay() const
{
    return m_qx4 != nullptr && IsLine() ? m_qx4->GetLineKeyState(m_line).GetKeyDelay() : -1;
}

// Maps the pressed key to a text: '7' takes entry 7, '*' entry 10, '#' entry 11, and other
// characters give an empty string. A non-null Config() already proves that m_qx4 is set, so it is
// used below without a check.
std::string CLineCallState::GetKeyText() const
{
    const CQx4ConfigBase* const config = Config();
    if (config == nullptr || GetStateCode() != LineKeyState::kModeEvent)
        return {};
    const int key = m_qx4->GetLineKeyState(m_line).GetKeyCharacter();
    int label = -1;
    if (key == '#')
        label = kHashLabel;
    else if (key == '*')
        label = kStarLabel;
    else if (key >= '0' && key <= '9')
        label = key - '0';
    return label < 0 ? std::string() : config->textList119.GetValue().GetPart(label);
}

// Outside standard mode the text is returned uncut. In standard mode it is cut to 20, or, with
// full set, gets a blank before its last character: "12345" becomes "1234 5".
std::string CLineCallState::GetStateText(bool full) const
{
    if (m_qx4 == nullptr || !IsLine())
        return {};
    const LineKeyState& keys = m_qx4->GetLineKeyState(m_line);
    const std::string& text = keys.GetKeyText();
    if (keys.GetStateCode() != LineKeyState::kModeStandard)
        return text;
    if (!full)
        return CutToWidth(text, static_cast<int>(kStateTextLength));
    const std::size_t units = platform::Utf16Length(text);
    if (units < 2)
        return text;
    // The text is UTF-8 but its length is counted in UTF-16 units, so the split point has to be
    // converted into a byte offset before substr can use it.
    const std::size_t head = platform::Utf8PrefixForUtf16Units(text, units - 1);
    std::string spaced = text.substr(0, head) + " " + text.substr(head);
    // One more than the usual width, to make room for the inserted blank.
    return CutToWidth(spaced, static_cast<int>(kStateTextLength + 1));
}
