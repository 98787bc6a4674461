// Which interface each line of the unit uses and which studio it belongs to, from
// registers 57 (the unit's line interface), 73 and 74 (per-line VoIP marks) and 61
// (the studios' line ranges). A VoIP mark overrides the unit-wide type for its line.
#include "registers/qx4_config_base.h"

namespace {

constexpr std::uint32_t kVoipMarksValidBit = 1;

// The last line of a range, in the unit's 8-bit arithmetic: with count 0 it is
// first - 1, so the range wraps round to cover every line.
constexpr std::uint8_t LastLine(std::uint8_t first, std::uint8_t count)
{
    return static_cast<std::uint8_t>(first + count - 1);
}

// first <= line <= last, as the unit tests a range (no wrap-around of the test).
constexpr bool InRange(std::uint8_t line, std::uint8_t first, std::uint8_t count)
{
    return first <= line && line <= LastLine(first, count);
}

} // namespace

int CLineInterfaceConfig::GetTypeIndex() const
{
    if (IsIsdn())
        return 0;
    return GetValue() == kLineInterfaceVoip ? 2 : 1;
}

std::string CLineInterfaceConfig::GetTypeName(bool someLinesVoip) const
{
    if (IsIsdn())
        return someLinesVoip ? "ISDN/VoIP" : "ISDN";
    if (GetValue() == kLineInterfacePots)
        return someLinesVoip ? "POTS/VoIP" : "POTS";
    if (GetValue() == kLineInterfaceVoip)
        return "VoIP";
    return {};
}

std::uint8_t CLineAssignmentConfig::GetFirstLine(unsigned studio) const
{
    return static_cast<std::uint8_t>(
        GetField(studio == 0 ? LineAssignmentBits::kFirstLine1 : LineAssignmentBits::kFirstLine2));
}

std::uint8_t CLineAssignmentConfig::GetLineCount(unsigned studio) const
{
    return static_cast<std::uint8_t>(
        GetField(studio == 0 ? LineAssignmentBits::kLineCount1 : LineAssignmentBits::kLineCount2));
}

void CLineAssignmentConfig::SetRange(unsigned studio, std::uint8_t firstLine, std::uint8_t lineCount)
{
    SetField(studio == 0 ? LineAssignmentBits::kFirstLine1 : LineAssignmentBits::kFirstLine2, firstLine);
    SetField(studio == 0 ? LineAssignmentBits::kLineCount1 : LineAssignmentBits::kLineCount2, lineCount);
}

bool CLineAssignmentConfig::IsLineOfFirstStudio(std::uint8_t line) const
{
    return InRange(line, GetFirstLine(0), GetLineCount(0));
}

bool CLineAssignmentConfig::IsLineOfSecondStudio(std::uint8_t line, bool firstStudioWins) const
{
    if (firstStudioWins && IsLineOfFirstStudio(line))
        return false;
    return InRange(line, GetFirstLine(1), GetLineCount(1));
}

bool CLineAssignmentConfig::StudioRangesOverlap() const
{
    const std::uint8_t first1 = GetFirstLine(0);
    const std::uint8_t count1 = GetLineCount(0);
    const std::uint8_t first2 = GetFirstLine(1);
    const std::uint8_t count2 = GetLineCount(1);
    if (count1 == 0 || count2 == 0)
        return false;
    return (first1 <= first2 && first2 <= LastLine(first1, count1)) ||
           (first2 < first1 && first1 <= LastLine(first2, count2));
}

bool CQx4ConfigBase::IsVoipMarkedLine(int line) const
{
    if ((voipMarksValid.GetValue() & kVoipMarksValidBit) == 0)
        return false;
    const std::uint32_t bit = std::uint32_t{1} << (static_cast<unsigned>(line) & 31);
    return (voipLineMarks.GetValue() & bit) != 0;
}

bool CQx4ConfigBase::IsIsdnLine(int line) const
{
    return !IsVoipMarkedLine(line) && lineInterface.IsIsdn();
}

bool CQx4ConfigBase::IsVoipLine(int line) const
{
    return IsVoipMarkedLine(line) || lineInterface.GetValue() == kLineInterfaceVoip;
}

bool CQx4ConfigBase::IsPotsLine(int line) const
{
    return !IsVoipMarkedLine(line) && lineInterface.GetValue() == kLineInterfacePots;
}

std::uint32_t CQx4ConfigBase::GetLineKind(int line) const
{
    return IsVoipMarkedLine(line) ? kLineInterfaceVoip : lineInterface.GetValue();
}

std::string CQx4ConfigBase::GetLineTypeName(int line) const
{
    return IsVoipMarkedLine(line) ? std::string("VoIP") : lineInterface.GetTypeName(false);
}

int CQx4ConfigBase::GetLineTypeIndex(int line) const
{
    return IsVoipMarkedLine(line) ? 2 : lineInterface.GetTypeIndex();
}
