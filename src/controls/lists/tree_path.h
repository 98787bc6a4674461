#pragma once
// Path texts of the tree control: elements separated by "::". A separator with
// an odd number of backslashes right before it belongs to its element; "\::"
// stands for "::" and "\\" for "\" inside an element.
#include <string>
#include <string_view>

namespace controls {

struct PathHead {
    std::string element;   // the first element, unescaped
    std::string_view rest; // the path after the separator; empty without one
    bool hasRest = false;
};

// Cuts the first element off the path. A separator at the very start does not
// end the first element (it is taken into it), so every element but an empty
// path's is non-empty at its start.
PathHead SplitPathHead(std::string_view path);

} // namespace controls
