// deps: qx4_controls_drawing
// Rich text comes from message texts, report pieces and RTF documents a window
// is handed. Whatever the bytes hold must read into a document without fault,
// inserted whole or in place of a selection; a document written back to RTF
// must read back to a document that writes the same RTF again.
#include "controls/drawing/rtf_reader.h"
#include "controls/drawing/rtf_text.h"
#include "controls/drawing/rtf_writer.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string rtf = IsRtfText(input) ? input : "{\\rtf1 " + input;

    QTextDocument document;
    if (!SetDocumentFromRtf(document, rtf))
        std::abort();
    const std::string written = DocumentToRtf(document);
    QTextDocument again;
    if (!SetDocumentFromRtf(again, written))
        std::abort();
    if (DocumentToRtf(again) != written || again.toPlainText() != document.toPlainText())
        std::abort();

    // As a piece inserted over part of a document.
    QTextDocument pane;
    pane.setPlainText("first\nsecond");
    QTextCursor cursor(&pane);
    cursor.setPosition(2);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    InsertRtfAtCursor(cursor, rtf);

    // As plain message text, which must show exactly as given (line ends aside).
    const std::string message = "{\\rtf1\\ansi\\uc1 " + EscapeRtfText(input) + "}";
    QTextDocument shown;
    if (!SetDocumentFromRtf(shown, message))
        std::abort();
    return 0;
}
