/*
 * Checks the way from text to RTF, from RTF into a QTextDocument, and from a document back to RTF.
 * The escaping helpers turn plain text into RTF pieces, WrapRtf places a piece in a template, and
 * the reader fills a document or inserts at a cursor. Formatting is compared through a flattened
 * copy of the document: ParagraphsOf walks the blocks and RunOf reduces a format to a few plain
 * values, so that a failure prints readable runs. Text alone is compared with PlainTextOf or
 * RawTextOf. The writer is checked by reading its output back and writing it a second time.
 */
#include "controls/drawing/rtf_reader.h"
#include "controls/drawing/rtf_text.h"
#include "controls/drawing/rtf_writer.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The header the message boxes put around their text.
constexpr const char* kMessageHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1031\\deftab708"
    "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}}{\\colortbl ;\\red255\\green255\\blue255;}"
    "\\viewkind4\\uc1\\pard\\nowidctlpar\\cf1\\lang1031\\f0\\fs22 ";

// One run as the reader sees it: the face (the document's when the run names
// none), size, effects and colour.
struct TextRun {
    std::string text;
    std::string face;
    // 0 means that the run names no size of its own, which differs from naming the document's
    // default size.
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // Empty when the run sets no foreground, so automatic colour can be told from an explicit
    // black.
    std::optional<unsigned> rgb;

    bool operator==(const TextRun&) const = default;
    // GoogleTest finds this operator through the argument type and prints runs with it when a
    // comparison fails.
    friend std::ostream& operator<<(std::ostream& os, const TextRun& run)
    {
        return os << "'" << run.text << "' " << run.face << " " << run.points << (run.bold ? " b" : "")
                  << (run.italic ? " i" : "") << (run.underline ? " ul" : "") << (run.strikeOut ? " s" : "")
                  << (run.rgb ? " #" + std::to_string(*run.rgb) : "");
    }
};

struct Paragraph {
    int alignment = Qt::AlignLeft;
    std::vector<TextRun> runs;
    bool operator==(const Paragraph&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Paragraph& p)
    {
        os << "[align " << p.alignment;
        for (const TextRun& run : p.runs)
            os << " " << run;
        return os << "]";
    }
};

TextRun RunOf(const QTextDocument& document, const QString& text, const QTextCharFormat& format)
{
    TextRun run;
    run.text = text.toStdString();
    const QStringList families = format.fontFamilies().toStringList();
    // A run without a face falls back to the document's default font. Two documents can therefore
    // only be compared this way if their default fonts are the same.
    run.face = (families.isEmpty() ? document.defaultFont().family() : families.front()).toStdString();
    run.points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0;
    // Weights from DemiBold upwards count as bold, so the comparison does not depend on one exact
    // weight.
    run.bold = format.fontWeight() >= QFont::DemiBold;
    run.italic = format.fontItalic();
    run.underline = format.fontUnderline();
    run.strikeOut = format.fontStrikeOut();
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        run.rgb = format.foreground().color().rgb() & 0xFFFFFF;
    return run;
}

// Gives one entry per text block. A fragment is a stretch of text with one format, so the runs
// follow the format changes inside the block.
std::vector<Paragraph> ParagraphsOf(const QTextDocument& document)
{
    std::vector<Paragraph> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph paragraph;
        // Vertical flags may share this value, so only the horizontal bits are kept for the
        // comparison.
        paragraph.alignment = static_cast<int>(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
        for (auto it = block.begin(); !it.atEnd(); ++it)
            paragraph.runs.push_back(RunOf(document, it.fragment().text(), it.fragment().charFormat()));
        // An empty block has no fragments. Its character format is recorded as a run without text,
        // so that the size and face of an empty paragraph can be checked too.
        if (paragraph.runs.empty())
            paragraph.runs.push_back(RunOf(document, {}, block.charFormat()));
        paragraphs.push_back(paragraph);
    }
    return paragraphs;
}

