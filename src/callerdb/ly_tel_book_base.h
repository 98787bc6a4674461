#pragma once
// The phone book that every unit object holds. The export to and import from
// the PC's text file belong to this class.
#include "callerdb/basic_tel_book_base.h"
#include "unit/unit_phone_book.h"
#include "unit/unit_services.h"

class CLyTelBookBase : public CBasicTelBookBase {
public:
    CLyTelBookBase() = default;
};

// Makes every unit object built with these services hold a CLyTelBookBase.
void AddTelBookFactory(UnitServices& services);
