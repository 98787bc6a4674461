#pragma once
// The loaded language resource library, held for the life of the process, and
// lookups of the resources it carries.
#include "app/language_library_abi.h"
#include "platform/module.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Loaded by CWx2App::LoadResourceDll at start-up; empty until then.
extern platform::Module g_hLanguageLibrary;

// The bytes of a resource of the loaded library, or an empty view when there is
// no library, the library has no lookup export, or no such resource.
std::string_view FindLanguageResource(LanguageResourceType type, int id);

// Why a loaded library cannot serve as the language library: it has no version
// export, or it was built for another version. Nothing when it fits; `name` is
// the library as the messages name it.
std::optional<std::string> LanguageLibraryVersionProblem(platform::Module& library, const std::string& name);
