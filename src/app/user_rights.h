#pragma once
// Whether the user may change the settings shared by all users of the PC.

// True when the process runs as root (effective uid 0), or when it may write to
// the shared settings folder (the common data folder's "OBN"; when that does not
// exist yet, the nearest existing folder above it, where it would be created).
// A settings store can be given another answer (CProfileStorage::SetAdministratorCheck).
bool IsUserAdministrator();
