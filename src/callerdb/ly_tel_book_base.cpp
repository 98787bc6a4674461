#include "callerdb/ly_tel_book_base.h"

#include <memory>

UnitPhoneBookFactory InstallTelBookFactory()
{
    return SetUnitPhoneBookFactory(
        []() -> std::unique_ptr<UnitPhoneBook> { return std::make_unique<CLyTelBookBase>(); });
}
