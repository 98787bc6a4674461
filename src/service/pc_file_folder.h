#pragma once
// Where the PC file of a copy between the PC and a unit lies when its path
// names no folder. A bare name would otherwise be read from or written to the
// folder the program happened to start in, which the operator never sees: it
// goes to the folder last used for such a file (kept per user in the registry
// stand-in), while that is still a folder, else to the user's documents
// folder, else to the home folder.
#include "platform/registry.h"

#include <filesystem>
#include <string>

// The folder a path without one goes to. The registry file is read without a
// wait for a program that holds it open for writing: such a file (or one that
// cannot be read) gives the documents folder, and sets refused when given.
std::filesystem::path KnownPcFolder(const platform::Registry& registry, bool* refused = nullptr);
// Keeps the folder of a PC path chosen for a copy as the one last used; a
// path whose folder is none (it was mistyped, or is gone) is not kept. False
// when the registry file could not take the folder (another program holds it
// open for writing, or it cannot be written): the caller says so.
bool RememberPcFolder(platform::Registry& registry, const std::string& pcPath);
// The PC path with its folder: a bare name or a relative path is put in
// folder; a leading "~/" (or "~" alone) stands for the home folder; an
// absolute or empty path stays as it is.
std::string PcPathInFolder(const std::string& pcPath, const std::filesystem::path& folder);
