/*
 * Expands a printf-style format against a counted array of typed arguments. FormatArgs copies the
 * literal text, has each conversion parsed and takes its width, precision and value from the array
 * in that order. AppendConversion then renders the value: numbers through snprintf with a rebuilt
 * conversion, characters and texts with padding counted in UTF-16 units. A malformed conversion,
 * an argument of the wrong kind, one too few or one left over yields nullopt, not partial text.
 */
#include "platform/format.h"

#include "platform/utf.h"

#include <cstdio>

namespace platform::format_detail {
namespace {

std::uint64_t Mask(unsigned bytes)
{
    // Eight bytes are a case of their own because shifting a 64-bit value by 64 is undefined. Two
    // bytes give (1 << 16) - 1 = 0xFFFF.
    return bytes >= 8 ? ~0ull : (1ull << (bytes * 8)) - 1;
}

// The argument's bits at the given width, read as unsigned or as signed.
std::uint64_t UnsignedValue(const Arg& arg, unsigned bytes)
{
    return arg.bits & Mask(bytes);
}

std::int64_t SignedValue(const Arg& arg, unsigned bytes)
{
    std::uint64_t value = arg.bits & Mask(bytes);
    // Extends the sign of the narrowed value: at one byte, 0xFF has bit 7 set and becomes -1,
    // while 0x7F stays 127.
    if (bytes < 8 && ((value >> (bytes * 8 - 1)) & 1))
        value |= ~Mask(bytes);
    return static_cast<std::int64_t>(value);
}

// The width the size modifier narrows an integer to (never widens it).
unsigned EffectiveBytes(const Arg& arg, SizeModifier size)
{
    unsigned limit = 8;
    if (size == SizeModifier::Char)
        limit = 1;
    else if (size == SizeModifier::Short)
        limit = 2;
    else if (size == SizeModifier::Int32)
        limit = 4;
    return arg.bytes < limit ? arg.bytes : limit;
}

// Builds a printf conversion from parts we checked ourselves, so the C library
// never sees a format that came from outside.
std::string CConversion(const ConversionSpec& spec, const char* lengthModifier)
{
    std::string c = "%";
    if (spec.leftAlign)
        c += '-';
    if (spec.plusSign)
        c += '+';
    if (spec.spaceSign)
        c += ' ';
    if (spec.alternate)
        c += '#';
    if (spec.zeroPad)
        c += '0';
    // A negative width or precision means none, and is left out.
    if (spec.width >= 0)
        c += std::to_string(spec.width);
    if (spec.precision >= 0)
        c += "." + std::to_string(spec.precision);
    // Must match the type handed to snprintf: "ll" for the 64-bit integers, empty for arg.real.
    c += lengthModifier;
    c += spec.type;
    return c;
}

template <class Value>
void AppendPrintf(std::string& out, const std::string& conversion, Value value)
{
    // The first call only measures. The second needs one more byte for the terminator, which the
    // last resize cuts off: 42 needs 2 bytes, gets 3 and keeps 2.
    const int needed = std::snprintf(nullptr, 0, conversion.c_str(), value);
    if (needed <= 0)
        return;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(needed) + 1);
    std::snprintf(out.data() + start, static_cast<std::size_t>(needed) + 1, conversion.c_str(), value);
    out.resize(start + static_cast<std::size_t>(needed));
}

// Pads a text to the width, counted in UTF-16 code units.
void AppendPadded(std::string& out, std::string_view text, const ConversionSpec& spec)
{
    const std::size_t units = Utf16Length(text);
    // Comparing before subtracting keeps the unsigned difference from wrapping when the text is
    // longer than the width.
    const std::size_t padding = spec.width > 0 && units < static_cast<std::size_t>(spec.width) ? spec.width - units : 0;
    if (!spec.leftAlign)
        out.append(padding, ' ');
    out += text;
    if (spec.leftAlign)
        out.append(padding, ' ');
}

std::string CharacterText(const Arg& arg, SizeModifier size)
{
    // A plain char goes out as its raw byte, not as a code point, so the bytes of a UTF-8 sequence
    // passed one by one join up again.
    if (arg.isPlainChar)
        return std::string(1, static_cast<char>(arg.bits));
    const unsigned bytes = EffectiveBytes(arg, size);
    if (arg.isSigned && SignedValue(arg, bytes) < 0)
        return "\xEF\xBF\xBD";
    const std::uint64_t code = UnsignedValue(arg, bytes);
    if (code == 0)
        return {}; // a terminator ends the text; nothing to show
    // Surrogates and values above the Unicode range are no characters; like negative values, they
    // show as U+FFFD.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return "\xEF\xBF\xBD";
    std::u16string units;
    if (code >= 0x10000) {
        // Splits the code into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits give
        // 0xD83D and lower ten bits 0xDE00.
        units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
        units += static_cast<char16_t>(code);
    }
    return Utf16ToUtf8(units);
}

void AppendConversion(std::string& out, const ConversionSpec& spec, const Arg& arg)
{
    switch (spec.conversion) {
    case Conversion::Integer: {
        const unsigned bytes = EffectiveBytes(arg, spec.size);
        // The conversion letter decides the sign, not the argument's type: a one-byte 0xFF prints
        // as -1 with d and as 255 with u.
        if (spec.type == 'd' || spec.type == 'i')
            AppendPrintf(out, CConversion(spec, "ll"), static_cast<long long>(SignedValue(arg, bytes)));
        else
            AppendPrintf(out, CConversion(spec, "ll"), static_cast<unsigned long long>(UnsignedValue(arg, bytes)));
        break;
    }
    case Conversion::Float:
        AppendPrintf(out, CConversion(spec, ""), arg.real);
        break;
    case Conversion::Character:
        AppendPadded(out, CharacterText(arg, spec.size), spec);
        break;
    case Conversion::Text: {
        std::string_view text = arg.text;
        // The precision counts UTF-16 units, while substr needs bytes, hence the conversion.
        if (spec.precision >= 0)
            text = text.substr(0, Utf8PrefixForUtf16Units(text, static_cast<std::size_t>(spec.precision)));
        AppendPadded(out, text, spec);
        break;
    }
    default:
        break;
    }
}

} // namespace

