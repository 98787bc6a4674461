/*
 * Walks a QTextDocument block by block and fragment by fragment and produces one RTF string. Each
 * fragment's format is reduced to a small comparable state, and control words are written only
 * where that state changes within a paragraph. The font and colour tables fill up as the body is
 * written, so the body is built before the header that has to list them.
 */
#include "controls/drawing/rtf_writer.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// The part of a character format that the RTF carries. Font and colour are table indexes, so
// comparing two states works only because FontIndex and ColourIndex give one number per face and
// colour.
struct RunState {
    int font = 0;
    int halfPoints = 0; // 0: the run names no size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int colour = 0; // 0: the window's colour

    bool operator==(const RunState&) const = default;
};

// Only the first family of the list counts. A format naming none gives an empty string, which
// FontIndex turns into entry 0, the default face.
QString FamilyOf(const QTextCharFormat& format)
{
    if (!format.hasProperty(QTextFormat::FontFamilies))
        return {};
    return format.fontFamilies().toStringList().value(0);
}

std::optional<QColor> ColourOf(const QTextCharFormat& format)
{
    if (!format.hasProperty(QTextFormat::ForegroundBrush) || format.foreground().style() == Qt::NoBrush)
        return std::nullopt;
    return format.foreground().color();
}

// RTF counts sizes in half points. Pixel sizes are converted at 96 DPI: 16 pixels are 12 points
// and give 24. Sizes between half points are rounded, so 10.3 points give 21.
int HalfPointsOf(const QTextCharFormat& format)
{
    double points = 0;
    if (format.hasProperty(QTextFormat::FontPointSize))
        points = format.fontPointSize();
    else if (format.hasProperty(QTextFormat::FontPixelSize))
        points = format.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96.0;
    return points > 0 ? static_cast<int>(std::lround(points * 2)) : 0;
}

// Text as RTF characters; in a font name the ';' that ends the entry becomes a blank.
void AppendEscaped(std::string& out, const QString& text, bool fontName = false)
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == u';' && fontName) {
            out += ' ';
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\u2028') {
            out += "\\line ";
        } else if (c == u'\u00A0') {
            out += "\\~";
        } else if (c == u'\u2011') {
            out += "\\_";
        } else if (c < 0x20 || c == 0x7F || c == u'\uFFFC' || c == u'\u2029') {
            continue; // control characters and object places have no RTF text
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += "\\u";
            out += std::to_string(static_cast<std::int16_t>(c));
            out += '?';
        }
    }
}

// Writes one document: the tables start with the default face alone and grow during Write. It
// keeps a reference, so the document has to outlive it.
class RtfWriter {
public:
    explicit RtfWriter(const QTextDocument& document) : m_document(document)
    {
        // The default face goes in before any block is read, which is what makes \deff0 and index
        // 0 refer to it.
        m_fonts.push_back(document.defaultFont().family());
    }

    std::string Write()
    {
        // The tables come first, so the paragraphs are written into a body.
        std::string body;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
            WriteBlock(body, block);

        std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (std::size_t i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + std::to_string(i) + "\\fnil ";
            AppendEscaped(out, m_fonts[i], true);
            out += ";}";
        }
        out += "}";
        if (!m_colours.empty()) {
            // The blank entry before the first ';' stands for the automatic colour, so
            // m_colours[0] is addressed as \cf1 and index 0 stays free for runs without a colour.
            out += "{\\colortbl ;";
            for (const QColor& colour : m_colours)
                out += "\\red" + std::to_string(colour.red()) + "\\green" + std::to_string(colour.green()) + "\\blue" +
                       std::to_string(colour.blue()) + ";";
            out += "}";
        }
        out += "\n";
        out += body;
        out += "}";
        return out;
    }

private:
    int FontIndex(const QString& family)
    {
        if (family.isEmpty())
            return 0;
        for (std::size_t i = 0; i < m_fonts.size(); ++i) {
            if (m_fonts[i] == family)
                return static_cast<int>(i);
        }
        m_fonts.push_back(family);
        return static_cast<int>(m_fonts.size() - 1);
    }

    int ColourIndex(const std::optional<QColor>& colour)
    {
        if (!colour || !colour->isValid())
            return 0;
        // rgb() gives an opaque value, so colours that differ only in transparency share one
        // entry.
        const QRgb rgb = colour->rgb();
        for (std::size_t i = 0; i < m_colours.size(); ++i) {
            if (m_colours[i].rgb() == rgb)
                return static_cast<int>(i + 1);
        }
        m_colours.push_back(QColor(rgb));
        return static_cast<int>(m_colours.size());
    }

    // Calling this may add to both tables, so it has to run for each run before the header is put
    // together.
    RunState StateOf(const QTextCharFormat& format)
    {
        RunState state;
        state.font = FontIndex(FamilyOf(format));
        state.halfPoints = HalfPointsOf(format);
        state.bold = format.fontWeight() >= QFont::DemiBold;
        state.italic = format.fontItalic();
        state.underline = format.fontUnderline();
        state.strikeOut = format.fontStrikeOut();
        state.colour = ColourIndex(ColourOf(format));
        return state;
    }

    static void WriteState(std::string& out, const RunState& state)
    {
        // \plain clears the formatting of the run before, so effects that are off need no word of
        // their own. A bold 12-point run in the default face becomes "\plain\f0\fs24\b ".
        out += "\\plain\\f" + std::to_string(state.font);
        if (state.halfPoints > 0)
            out += "\\fs" + std::to_string(state.halfPoints);
        if (state.bold)
            out += "\\b";
        if (state.italic)
            out += "\\i";
        if (state.underline)
            out += "\\ul";
        if (state.strikeOut)
            out += "\\strike";
        if (state.colour > 0)
            out += "\\cf" + std::to_string(state.colour);
        // The blank ends the last control word and is not part of the text. Without it, the text
        // "5" after "\fs24" would read as size 245.
        out += ' ';
    }

    void WriteBlock(std::string& out, const QTextBlock& block)
    {
        // \pard takes back the alignment of the paragraph before, so a left-aligned paragraph
        // needs no further word.
        out += "\\pard";
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter)
            out += "\\qc";
        else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
            out += "\\qr";
        else if (alignment & Qt::AlignJustify)
            out += "\\qj";

        bool first = true;
        RunState last;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const RunState state = StateOf(fragment.charFormat());
            // The test on first makes each paragraph state its format anew, even when its opening
            // run equals a default RunState.
            if (first || !(state == last))
                WriteState(out, state);
            first = false;
            last = state;
            AppendEscaped(out, fragment.text());
        }
        if (first) // an empty paragraph keeps its format, which sets its height
            WriteState(out, StateOf(block.charFormat()));
        out += "\\par\n";
    }

    const QTextDocument& m_document;
    std::vector<QString> m_fonts;
    std::vector<QColor> m_colours;
};

} // namespace

std::string DocumentToRtf(const QTextDocument& document)
{
    return RtfWriter(document).Write();
}
