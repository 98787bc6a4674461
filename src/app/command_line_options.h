#pragma once
// The program's command line: options of the form "/name" or "/name:value",
// parsed into a map with lower-case keys, and the instance number "/i:<n>".
#include <map>
#include <string>
#include <string_view>

using CommandLineOptions = std::map<std::string, std::string>;

// Replaces options with the options of the command line (the text after the
// program name) and returns how many keys it holds. The line is cut at every
// "/": the text before the first one is ignored, empty parts between two "/"
// count, empty parts at the end do not. Each part is trimmed; "com <port>" reads
// as "com:<port>". Without a ":" (or with one at the start) the lower-cased part
// is a key with the value "1"; otherwise the trimmed, lower-cased text before
// the first ":" is the key and the trimmed text after it the value. A later
// option replaces an earlier one with the same key.
std::size_t ParseCommandLineOptions(std::string_view commandLine, CommandLineOptions& options);

// Instance number of "/i:<n>" (case-sensitive): the number that follows (blanks
// before it allowed); 1 when something other than a number follows or the
// number does not fit an int; current when nothing but blanks follows or the
// line holds no "/i:".
int ReadInstanceNumberFromCommandLine(std::string_view commandLine, int current);

// Lower-cases ASCII letters; option names are ASCII.
std::string LowerAscii(std::string_view text);
