// The link settings accessors of comm_interface.h.
#include "app/application.h"
#include "app/profile_storage.h"
#include "link/comm_interface.h"

#include <string>

namespace {

CProfileStorage* StoreOrCurrent(CProfileStorage* storage)
{
    if (storage)
        return storage;
    CWx2App* app = CWx2App::Current();
    return app ? &app->Profile() : nullptr;
}

std::string SectionOf(std::string_view name)
{
    std::string section = "Interfaces\\";
    section += name;
    return section;
}

} // namespace

int GetInterfaceProfileInt(std::string_view name, std::string_view key, int defaultValue, CProfileStorage* storage)
{
    CProfileStorage* store = StoreOrCurrent(storage);
    return store ? store->GetInt(SectionOf(name), key, defaultValue) : defaultValue;
}

std::string GetInterfaceProfileString(std::string_view name, std::string_view key, std::string_view defaultValue,
                                      CProfileStorage* storage)
{
    CProfileStorage* store = StoreOrCurrent(storage);
    return store ? store->GetString(SectionOf(name), key, defaultValue) : std::string(defaultValue);
}

bool WriteInterfaceProfileInt(std::string_view name, std::string_view key, int value, bool save,
                              CProfileStorage* storage)
{
    CProfileStorage* store = StoreOrCurrent(storage);
    if (!store)
        return false;
    store->SetInt(SectionOf(name), key, value);
    return save ? store->Save(true) : true;
}

bool WriteInterfaceProfileString(std::string_view name, std::string_view key, std::string_view value, bool save,
                                 CProfileStorage* storage)
{
    CProfileStorage* store = StoreOrCurrent(storage);
    if (!store)
        return false;
    store->SetString(SectionOf(name), key, value);
    return save ? store->Save(true) : true;
}
