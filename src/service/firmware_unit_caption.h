#pragma once
// The path under which the firmware download's unit tree shows a slot: the
// slot caption with every "-" made a level separator "::", and no empty level
// ("::::" becomes "::" until none is left).
#include <string>
#include <vector>

std::string FirmwareTreePath(const std::string& slotCaption);
// The levels of such a path, without empty ones.
std::vector<std::string> FirmwareTreeLevels(const std::string& path);
