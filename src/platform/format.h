#pragma once
// printf-style formatting with the program's formats kept literal ("COM%d (%s)",
// "%03d", "%-10s", "%02X", "%lx", "%.2f", "%%", ...), checked against the
// arguments:
// - Format(fmt, args...) takes a literal format and checks it at compile time:
//   a conversion that does not fit its argument, or a wrong number of
//   arguments, does not compile.
// - FormatChecked(fmt, args...) takes a format known only at run time (from the
//   language resource library or the settings) and returns nothing when it does
//   not fit the arguments, instead of reading memory that is not there.
//
// Arguments: integers (also char, bool and enums), floating-point numbers and
// UTF-8 texts (const char*, std::string, std::string_view).
// Conversions: d i u o x X (integers), c C (a character: a char is copied as
// is, another integer is a character code, written as UTF-8), s S (texts),
// f F e E g G a A (floating point), %%. Flags - + space # 0, widths and
// precisions as numbers or '*' (an integer argument), length modifiers
// hh h l ll j z t L w I I32 I64. %n and %p are refused.
//
// Integers are formatted at the width of their argument, not of the length
// modifier: "%lx" of an int -1 gives "ffffffff" (as the 32-bit long the formats
// were written for), "%d" of a 64-bit value is never cut; hh, h and I32 narrow
// the value as printf does. A signed conversion of an unsigned argument reads
// its bits as signed, and the other way round, as printf would.
// For texts and characters, widths and precisions count UTF-16 code units, as
// with the wide strings the formats were written for, and a precision never
// splits a character. Widths and precisions are limited to 4096.
// A null const char* formats as "(null)".
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {
namespace format_detail {

enum class ArgKind : unsigned char { Integer, Float, Text };

enum class Conversion : unsigned char { Invalid, Percent, Integer, Character, Float, Text };

enum class SizeModifier : unsigned char { None, Char, Short, Long, LongLong, Int32, LongDouble, Wide };

inline constexpr int kMaxWidth = 4096;

struct ConversionSpec {
    Conversion conversion = Conversion::Invalid;
    std::size_t length = 0; // bytes of the format it takes, '%' included
    bool leftAlign = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool alternate = false;
    bool zeroPad = false;
    int width = -1; // -1: none
    bool widthFromArgument = false;
    int precision = -1; // -1: none
    bool precisionFromArgument = false;
    SizeModifier size = SizeModifier::None;
    char type = 0;
};

// Reads the conversion that starts with the '%' at pos.
constexpr ConversionSpec ParseConversion(std::string_view format, std::size_t pos)
{
    ConversionSpec spec;
    std::size_t i = pos + 1;
    auto at = [&](std::size_t k) {
        return k < format.size() ? format[k] : '\0';
    };
    auto isDigit = [](char c) {
        return c >= '0' && c <= '9';
    };
    auto invalid = [] {
        return ConversionSpec{};
    };

    if (at(i) == '%') {
        spec.conversion = Conversion::Percent;
        spec.length = 2;
        return spec;
    }
    for (;; ++i) {
        const char c = at(i);
        if (c == '-')
            spec.leftAlign = true;
        else if (c == '+')
            spec.plusSign = true;
        else if (c == ' ')
            spec.spaceSign = true;
        else if (c == '#')
            spec.alternate = true;
        else if (c == '0')
            spec.zeroPad = true;
        else
            break;
    }
    if (at(i) == '*') {
        spec.widthFromArgument = true;
        ++i;
    } else if (isDigit(at(i))) {
        spec.width = 0;
        for (; isDigit(at(i)); ++i) {
            spec.width = spec.width * 10 + (at(i) - '0');
            if (spec.width > kMaxWidth)
                return invalid();
        }
    }
    if (at(i) == '.') {
        ++i;
        if (at(i) == '*') {
            spec.precisionFromArgument = true;
            ++i;
        } else {
            spec.precision = 0;
            for (; isDigit(at(i)); ++i) {
                spec.precision = spec.precision * 10 + (at(i) - '0');
                if (spec.precision > kMaxWidth)
                    return invalid();
            }
        }
    }
    const std::string_view rest = i < format.size() ? format.substr(i) : std::string_view();
    if (rest.starts_with("hh"))
        spec.size = SizeModifier::Char, i += 2;
    else if (rest.starts_with("ll"))
        spec.size = SizeModifier::LongLong, i += 2;
    else if (rest.starts_with("I64"))
        spec.size = SizeModifier::LongLong, i += 3;
    else if (rest.starts_with("I32"))
        spec.size = SizeModifier::Int32, i += 3;
    else if (rest.starts_with("h"))
        spec.size = SizeModifier::Short, ++i;
    else if (rest.starts_with("l"))
        spec.size = SizeModifier::Long, ++i;
    else if (rest.starts_with("j") || rest.starts_with("z") || rest.starts_with("t") || rest.starts_with("I"))
        spec.size = SizeModifier::LongLong, ++i;
    else if (rest.starts_with("L"))
        spec.size = SizeModifier::LongDouble, ++i;
    else if (rest.starts_with("w"))
        spec.size = SizeModifier::Wide, ++i;

    spec.type = at(i++);
    const SizeModifier size = spec.size;
    switch (spec.type) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (size == SizeModifier::LongDouble || size == SizeModifier::Wide)
            return invalid();
        spec.conversion = Conversion::Integer;
        break;
    case 'c':
    case 'C':
    case 's':
    case 'S':
        if (size != SizeModifier::None && size != SizeModifier::Short && size != SizeModifier::Long &&
            size != SizeModifier::Wide)
            return invalid();
        spec.conversion = (spec.type == 'c' || spec.type == 'C') ? Conversion::Character : Conversion::Text;
        break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (size != SizeModifier::None && size != SizeModifier::Long && size != SizeModifier::LongDouble)
            return invalid();
        spec.conversion = Conversion::Float;
        break;
    default:
        return invalid(); // also %n and %p
    }
    spec.length = i - pos;
    return spec;
}

constexpr bool Accepts(Conversion conversion, ArgKind kind)
{
    switch (conversion) {
    case Conversion::Integer:
    case Conversion::Character:
        return kind == ArgKind::Integer;
    case Conversion::Float:
        return kind == ArgKind::Float;
    case Conversion::Text:
        return kind == ArgKind::Text;
    default:
        return false;
    }
}

// True when every conversion of the format is valid and the arguments fit them
// one by one, with none left over.
constexpr bool CheckFormat(std::string_view format, const ArgKind* kinds, std::size_t count)
{
    std::size_t next = 0;
    auto take = [&](Conversion conversion) {
        if (next >= count || !Accepts(conversion, kinds[next]))
            return false;
        ++next;
        return true;
    };
    for (std::size_t pos = 0; pos < format.size();) {
        if (format[pos] != '%') {
            ++pos;
            continue;
        }
        const ConversionSpec spec = ParseConversion(format, pos);
        if (spec.conversion == Conversion::Invalid)
            return false;
        pos += spec.length;
        if (spec.conversion == Conversion::Percent)
            continue;
        if (spec.widthFromArgument && !take(Conversion::Integer))
            return false;
        if (spec.precisionFromArgument && !take(Conversion::Integer))
            return false;
        if (!take(spec.conversion))
            return false;
    }
    return next == count;
}

template <class>
inline constexpr bool kUnsupportedArgument = false;

template <class T>
consteval ArgKind KindOf()
{
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*> || std::is_same_v<D, std::string> ||
                  std::is_same_v<D, std::string_view>)
        return ArgKind::Text;
    else if constexpr (std::is_floating_point_v<D>)
        return ArgKind::Float;
    else if constexpr ((std::is_integral_v<D> || std::is_enum_v<D>)&&sizeof(D) <= 8)
        return ArgKind::Integer;
    else
        static_assert(kUnsupportedArgument<D>, "Format takes integers, floating-point numbers and UTF-8 texts");
}