std::optional<std::string> FormatArgs(std::string_view format, const Arg* args, std::size_t count)
{
    std::string out;
    std::size_t next = 0;
    // Moves on only when the kind fits; nullptr means the arguments ran out or the next one does
    // not suit the conversion.
    auto take = [&](Conversion conversion) -> const Arg* {
        if (next >= count || !Accepts(conversion, args[next].kind))
            return nullptr;
        return &args[next++];
    };
    for (std::size_t pos = 0; pos < format.size();) {
        const auto percent = format.find('%', pos);
        out.append(format.substr(pos, percent == std::string_view::npos ? std::string_view::npos : percent - pos));
        if (percent == std::string_view::npos)
            break;
        ConversionSpec spec = ParseConversion(format, percent);
        if (spec.conversion == Conversion::Invalid)
            return std::nullopt;
        pos = percent + spec.length;
        if (spec.conversion == Conversion::Percent) {
            out += '%';
            continue;
        }
        if (spec.widthFromArgument) {
            const Arg* width = take(Conversion::Integer);
            if (!width)
                return std::nullopt;
            const std::int64_t value = SignedValue(*width, width->bytes);
            // Checked before the negation and the cast to int, so both stay in range: -8 becomes
            // width 8, aligned left.
            if (value < -kMaxWidth || value > kMaxWidth)
                return std::nullopt;
            spec.leftAlign = spec.leftAlign || value < 0; // a negative width aligns left
            spec.width = static_cast<int>(value < 0 ? -value : value);
        }
        if (spec.precisionFromArgument) {
            const Arg* precision = take(Conversion::Integer);
            if (!precision)
                return std::nullopt;
            const std::int64_t value = SignedValue(*precision, precision->bytes);
            // Only the upper bound matters, since any negative precision is dropped below.
            if (value > kMaxWidth)
                return std::nullopt;
            spec.precision = value < 0 ? -1 : static_cast<int>(value); // negative: as if none
        }
        const Arg* arg = take(spec.conversion);
        if (!arg)
            return std::nullopt;
        AppendConversion(out, spec, *arg);
    }
    // "%d" with two arguments stops at 1 of 2 and fails here.
    if (next != count)
        return std::nullopt;
    return out;
}

} // namespace platform::format_detail
