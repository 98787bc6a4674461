#include "app/ui/page_tree_path.h"

namespace TreePropSheet {

namespace {

// Offset of the first "::" that is not escaped by an odd run of backslashes.
std::string_view::size_type FindSeparator(std::string_view path)
{
    for (std::string_view::size_type at = path.find("::"); at != std::string_view::npos; at = path.find("::", at + 1)) {
        std::string_view::size_type backslashes = 0;
        while (backslashes < at && path[at - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return at;
    }
    return std::string_view::npos;
}

std::string Unescape(std::string_view level)
{
    std::string name;
    name.reserve(level.size());
    for (std::string_view::size_type i = 0; i < level.size(); ++i) {
        if (level[i] == '\\' && level.substr(i + 1, 2) == "::") {
            name += "::";
            i += 2;
        } else if (level[i] == '\\' && i + 1 < level.size() && level[i + 1] == '\\') {
            name += '\\';
            ++i;
        } else {
            name += level[i];
        }
    }
    return name;
}

} // namespace

PagePathStep SplitPagePath(std::string_view path)
{
    const auto separator = FindSeparator(path);
    if (separator == std::string_view::npos)
        return {std::string(path), {}};
    return {Unescape(path.substr(0, separator)), path.substr(separator + 2)};
}

} // namespace TreePropSheet
