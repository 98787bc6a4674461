/*
 * Turns a slot caption into a tree path with "::" between the levels, and splits such a path into
 * its levels.
 */
#include "service/firmware_unit_caption.h"

std::string FirmwareTreePath(const std::string& slotCaption)
{
    std::string path;
    for (const char c : slotCaption) {
        if (c == '-')
            path += "::";
        else
            path += c;
    }
    // Each search starts from the front because a replacement can form a new "::::": "A---B" goes
    // from six colons to four to two.
    for (auto at = path.find("::::"); at != std::string::npos; at = path.find("::::"))
        path.replace(at, 4, "::");
    return path;
}

std::vector<std::string> FirmwareTreeLevels(const std::string& path)
{
    std::vector<std::string> levels;
    std::size_t start = 0;
    // A path ending in "::" puts start at its size, where substr still gives an empty level.
    while (start <= path.size()) {
        const auto end = path.find("::", start);
        const std::string level = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!level.empty())
            levels.push_back(level);
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return levels;
}
