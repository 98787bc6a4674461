// The grid's data: resources, lines, cell names and the by-name setters.
#include "controls/lists/vex_grid.h"

#include "controls/buttons/image_list.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/utf.h"

#include <algorithm>
#include <type_traits>

// Cells are addressed by pointer (pressed cell, cell names) while lines are
// added: the line array may grow only by moving each line's cell array.
static_assert(std::is_nothrow_move_constructible_v<CLineDescriber>);

namespace {

// Bounds-checked lookup for arrays of plain pointers. The negative test comes first, so the cast
// to an unsigned type sees only values from 0 up. An array that is null or empty gives null for
// every index. Font and Window repeat the test themselves because their arrays hold smart
// pointers.
template <class T>
T* ItemAt(const std::vector<T*>* items, int index)
{
    if (!items || index < 0 || static_cast<std::size_t>(index) >= items->size())
        return nullptr;
    return (*items)[static_cast<std::size_t>(index)];
}

// Parent grids are followed this far at most (the link is never a ring, see
// SetParentGrid; the bound only keeps a lookup finite).
constexpr int kMaxParentDepth = 64;

} // namespace

const CGridFont* CGridResources::Font(int index) const
{
    if (!fonts || index < 0 || static_cast<std::size_t>(index) >= fonts->size())
        return nullptr;
    return (*fonts)[static_cast<std::size_t>(index)].get();
}

controls::ImageList* CGridResources::ImageList(int index) const
{
    return ItemAt(imageLists, index);
}

QImage* CGridResources::Image(int index) const
{
    return ItemAt(images, index);
}

// The array holds QPointers, so the slot of a widget that has been destroyed yields null instead
// of a dangling pointer, and the indices of the other windows stay as they were. Callers have to
// test the result even for an index that AddWindow returned.
QWidget* CGridResources::Window(int index) const
{
    if (!windows || index < 0 || static_cast<std::size_t>(index) >= windows->size())
        return nullptr;
    return (*windows)[static_cast<std::size_t>(index)].data();
}

CVexGrid::CVexGrid(QWidget* parent) : QWidget(parent)
{
    // Touch comes as touch (one followed finger), not as mouse messages made from it.
    setAttribute(Qt::WA_AcceptTouchEvents);
}

CVexGrid::~CVexGrid()
{
    KillBlinkSource();
    m_pressedCell = nullptr;
}

// Walks up from the proposed parent and leaves the link unchanged when this grid turns up on the
// way. That covers the grid itself as its own parent (found in the first round) as well as longer
// rings. Null ends the loop at once and clears the link.
void CVexGrid::SetParentGrid(CVexGrid* grid)
{
    // A ring of parent grids would send every lookup round for ever.
    for (const CVexGrid* g = grid; g; g = g->m_parentGrid) {
        if (g == this)
            return;
    }
    m_parentGrid = grid;
}

// Hands out pointers to the vectors of the last grid on the parent chain, not copies. While a
// parent is set, this grid's own arrays are not consulted, so cell indices must be those returned
// by the Add functions of that last grid. The result must not outlive the grid it points into.
CGridResources CVexGrid::Resources() const
{
    const CVexGrid* source = this;
    for (int depth = 0; source->m_parentGrid && depth < kMaxParentDepth; ++depth)
        source = source->m_parentGrid;
    return CGridResources{&source->m_fonts, &source->m_imageLists, &source->m_windows, &source->m_images};
}

// ---- resources ----

