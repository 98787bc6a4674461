/*
 * Cuts the command line into views at each slash, then copies every piece into the map as an owned
 * key and value, so the map does not depend on the caller's text afterwards. The instance number
 * comes from a separate scan of the raw line, which neither reads nor fills the map.
 */
#include "app/command_line_options.h"

#include "platform/trim.h"
#include "util/scan_int.h"

#include <vector>

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::size_t ParseCommandLineOptions(std::string_view commandLine, CommandLineOptions& options)
{
    options.clear();
    std::vector<std::string_view> parts;
    for (std::size_t slash = commandLine.find('/'); slash != std::string_view::npos;) {
        const std::size_t next = commandLine.find('/', slash + 1);
        const std::size_t end = next == std::string_view::npos ? commandLine.size() : next;
        parts.push_back(commandLine.substr(slash + 1, end - slash - 1));
        slash = next;
    }
    // Only trailing empties go: "/a//b/" gives "a", "" and "b", and the middle one becomes an
    // empty key with the value "1".
    while (!parts.empty() && parts.back().empty())
        parts.pop_back();

    for (std::string_view raw : parts) {
        std::string part(TrimWhiteSpace(raw));
        // "COM 3" becomes "COM:3" and is stored as "com" with "3"; a bare "com" is too short and
        // becomes a flag.
        if (part.size() >= 4 && LowerAscii(part.substr(0, 4)) == "com ")
            part[3] = ':';
        const std::size_t colon = part.find(':');
        if (colon == std::string::npos || colon == 0) {
            options[LowerAscii(part)] = "1";
            continue;
        }
        const std::string_view text(part);
        options[LowerAscii(TrimWhiteSpace(text.substr(0, colon)))] =
            std::string(TrimWhiteSpace(text.substr(colon + 1)));
    }
    return options.size();
}

int ReadInstanceNumberFromCommandLine(std::string_view commandLine, int current)
{
    const std::size_t at = commandLine.find("/i:");
    if (at == std::string_view::npos)
        return current;
    int number = 0;
    // The match covers three characters, so at + 3 is at most the line's length and substr cannot
    // throw.
    switch (ScanInt(commandLine.substr(at + 3), number)) {
    case ScanIntResult::Converted:
        return number;
    case ScanIntResult::EndOfInput:
        return current;
    case ScanIntResult::NoNumber:
    case ScanIntResult::OutOfRange:
        break;
    }
    return 1;
}