// One argument, its type erased.
struct Arg {
    ArgKind kind = ArgKind::Integer;
    bool isSigned = false;
    bool isPlainChar = false; // formats with %c as the byte itself
    unsigned char bytes = 0;  // width of the integer type
    std::uint64_t bits = 0;   // the integer, sign-extended
    double real = 0;
    std::string_view text;
};

template <class T>
Arg MakeArg(const T& value)
{
    using D = std::decay_t<T>;
    Arg arg;
    arg.kind = KindOf<D>();
    if constexpr (std::is_pointer_v<D>) {
        const char* pointer = value;
        arg.text = pointer ? std::string_view(pointer) : std::string_view("(null)");
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        arg.text = value;
    } else if constexpr (std::is_floating_point_v<D>) {
        arg.real = static_cast<double>(value);
    } else {
        using I = typename std::conditional_t<std::is_enum_v<D>, std::underlying_type<D>, std::type_identity<D>>::type;
        arg.isSigned = std::is_signed_v<I>;
        arg.isPlainChar = std::is_same_v<I, char>;
        arg.bytes = sizeof(I);
        arg.bits = static_cast<std::uint64_t>(static_cast<I>(value));
    }
    return arg;
}

// Formats with arguments already checked or not: nullopt when they do not fit.
std::optional<std::string> FormatArgs(std::string_view format, const Arg* args, std::size_t count);

// Called only when a literal format does not fit its arguments; being no
// constant expression, it turns the mismatch into a compile error here.
inline void FormatStringDoesNotMatchTheArguments() {}

} // namespace format_detail

// A literal format checked at compile time against the argument types.
template <class... Args>
class FormatString {
public:
    template <class S>
    requires std::is_convertible_v<const S&, std::string_view>
    consteval FormatString(const S& text) : m_text(text)
    {
        constexpr std::array<format_detail::ArgKind, sizeof...(Args)> kinds{format_detail::KindOf<Args>()...};
        if (!format_detail::CheckFormat(m_text, kinds.data(), kinds.size()))
            format_detail::FormatStringDoesNotMatchTheArguments();
    }
    constexpr std::string_view Text() const { return m_text; }

private:
    std::string_view m_text;
};

template <class... Args>
std::string Format(FormatString<std::type_identity_t<Args>...> format, const Args&... args)
{
    const std::array<format_detail::Arg, sizeof...(Args)> packed{format_detail::MakeArg(args)...};
    // Only a '*' width beyond the limit can still fail here; it gives an empty text.
    return format_detail::FormatArgs(format.Text(), packed.data(), packed.size()).value_or(std::string());
}

template <class... Args>
std::optional<std::string> FormatChecked(std::string_view format, const Args&... args)
{
    const std::array<format_detail::Arg, sizeof...(Args)> packed{format_detail::MakeArg(args)...};
    return format_detail::FormatArgs(format, packed.data(), packed.size());
}

} // namespace platform
