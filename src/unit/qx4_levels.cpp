// CQx4: the unit's audio levels.
#include "unit/qx4.h"

#include "registers/update_object.h"

bool CQx4::OnAudioLevelTelegram(const CBasicTelegram& telegram)
{
    if (const std::optional<AudioLevelUpdate> update = ReadAudioLevelTelegram(telegram)) {
        ApplyAudioLevels(*update, m_levelsA, m_levelsB);
        // Raised for every decoded telegram, changed or not: the meters redraw.
        GetUpdateObject().SetFlag(kFlagLevels, true);
    } else if (telegram.GetReadableLength() > 9 && AudioLevelTelegramLength(telegram.GetByte(9)) != 0) {
        LogMalformedTelegram(telegram, "audio levels shorter than their kind");
    }
    return CKplBase::OnAudioLevelTelegram(telegram);
}