int CVexGrid::AddFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view face, bool italic,
                      bool underline, std::uint8_t quality)
{
    auto font = std::make_unique<CGridFont>();
    platform::gui::LogFont& record = font->logFont;
    record.lfHeight = m_dpi ? m_dpi->ScaleY(height) : height;
    record.lfWeight = weight;
    record.lfItalic = italic ? 1 : 0;
    record.lfUnderline = underline ? 1 : 0;
    record.lfCharSet = platform::gui::DEFAULT_CHARSET;
    record.lfQuality = quality;
    record.lfPitchAndFamily = pitchAndFamily;
    // The face name is UTF-8 but its limit counts UTF-16 units, so the helper turns the limit into
    // a byte length for substr. One unit of LF_FACESIZE is left out, as a LOGFONT name needs room
    // for its terminator.
    record.lfFaceName.assign(face.substr(0, platform::Utf8PrefixForUtf16Units(face, platform::gui::LF_FACESIZE - 1)));
    // The record has to be complete here, since the QFont is made from it; changing a field later
    // would leave the two out of step.
    font->font = platform::gui::FontFromLogFont(record);
    // Each font sits in its own allocation, so a CGridFont pointer from Font() stays valid when
    // the vector grows. RemoveAllFonts ends that validity.
    m_fonts.push_back(std::move(font));
    return static_cast<int>(m_fonts.size()) - 1;
}

int CVexGrid::AddImageList(controls::ImageList* list)
{
    m_imageLists.push_back(list);
    return static_cast<int>(m_imageLists.size()) - 1;
}

int CVexGrid::AddWindow(QWidget* window)
{
    m_windows.emplace_back(window);
    return static_cast<int>(m_windows.size()) - 1;
}

int CVexGrid::AddImage(QImage* image)
{
    m_images.push_back(image);
    return static_cast<int>(m_images.size()) - 1;
}

// Frees the fonts themselves, unlike the three functions below, which only forget pointers the
// caller owns. Numbering starts again at 0 afterwards, so an index a cell still holds gives null
// until a new font takes that place.
void CVexGrid::RemoveAllFonts()
{
    m_fonts.clear();
}

void CVexGrid::RemoveAllImageLists()
{
    m_imageLists.clear();
}

void CVexGrid::RemoveAllWindows()
{
    m_windows.clear();
}

void CVexGrid::RemoveAllImages()
{
    m_images.clear();
}

// ---- lines ----

int CVexGrid::AddLineTo(std::string_view anchor, int cellCount, int heightCode, const CLineStyle* style,
                        std::span<const CColumnDescriber* const> cells)
{
    // An empty anchor means the top level and needs no cell; any other must already name an
    // existing cell, so a group's anchor cell has to be added and named before the group's lines.
    if (!anchor.empty() && !FindCell(anchor))
        return -1;
    if (cellCount < 0 || static_cast<std::size_t>(cellCount) > CLineDescriber::kMaxCells ||
        static_cast<std::size_t>(cellCount) > cells.size())
        return -1;
    CLineDescriber line;
    line.cells.reserve(static_cast<std::size_t>(cellCount));
    for (int i = 0; i < cellCount; ++i) {
        const CColumnDescriber* source = cells[static_cast<std::size_t>(i)];
        // The cell is a copy, so the caller can reuse or destroy its template afterwards. Height
        // code and owner are overwritten in the copy, whatever the template held.
        CColumnDescriber& cell = line.cells.emplace_back(source ? *source : CColumnDescriber());
        cell.heightCode = heightCode;
        cell.owner = this;
    }
    if (style)
        line.ApplyStyle(*style);
    line.anchorName.assign(anchor);
    line.hidden = false;
    // Growing the array moves the line objects, but each moved vector keeps its buffer, so cell
    // addresses used in m_cellMap and m_pressedCell stay valid.
    m_lines.push_back(std::move(line));
    return static_cast<int>(m_lines.size()) - 1;
}

// Uses the anchor name current at the time of the call. The line stores its own copy, so a later
// SetAnchorName affects only lines added after it.
int CVexGrid::AddLine(int cellCount, int heightCode, std::span<const CColumnDescriber* const> cells)
{
    return AddLineTo(m_anchorName, cellCount, heightCode, nullptr, cells);
}

int CVexGrid::AddLine(int heightCode, std::initializer_list<const CColumnDescriber*> cells)
{
    return AddLine(static_cast<int>(cells.size()), heightCode, std::span(cells.begin(), cells.size()));
}