QString PlainTextOf(std::string_view rtf)
{
    QTextDocument document;
    // EXPECT_ is used because ASSERT_ needs a function that returns void. After a failure the text
    // is still returned, and the caller's comparison runs as well.
    EXPECT_TRUE(SetDocumentFromRtf(document, rtf)) << rtf;
    return document.toPlainText();
}

// The characters as stored: line separators and no-break spaces unchanged.
QString RawTextOf(std::string_view rtf)
{
    QTextDocument document;
    EXPECT_TRUE(SetDocumentFromRtf(document, rtf)) << rtf;
    // toPlainText() would turn U+2028 into a newline and U+00A0 into an ordinary space, which
    // would hide what \line and \~ produced.
    return document.toRawText();
}

// Any message text shows as written: escaped into the message header, read
// into a document, given back as plain text.
TEST(RtfText, PlainMessagesShowAsWritten)
{
    const std::vector<std::string> texts = {
        "C:\\temp\\new {folder}\\file.txt",
        "Braces } unbalanced { and \\par not a word",
        "\xC3\x84rger \xE2\x82\xAC 5 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", // Ä € 日本 and a pair
        "Line one\nLine two\r\nLine three\n\nafter an empty line",
        "Tab\there; semicolons; and a trailing blank ",
        "\\u8364? stays literal, \\'e4 too",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // The header leaves its group open, and the brace added here closes it. The \par before it
        // ends the last paragraph without adding an empty one.
        const std::string rtf = std::string(kMessageHeader) + EscapeRtfText(text) + "\\par}";
        for (char c : rtf)
            ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "escaped RTF is 7-bit";
        // A \r\n pair makes a single paragraph break, and toPlainText() gives that back as \n, so
        // the \r is taken out of the expected text.
        std::string expected = text;
        for (std::size_t at; (at = expected.find("\r\n")) != std::string::npos;)
            expected.erase(at, 1);
        EXPECT_EQ(PlainTextOf(rtf).toStdString(), expected);
    }
}

TEST(RtfText, MarkerWritesControlWords)
{
    // The marker character comes out as the backslash of a control word, while real backslashes
    // and braces in the text are still escaped. Of the two blanks after |b0 the first ends the
    // control word and the second belongs to the text, hence the leading blank in " body".
    const std::string rtf = std::string(kMessageHeader) + EscapeRtfText("|b Title|b0  body \\ {x}", '|') + "\\par}";
    QTextDocument document;
    ASSERT_TRUE(SetDocumentFromRtf(document, rtf));
    const auto paragraphs = ParagraphsOf(document);
    ASSERT_EQ(paragraphs.size(), 1u);
    ASSERT_EQ(paragraphs[0].runs.size(), 2u);
    EXPECT_EQ(paragraphs[0].runs[0].text, "Title");
    EXPECT_TRUE(paragraphs[0].runs[0].bold);
    EXPECT_EQ(paragraphs[0].runs[1].text, " body \\ {x}");
    EXPECT_FALSE(paragraphs[0].runs[1].bold);
}

TEST(RtfText, BracesEscapedAndWrapped)
{
    // Only the braces are escaped here. The backslash of \b passes through, so the caller can
    // still use control words in the text.
    EXPECT_EQ(EscapeRtfBraces("a{\\b b}c"), "a\\{\\b b\\}c");
    EXPECT_EQ(WrapRtf("{\\rtf1 %s }", "x"), "{\\rtf1 x }");
    // Only the first %s is replaced, and %% becomes a single percent sign. A template without a
    // place for the text comes back unchanged.
    EXPECT_EQ(WrapRtf("100%% %s %s", "a"), "100% a %s");
    EXPECT_EQ(WrapRtf("no place", "a"), "no place");
}

