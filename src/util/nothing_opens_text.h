#pragma once
// What the operator is told when the desktop opened nothing for a file, folder
// or link the program handed it (a machine without a launcher).
#include <string>
#include <string_view>

std::string NothingOpensText(std::string_view target);
