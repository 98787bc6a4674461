#pragma once
// Reading the text form of resource scripts (dialog and menu templates): tokens
// with their line numbers, numbers and names with #define'd values, strings with
// their escapes, and errors that name the line. Used by the template parsers.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::gui::script {

enum class TokenKind { End, Name, Number, String, Punct, Directive, Invalid };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text; // name, decoded string, punctuation, directive line, or what was wrong
    std::uint64_t number = 0;
    int line = 1;
};

class Lexer {
public:
    explicit Lexer(std::string_view text, int firstLine = 1) : m_text(text), m_line(firstLine) {}
    Token Next();

private:
    void SkipBlanksAndComments();
    Token ReadNumber();
    Token ReadString();

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line;
    bool m_atLineStart = true;
};

// A token stream with one token of look-ahead, the names it knows, and the first
// error met. After an error every read gives End, so parsers unwind without
// special cases.
class Reader {
public:
    explicit Reader(std::string_view text, int firstLine = 1);

    const Token& Peek() const { return m_current; }
    Token Take();
    int Line() const { return m_current.line; }
    // The line of the token taken last: where a value just read was written.
    int PreviousLine() const { return m_previousLine; }

    // Case-insensitive keyword test of the current token; Accept takes it when it matches.
    bool IsKeyword(std::string_view keyword) const;
    bool AcceptKeyword(std::string_view keyword);
    bool IsPunct(char c) const;
    bool AcceptPunct(char c);
    bool ExpectPunct(char c, std::string_view what);

    // A numeric expression: numbers, known names, unary - ~, binary + - | and
    // parentheses. Fails on an unknown name or a value out of the 32-bit range.
    std::optional<std::int64_t> Expression(std::string_view what);
    // An expression that must fit a signed 16-bit dialog coordinate.
    std::optional<int> Coordinate(std::string_view what);
    // An id: a number or known name, stored as a signed 32-bit value.
    std::optional<int> Id(std::string_view what);
    // A style list: terms joined by | where "NOT term" clears bits, applied in
    // order to `start`.
    std::optional<std::uint32_t> Style(std::uint32_t start, std::string_view what);
    std::optional<std::string> String(std::string_view what);

    // True when the value of a name is known (style names, IDOK.., #defines).
    std::optional<std::int64_t> NameValue(const std::string& name) const;

    // Records the first error, at the given line or else the current token's.
    bool Fail(std::string message, int line = 0);
    bool Failed() const { return m_failed; }
    // "line N: message" of the first error.
    const std::string& Error() const { return m_error; }

private:
    void Advance();
    bool HandleDirective(const Token& directive);
    std::optional<std::int64_t> Term(std::string_view what, int depth);
    std::optional<std::int64_t> Sum(std::string_view what, int depth, bool allowOr);

    Lexer m_lexer;
    Token m_current;
    int m_previousLine = 1;
    std::map<std::string, std::int64_t> m_defines;
    bool m_failed = false;
    std::string m_error;
};

} // namespace platform::gui::script