// The runs the program's templates produce come out as the document's formats.
TEST(RtfReader, RunsBecomeFormats)
{
    const std::string rtf = std::string(kMessageHeader) +
                            "\\b Bold \\b0 plain {\\i\\fs16 small italic} \\ul under\\ulnone "
                            "{\\colortbl ;\\red1\\green2\\blue3;}" // a second table is ignored in place
                            "\\cf0 auto\\par}";
    QTextDocument document;
    ASSERT_TRUE(SetDocumentFromRtf(document, rtf));
    const auto paragraphs = ParagraphsOf(document);
    ASSERT_EQ(paragraphs.size(), 1u) << "the final \\par opens no empty paragraph";
    // Entry 1 of the header's colour table, which its \cf1 selects. The empty entry before the
    // first semicolon is entry 0, the automatic colour, so \cf0 leaves the last run without one.
    const unsigned white = 0xFFFFFF;
    // Sizes in RTF are half points: \fs22 gives 11 and \fs16 gives 8. The closing brace brings
    // back the size and upright style from before the group, so the blank after it is a run of its
    // own.
    const std::vector<TextRun> expected = {
        {"Bold ", "Arial", 11, true, false, false, false, white},
        {"plain ", "Arial", 11, false, false, false, false, white},
        {"small italic", "Arial", 8, false, true, false, false, white},
        {" ", "Arial", 11, false, false, false, false, white},
        {"under", "Arial", 11, false, false, true, false, white},
        {"auto", "Arial", 11, false, false, false, false, std::nullopt},
    };
    EXPECT_EQ(paragraphs[0].runs, expected);
}

TEST(RtfReader, CharactersAndEscapes)
{
    struct Case {
        const char* body;
        const char16_t* text;
    };
    const Case cases[] = {
        {"\\'e4\\'80\\'ff", u"ä€ÿ"},
        {"\\u8364?x", u"€x"}, // one fallback character skipped
        {"\\uc2\\u8364??x", u"€x"},
        {"\\uc0\\u8364 x", u"€x"},
        {"\\u-10179?\\u-8704?", u"\U0001F600"}, // a surrogate pair
        {"\\u8364\\'80x", u"€x"},               // a \'hh fallback counts as one
        {"{\\u8364}?", u"€?"},                  // a group ends the fallback
        {"a\\tab b\\line c", u"a\tb\u2028c"},
        {"\\~\\_\\-\\emdash\\lquote\\rdblquote", u"\u00A0\u2011\u2014\u2018\u201D"},
        {"{\\*\\unknown hidden}{\\info{\\title t}}{\\stylesheet{x;}}shown", u"shown"},
        {"a\\unknownword b", u"ab"},
        {"\\bin3 abcd", u"d"},
        {"a\r\nb", u"ab"},
        {"\\'4", u""}, // a broken escape shows nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The blank after \ansi ends that control word, so the body starts cleanly whether it
        // opens with text or with a backslash.
        const std::string rtf = std::string("{\\rtf1\\ansi ") + c.body + "}";
        EXPECT_EQ(RawTextOf(rtf).toStdU16String(), std::u16string(c.text));
    }
}

// In the second text E4 would open a three-byte UTF-8 sequence, but a brace follows after one
// continuation byte. The bytes are therefore read singly, E4 as ä and 80 as €.
TEST(RtfReader, LiteralBytesAreUtf8OrWindows1252)
{
    EXPECT_EQ(PlainTextOf("{\\rtf1 \xC3\xA4\xE2\x82\xAC}"), QString::fromUtf8("\xC3\xA4\xE2\x82\xAC"));
    // Not well-formed UTF-8: an older file in the code page.
    EXPECT_EQ(PlainTextOf("{\\rtf1 \xE4\x80}"), QString::fromUtf8("\xC3\xA4\xE2\x82\xAC"));
}

