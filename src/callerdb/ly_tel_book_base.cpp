#include "callerdb/ly_tel_book_base.h"

#include <memory>

void AddTelBookFactory(UnitServices& services)
{
    services.makePhoneBook = []() -> std::unique_ptr<UnitPhoneBook> {
        return std::make_unique<CLyTelBookBase>();
    };
}
