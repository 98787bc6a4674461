// deps: qx4_controls_lists
// Grid cells are described by data that comes from the settings and the
// language library: tagged attribute lists, packed image fields, width and
// height codes, caption texts and cell names that anchor groups of lines.
// Whatever they hold, building the grid, laying it out, hit testing and
// changing cells by name must end without fault, leave no negative cell
// size, and keep every packed image field masked with 0x2F.
#include "controls/lists/vex_grid.h"
#include "platform/gui/dpi_scaler.h"

#include <QApplication>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Turns the fuzz input into values, front to back. Reading past the end gives 0 instead of
// failing, so callers need no length check and a short input still describes a complete, mostly
// zero case.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Highest byte first, so 00 00 01 02 gives 258. When the input ends midway the missing low
    // bytes are 0: a lone 12 gives 0x12000000. The shifts are done unsigned because the value may
    // fill all 32 bits.
    std::int32_t Int()
    {
        std::uint32_t n = 0;
        for (int i = 0; i < 4; ++i)
            n = (n << 8) | Byte();
        return static_cast<std::int32_t>(n);
    }
    // A small int, or now and then any int.
    std::int32_t Code()
    {
        const std::uint8_t kind = Byte();
        if (kind < 64)
            return static_cast<std::int32_t>(Byte()) - 128; // -128..127: proportional and small codes
        if (kind < 128)
            return -(static_cast<std::int32_t>(Byte()) * 8 + 100); // -100..-2140
        if (kind < 192)
            return kSizeUnscaled + Byte();
        return Int();
    }
    // Up to 23 characters, fewer when the input ends. Zero bytes are kept, so a caller that passes
    // c_str() hands over only the part before the first one.
    std::string Text()
    {
        const std::size_t length = Byte() % 24;
        std::string out;
        for (std::size_t i = 0; i < length && !Empty(); ++i)
            out.push_back(static_cast<char>(Byte()));
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Anchors, cell names and later operations all draw from these few names, so they often meet on
// the same one; an operation can also pick a name that was never set.
const std::array<const char*, 6> kNames = {"A", "B", "C", "BtnConn1", "MainState1", "LedConnState"};

// A tagged list built from bytes: any tag number, values of any type.
CColumnDescriber TaggedCell(Bytes& in, std::vector<std::string>& texts, const platform::gui::LogFont& font)
{
    std::vector<CellTagArg> tags;
    const int count = in.Byte() % 24;
    // The tags hold c_str() pointers into this vector. Growing it inside the loop would move short
    // strings, whose characters lie in the string object itself, and leave earlier tags dangling.
    // At most count texts are added, so this room is enough.
    texts.reserve(texts.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count && !in.Empty(); ++i) {
        switch (in.Byte() % 8) {
        case 0:
            texts.push_back(in.Text());
            tags.emplace_back(texts.back().c_str());
            break;
        case 1:
            tags.emplace_back(&font);
            break;
        case 2:
            tags.emplace_back(nullptr);
            break;
        case 3:
            tags.emplace_back(in.Int());
            break;
        default:
            tags.emplace_back(static_cast<int>(in.Byte() % 24)); // mostly known tags
            break;
        }
    }
    CColumnDescriber cell(kTaggedCell, in.Code(), in.Byte() % 5, tags);
    // Set after construction, so the kind need not match what the tags described.
    cell.kind = in.Byte() % 9; // every kind, and one beyond
    return cell;
}

void CheckCell(const CColumnDescriber& cell)
{
    if (cell.width < 0 || cell.height < 0)
        std::abort();
    if (cell.kind == kCellImageButton) {
        for (int field = 0; field < 5; ++field) {
            // The two tests together mean no bit outside 0x2F: 47 (0x2F) passes, 31 (0x1F) is in
            // range but fails on bit 0x10, and 48 is too large.
            const int value = cell.Field(field);
            if (value < 0 || value > 47 || (value & 0x10) != 0)
                std::abort();
        }
    }
    (void)cell.GetRect(3);
}

} // namespace