int CVexGrid::AddLineForCell(std::string_view anchorCellName, int cellCount, int heightCode,
                             std::span<const CColumnDescriber* const> cells)
{
    return AddLineTo(anchorCellName, cellCount, heightCode, nullptr, cells);
}

int CVexGrid::AddLineForCell(std::string_view anchorCellName, int heightCode,
                             std::initializer_list<const CColumnDescriber*> cells)
{
    return AddLineForCell(anchorCellName, static_cast<int>(cells.size()), heightCode,
                          std::span(cells.begin(), cells.size()));
}

int CVexGrid::AddLineWithStyle(int cellCount, int heightCode, const CLineStyle& style,
                               std::span<const CColumnDescriber* const> cells)
{
    return AddLineTo(m_anchorName, cellCount, heightCode, &style, cells);
}

void CVexGrid::RemoveAllLines()
{
    // Nothing may keep pointing at the cells: the press in progress ends, and the
    // lists and names that stand for cells go with them.
    m_pressedCell = nullptr;
    m_heldList.clear();
    m_blinkList.clear();
    // Keyed by cell address: a cell created later may get the address of a freed one and would
    // then inherit its old name.
    m_cellMap.clear();
    m_lines.clear();
}

CLineDescriber* CVexGrid::LineOfName(std::string_view name)
{
    // Casting const away is sound here because this overload runs on a non-const grid, whose lines
    // are not const either.
    return const_cast<CLineDescriber*>(std::as_const(*this).LineOfName(name));
}

// Checks only the line half of the position. A name whose column lies beyond the line's cells
// still gives a line, which is why ShowLine and SetLineFrameColour ask FindCell as well.
const CLineDescriber* CVexGrid::LineOfName(std::string_view name) const
{
    const std::optional<QPoint> position = CellPosition(name);
    if (!position || position->y() < 0 || position->y() >= LineCount())
        return nullptr;
    return &m_lines[static_cast<std::size_t>(position->y())];
}

bool CVexGrid::ShowLine(std::string_view name, bool show)
{
    CLineDescriber* line = LineOfName(name);
    if (!line || !FindCell(name) || line->hidden == !show)
        return false;
    line->hidden = !show;
    return true;
}

// Switching off stores CLR_INVALID as the colour, so off and on go through the same comparison.
// False means an unknown name, a line without a frame shape, or no change.
bool CVexGrid::SetLineFrameColour(std::string_view name, bool on, COLORREF colour)
{
    CLineDescriber* line = LineOfName(name);
    if (!line || !FindCell(name) || !line->frameShape)
        return false;
    const COLORREF newColour = on ? colour : platform::gui::CLR_INVALID;
    if (line->frameColour == newColour)
        return false;
    line->frameColour = newColour;
    const int count = static_cast<int>(line->cells.size());
    if (line->frameFirstCell >= 0 && line->frameFirstCell < count) {
        const CColumnDescriber& first = line->cells[static_cast<std::size_t>(line->frameFirstCell)];
        // Without a valid last cell the repaint reaches to the grid's right edge.
        int right = width();
        if (line->frameLastCell >= 0 && line->frameLastCell < count) {
            const CColumnDescriber& last = line->cells[static_cast<std::size_t>(line->frameLastCell)];
            right = last.x + last.width;
        }
        // QRect built from two points includes both corners, hence the -1. With the first cell at
        // x 10 and the last at x 100 and 50 wide, right is 150 and the last repainted column is
        // 149. The height is taken from the first cell alone.
        update(QRect(QPoint(first.x, first.y), QPoint(right - 1, first.y + first.height - 1)));
    }
    return true;
}

