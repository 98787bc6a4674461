#pragma once
// Writes a QTextDocument as RTF of the subset rtf_reader.h reads, in 7-bit
// ASCII: the header "{\rtf1\ansi\ansicpg1252\deff0\uc1", a font table whose
// \f0 is the document's default face followed by every face the text names, a
// colour table of the text colours, then each paragraph as "\pard", its
// alignment, its runs ("\plain" and the run's \f \fs \b \i \ul \strike \cf,
// then the text) and "\par". Characters beyond ASCII are written as "\uN?".
// Reading the result back gives the same text, paragraphs and formats.
#include <string>

class QTextDocument;

std::string DocumentToRtf(const QTextDocument& document);
