#pragma once
// The PC file name offered for a file that comes from a unit. A unit's file
// names are any bytes but NUL, so "A:../ESCAPE.TXT", "/etc/passwd" or ".."
// can come from a listing; joined to a folder as they are, they would name a
// file outside it. The name offered is one plain file name: the last part of
// the unit's name (after its drive and after any '/' or '\'), with every
// character no file name may hold on the PC or on a shared Windows drive
// (control characters, <>:"|?*) replaced by '_', cut to the length a file
// name may have. A name that is then empty, "." or ".." is the fallback.
// What the operator types over the offer is theirs and is not changed.
#include <string>
#include <string_view>

inline constexpr std::string_view kUnitFileFallbackName = "UNITFILE";

// The longest file name in bytes the PC's file systems take.
inline constexpr std::size_t kMaxPcFileNameBytes = 255;

std::string PcFileNameOfUnitFile(std::string_view unitName, std::string_view fallback = kUnitFileFallbackName);

// True when a file or a link (also one whose target is gone) is at the path
// already: what a write there would replace. A folder, a pipe or a device is not.
bool PcPathTaken(const std::string& path);

// The question asked before a file the operator chose is replaced, naming it.
std::string ReplacePcFileQuestion(const std::string& path);
