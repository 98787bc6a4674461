/*
 * Turns RTF text into formatted paragraphs of a QTextDocument, written through a cursor. The entry
 * functions check the signature, open an edit block and run one reader over the input. The reader
 * splits the bytes into braces, control sequences and literals; braces save and restore the
 * formatting state, and control words change it. Text gathers in a pending run that is inserted
 * with the state's format, so the run has to be flushed before that state changes. Paragraph marks
 * are held back too, and the next block is opened when something follows.
 */
#include "controls/drawing/rtf_reader.h"

#include "platform/cp1252.h"
#include "platform/hex_digit.h"
#include "platform/utf.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace {

constexpr int kMaxWordLetters = 32;
// Ten digits fit easily in the 64-bit accumulator; further digits are read past without being
// added.
constexpr int kMaxParamDigits = 10;
constexpr int kMaxHalfPoints = 3276; // 1638 points, well inside what the layout can draw
constexpr int kMaxFallbackChars = 10;

// Maps one Windows-1252 byte to its UTF-16 unit. The table is built on the first call by
// converting the 256 bytes one at a time; a byte that converts to nothing becomes a question mark.
char16_t Cp1252Unit(unsigned char byte)
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> units{};
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            const std::u16string unit = platform::Utf8ToUtf16(platform::Cp1252ToUtf8(one));
            units[static_cast<std::size_t>(b)] = unit.empty() ? u'?' : unit[0];
        }
        return units;
    }();
    return table[byte];
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Where the characters of the current group go: into the document, a font name, the colour table's
// separators, or nowhere.
enum class Destination { Text, FontTable, ColourTable, Skip };

// Fonts and colours are kept as table numbers and looked up when a run is inserted, so a number
// may be set before its table has been read.
struct CharState {
    int font = -1;      // font table number; -1 none
    int halfPoints = 0; // 0: not given
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int colour = 0; // colour table index; 0 the window's colour
};

struct ParaState {
    // Tells an explicit left alignment from none at all; without it the paragraph keeps the
    // alignment its block already has.
    bool alignmentGiven = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// What an opening brace saves and its closing brace brings back. Tables, pending text and the
// paragraph mark belong to the reader and outlive the group.
struct GroupState {
    Destination destination = Destination::Text;
    CharState chars;
    ParaState para;
    int fallbackChars = 1; // \uc
};

// Matches whole words, case included. A word not listed leaves the destination alone, so its
// group's text still shows: a field's instructions (fldinst) are dropped, while its result is read
// as ordinary text.
bool IsSkippedDestination(std::string_view word)
{
    static constexpr std::string_view kSkipped[] = {
        "annotation",
        "atnid",
        "author",
        "bkmkend",
        "bkmkstart",
        "buptim",
        "colorschememapping",
        "comment",
        "creatim",
        "datastore",
        "doccomm",
        "falt",
        "filetbl",
        "fldinst",
        "footer",
        "footerf",
        "footerl",
        "footerr",
        "footnote",
        "ftncn",
        "ftnsep",
        "ftnsepc",
        "generator",
        "header",
        "headerf",
        "headerl",
        "headerr",
        "info",
        "keywords",
        "latentstyles",
        "listoverridetable",
        "listtable",
        "nonshppict",
        "object",
        "objdata",
        "operator",
        "panose",
        "pgdsctbl",
        "pict",
        "pntext",
        "pntxta",
        "pntxtb",
        "printim",
        "private",
        "revtbl",
        "revtim",
        "rsidtbl",
        "stylesheet",
        "subject",
        "themedata",
        "title",
        "xmlnstbl",
    };
    return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

class RtfReader {
public:
    // The encoding of literal bytes is settled once for the whole input: if all of it is valid
    // UTF-8, high bytes are read as UTF-8 sequences, otherwise one by one as Windows-1252. The
    // reader keeps a view and a reference, so the input and the cursor must outlive it.
    RtfReader(std::string_view rtf, QTextCursor& cursor, bool keepFinalParagraphMark)
        : m_in(rtf),
          m_cursor(cursor),
          m_keepFinalParagraphMark(keepFinalParagraphMark),
          m_utf8Literals(platform::IsValidUtf8(rtf))
    {
    }

    void Read()
    {
        // Without a brace this is npos and the loop does not run.
        m_pos = m_in.find('{');
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos];
            if (c == '{') {
                ++m_pos;
                OpenGroup();
            } else if (c == '}') {
                ++m_pos;
                if (!CloseGroup())
                    break;
            } else if (c == '\\') {
                ++m_pos;
                ReadControl();
            } else if (c == '\r' || c == '\n') {
                // Raw line breaks are layout of the source, not text, and do not count as fallback
                // characters either.
                ++m_pos;
            } else {
                ReadLiteral();
            }
        }
        // Needed for input that ends before its last closing brace.
        Flush();
        // A kept final mark opens its block here, which FinishParagraph then formats. For a\par
        // b\par the document ends with two paragraphs, or with three when the mark is kept.
        if (m_paragraphPending && m_keepFinalParagraphMark)
            InsertBlock();
        if (!m_paragraphPending)
            FinishParagraph();
    }

private:
    void OpenGroup()
    {
        Flush();
        // A fallback count does not reach across a brace, here or in CloseGroup.
        m_skipChars = 0;
        m_stack.push_back(m_state);
    }

