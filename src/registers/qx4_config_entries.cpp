/*
 * Reads and stores single settings packed inside register values. The setters first correct their
 * argument, then go through SetField or SetSigned, which read the whole word, replace one field
 * and write it back, so neighbouring settings survive. Out-of-range input is corrected silently,
 * with no result for the caller to check. The last two methods instead search the audio channel
 * array.
 */
#include "registers/qx4_config_entries.h"

#include <algorithm>

std::optional<unsigned> CAutoAnswerConfig::GetSource() const
{
    if (GetField(AutoAnswerBits::kSourceValid) == 0)
        return std::nullopt;
    return GetField(AutoAnswerBits::kSource);
}

void CAutoAnswerConfig::SetSource(std::optional<unsigned> source)
{
    SetField(AutoAnswerBits::kSourceValid, source ? 1 : 0);
    // Without a source the old number stays in the word; GetSource hides it through the valid bit.
    if (source)
        SetField(AutoAnswerBits::kSource, *source);
}

void CAutoAnswerConfig::SetCount(unsigned count)
{
    SetField(AutoAnswerBits::kCount, std::min(count, AutoAnswerBits::kCountMax));
}

void CLineBasisDelayConfig::SetDelay(unsigned delay)
{
    SetField(LineBasisDelayBits::kDelay, std::min(delay, LineBasisDelayBits::kDelayMax));
}

void CAgcParameterConfig::SetFirstLevel(int dbfs)
{
    // Not a clamp to the nearest limit: -19 becomes -25, not -20.
    if (dbfs < AgcParameterBits::kFirstLevelMin || dbfs > AgcParameterBits::kFirstLevelMax)
        dbfs = AgcParameterBits::kFirstLevelDefault;
    SetSigned(AgcParameterBits::kFirstLevel, dbfs);
}

void CAgcParameterConfig::SetSpeed(std::optional<unsigned> speed)
{
    const unsigned stored = speed && *speed <= AgcParameterBits::kSpeedMax ? *speed : AgcParameterBits::kSpeedMedium;
    SetField(AgcParameterBits::kSpeed, stored);
}

void CRecordedHoldSignalParameter::SetParameter(int value)
{
    // Clamping happens while the value is still signed; cast first, -1 would become a huge number
    // instead of 0.
    SetField(RecordedHoldSignalParameterBits::kValue,
             static_cast<unsigned>(config_bits::Clamp(value, 0, RecordedHoldSignalParameterBits::kMax)));
}

void CDefaultVolumeControlConfig::SetVolume(int volume)
{
    SetSigned(DefaultVolumeLayout::kVolume,
              config_bits::Clamp(volume, DefaultVolumeLayout::kMin, DefaultVolumeLayout::kMax));
}

void CLineLevelOffsetConfig::SetOffset(unsigned which, int offset)
{
    SetSigned(LineInterfaceLevelOffsetBits::kOffset[which == 0 ? 0 : 1],
              config_bits::Clamp(offset, LineInterfaceLevelOffsetBits::kMin, LineInterfaceLevelOffsetBits::kMax));
}

void CPitchSwitchParameterConfig::SetStrength(int strength)
{
    SetField(PitchSwitchParameterBits::kStrength,
             static_cast<unsigned>(config_bits::Clamp(strength, 0, PitchSwitchParameterBits::kStrengthMax)));
}

void CHoldSignalSourceStudio2::SetSource(std::optional<unsigned> source)
{
    if (!source) {
        // The stored bit keeps its state, and GetSource then returns 0, just as for a stored
        // source 0.
        SetField(HoldSignalSourceLayout::kSource, 0);
        return;
    }
    SetField(HoldSignalSourceLayout::kSource, *source);
    SetFlag(HoldSignalSourceLayout::kStoredBit, true);
}

bool CQx4AudioInterfaceConfig::IsAudioLineUsed(std::uint8_t line) const
{
    if (line == kAudioSourceNotUsed)
        return false;
    return std::find(GetValue().begin(), GetValue().end(), line) != GetValue().end();
}

std::uint8_t CQx4AudioInterfaceConfig::FindLineOfType(std::uint8_t line, std::size_t n) const
{
    if (line == kAudioSourceNotUsed)
        return kAudioSourceNotUsed;
    const auto& channels = GetValue();
    for (std::size_t channel = 0; channel < channels.size(); ++channel) {
        if (channels[channel] == line && n-- == 0)
            return static_cast<std::uint8_t>(channel);
    }
    return kAudioSourceNotUsed;
}
