/*
 * Finds the first reason why the values of a file line cannot be used and returns it as a sentence
 * fragment that SkippedLinesText completes. The type word selects the checks, TextFault and
 * NumberFault judge one field apiece, and FirstFault picks the earliest in field order. An empty
 * string means no fault throughout.
 */
#include "link/control_interface_line_check.h"

#include "platform/format.h"
#include "util/field_excerpt.h"
#include "util/scan_int.h"

#include <algorithm>

namespace {

std::string_view Field(const std::vector<std::string_view>& fields, std::size_t index)
{
    return index < fields.size() ? fields[index] : std::string_view{};
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    // Without this return a text of blanks alone would call substr with npos, which throws.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A ';' would split the parameter text the list keeps; a control character
// (a NUL above all) is part of no name.
std::string TextFault(std::string_view text, std::string_view what, bool required)
{
    if (required && Trimmed(text).empty())
        return platform::Format("the %s is empty", what);
    if (text.size() > kMaxControlInterfaceText)
        return platform::Format("the %s is longer than %d characters", what,
                                static_cast<int>(kMaxControlInterfaceText));
    // The cast matters where char is signed: a Windows-1252 letter such as 0xE9 would be negative
    // there and pass for a control character.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == ';'; }))
        return platform::Format("the %s holds a control character or a ';'", what);
    return {};
}

// A number outside [low, high]; text that is no number at all is left to the
// defaults of the parameter texts.
std::string NumberFault(std::string_view text, std::string_view what, int low, int high)
{
    int value = 0;
    const ScanIntResult result = ScanInt(text, value);
    // Port "0" or "70000" is refused here, while "abc" or a missing field passes and later gets
    // the fallback from FieldNumber.
    if (result == ScanIntResult::OutOfRange || (result == ScanIntResult::Converted && (value < low || value > high)))
        return platform::Format("the %s %s is not between %d and %d", what, FieldExcerpt(Trimmed(text)), low, high);
    return {};
}

// The checks have all run by the time this is called; it only chooses which message to report.
std::string FirstFault(std::initializer_list<std::string> faults)
{
    for (const std::string& fault : faults)
        if (!fault.empty())
            return fault;
    return {};
}

} // namespace

std::string ControlInterfaceLineFault(const std::vector<std::string_view>& fields)
{
    const std::string_view word = Field(fields, 1);
    if (word == "RS232")
        return FirstFault({TextFault(Field(fields, 2), "port name", true),
                           NumberFault(Field(fields, 3), "baud rate", 1, kMaxControlInterfaceBaudRate)});
    if (word == "TCPIP" || word == "UDP")
        return FirstFault({TextFault(Field(fields, 2), "address", true),
                           NumberFault(Field(fields, 3), "port", 1, 65535),
                           TextFault(Field(fields, 4), "adapter", false)});
    // "-" and unknown words have no values to check; ReadRow turns them into an unused row.
    return {};
}
