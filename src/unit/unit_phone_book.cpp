#include "unit/unit_phone_book.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& FactoryLock()
{
    static std::mutex lock;
    return lock;
}

UnitPhoneBookFactory& Factory()
{
    static UnitPhoneBookFactory factory;
    return factory;
}

} // namespace

UnitPhoneBookFactory SetUnitPhoneBookFactory(UnitPhoneBookFactory factory)
{
    std::lock_guard lock(FactoryLock());
    return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<UnitPhoneBook> CreateUnitPhoneBook()
{
    UnitPhoneBookFactory factory;
    {
        std::lock_guard lock(FactoryLock());
        factory = Factory();
    }
    if (factory) {
        if (auto book = factory())
            return book;
    }
    return std::make_unique<UnitPhoneBook>();
}