    // False at the end of the outermost group: the document is complete.
    bool CloseGroup()
    {
        Flush();
        m_skipChars = 0;
        // Stores a font name that lacks its closing semicolon. After a semicolon the name is
        // already empty and this does nothing.
        if (m_state.destination == Destination::FontTable)
            CommitFont();
        // The outermost group keeps its state: its last paragraph still takes it.
        if (m_stack.size() <= 1)
            return false;
        m_state = m_stack.back();
        m_stack.pop_back();
        return true;
    }

    // Counts a character against the fallback of the last \uN; true when it
    // is one of those and must be dropped.
    bool SkipFallback()
    {
        if (m_skipChars == 0)
            return false;
        --m_skipChars;
        return true;
    }

    void ReadLiteral()
    {
        const auto lead = static_cast<unsigned char>(m_in[m_pos]);
        if (lead < 0x80 || !m_utf8Literals) {
            ++m_pos;
            if (SkipFallback())
                return;
            if (lead == '\t')
                Character(u'\t');
            else if (lead >= 0x20 && lead != 0x7F)
                Character(lead < 0x80 ? char16_t{lead} : Cp1252Unit(lead));
            return;
        }
        // The lead byte gives the sequence length, so E2 82 AC is taken as three bytes and becomes
        // U+20AC. The limit below keeps the position inside the input, for instance when skipped
        // binary data ended in mid-sequence.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const std::size_t available = std::min(length, m_in.size() - m_pos);
        const std::u16string units = platform::Utf8ToUtf16(m_in.substr(m_pos, available));
        m_pos += available;
        // A whole character counts once against the fallback, even if it takes two UTF-16 units.
        if (SkipFallback())
            return;
        for (char16_t unit : units)
            Character(unit);
    }

