#pragma once
// A cached existence test for paths. Network and removable paths can take long
// to answer "missing", so a path found missing is not looked at again for 10 s;
// a path found present is looked at every time. Process-wide; meant for the UI
// thread, but guarded so a stray call from another thread does no harm.
#include <string_view>

// False for an empty path, and for a path found missing less than 10 s ago
// (tick difference at most 9999 ms) without looking. Otherwise looks: the path
// exists unless that fails for a reason other than access denied. The result is
// remembered; the cache is emptied when it holds more than 25 entries before a
// result is stored.
bool PathExistsCached(std::string_view path);

// Records that the path exists now (for code that has just created it), so an
// earlier "missing" is not believed for the rest of its 10 s.
void NotePathExists(std::string_view path);

// Forgets every cached result.
void ClearPathCache();
