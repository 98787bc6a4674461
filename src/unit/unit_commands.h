#pragma once
// UnitCommands: the unit command telegrams one unit object sends (register
// reads, presets, factory settings, date and time, console and password
// texts), the unit's answers to them (date and time, disconnect statistics,
// a loaded preset) and which PC client this PC is.
#include "unit/unit_command_telegrams.h"

#include <cstdint>
#include <string>
#include <string_view>

class CBasicEntryClass;
class CBasicTelegram;
class CKplBase;

class UnitCommands {
public:
    explicit UnitCommands(CKplBase& unit) : m_unit(unit) {}
    UnitCommands(const UnitCommands&) = delete;
    UnitCommands& operator=(const UnitCommands&) = delete;

    int SendTelegram(const CBasicTelegram& telegram);
    bool SendConfigRegister(unsigned registerNumber);
    bool ReadConfigRegister(CBasicEntryClass& entry, bool wait, std::uint32_t time, bool inSeconds);
    bool RequestInfoEntry(CBasicEntryClass& entry, bool wait, std::uint32_t time, bool inSeconds);
    void SendLoadPreset(std::string_view name, bool option1, bool option2);
    void SendFactorySettings();
    void SendLocaliseUnit();
    void SetUnitDateTime(const UnitDateTime& when);
    UnitDateTime ReadUnitDateTime(int timeMs);
    const UnitDateTime& GetLastUnitDateTime() const { return m_lastUnitDateTime; }
    void SendStringCommand(std::string_view text);
    void ExecutePasswordCommand(std::string_view text);
    bool OnUnitDateTime(const CBasicTelegram& telegram);
    bool OnDisconnectStatistics(const CBasicTelegram& telegram);
    bool OnPresetLoadedTelegram(const CBasicTelegram& telegram);
    int OnPresetLoaded(std::string_view name, int error);
    const std::string& GetTemporaryConfigName() const { return m_temporaryConfigName; }
    void SetTemporaryConfigName(std::string_view name) { m_temporaryConfigName = name; }
    int GetClientIndex() const;

private:
    CKplBase& m_unit;
    UnitDateTime m_lastUnitDateTime;
    std::string m_temporaryConfigName = "~";
};
