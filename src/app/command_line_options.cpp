#include "app/command_line_options.h"

#include "app/scan_int.h"

#include <vector>

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

} // namespace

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
    while (!parts.empty() && parts.back().empty())
        parts.pop_back();

    for (std::string_view raw : parts) {
        std::string part(Trim(raw));
        if (part.size() >= 4 && LowerAscii(part.substr(0, 4)) == "com ")
            part[3] = ':';
        const std::size_t colon = part.find(':');
        if (colon == std::string::npos || colon == 0) {
            options[LowerAscii(part)] = "1";
            continue;
        }
        const std::string_view text(part);
        options[LowerAscii(Trim(text.substr(0, colon)))] = std::string(Trim(text.substr(colon + 1)));
    }
    return options.size();
}

int ReadInstanceNumberFromCommandLine(std::string_view commandLine, int current)
{
    const std::size_t at = commandLine.find("/i:");
    if (at == std::string_view::npos)
        return current;
    int number = 0;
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
