// The link settings accessors of comm_interface.h.
#include "app/profile_storage.h"
#include "link/comm_interface.h"

#include <string>

namespace {

// Puts the common prefix before the name, so "CtrlIfaceList" becomes "Interfaces\CtrlIfaceList".
// The accessors below expect the bare name.
std::string SectionOf(std::string_view name)
{
    std::string section = "Interfaces\\";
    section += name;
    return section;
}

} // namespace

int GetInterfaceProfileInt(std::string_view name, std::string_view key, int defaultValue, CProfileStorage* storage)
{
    // Without a storage the caller gets its default, so reading needs no null check beforehand.
    return storage ? storage->GetInt(SectionOf(name), key, defaultValue) : defaultValue;
}

std::string GetInterfaceProfileString(std::string_view name, std::string_view key, std::string_view defaultValue,
                                      CProfileStorage* storage)
{
    return storage ? storage->GetString(SectionOf(name), key, defaultValue) : std::string(defaultValue);
}

bool WriteInterfaceProfileInt(std::string_view name, std::string_view key, int value, bool save,
                              CProfileStorage* storage)
{
    if (!storage)
        return false;
    storage->SetInt(SectionOf(name), key, value);
    // With save false, true means only that the value was handed to the storage; several writes
    // can then share one later Save. With save true the result is that of the save, and the value
    // stays set in the storage even if saving fails.
    return save ? storage->Save(true) : true;
}

bool WriteInterfaceProfileString(std::string_view name, std::string_view key, std::string_view value, bool save,
                                 CProfileStorage* storage)
{
    if (!storage)
        return false;
    storage->SetString(SectionOf(name), key, value);
    return save ? storage->Save(true) : true;
}

bool SaveEditedInterfaceSettings(CProfileStorage* storage)
{
    // A null storage counts as a failed save.
    return storage != nullptr && storage->SaveOnRequest();
}
