#pragma once
// Reads the RTF the program writes and shows (message boxes, information and
// report panes) into a QTextDocument. Qt reads no RTF, so this is the one
// reader every rich-text window uses; rtf_writer.h writes documents back.
//
// Understood: the header words (\rtf1, \ansi, \ansicpg, \deff, \uc), the font
// table (\f names), the colour table (\red \green \blue), character formatting
// (\plain, \f, \fs, \b, \i, \ul, \ulnone, \strike, \cf; a 0 parameter switches
// an effect off), paragraphs (\par, \pard, \ql, \qc, \qr, \qj), \line, \tab,
// the escapes \\ \{ \} \~ \_ \'hh (Windows-1252) and \uN with its \uc
// fallback characters, and a few typographic words (\emdash, \lquote, ...).
// Destinations the windows never show ({\*...}, \info, \stylesheet, \pict,
// headers, footers, ...) are skipped; other control words are ignored.
//
// Literal characters are the program's UTF-8 text; an RTF text whose bytes are
// not well-formed UTF-8 is taken as Windows-1252, as older files are.
// A run without \f or \fs keeps the window's font face or size; a document's
// \deff face applies to text that names no font.
// The reader never fails on what follows the header: unknown words are
// skipped, unbalanced groups end at the end of the text.
#include <string_view>

class QTextCursor;
class QTextDocument;

// True when the text begins (after blanks) with "{\rtf".
bool IsRtfText(std::string_view text);

// Replaces the document's content with the RTF document. The stream's final
// \par closes the last paragraph rather than opening an empty one. False, and
// the document left alone, when the text is not RTF.
bool SetDocumentFromRtf(QTextDocument& document, std::string_view rtf);

// Inserts the RTF document at the cursor in place of its selection, as one
// undo step. A final \par is kept, so pieces inserted one after another each
// begin a new paragraph. The cursor ends after the inserted content. False,
// and nothing changed, when the text is not RTF.
bool InsertRtfAtCursor(QTextCursor& cursor, std::string_view rtf);