TEST(RtfReader, ParagraphsAndAlignment)
{
    QTextDocument document;
    ASSERT_TRUE(
        SetDocumentFromRtf(document, "{\\rtf1\\pard\\qc\\fs20 centred\\par\\par\\pard right\\qr\\par\\pard\\qj last}"));
    // \par ends a paragraph but keeps its settings, so the empty second one is still centred,
    // until \pard resets them. The last paragraph has no \par and is ended by the closing brace.
    const auto paragraphs = ParagraphsOf(document);
    ASSERT_EQ(paragraphs.size(), 4u);
    EXPECT_EQ(paragraphs[0].alignment, Qt::AlignHCenter);
    EXPECT_EQ(paragraphs[0].runs[0].text, "centred");
    EXPECT_EQ(paragraphs[1].alignment, Qt::AlignHCenter);
    EXPECT_EQ(paragraphs[1].runs[0].text, "");
    EXPECT_EQ(paragraphs[1].runs[0].points, 10) << "an empty paragraph keeps its size";
    // \qr stands after the word but before the \par, and still applies to the whole paragraph.
    EXPECT_EQ(paragraphs[2].alignment, Qt::AlignRight) << "a paragraph takes the settings at its end";
    EXPECT_EQ(paragraphs[3].alignment, Qt::AlignJustify);
    EXPECT_EQ(document.toPlainText(), "centred\n\nright\nlast");
}

TEST(RtfReader, NotRtfLeavesTheDocumentAlone)
{
    QTextDocument document;
    document.setPlainText("kept");
    // Text in front of the opening brace makes the input plain text, even though an RTF header
    // comes later. Leading blanks and line breaks are accepted, as the last check shows.
    EXPECT_FALSE(SetDocumentFromRtf(document, "plain {\\rtf1 later}"));
    EXPECT_FALSE(SetDocumentFromRtf(document, ""));
    EXPECT_EQ(document.toPlainText(), "kept");
    EXPECT_TRUE(IsRtfText("  \r\n{\\rtf1}"));
}

TEST(RtfReader, BrokenDocumentsReadWhatTheyHold)
{
    // Input that starts as RTF is accepted even if it breaks off in a group, a table, an escape or
    // binary data. The third case has numbers too large for an int, table indexes below zero and a
    // character code above 16 bits.
    const char* cases[] = {
        "{\\rtf1 open {\\b group",   // never closed
        "{\\rtf1 x}} after the end", // text after the document
        "{\\rtf1 \\fs99999999999999 x\\cf-5 y\\f-1 z\\uc99999\\u70000 w}",
        "{\\rtf1 {\\fonttbl{\\f0 A",
        "{\\rtf1 {\\colortbl \\red999;",
        "{\\rtf1 \\bin999999",
        "{\\rtf1 \\",
        "{\\rtf1 \\'",
        "{\\rtf1 \\u",
        "{\\rtf1 \\uc1\\u65",
    };
    for (const char* rtf : cases) {
        SCOPED_TRACE(rtf);
        QTextDocument document;
        EXPECT_TRUE(SetDocumentFromRtf(document, rtf));
    }
    // Text read before the input ends is kept although its groups are still open, and whatever
    // follows the brace that closes the document is dropped.
    EXPECT_EQ(PlainTextOf("{\\rtf1 open {\\b group"), "open group");
    EXPECT_EQ(PlainTextOf("{\\rtf1 x}} after the end"), "x");
}

// Pieces inserted one after another at the end, as the report panes do.
TEST(RtfReader, InsertedPiecesFollowOneAnother)
{
    QTextDocument document;
    document.setPlainText("old content");
    QTextCursor cursor(&document);
    // With the whole document selected, the first insertion replaces the old content instead of
    // following it.
    cursor.select(QTextCursor::Document);
    const char* frame = "{\\rtf1\\deftab720{\\fonttbl{\\f0\\fnil\\fcharset0 Lucida Console;}}\\f0\\fs16 %s }";
    // EscapeRtfBraces keeps {1} as text and lets \b and \par work. Unlike in SetDocumentFromRtf,
    // the final \par of a piece does open a new paragraph, and the next piece starts there.
    ASSERT_TRUE(InsertRtfAtCursor(cursor, WrapRtf(frame, EscapeRtfBraces("\\b Title {1}\\b0 \\par \\par"))));
    // Clears any selection and moves behind the text inserted so far, so the next piece is added
    // after it.
    cursor.movePosition(QTextCursor::End);
    ASSERT_TRUE(InsertRtfAtCursor(cursor, WrapRtf(frame, EscapeRtfBraces("  1 : Input \\par"))));
    cursor.movePosition(QTextCursor::End);
    ASSERT_TRUE(InsertRtfAtCursor(cursor, WrapRtf(frame, EscapeRtfBraces("  2 : Output \\par"))));

    EXPECT_EQ(document.toPlainText(), "Title {1}\n\n  1 : Input \n  2 : Output \n");
    const auto paragraphs = ParagraphsOf(document);
    EXPECT_TRUE(paragraphs[0].runs[0].bold);
    EXPECT_EQ(paragraphs[0].runs[0].face, "Lucida Console");
    // \fs16 in half points is 8.
    EXPECT_EQ(paragraphs[2].runs[0].points, 8);
    EXPECT_FALSE(paragraphs[2].runs[0].bold);
}

