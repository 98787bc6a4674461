#pragma once
// Whether the user may change the settings shared by all users of the PC.
#include <optional>

// True when the process runs as root (effective uid 0), or when it may write to
// the shared settings folder (the common data folder's "OBN"; when that does not
// exist yet, the nearest existing folder above it, where it would be created).
// A forced answer set with SetUserAdministratorOverride wins.
bool IsUserAdministrator();

// Forces the answer of IsUserAdministrator (tests, and a demo without root);
// std::nullopt returns to the real test.
void SetUserAdministratorOverride(std::optional<bool> forced);