    // Entered with the position just past the backslash. A letter starts a word with an optional
    // signed number and one delimiting space; anything else is a one-character symbol. From \fs24
    // come the word fs and the number 24.
    void ReadControl()
    {
        if (m_pos >= m_in.size())
            return;
        const char first = m_in[m_pos];
        if (!IsLetter(first)) {
            ++m_pos;
            ControlSymbol(first);
            return;
        }
        const std::size_t wordStart = m_pos;
        while (m_pos < m_in.size() && IsLetter(m_in[m_pos]))
            ++m_pos;
        const std::string_view word = m_in.substr(wordStart, m_pos - wordStart);
        bool hasParam = false;
        std::int64_t param = 0;
        bool negative = false;
        // A minus sign belongs to the number just when a digit follows; otherwise it stays in the
        // input as text.
        if (m_pos + 1 < m_in.size() && m_in[m_pos] == '-' && IsDigit(m_in[m_pos + 1])) {
            negative = true;
            ++m_pos;
        }
        for (int digits = 0; m_pos < m_in.size() && IsDigit(m_in[m_pos]); ++m_pos, ++digits) {
            hasParam = true;
            if (digits < kMaxParamDigits)
                param = param * 10 + (m_in[m_pos] - '0');
        }
        // One space ends the word and is swallowed; a second one is text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        // Brings the value into int range for the cast below: 9999999999 becomes 2147483647.
        param = std::clamp<std::int64_t>(negative ? -param : param, INT32_MIN, INT32_MAX);
        // Handled before the fallback and destination checks, because the data must be jumped over
        // in skipped groups too; a brace byte inside it would otherwise upset the group stack.
        if (word == "bin") {
            // Binary data: skipped whole, never read as text.
            m_pos += static_cast<std::size_t>(std::min<std::int64_t>(std::max<std::int64_t>(param, 0),
                                                                     static_cast<std::int64_t>(m_in.size() - m_pos)));
            return;
        }
        // A control word used as fallback counts as one character. Overlong words are rejected
        // after this, so they count as well.
        if (SkipFallback())
            return;
        if (word.size() > kMaxWordLetters)
            return;
        ControlWord(word, hasParam, static_cast<int>(param));
    }

