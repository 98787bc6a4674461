#pragma once
// A caller file opened as a station's database worker opens it, for the tools
// that measure one station beside others.
#include "callerdb/caller_db_store.h"

#include <cstdio>
#include <filesystem>

// Opens the file with the step budget the worker gives the search upkeep;
// false, with the reason on standard error, when it cannot be opened.
inline bool OpenAsAStation(CallerDbStore& store, const std::filesystem::path& file)
{
    if (store.Open(file, false) != CallerDbOpenStatus::Opened) {
        std::fprintf(stderr, "%s\n", store.GetLastError().c_str());
        return false;
    }
    caller_db_search_index::StepBudget fuller;
    fuller.rows = 5 * caller_db_search_index::kStepRows;
    store.SetSearchUpkeepBudget(fuller);
    return true;
}
