#pragma once
// UnitTelegramDispatch: the drain of one unit object's link. It takes every
// telegram the link received, routes it by its type byte to the unit's
// handlers, services the change flags that need work on the UI thread and
// tells the unit window once per drain that data changed. It also holds the
// base handlers of the link's own notices, the unit's data telegrams, its
// text output and its status code.
#include <array>
#include <string_view>

class CBasicTelegram;
class CKplBase;

class UnitTelegramDispatch {
public:
    explicit UnitTelegramDispatch(CKplBase& unit) : m_unit(unit) {}
    UnitTelegramDispatch(const UnitTelegramDispatch&) = delete;
    UnitTelegramDispatch& operator=(const UnitTelegramDispatch&) = delete;

    bool ProcessReceivedTelegrams();
    bool DispatchTelegram(const CBasicTelegram& telegram);

    // The base handlers of CKplBase's telegram operations.
    bool HandleConnectionEvent(const CBasicTelegram& telegram);
    bool HandleDataTelegram(const CBasicTelegram& telegram);
    bool HandleTextTelegram(const CBasicTelegram& telegram);
    bool HandleStatusCodeTelegram(const CBasicTelegram& telegram);

private:
    bool ServiceChangeFlags(std::array<bool, 4>& reraise);

    CKplBase& m_unit;
};