    void ControlSymbol(char symbol)
    {
        if (symbol == '\'') {
            // Two hex digits make one Windows-1252 byte: \'e9 is 14 * 16 + 9 = 233. A character
            // that is no hex digit is not consumed and gets read next as ordinary input.
            const int high = m_pos < m_in.size() ? HexDigitValue(m_in[m_pos]) : -1;
            if (high < 0)
                return; // a broken escape shows nothing
            ++m_pos;
            const int low = m_pos < m_in.size() ? HexDigitValue(m_in[m_pos]) : -1;
            if (low < 0)
                return;
            ++m_pos;
            if (!SkipFallback())
                Character(Cp1252Unit(static_cast<unsigned char>(high * 16 + low)));
            return;
        }
        if (SkipFallback())
            return;
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            Character(static_cast<char16_t>(symbol));
            break;
        case '~':
            Character(u'\u00A0');
            break;
        case '_':
            Character(u'\u2011');
            break;
        case '*':
            Flush();
            // Lasts until the closing brace restores the saved state, so the whole starred group
            // is dropped.
            m_state.destination = Destination::Skip;
            break;
        // An escaped line break is a paragraph mark. With CR LF the CR makes the mark and Read
        // passes over the LF, so there is one paragraph, not two.
        case '\r':
        case '\n':
            Paragraph();
            break;
        default:
            break; // \- optional hyphen, \| \: index marks
        }
    }

    void ControlWord(std::string_view word, bool hasParam, int param)
    {
        // Nothing inside a skipped group may switch the destination back or start a fallback
        // count.
        if (m_state.destination == Destination::Skip)
            return;
        // A switch without a number turns on: \b and \b1 are bold, \b0 is not.
        const bool on = !hasParam || param != 0;
        CharState& chars = m_state.chars;
        ParaState& para = m_state.para;

        // Words that stand for a character.
        static const std::map<std::string_view, char16_t> kCharacters = {
            {"tab", u'\t'},           {"line", u'\u2028'},    {"emdash", u'\u2014'},  {"endash", u'\u2013'},
            {"bullet", u'\u2022'},    {"lquote", u'\u2018'},  {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'},
            {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'}, {"enspace", u'\u2002'}, {"qmspace", u'\u2005'},
        };
        if (const auto it = kCharacters.find(word); it != kCharacters.end()) {
            Character(it->second);
            return;
        }
        if (word == "u") {
            Character(static_cast<char16_t>(static_cast<std::uint16_t>(param)));
            m_skipChars = m_state.fallbackChars;
            return;
        }

        Flush();
        if (word == "par" || word == "sect" || word == "page") {
            Paragraph();
        } else if (word == "fonttbl") {
            m_state.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            m_state.destination = Destination::ColourTable;
            m_colourGiven = false;
            m_red = m_green = m_blue = 0;
        } else if (IsSkippedDestination(word)) {
            m_state.destination = Destination::Skip;
        } else if (m_state.destination == Destination::FontTable) {
            // Starts a new entry; the other words in the table, such as the font family, are
            // ignored.
            if (word == "f") {
                m_fontNumber = param;
                m_fontName.clear();
            }
        } else if (m_state.destination == Destination::ColourTable) {
            if (word == "red" || word == "green" || word == "blue") {
                int& component = word == "red" ? m_red : word == "green" ? m_green : m_blue;
                component = std::clamp(param, 0, 255);
                m_colourGiven = true;
            }
        } else if (word == "deff") {
            m_defaultFont = param;
            // Groups opened later copy this state and so inherit the default font; a font already
            // chosen is kept.
            if (chars.font < 0)
                chars.font = param;
        } else if (word == "uc") {
            m_state.fallbackChars = std::clamp(param, 0, kMaxFallbackChars);
        } else if (word == "plain") {
            chars = CharState{};
            chars.font = m_defaultFont;
        } else if (word == "f") {
            chars.font = param;
        } else if (word == "fs") {
            // A size of 0, below 0 or without a number means not given, which leaves the size to
            // the document. \fs21 is 10.5 points.
            chars.halfPoints = hasParam && param > 0 ? std::min(param, kMaxHalfPoints) : 0;
        } else if (word == "b") {
            chars.bold = on;
        } else if (word == "i") {
            chars.italic = on;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "ulth") {
            chars.underline = on;
        } else if (word == "ulnone") {
            chars.underline = false;
        } else if (word == "strike") {
            chars.strikeOut = on;
        } else if (word == "cf") {
            chars.colour = std::max(param, 0);
        } else if (word == "pard") {
            para = ParaState{true, Qt::AlignLeft};
        } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
            para.alignmentGiven = true;
            para.alignment = word == "qc"   ? Qt::AlignHCenter
                             : word == "qr" ? Qt::AlignRight
                             : word == "qj" ? Qt::AlignJustify
                                            : Qt::AlignLeft;
        }
    }

    // Control characters, paragraph and frame marks and object places are no
    // text: the document would split or hide them, and no writer carries them.
    static bool IsTextCharacter(char16_t unit)
    {
        if (unit == u'\t')
            return true;
        // U+2028 passes, because \line stands for it.
        return unit >= 0x20 && unit != 0x7F && unit != 0x2029 && unit != 0xFDD0 && unit != 0xFDD1 && unit != 0xFFFC;
    }

    void Character(char16_t unit)
    {
        if (!IsTextCharacter(unit))
            return;
        switch (m_state.destination) {
        case Destination::Text:
            m_pending += QChar(unit);
            break;
        case Destination::FontTable:
            if (unit == u';')
                CommitFont();
            else
                m_fontName += QChar(unit);
            break;
        case Destination::ColourTable:
            // Just the semicolons matter here; the components arrive as control words.
            if (unit == u';')
                CommitColour();
            break;
        case Destination::Skip:
            break;
        }
    }

    void CommitFont()
    {
        const QString name = m_fontName.trimmed();
        // A repeated number replaces the earlier name; an empty name or a missing number stores
        // nothing.
        if (m_fontNumber >= 0 && !name.isEmpty())
            m_fonts[m_fontNumber] = name;
        m_fontName.clear();
    }

    void CommitColour()
    {
        // The position in the list is the number \cf uses, so an entry without components must
        // still take its place, as an invalid colour. After {\colortbl;\red255;} number 0 is
        // invalid and number 1 is red.
        m_colours.push_back(m_colourGiven ? QColor(m_red, m_green, m_blue) : QColor());
        m_colourGiven = false;
        m_red = m_green = m_blue = 0;
    }

    // An unknown font, a missing size or an unusable colour leaves that property unset, so the
    // document's own applies. Weight, italic, underline and strike-out are set explicitly, off
    // included.
    QTextCharFormat CurrentFormat() const
    {
        const CharState& chars = m_state.chars;
        QTextCharFormat format;
        if (const auto font = m_fonts.find(chars.font); font != m_fonts.end())
            format.setFontFamilies(QStringList{font->second});
        if (chars.halfPoints > 0)
            format.setFontPointSize(chars.halfPoints / 2.0);
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontUnderline(chars.underline);
        format.setFontStrikeOut(chars.strikeOut);
        if (chars.colour > 0 && static_cast<std::size_t>(chars.colour) < m_colours.size() &&
            m_colours[static_cast<std::size_t>(chars.colour)].isValid())
            format.setForeground(m_colours[static_cast<std::size_t>(chars.colour)]);
        return format;
    }

    // Returns early without text, so a mere format change does not open the block that a held-back
    // paragraph mark stands for.
    void Flush()
    {
        if (m_pending.isEmpty())
            return;
        if (m_paragraphPending)
            InsertBlock();
        m_cursor.insertText(m_pending, CurrentFormat());
        m_pending.clear();
    }

    void InsertBlock()
    {
        // The new block starts with the previous block's format; FinishParagraph may replace its
        // alignment later.
        m_cursor.insertBlock(m_cursor.blockFormat(), CurrentFormat());
        m_paragraphPending = false;
    }

    // The paragraph takes the paragraph settings in effect at its end; an empty
    // one keeps the character format, which sets its line height.
    void FinishParagraph()
    {
        if (m_state.para.alignmentGiven) {
            QTextBlockFormat format = m_cursor.blockFormat();
            format.setAlignment(m_state.para.alignment);
            m_cursor.setBlockFormat(format);
        }
        // A block's length includes its separator, so 1 means empty.
        if (m_cursor.block().length() <= 1)
            m_cursor.setBlockCharFormat(CurrentFormat());
    }

    // A paragraph mark ends the current paragraph; the next one is opened only
    // when something follows, so that the stream's last mark opens nothing.
    void Paragraph()
    {
        if (m_state.destination != Destination::Text)
            return;
        Flush();
        // Still set when no text came since the last mark, so the empty paragraph gets its own
        // block: a\par\par b gives three paragraphs.
        if (m_paragraphPending)
            InsertBlock();
        FinishParagraph();
        m_paragraphPending = true;
    }

    std::string_view m_in;
    std::size_t m_pos = 0;
    QTextCursor& m_cursor;
    bool m_keepFinalParagraphMark;
    bool m_utf8Literals;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_skipChars = 0;
    // Text not yet in the document; it shares one format, that of m_state.
    QString m_pending;
    // A paragraph has ended but the block after it has not been opened.
    bool m_paragraphPending = false;

    int m_defaultFont = -1;
    std::map<int, QString> m_fonts;
    int m_fontNumber = -1;
    QString m_fontName;

    std::vector<QColor> m_colours;
    bool m_colourGiven = false;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
};

} // namespace

// Looks at the opening letters alone, after leading blanks; the rest may still be malformed, which
// the reader has to cope with.
bool IsRtfText(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    return start != std::string_view::npos && text.substr(start, 5) == "{\\rtf";
}

bool SetDocumentFromRtf(QTextDocument& document, std::string_view rtf)
{
    if (!IsRtfText(rtf))
        return false;
    // Cleared after the check, so rejected text leaves the document as it was.
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    RtfReader(rtf, cursor, false).Read();
    cursor.endEditBlock();
    return true;
}

bool InsertRtfAtCursor(QTextCursor& cursor, std::string_view rtf)
{
    if (!IsRtfText(rtf))
        return false;
    cursor.beginEditBlock();
    // Inside the edit block, so that one undo takes back the insertion and restores the selection.
    cursor.removeSelectedText();
    // The final mark is kept here, so text behind the cursor moves to a paragraph of its own when
    // the inserted text ends with one.
    RtfReader(rtf, cursor, true).Read();
    cursor.endEditBlock();
    return true;
}
