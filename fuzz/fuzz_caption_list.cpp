// deps: qx4_controls_buttons
// Button captions come from the language library and the settings as lists of
// record lines. Whatever a list holds must read or be refused without fault,
// and every record that results must lay out for the button and for the grid's
// cells without fault, whatever its type, heights, markers and texts. The
// window text handed out from it never overruns its buffer.
#include "controls/buttons/button_caption_layout.h"
#include "controls/buttons/caption_layout.h"
#include "controls/buttons/caption_list.h"
#include "controls/buttons/image_list.h"
#include "controls/buttons/window_text.h"
#include "platform/gui/font_utils.h"
#include "platform/utf.h"

#include <QGuiApplication>
#include <QImage>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Counts what is drawn; the layout's own arithmetic and measuring is what runs.
class CountingCanvas : public CaptionCanvas {
public:
    void Text(const QFont&, std::string_view, const QRect&, unsigned, bool) override { ++items; }
    void DisabledText(const QFont&, std::string_view, QPoint) override { ++items; }
    void Image(const controls::ImageList& images, int index, QPoint) override
    {
        // Markers may name any image; one the list lacks draws nothing.
        if (images.Image(index).isNull() != (index < 0 || index >= images.Count()))
            std::abort();
        ++items;
    }
    std::size_t items = 0;
};

// Heights a corrupt record may hold are kept small enough that one input does
// not spend its time making fonts of thousands of pixels, and its faces are
// taken from a few (the font system keeps every face name it was asked for).
void KeepFontsModest(CCaptionDescriber& record)
{
    for (std::int16_t* height : {&record.mainHeight, &record.subHeight, &record.symbolHeight})
        *height = static_cast<std::int16_t>(*height % 200);
    static const char* const faces[] = {"Tahoma", "Wingdings", "WebDings", "No Such Face"};
    for (std::string* face : {&record.mainFace, &record.subFace, &record.symbolFace})
        *face = faces[face->size() % 4];
}

} // namespace

// The font system keeps fallback look-ups of its own for the life of the
// process; those are not this code's to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Tahoma and Wingdings installed, Wingdings the one symbol font.
    static const bool fontsSet = [] {
        SetFontFamilySource([] { return std::vector<InstalledFontFamily>{{"Tahoma", false}, {"Wingdings", true}}; });
        return true;
    }();
    (void)fontsSet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::vector<CCaptionDescriber> records;
    const bool read = ParseCaptionList(text, records);
    if (read == records.empty())
        std::abort();
    if (records.size() > 8)
        records.resize(8);

    static controls::ImageList images = [] {
        controls::ImageList list(QSize(8, 8));
        QImage strip(24, 8, QImage::Format_RGB32);
        strip.fill(Qt::red);
        list.Add(strip);
        return list;
    }();
    const QSize imageSize(8, 8);
    CountingCanvas canvas;
    for (CCaptionDescriber record : records) {
        KeepFontsModest(record);
        DrawButtonCaption(canvas, record, QSize(90, 40), false, &images);
        DrawButtonCaption(canvas, record, QSize(6, 40), true, nullptr);
        DrawCaptionScaled(canvas, record, QSize(45, 20), QRect(0, 0, 90, 40), false, &images, &imageSize);
        const std::size_t before = platform::Utf16Length(record.mainText);
        DrawCaption(canvas, record, QRect(0, 0, 90, 40), false, true, &images, &imageSize);
        // A cut text keeps its first characters and gains at most "...".
        if (platform::Utf16Length(record.mainText) > before + 3)
            std::abort();
        DrawCaption(canvas, record, QRect(0, 0, 90, 40), true, true, nullptr, nullptr);
    }

    for (const std::size_t bufferSize : {0u, 1u, 2u, 7u, 64u}) {
        std::array<char16_t, 65> buffer;
        buffer.fill(u'#');
        const std::size_t copied = CopyWindowText(text, buffer.data(), bufferSize);
        if (bufferSize == 0 ? (copied != 0 || buffer[0] != u'#') : (copied >= bufferSize || buffer[copied] != 0))
            std::abort();
        if (buffer[bufferSize] != u'#')
            std::abort();
    }
    return 0;
}
