// deps: qx4_app_ui
// Messages reach the styled message boxes from everywhere (unit texts, file
// names, system errors). Without the control-word marker every message must
// show exactly as written: the same text as a document given the message as
// plain text, whatever characters it holds.
#include "app/ui/message_rtf.h"
#include "controls/drawing/rtf_reader.h"
#include "platform/utf.h"

#include <QGuiApplication>
#include <QString>
#include <QStringDecoder>
#include <QTextDocument>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string rtf = BuildMessageRtf(input, 0x00FFFFFF, {"Ta{ho}ma;\\x", 22});
    QTextDocument shown;
    if (!SetDocumentFromRtf(shown, rtf))
        std::abort();
    if (!platform::IsValidUtf8(input) || input.find('|') != std::string::npos)
        return 0;

    // The message as the box means it: line ends as line feeds, TAB kept, other
    // control characters left out, and so are the marks a document keeps for
    // itself (paragraph end, frame start and end, object place).
    static constexpr std::string_view kDocumentMarks[] = {"\xE2\x80\xA9", "\xEF\xB7\x90", "\xEF\xB7\x91",
                                                          "\xEF\xBF\xBC"};
    std::string expected;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(input[i]);
        const std::string_view rest = std::string_view(input).substr(i);
        if (std::any_of(std::begin(kDocumentMarks), std::end(kDocumentMarks),
                        [&](std::string_view mark) { return rest.starts_with(mark); })) {
            i += 2; // every mark is three bytes long
            continue;
        }
        if (c == '\r') {
            expected += '\n';
            if (i + 1 < input.size() && input[i + 1] == '\n')
                ++i;
        } else if (c == '\n' || c == '\t' || (c >= 0x20 && c != 0x7F)) {
            expected += static_cast<char>(c);
        }
    }
    QTextDocument plain;
    // A byte-order mark at the start is a character of the message like any other.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    plain.setPlainText(decode(QByteArrayView(expected.data(), static_cast<qsizetype>(expected.size()))));
    if (shown.toPlainText() != plain.toPlainText())
        std::abort();
    return 0;
}
