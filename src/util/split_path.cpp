/*
 * Cuts the path from left to right and removes each part from the view before it looks for the
 * next.
 */
#include "util/split_path.h"

namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void Assign(std::string* out, std::string_view part)
{
    if (out)
        out->assign(part);
}

} // namespace

void SplitPath(std::string_view path, std::string* drive, std::string* folder, std::string* name,
               std::string* extension)
{
    // Separators, ':' and '.' are ASCII, so scanning UTF-8 bytes never cuts a character.
    std::size_t driveLength = 0;
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':')
        driveLength = 2;
    Assign(drive, path.substr(0, driveLength));
    path.remove_prefix(driveLength);

    const std::size_t lastSeparator = path.find_last_of("\\/");
    const std::size_t folderLength = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
    Assign(folder, path.substr(0, folderLength));
    path.remove_prefix(folderLength);

    // Searched only after the folder is gone, so a dot in a folder's name does not count: "/a.b/c"
    // has the name "c" and no extension, while ".ini" is all extension with an empty name.
    const std::size_t dot = path.rfind('.');
    const std::size_t nameLength = dot == std::string_view::npos ? path.size() : dot;
    Assign(name, path.substr(0, nameLength));
    Assign(extension, path.substr(nameLength));
}
