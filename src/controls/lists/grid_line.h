#pragma once
// CLineDescriber: one line of a grid, a row of cells with a common height, an
// optional frame drawn behind a span of its cells, and the name of the cell
// whose group it belongs to (empty = top level).
#include "controls/lists/grid_cell.h"
#include "platform/gui/colour.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QRect;
struct CGridResources;

// Corner sizes and flags (bit 1 top-left, 2 top-right, 4 bottom-left,
// 8 bottom-right) of a line's frame.
struct CLineFrameShape {
    int cornerWidth = 0;
    int cornerHeight = 0;
    int cornerFlags = 0;
};

// The style record an AddLine variant takes: a frame behind the line.
struct CLineStyle {
    int frameKind = 0; // 0 none, 1 rounded rectangle, 2 rectangle
    int firstCell = 0;
    int lastCell = -1;
    platform::gui::COLORREF colour = platform::gui::CLR_INVALID;
    CLineFrameShape shape;
};

class CLineDescriber {
public:
    using COLORREF = platform::gui::COLORREF;

    static constexpr int kFrameNone = 0;
    static constexpr int kFrameRounded = 1;
    static constexpr int kFrameRectangle = 2;
    // A line holds at most this many cells (its count is 16-bit).
    static constexpr std::size_t kMaxCells = 0xFFFF;

    std::vector<CColumnDescriber> cells;
    int frameFirstCell = 0;
    int frameLastCell = -1; // -1: the clip rectangle's right edge
    COLORREF frameColour = platform::gui::CLR_INVALID;
    int frameKind = kFrameNone;
    std::optional<CLineFrameShape> frameShape; // only for frame kinds 1 and 2
    bool hidden = false;
    std::string anchorName;

    std::uint16_t CellCount() const { return static_cast<std::uint16_t>(cells.size()); }
    // Cell 0's height code; 0 for a line without cells.
    int HeightCode() const { return cells.empty() ? 0 : cells.front().heightCode; }

    // Takes the frame fields of a style record (the shape only for kinds 1 and 2).
    void ApplyStyle(const CLineStyle& style);

    // Painting (the grid's painter): the frame, then every cell.
    void Draw(QPainter& painter, int drawMode, const CGridResources& resources, const QRect& clip,
              std::vector<QWidget*>* windowCollector = nullptr);
};