// Finds the line by testing whether the address falls inside a line's cell buffer, so it costs one
// test per line, not per cell, and does not read the cell.
int CVexGrid::LineOfCell(const CColumnDescriber* cell) const
{
    if (!cell)
        return -1;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const std::vector<CColumnDescriber>& cells = m_lines[i].cells;
        if (!cells.empty() && cell >= cells.data() && cell < cells.data() + cells.size())
            return static_cast<int>(i);
    }
    return -1;
}

bool CVexGrid::HasLinesAnchoredTo(std::string_view name) const
{
    // Top-level lines carry an empty anchor name, so an empty name would match them all.
    if (name.empty())
        return false;
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const CLineDescriber& line) { return line.anchorName == name; });
}

// ---- names ----

bool CVexGrid::SetCellName(std::string_view name, int line, int column)
{
    // An empty name would stand for the top level, where lines without a group
    // belong.
    if (name.empty() || line < 0 || line >= LineCount())
        return false;
    std::vector<CColumnDescriber>& cells = m_lines[static_cast<std::size_t>(line)].cells;
    if (column < 0 || static_cast<std::size_t>(column) >= cells.size())
        return false;
    std::string key(name);
    // The name is stored as a position and the cell as an address. A position still resolves after
    // the lines have been removed and built again, while the address entry does not survive that.
    // A cell named twice is found under both names, but GetCellName gives the later one.
    m_nameMap[key] = QPoint(column, line);
    // The key is moved away here, so this has to follow its use in the name map.
    m_cellMap[&cells[static_cast<std::size_t>(column)]] = std::move(key);
    return true;
}

void CVexGrid::RemoveAllCellNames()
{
    m_nameMap.clear();
    m_cellMap.clear();
}

std::optional<QPoint> CVexGrid::CellPosition(std::string_view name) const
{
    const auto found = m_nameMap.find(std::string(name));
    if (found == m_nameMap.end())
        return std::nullopt;
    return found->second;
}

// Names can outlive the lines they were given for, so the stored position is checked again on each
// lookup, line and column both. The pointer is good until the lines are removed; look the name up
// again instead of keeping it.
CColumnDescriber* CVexGrid::FindCell(std::string_view name) const
{
    const std::optional<QPoint> position = CellPosition(name);
    if (!position || position->y() < 0 || position->y() >= LineCount())
        return nullptr;
    const CLineDescriber& line = m_lines[static_cast<std::size_t>(position->y())];
    if (position->x() < 0 || static_cast<std::size_t>(position->x()) >= line.cells.size())
        return nullptr;
    return const_cast<CColumnDescriber*>(&line.cells[static_cast<std::size_t>(position->x())]);
}

CColumnDescriber* CVexGrid::FindCellByCommand(std::uint32_t commandId) const
{
    // Id 0 stands for no command; searching for it would hit the first cell that lacks one.
    if (commandId == 0)
        return nullptr;
    for (const CLineDescriber& line : m_lines) {
        for (const CColumnDescriber& cell : line.cells) {
            if (cell.clickCommand == commandId || cell.longPressCommand == commandId)
                return const_cast<CColumnDescriber*>(&cell);
        }
    }
    return nullptr;
}

// The pointer serves only as a key and is not dereferenced, so a null or unknown cell simply gives
// an empty name.
std::string CVexGrid::GetCellName(const CColumnDescriber* cell) const
{
    const auto found = m_cellMap.find(cell);
    return found == m_cellMap.end() ? std::string() : found->second;
}

// ---- cells by name ----

void CVexGrid::GetCellScreenRect(QRect& out, std::string_view name) const
{
    const CColumnDescriber* cell = FindCell(name);
    if (!cell) {
        out = QRect();
        return;
    }
    const QRect local = cell->GetRect(3);
    out = QRect(mapToGlobal(local.topLeft()), local.size());
}

