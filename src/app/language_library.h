#pragma once
// The loaded language resource library, held for the life of the process, and
// lookups of the resources it carries.
#include "app/language_library_abi.h"
#include "platform/module.h"

#include <cstddef>
#include <string_view>

// Loaded by CWx2App::LoadResourceDll at start-up; empty until then.
extern platform::Module g_hLanguageLibrary;

// The bytes of a resource of the loaded library, or an empty view when there is
// no library, the library has no lookup export, or no such resource.
std::string_view FindLanguageResource(LanguageResourceType type, int id);
