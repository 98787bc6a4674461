#pragma once
// Splits a path into drive, folder, name and extension, the way the program's
// paths were always taken apart: Windows-style paths ("C:\\x\\y.ini"), the units'
// paths ("H:PCB.PCB") and Linux paths ("/var/lib/x.data").
//   drive      a letter and ':' at the start, else empty
//   folder     everything after the drive up to and including the last '\\' or '/'
//   name       the rest up to its last '.'
//   extension  from that last '.' on (with the dot), empty when the name has none
// drive + folder + name + extension is always the whole path. Parts are returned
// whole however long they are: cutting a folder or name would silently point at
// another file. Any output may be null when the caller does not need it.
#include <string>
#include <string_view>

void SplitPath(std::string_view path, std::string* drive, std::string* folder, std::string* name,
               std::string* extension);