// A cell counts as visible when it is shown, its line is not hidden, and the same holds for the
// cell its line is anchored to, and so on up to the top level. For a cell in a group anchored to
// "A", the second round checks "A" itself. A ring uses up its 64 rounds and gives false.
bool CVexGrid::IsCellVisible(std::string_view name) const
{
    // Groups nest; a chain of anchors is followed this far at most, so a ring of
    // anchors (a group holding its own anchor cell) ends.
    std::string current(name);
    for (int depth = 0; depth < kMaxParentDepth; ++depth) {
        const CColumnDescriber* cell = FindCell(current);
        const CLineDescriber* line = LineOfName(current);
        if (!cell || !line || line->hidden || !cell->IsShown())
            return false;
        if (line->anchorName.empty())
            return true;
        current = line->anchorName;
    }
    return false;
}

bool CVexGrid::SetCellText(std::string_view name, std::string_view text, bool force)
{
    CColumnDescriber* cell = FindCell(name);
    if (!cell)
        return false;
    // SetText stands first so that it runs even when force is set; the other way round, the short
    // circuit would skip storing the text.
    const bool repaint = cell->SetText(text) || force;
    if (repaint)
        InvalidateCell(*cell);
    return repaint;
}

bool CVexGrid::SetCellTextAndColours(std::string_view name, const char* text, int colourMode, COLORREF background,
                                     COLORREF textColour, bool force)
{
    CColumnDescriber* cell = FindCell(name);
    if (!cell)
        return false;
    // Colours are set without a redraw, and both results are kept in variables, so that neither
    // change is skipped and one repaint serves both.
    const bool coloursChanged = cell->SetColourMode(colourMode, background, textColour, false);
    const bool textChanged = text && cell->SetText(text);
    const bool repaint = coloursChanged || textChanged || force;
    if (repaint)
        InvalidateCell(*cell);
    return repaint;
}

bool CVexGrid::SetCellColours(std::string_view name, int colourMode, COLORREF background, COLORREF textColour,
                              bool redraw)
{
    CColumnDescriber* cell = FindCell(name);
    return cell && cell->SetColourMode(colourMode, background, textColour, redraw);
}

// True means that the cell was found, even when the value was the same and nothing is repainted.
bool CVexGrid::SetCellValue(std::string_view name, int value, bool force)
{
    CColumnDescriber* cell = FindCell(name);
    if (!cell)
        return false;
    if (cell->SetValue(value) || force)
        InvalidateCell(*cell);
    return true;
}

bool CVexGrid::SetCellImageIndices(std::string_view name, std::uint32_t packed, bool redraw)
{
    CColumnDescriber* cell = FindCell(name);
    return cell && cell->SetImageIndices(packed, redraw);
}

bool CVexGrid::SetCellIndex(std::string_view name, int index, int overlayIndex, bool redraw)
{
    CColumnDescriber* cell = FindCell(name);
    if (!cell)
        return false;
    // An image button keeps two indices in one number: the image in the low 16 bits, the overlay
    // in the high 16. Index 5 with overlay 2 gives 0x00020005. Other kinds store the index as it
    // is and ignore the overlay. The comparison below works on the packed number, so a new overlay
    // alone counts as a change.
    const int newIndex = cell->kind == kCellImageButton
                             ? static_cast<int>((static_cast<std::uint32_t>(index) & 0xFFFFu) |
                                                (static_cast<std::uint32_t>(overlayIndex) << 16))
                             : index;
    if (newIndex == cell->index)
        return false;
    cell->index = newIndex;
    if (redraw)
        InvalidateCell(*cell);
    return true;
}

bool CVexGrid::SetCellActive(std::string_view name, bool active)
{
    CColumnDescriber* cell = FindCell(name);
    // Hidden and blank cells are left alone: switching between active and inactive must not bring
    // back a cell that EnableCell took away.
    if (!cell || cell->state == kCellHidden || cell->state == kCellBlank)
        return false;
    const int newState = active ? kCellActive : kCellInactive;
    if (newState == cell->state)
        return false;
    cell->state = newState;
    InvalidateCell(*cell);
    return true;
}

