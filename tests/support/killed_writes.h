#pragma once
// What a write killed part-way leaves beside its target: the hidden temporary
// file of the atomic writer, which no process holds any more.
#include <filesystem>

namespace testsupport {

// Places the temporary file a killed write of `target` by a process of this
// host would have left (the n-th of its writer), last written an hour ago.
std::filesystem::path PlaceKilledWriteLeftover(const std::filesystem::path& target, int n = 0);

} // namespace testsupport