// LeakSanitizer looks this function up by name and ignores leaks whose stack matches the returned
// pattern.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Must come before the QApplication, which chooses its platform plugin while it is
    // constructed; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so that one application outlives this call and serves the widgets of every input.
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    // 1 to 1021, never 0.
    const int dpiValue = 1 + in.Byte() * 4;
    // The scaler and the font are declared before the grid and so are destroyed after it, as the
    // grid and its cells are given their addresses.
    CDpiScaler dpi(true, dpiValue, dpiValue);
    platform::gui::LogFont font;
    font.lfFaceName = "Tahoma";
    font.lfHeight = -(in.Byte() % 40);

    CVexGrid grid;
    grid.resize(in.Byte() * 3, in.Byte() * 2);
    if (in.Byte() & 1)
        grid.SetDpiScaler(&dpi);
    // Being declared after its parent, it is destroyed first and leaves the grid's child list;
    // otherwise the grid would delete an object on the stack.
    QWidget hosted(&grid);
    hosted.resize(in.Byte(), in.Byte());
    grid.AddWindow(&hosted);

    std::vector<std::string> texts;
    const int lineCount = in.Byte() % 12;
    for (int line = 0; line < lineCount && !in.Empty(); ++line) {
        std::vector<CColumnDescriber> cells;
        const int cellCount = in.Byte() % 8;
        for (int i = 0; i < cellCount; ++i) {
            if (in.Byte() & 1) {
                cells.push_back(TaggedCell(in, texts, font));
            } else {
                const std::string text = in.Text();
                // The image bytes run to 255, well beyond the 0x2F mask. The cell gets the scaler
                // even when the grid was given none.
                cells.emplace_back(kImageButtonCell, in.Code(), text.c_str(), in.Byte() % 4, in.Byte() % 3 - 1,
                                   in.Byte() % 3 - 1, in.Byte(), in.Byte(), in.Byte(), in.Byte(), in.Byte(), in.Byte(),
                                   in.Byte(), in.Byte() % 4, in.Byte() % 4, 0, 0, 0, 15, &dpi);
            }
        }
        // Collected only once cells is complete, since a growing vector would move the cells the
        // pointers refer to.
        std::vector<const CColumnDescriber*> pointers;
        for (const CColumnDescriber& cell : cells)
            pointers.push_back(&cell);
        const int heightCode = in.Code();
        const std::uint8_t anchor = in.Byte();
        // Values below 96 anchor the line to a name. 255 passes a count one below the number of
        // pointers, which is -1 for a line without cells.
        if (anchor < 96)
            grid.AddLineForCell(kNames[anchor % kNames.size()], static_cast<int>(pointers.size()), heightCode,
                                pointers);
        else
            grid.AddLine(static_cast<int>(pointers.size()) - (anchor == 255 ? 1 : 0), heightCode, pointers);
        const int names = in.Byte() % 4;
        // The indices run from -2 to 13 and from -1 to 8, past both ends of what at most 11 lines
        // of 7 cells can hold.
        for (int n = 0; n < names; ++n)
            grid.SetCellName(kNames[in.Byte() % kNames.size()], in.Byte() % 16 - 2, in.Byte() % 10 - 1);
    }

    // Changes by name, then layouts and hit tests.
    const int operations = in.Byte() % 32;
    for (int i = 0; i < operations && !in.Empty(); ++i) {
        const char* name = kNames[in.Byte() % kNames.size()];
        switch (in.Byte() % 12) {
        case 0:
            grid.SetCellImageIndices(name, static_cast<std::uint32_t>(in.Int()));
            break;
        case 1:
            grid.SetCellValue(name, in.Byte() % 6 - 1);
            break;
        case 2:
            grid.SetCellText(name, in.Text());
            break;
        case 3:
            grid.SetCellBlink(name, in.Byte() & 1, static_cast<std::uint32_t>(in.Int()), in.Byte());
            break;
        case 4:
            grid.EnableCell(name, in.Byte() & 1, in.Byte() & 1);
            break;
        case 5:
            grid.ShowLine(name, in.Byte() & 1);
            break;
        case 6:
            grid.SetCellIndex(name, in.Int(), in.Int());
            break;
        case 7:
            grid.SetCellAttributes(name, {static_cast<int>(in.Byte() % 24), in.Int(), static_cast<int>(in.Byte() % 24),
                                          in.Int()});
            break;
        case 8:
            grid.RecalcLayout(in.Byte() - 128, in.Byte() - 128, in.Byte() - 128, in.Byte() - 128, in.Byte() & 1);
            break;
        case 9:
            (void)grid.HitTest(QPoint(in.Byte() * 3, in.Byte() * 2), in.Byte() & 1);
            break;
        case 10:
            (void)grid.IsCellVisible(name);
            break;
        default:
            // Only a 0 clears the grid, so most inputs keep their lines; the operations after it
            // run on an empty grid.
            if (in.Byte() == 0)
                grid.RemoveAllLines();
            break;
        }
    }
    // Cell sizes and image fields are checked only here, after all changes, once for each value of
    // fit on the same grid.
    for (const bool fit : {false, true}) {
        grid.RecalcLayout(0, 0, 0, 0, fit);
        for (const CLineDescriber& line : grid.Lines()) {
            for (const CColumnDescriber& cell : line.cells)
                CheckCell(cell);
        }
    }
    grid.RemoveAllLines();
    // Removing the lines must also clear the pressed cell and both lists, or they would still
    // refer to cells that are gone.
    if (grid.PressedCell() || !grid.BlinkList().empty() || !grid.HeldList().empty())
        std::abort();
    return 0;
}