// A document written back to RTF reads back the same, and writing again gives
// the same RTF.
TEST(RtfWriter, DocumentsRoundTrip)
{
    QTextDocument document;
    document.setDefaultFont(QFont("DejaVu Sans", 10));
    QTextCursor cursor(&document);
    // Carries no properties, so its runs name no face, size or colour, and they have to come back
    // that way.
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    bold.setForeground(QColor(200, 10, 20));
    QTextCharFormat styled;
    styled.setFontFamilies({"Lucida Console"});
    styled.setFontItalic(true);
    styled.setFontUnderline(true);
    styled.setFontStrikeOut(true);
    // 7.5 points are 15 half points, so the size can be written to RTF without rounding.
    styled.setFontPointSize(7.5);

    cursor.insertText("Head \\ {brace} ", bold);
    cursor.insertText("\xC3\xA4\xE2\x82\xAC \xF0\x9F\x98\x80", plain);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // Applies to the first paragraph, where the cursor still stands. The next block gets a fresh
    // format and is not centred.
    cursor.setBlockFormat(centred);
    cursor.insertBlock(QTextBlockFormat(), styled);
    cursor.insertBlock(QTextBlockFormat(), styled); // an empty paragraph between
    cursor.insertText("tab\there", styled);
    // A line separator breaks the line inside the paragraph, so this text stays in the same block
    // as the tab.
    cursor.insertText(QString(QChar::LineSeparator) + "next line;", plain);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right, plain);
    cursor.insertText("right", bold);
    cursor.insertBlock(QTextBlockFormat(), plain); // an empty last paragraph

    const std::string rtf = DocumentToRtf(document);
    for (char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80);

    QTextDocument back;
    // Runs without a face are compared by the document's default font, so both documents need the
    // same one.
    back.setDefaultFont(document.defaultFont());
    ASSERT_TRUE(SetDocumentFromRtf(back, rtf)) << rtf;
    EXPECT_EQ(back.toPlainText(), document.toPlainText());
    const auto expected = ParagraphsOf(document);
    const auto actual = ParagraphsOf(back);
    // Stops here when the counts differ, because the loop below indexes both lists by the expected
    // count.
    ASSERT_EQ(actual.size(), expected.size()) << rtf;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].alignment, expected[i].alignment) << i;
        // Runs of the original without a size read back without one; compare
        // the resolved properties paragraph by paragraph.
        EXPECT_EQ(actual[i], expected[i]) << rtf;
    }
    // Comparing the RTF itself also catches differences that TextRun does not record.
    EXPECT_EQ(DocumentToRtf(back), rtf);
}

TEST(RtfWriter, EmptyDocument)
{
    QTextDocument document;
    const std::string rtf = DocumentToRtf(document);
    QTextDocument back;
    // Starts with text, so the check shows that RTF without any text still replaces the old
    // content.
    back.setPlainText("x");
    ASSERT_TRUE(SetDocumentFromRtf(back, rtf));
    EXPECT_EQ(back.toPlainText(), "");
    // A QTextDocument has at least one block even when empty, so 1 means that reading added no
    // further paragraph.
    EXPECT_EQ(back.blockCount(), 1);
}

} // namespace
