#pragma once
// The phone book that every unit object holds. The export to and import from
// the PC's text file belong to this class.
#include "callerdb/basic_tel_book_base.h"
#include "unit/unit_phone_book.h"

class CLyTelBookBase : public CBasicTelBookBase {
public:
    CLyTelBookBase() = default;
};

// Makes every unit object created from now on hold a CLyTelBookBase; returns the
// factory it replaces. The program calls it once at start-up.
UnitPhoneBookFactory InstallTelBookFactory();