bool CVexGrid::EnableCell(std::string_view name, bool enable, bool blankWhenDisabled)
{
    CColumnDescriber* cell = FindCell(name);
    if (!cell)
        return false;
    int newState = 0;
    if (enable)
        newState = cell->state == kCellInactive ? kCellInactive : kCellActive;
    else
        newState = blankWhenDisabled ? kCellBlank : kCellHidden;
    if (newState == cell->state)
        return false;
    cell->state = newState;
    InvalidateCell(*cell);
    if (cell->kind == kCellWindow) {
        // Last: showing or hiding runs the window's handlers, which may change
        // the grid and its cells.
        if (QWidget* window = Resources().Window(cell->index))
            window->setVisible(cell->IsShown() && cell->height != 0);
    }
    return true;
}

bool CVexGrid::SetCellBlink(std::string_view name, bool on, COLORREF blinkBackground, COLORREF blinkTextColour)
{
    CColumnDescriber* cell = FindCell(name);
    return cell && cell->SetBlink(on, blinkBackground, blinkTextColour);
}

bool CVexGrid::SetCellCommands(std::string_view name, std::uint32_t clickCommand, std::uint32_t longPressCommand)
{
    CColumnDescriber* cell = FindCell(name);
    if (!cell)
        return false;
    cell->clickCommand = clickCommand;
    cell->longPressCommand = longPressCommand;
    return true;
}

// Repaints and returns true whenever the cell exists, without checking whether the tags changed
// anything.
bool CVexGrid::SetCellAttributes(std::string_view name, std::span<const CellTagArg> tags)
{
    CColumnDescriber* cell = FindCell(name);
    if (!cell)
        return false;
    cell->SetAttributes(tags);
    InvalidateCell(*cell);
    return true;
}

bool CVexGrid::SetCellAttributes(std::string_view name, std::initializer_list<CellTagArg> tags)
{
    return SetCellAttributes(name, std::span<const CellTagArg>(tags.begin(), tags.size()));
}

// ---- grid colours ----

bool CVexGrid::SetBkColor(COLORREF colour)
{
    if (colour == m_background)
        return false;
    m_background = colour;
    update();
    return true;
}

bool CVexGrid::SetCellsTextColour(COLORREF colour, bool applyToAll)
{
    const bool changed = colour != m_defaultTextColour;
    m_defaultTextColour = colour;
    if (applyToAll) {
        for (CLineDescriber& line : m_lines) {
            for (CColumnDescriber& cell : line.cells)
                cell.SetColourMode(cell.colourMode, cell.background, colour, false);
        }
    }
    if (changed)
        update();
    return changed;
}

// ---- lists ----

bool CVexGrid::AddToBlinkList(const std::string& name)
{
    if (name.empty() || std::find(m_blinkList.begin(), m_blinkList.end(), name) != m_blinkList.end())
        return false;
    m_blinkList.push_back(name);
    return true;
}

bool CVexGrid::RemoveFromBlinkList(std::string_view name)
{
    const auto found = std::find(m_blinkList.begin(), m_blinkList.end(), name);
    if (found == m_blinkList.end())
        return false;
    m_blinkList.erase(found);
    return true;
}

bool CVexGrid::AddToHeldList(const std::string& name)
{
    if (name.empty() || std::find(m_heldList.begin(), m_heldList.end(), name) != m_heldList.end())
        return false;
    m_heldList.push_back(name);
    return true;
}

bool CVexGrid::RemoveFromHeldList(std::string_view name)
{
    const auto found = std::find(m_heldList.begin(), m_heldList.end(), name);
    if (found == m_heldList.end())
        return false;
    m_heldList.erase(found);
    return true;
}

void CVexGrid::InvalidateCell(const CColumnDescriber& cell)
{
    const QRect rect = cell.WholeRect();
    // A cell without width or height covers no pixels, so no repaint is requested for it.
    if (rect.width() > 0 && rect.height() > 0)
        update(rect);
}
