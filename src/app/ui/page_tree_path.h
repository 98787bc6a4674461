#pragma once
// Page titles of the tree property sheet name their place in the tree as a path:
// "System Settings::Directory Numbers" is the page "Directory Numbers" below the
// node "System Settings". A "::" preceded by an odd number of backslashes is part
// of a name, not a separator.
#include <string>
#include <string_view>

namespace TreePropSheet {

struct PagePathStep {
    std::string name;      // the text of this level's tree item
    std::string_view rest; // the levels below it; empty on the last level
};

// Splits off the first level of a title. When a separator exists, "\\::" in the
// first level becomes "::" and "\\\\" becomes "\\"; a title without a separator
// is the whole name, taken unchanged (its backslashes stay).
PagePathStep SplitPagePath(std::string_view path);

} // namespace TreePropSheet
