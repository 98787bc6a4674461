/*
 * Turns the text of port and reconnect fields into bounded numbers, swaps port bytes for the
 * register words, and builds RTF reports of the functions set on DHD and Ember+ ports. Both text
 * parsers share one saturating digit reader and differ in their limit and in what a text without
 * digits becomes. The report functions walk the port lists of the copy, have each port parse its
 * function record before its codes are read, and append one RTF piece per listed port after a
 * heading. The pieces are fragments: they need the RTF frame around them to form a document.
 */
#include "ui/config/network_control_values.h"

#include "controls/drawing/rtf_text.h"
#include "platform/format.h"
#include "registers/qx4_config_base.h"
#include "unit/gpio_function_names.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::uint16_t kHighestPort = 65535;
constexpr unsigned kHighestReconnect = 255;
// Upper bound for the report loops, which also stop at the end of a shorter port list.
constexpr std::size_t kPortCount = 64;
constexpr std::size_t kNamesPerList = 32;
constexpr bool kFixedLevels = true;

// The leading decimal digits as a number, saturated at limit; nothing when there are none.
std::optional<unsigned> LeadingNumber(std::string_view text, unsigned limit)
{
    // Only spaces are skipped: a leading tab, sign or letter leaves no digits, so the result is
    // nothing.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(first);
    unsigned value = 0;
    std::size_t digits = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        // Limiting after each digit keeps the product small enough for unsigned however long the
        // text is. With limit 65535, "70000" runs 7, 70, 700, 7000, 65535, and further digits
        // leave it at 65535.
        value = std::min(limit, value * 10 + static_cast<unsigned>(c - '0'));
        // The count tells a typed "0" from a text without digits, since both leave value at 0.
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return value;
}

std::string Escaped(std::string_view text)
{
    return EscapeRtfText(text);
}

template <class Lists>
std::string NameFrom(const Lists& lists, std::size_t n)
{
    // Name 40 is part 8 of list 1; an n beyond the last list gives an empty name instead of an
    // out-of-range access.
    const std::size_t list = n / kNamesPerList;
    if (list >= lists.size())
        return {};
    return lists[list].GetValue().GetPart(static_cast<int>(n % kNamesPerList));
}

} // namespace

std::uint16_t PortWord(std::uint16_t port)
{
    // The shift promotes to int, so the cast is what drops the bits above 16: port 8080 (0x1F90)
    // becomes 0x901F.
    return static_cast<std::uint16_t>((port >> 8) | (port << 8));
}

std::uint16_t PortOfWord(std::uint16_t word)
{
    // Swapping two bytes undoes itself, so the same function serves both directions.
    return PortWord(word);
}

std::uint16_t ParsePortText(std::string_view text)
{
    // The cast loses nothing because the reader never returns more than 65535.
    return static_cast<std::uint16_t>(LeadingNumber(text, kHighestPort).value_or(0));
}

unsigned ParseReconnectText(std::string_view text)
{
    // A typed 0 and a text without digits both arrive as 0 and are raised to 1 here; "300" arrives
    // as 255.
    return std::max(1u, LeadingNumber(text, kHighestReconnect).value_or(0));
}

std::string InputFunctionsText(int code1, int code2, int kind)
{
    if (code1 != 0 && code2 != 0)
        return platform::Format("%s, %s", GetInputFunctionName(code1, kind), GetInputFunctionName(code2, kind));
    if (code1 != 0)
        return GetInputFunctionName(code1, kind);
    if (code2 != 0)
        return GetInputFunctionName(code2, kind);
    return {};
}

std::vector<std::string> DhdReportPieces(CQx4ConfigBase& copy)
{
    std::vector<std::string> pieces;
    pieces.reserve(kPortCount + 1);
    pieces.emplace_back("\\b DHD IDs used by ROVAN QX4\\b0 \\par \\par");
    for (std::size_t n = 0; n < kPortCount && n < copy.dhdSetLogicPorts.size(); ++n) {
        auto& port = copy.dhdSetLogicPorts[n];
        // Has to come before the code getters below, which read the parsed record.
        port.ParseFunctions();
        std::string direction;
        std::string text;
        if (port.IsOutputPort()) {
            direction = "Output";
            text = GetOutputFunctionName(port.GetOutputFunction().GetFunctionCode(), kFixedLevels);
        } else {
            // Only inputs are dropped when no function is set; an output port is listed whatever
            // its function code.
            if (port.GetFunction1Code() == 0 && port.GetFunction2Code() == 0)
                continue;
            // The trailing space makes the word as wide as "Output", so the columns line up in the
            // frame's fixed-width font.
            direction = "Input ";
            text = InputFunctionsText(port.GetFunction1Code(), port.GetFunction2Code(), kGpioKindDhd);
        }
        // Logic numbers count from 1 while n counts from 0. The name is escaped because a
        // backslash or brace in it would otherwise be read as RTF control text.
        pieces.push_back(platform::Format("  %4d : Set Logic %d : %s : Function : %s \\par", port.GetDhdId(),
                                          static_cast<int>(n + 1), direction, Escaped(text)));
    }
    return pieces;
}

std::vector<std::string> EmberPlusReportPieces(CQx4ConfigBase& copy)
{
    std::vector<std::string> pieces;
    // Two port lists of up to 64 entries, plus the identifier piece and two headings.
    pieces.reserve(2 * kPortCount + 3);
    const auto& paths = copy.emberPlusPathNames.GetValue();
    pieces.push_back(
        platform::Format("\\b Predefined GPIO Identifier:\\b0  %s\\par \\par\\b GPIO Identifier:\\b0  %s\\par \\par",
                         Escaped(paths.GetPart(0)), Escaped(paths.GetPart(1))));
    pieces.emplace_back("\\b Ember+ Input Functions\\b0 \\par \\par");
    for (std::size_t n = 0; n < kPortCount && n < copy.emberPlusGpiPorts.size(); ++n) {
        auto& input = copy.emberPlusGpiPorts[n];
        input.ParseFunctions();
        // An entry of the input list that is configured as an output is left out, as is one with
        // neither function set.
        if (input.IsOutputPort() || (input.GetFunction1Code() == 0 && input.GetFunction2Code() == 0))
            continue;
        pieces.push_back(platform::Format(
            "  %2d : %s : Function : %s \\par", static_cast<int>(n + 1), Escaped(EmberPlusInputName(copy, n)),
            Escaped(InputFunctionsText(input.GetFunction1Code(), input.GetFunction2Code(), kGpioKindEmber))));
    }
    pieces.emplace_back("\\par\\b Ember+ Output Functions\\b0 \\par \\par");
    for (std::size_t n = 0; n < kPortCount && n < copy.emberPlusGpoPorts.size(); ++n) {
        auto& output = copy.emberPlusGpoPorts[n];
        output.ParseFunctions();
        // Entries of the output list are judged by their output function code alone; code 0 means
        // the line is omitted.
        const int code = output.GetOutputFunction().GetFunctionCode();
        if (code == 0)
            continue;
        pieces.push_back(platform::Format("  %2d : %s : Function : %s \\par", static_cast<int>(n + 1),
                                          Escaped(EmberPlusOutputName(copy, n)),
                                          Escaped(GetOutputFunctionName(code, kFixedLevels))));
    }
    return pieces;
}

std::string EmberPlusInputName(const CQx4ConfigBase& copy, std::size_t n)
{
    return NameFrom(copy.emberPlusGpiNames, n);
}

std::string EmberPlusOutputName(const CQx4ConfigBase& copy, std::size_t n)
{
    return NameFrom(copy.emberPlusGpoNames, n);
}
