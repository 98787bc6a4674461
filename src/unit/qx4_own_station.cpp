// CQx4: this PC's station facts from the unit's bases.
#include "unit/qx4.h"

StationFacts CQx4::GetStationFacts() const
{
    StationFacts facts;
    facts.clientIndex = GetClientIndex();
    facts.dynamicPreTalkIndex = GetDynamicPreTalkIndex();
    facts.dynamicPreTalkRefused = IsDynamicPreTalkRefused();
    if (const CQx4InfoBase* const info = GetQx4InfoBase()) {
        for (unsigned line = 0; line < facts.lockBytes.size(); ++line)
            facts.lockBytes[line] = static_cast<std::uint8_t>(info->lineLocks.GetLockByte(line));
        // The PCs the unit lists as connected decide which one is the master.
        for (std::size_t k = 0; k < facts.clientAddresses.size(); ++k)
            facts.clientAddresses[k] = info->connectedPcAddresses[k].GetValue();
    }
    const CQx4ConfigBase* const config = GetQx4ConfigBase();
    if (config == nullptr)
        return facts;
    facts.operationMode = config->operationMode.GetMode();
    for (unsigned studio = 0; studio < 2; ++studio) {
        StudioRange& range = studio == 0 ? facts.studio1 : facts.studio2;
        range.firstLine = config->lineAssignment.GetFirstLine(studio);
        range.lineCount = config->lineAssignment.GetLineCount(studio);
    }
    facts.dynamicPreTalkMask = static_cast<std::uint32_t>(config->switches244.GetValue());
    facts.audioTable = config->audioInterface.GetValue();
    facts.audioInputMask = static_cast<std::uint32_t>(config->audioLineBits116.GetValue());
    facts.holdSignalSource = config->holdSignalSource.GetSource();
    facts.aesClockSource = config->aesClockSource.GetValue();
    facts.isdnLineInterface = config->lineInterface.IsIsdn();
    // The studio-2 client mask and the dynamic channels' enable and busy values
    // are not held by the bases yet: they stay 0.
    return facts;
}

bool CQx4::FindNextRelevantAlarm(int& alarm)
{
    const CAlarmState& alarms = GetAlarmState();
    return ::FindNextRelevantAlarm(
        GetStationFacts(), [&alarms](int n) { return alarms.IsAlarmActive(n); }, alarm);
}
