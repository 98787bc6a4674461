#pragma once
// What a write killed part-way leaves beside its target: the hidden temporary
// file of the atomic writer (".<name>.tmp-<pid>-<n>").
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace testsupport {

// The id of a process that has ended (a child forked and reaped for it).
pid_t PidOfAnEndedProcess();

// Places the temporary file a killed write of `target` by process `writer`
// would have left, last written `age` ago.
std::filesystem::path PlaceKilledWriteLeftover(const std::filesystem::path& target, pid_t writer,
                                               std::chrono::seconds age);

} // namespace testsupport
