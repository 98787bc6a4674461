#include "controls/lists/tree_path.h"

namespace controls {
namespace {

// The number of backslashes right before position pos.
std::size_t BackslashesBefore(std::string_view path, std::size_t pos)
{
    std::size_t count = 0;
    while (count < pos && path[pos - 1 - count] == '\\')
        ++count;
    return count;
}

std::string Unescape(std::string_view element)
{
    std::string text;
    text.reserve(element.size());
    for (std::size_t i = 0; i < element.size(); ++i) {
        if (element[i] == '\\' && i + 1 < element.size()) {
            if (element[i + 1] == '\\') {
                text += '\\';
                ++i;
                continue;
            }
            if (element.substr(i + 1, 2) == "::") {
                text += "::";
                i += 2;
                continue;
            }
        }
        text += element[i];
    }
    return text;
}

} // namespace

PathHead SplitPathHead(std::string_view path)
{
    // The search starts after the first character, so a separator at the start
    // is part of the first element rather than an empty element before it.
    std::size_t from = 1;
    while (from < path.size()) {
        const std::size_t found = path.find("::", from);
        if (found == std::string_view::npos)
            break;
        if (BackslashesBefore(path, found) % 2 == 0) {
            PathHead head;
            head.element = Unescape(path.substr(0, found));
            head.rest = path.substr(found + 2);
            head.hasRest = !head.rest.empty();
            return head;
        }
        from = found + 1;
    }
    PathHead head;
    head.element = Unescape(path);
    return head;
}

} // namespace controls
