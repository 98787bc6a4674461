#pragma once
// Face names as a font record can hold them.
#include <cstddef>
#include <string>
#include <string_view>

// A record's face buffer holds 31 UTF-16 units and its terminating zero.
inline constexpr std::size_t kMaxFaceNameUnits = 31;

// The face cut before its first control character (a face ends at its terminating
// zero) and to kMaxFaceNameUnits UTF-16 units on a whole character; invalid UTF-8
// sequences become U+FFFD.
std::string NormaliseFaceName(std::string_view face);
