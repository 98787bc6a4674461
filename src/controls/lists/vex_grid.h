#pragma once
// CVexGrid: the owner-drawn panel of named cells on which the operator windows
// are built (unit tiles, button bars, level and menu panels). It holds lines of
// cells; the owner addresses cells only by the names it gives them, so it never
// keeps cell pointers. A click on a cell posts the cell's command to the grid's
// parent window; a long press or a right click posts a second command.
//
// The grid has no automatic layout: the owner calls RecalcLayout after building
// the lines, after showing or hiding lines or cells, and after a resize.
// Setters repaint only what changed (the cell's rectangle) and report whether
// something changed. Unknown names make every by-name operation do nothing and
// return false (or null).
//
// Resources: fonts are the grid's own (AddFont); image lists, hosted windows and
// bitmaps belong to the caller and are only remembered.
#include "controls/buttons/control_timer.h"
#include "controls/lists/grid_cell.h"
#include "controls/lists/grid_layout.h"
#include "controls/lists/grid_line.h"
#include "platform/format.h"
#include "platform/gui/colour.h"
#include "platform/gui/gdi_font.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDpiScaler;
class QImage;

namespace controls {
class ImageList;
}

// A font the grid owns: its record and the font made from it.
struct CGridFont {
    platform::gui::LogFont logFont;
    QFont font;
};

// The resource arrays a cell is drawn with (the grid's own or its parent
// grid's). Lookups outside an array, and negative indices, give null.
struct CGridResources {
    const std::vector<std::unique_ptr<CGridFont>>* fonts = nullptr;
    const std::vector<controls::ImageList*>* imageLists = nullptr;
    const std::vector<QPointer<QWidget>>* windows = nullptr;
    const std::vector<QImage*>* images = nullptr;

    const CGridFont* Font(int index) const;
    controls::ImageList* ImageList(int index) const;
    QWidget* Window(int index) const;
    QImage* Image(int index) const;
};

class CVexGrid : public QWidget {
public:
    using COLORREF = platform::gui::COLORREF;

    static constexpr std::uint32_t kDefaultLongPressTime = 1000;
    static constexpr int kBlinkTimerId = 20;
    static constexpr std::uint32_t kBlinkTimerPeriod = 50;

    explicit CVexGrid(QWidget* parent = nullptr);
    ~CVexGrid() override;
    CVexGrid(const CVexGrid&) = delete;
    CVexGrid& operator=(const CVexGrid&) = delete;

    // ---- settings the owner makes after creation (the grid never sets them) ----
    void SetDoubleBuffered(bool on) { m_doubleBuffered = on; }
    bool IsDoubleBuffered() const { return m_doubleBuffered; }
    // Lengths at 96 DPI are scaled through it; null: used as pixels. Not owned.
    void SetDpiScaler(CDpiScaler* dpi) { m_dpi = dpi; }
    CDpiScaler* DpiScaler() const { return m_dpi; }
    // Background colour without repaint (SetBkColor repaints).
    void SetBackgroundColour(COLORREF colour) { m_background = colour; }
    COLORREF BackgroundColour() const { return m_background; }
    COLORREF DefaultTextColour() const { return m_defaultTextColour; }
    void SetLongPressTime(std::uint32_t milliseconds) { m_longPressTime = milliseconds; }
    std::uint32_t LongPressTime() const { return m_longPressTime; }
    // Resource lookups go to this grid (and on along its own parent grid).
    void SetParentGrid(CVexGrid* grid);
    CVexGrid* ParentGrid() const { return m_parentGrid; }
    // What makes the blink timer; empty: Qt's event loop. Takes effect for
    // timers made afterwards.
    void SetTimerFactory(controls::ControlTimerFactory factory) { m_timerFactory = std::move(factory); }

    // ---- resources ----
    // A font of height (at 96 DPI, scaled through the DPI scaler) and the other
    // fields; face cut to 31 characters. Index, or -1 when none can be made.
    int AddFont(int height, int weight, std::uint8_t pitchAndFamily, std::string_view face, bool italic, bool underline,
                std::uint8_t quality);
    int AddImageList(controls::ImageList* list);
    int AddWindow(QWidget* window);
    int AddImage(QImage* image);
    void RemoveAllFonts();
    void RemoveAllImageLists();
    void RemoveAllWindows();
    void RemoveAllImages();
    // The arrays cells are drawn with (the first grid along the parent link
    // without a parent grid).
    CGridResources Resources() const;

    // ---- lines ----
    // A line of copies of the cells (a null pointer gives a default cell), each
    // with the height code and this grid as owner, attached to the anchor name.
    // Index of the new line, or -1 (nothing added) when the anchor names no cell,
    // the count is negative, above 65535 or beyond the cells given.
    int AddLine(int cellCount, int heightCode, std::span<const CColumnDescriber* const> cells);
    int AddLine(int heightCode, std::initializer_list<const CColumnDescriber*> cells);
    int AddLineForCell(std::string_view anchorCellName, int cellCount, int heightCode,
                       std::span<const CColumnDescriber* const> cells);
    int AddLineForCell(std::string_view anchorCellName, int heightCode,
                       std::initializer_list<const CColumnDescriber*> cells);
    // As AddLine, with a frame behind the line.
    int AddLineWithStyle(int cellCount, int heightCode, const CLineStyle& style,
                         std::span<const CColumnDescriber* const> cells);
    void SetAnchorName(std::string_view name) { m_anchorName = name; }
    const std::string& AnchorName() const { return m_anchorName; }
    // Frees every line and cell. Nothing keeps pointing at them afterwards: the
    // press in progress, the held and blink lists and each cell's own name go
    // too (names keep naming positions until RemoveAllCellNames).
    void RemoveAllLines();
    // Hidden flag of the line that holds the named cell = !show. True when it
    // changed. No repaint, no layout.
    bool ShowLine(std::string_view name, bool show);
    bool SetLineFrameColour(std::string_view name, bool on, COLORREF colour);

    // ---- names ----
    bool SetCellName(std::string_view name, int line, int column);
    template <class Arg>
    bool SetCellNameFormat(std::string_view format, const Arg& argument, int line, int column)
    {
        const std::optional<std::string> name = platform::FormatChecked(format, argument);
        return name && SetCellName(*name, line, column);
    }
    void RemoveAllCellNames();
    CColumnDescriber* FindCell(std::string_view name) const;
    // Lines in order, cells in order: the first whose click or long-press
    // command is the id; null for none (and for id 0).
    CColumnDescriber* FindCellByCommand(std::uint32_t commandId) const;
    // The name the cell was last given; empty for none.
    std::string GetCellName(const CColumnDescriber* cell) const;
    // (column, line) of the name, or nothing.
    std::optional<QPoint> CellPosition(std::string_view name) const;

    // ---- cells by name ----
    void GetCellScreenRect(QRect& out, std::string_view name) const;
    // The tool tip shown while the mouse rests on the cell, greyed cells included,
    // so that a cell can say why it cannot be used; empty: none.
    void SetCellToolTip(std::string_view name, const std::string& text);
    std::string GetCellToolTip(std::string_view name) const;
    bool IsCellVisible(std::string_view name) const;
    bool SetCellText(std::string_view name, std::string_view text, bool force = false);
    template <class Arg>
    bool SetCellTextFormat(std::string_view name, std::string_view format, const Arg& argument, bool force = false)
    {
        const std::optional<std::string> text = platform::FormatChecked(format, argument);
        return text && SetCellText(name, *text, force);
    }
    // A null text keeps the text.
    bool SetCellTextAndColours(std::string_view name, const char* text, int colourMode, COLORREF background,
                               COLORREF textColour, bool force = false);
    template <class Arg>
    bool SetCellTextFormatAndColours(std::string_view name, std::string_view format, const Arg& argument,
                                     int colourMode, COLORREF background, COLORREF textColour, bool force = false)
    {
        const std::optional<std::string> text = platform::FormatChecked(format, argument);
        return text && SetCellTextAndColours(name, text->c_str(), colourMode, background, textColour, force);
    }
    bool SetCellColours(std::string_view name, int colourMode, COLORREF background, COLORREF textColour,
                        bool redraw = true);
    bool SetCellValue(std::string_view name, int value, bool force = false);
    bool SetCellImageIndices(std::string_view name, std::uint32_t packed, bool redraw = true);
    bool SetCellIndex(std::string_view name, int index, int overlayIndex, bool redraw = true);
    bool SetCellActive(std::string_view name, bool active);
    bool EnableCell(std::string_view name, bool enable, bool blankWhenDisabled = false);
    bool SetCellBlink(std::string_view name, bool on, COLORREF blinkBackground, COLORREF blinkTextColour);
    bool SetCellCommands(std::string_view name, std::uint32_t clickCommand, std::uint32_t longPressCommand);
    // Applies a tagged list to the named cell (see CellTagArg); repaints it.
    bool SetCellAttributes(std::string_view name, std::span<const CellTagArg> tags);
    bool SetCellAttributes(std::string_view name, std::initializer_list<CellTagArg> tags);

    // ---- grid colours ----
    // True when the colour changed; repaints the window then.
    bool SetBkColor(COLORREF colour);
    // The default text colour; with applyToAll every cell also gets it as its own
    // text colour (shown by cells in colour modes 2 and 3).
    bool SetCellsTextColour(COLORREF colour, bool applyToAll);

    // ---- layout ----
    // Lays the top-level lines out in the client rectangle; returns their height.
    virtual int RecalcLayout(int leftMargin = 0, int topMargin = 0, int rightMargin = 0, int bottomMargin = 0,
                             bool fit = false);
    // Lays out the lines of the group (empty = top level) in the rectangle;
    // returns the height used.
    int LayoutGroup(std::string_view groupName, const QRect& rect, int leftMargin, int topMargin, int rightMargin,
                    int bottomMargin, bool fit);

    // ---- hit test ----
    // The cell under the point (client coordinates): lines in order, skipping
    // hidden and anchored lines, descending into the groups of named cells; with
    // preferCommands the first hit cell with a command, else the line's first.
    CColumnDescriber* HitTest(QPoint point, bool preferCommands = true) const;
    CColumnDescriber* CellAt(QPoint point) const;

    // ---- blinking and presses ----
    // Follows the phase byte (owned by the caller, kept alive while followed),
    // polled every 50 ms. True when the timer runs. Null stops following.
    bool SetBlinkSource(const std::uint8_t* phase);
    void KillBlinkSource();
    // One tick of the blink timer (timer id 20). Repainting and long presses may
    // change the blink and held lists: the tick walks copies of them.
    void OnBlinkTimer();
    int BlinkTimerId() const { return m_blinkTimerId; }
    std::uint8_t BlinkPhase() const { return m_blinkPhase; }
    const std::uint8_t* BlinkSource() const { return m_blinkSource; }

    CColumnDescriber* PressedCell() const { return m_pressedCell; }
    std::uint32_t PointerId() const { return m_pointerId; }
    const std::vector<std::string>& BlinkList() const { return m_blinkList; }
    const std::vector<std::string>& HeldList() const { return m_heldList; }
    // List upkeep for the cells: Add gives false when the name is empty or
    // listed already.
    bool AddToBlinkList(const std::string& name);
    bool RemoveFromBlinkList(std::string_view name);
    bool AddToHeldList(const std::string& name);
    bool RemoveFromHeldList(std::string_view name);

    // ---- model access ----
    const std::vector<CLineDescriber>& Lines() const { return m_lines; }
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    // The line holding the cell, or -1.
    int LineOfCell(const CColumnDescriber* cell) const;
    // Repaints the cell's whole rectangle.
    void InvalidateCell(const CColumnDescriber& cell);

    // ---- painting ----
    void DrawLines(QPainter& painter, const QRect& clientRect, bool erase, std::vector<QWidget*>* windowCollector);

    // ---- window messages the press handling speaks (lParam = x | y << 16) ----
    // Processes a pointer message as if it had arrived; true when handled.
    bool OnWndMsg(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t* result);
    // Posts the command (low 16 bits) to the parent window; false without one.
    bool PostCommandToParent(std::uint32_t commandId) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

    // The press and release handling of a button (left or right) at a point.
    void OnButtonDown(bool right, QPoint point, std::uint32_t wParam);
    void OnButtonUp(bool right, QPoint point, std::uint32_t wParam);
    // The pressed cell lost the mouse.
    void OnCaptureChanged();

private:
    CLineDescriber* LineOfName(std::string_view name);
    const CLineDescriber* LineOfName(std::string_view name) const;
    int AddLineTo(std::string_view anchor, int cellCount, int heightCode, const CLineStyle* style,
                  std::span<const CColumnDescriber* const> cells);
    bool HasLinesAnchoredTo(std::string_view name) const;
    CColumnDescriber* HitTestGroup(std::string_view group, QPoint point, bool preferCommands) const;
    int LayoutGroupOnce(std::string_view groupName, const QRect& rect, int leftMargin, int topMargin, int rightMargin,
                        int bottomMargin, bool fit);
    void ClearGroup(std::string_view groupName);
    void QueueWindowPlacement(const CColumnDescriber& cell);
    bool IsGroupInProgress(std::string_view groupName) const;

    std::vector<std::unique_ptr<CGridFont>> m_fonts;
    std::vector<controls::ImageList*> m_imageLists;
    std::vector<QPointer<QWidget>> m_windows;
    std::vector<QImage*> m_images;
    std::vector<CLineDescriber> m_lines;
    std::unordered_map<std::string, QPoint> m_nameMap; // name -> (column, line)
    std::unordered_map<const CColumnDescriber*, std::string> m_cellMap;
    std::unordered_map<std::string, std::string> m_toolTips; // cell name -> text
    std::vector<std::string> m_blinkList;
    std::vector<std::string> m_heldList;
    COLORREF m_background = 0xFFFFFF;
    COLORREF m_defaultTextColour = 0;
    std::uint32_t m_longPressTime = kDefaultLongPressTime;
    bool m_doubleBuffered = false;
    CDpiScaler* m_dpi = nullptr;
    CColumnDescriber* m_pressedCell = nullptr;
    std::uint32_t m_pointerId = 0;
    QPoint m_pointerPosition; // screen coordinates
    QPoint m_lastMousePoint;  // client coordinates of the last mouse message (the long press's release point)
    int m_blinkTimerId = 0;
    const std::uint8_t* m_blinkSource = nullptr;
    std::uint8_t m_blinkPhase = 0;
    CVexGrid* m_parentGrid = nullptr;
    std::string m_anchorName;
    controls::ControlTimerFactory m_timerFactory;
    std::unique_ptr<controls::ControlTimer> m_blinkTimer;
    // Groups being laid out or searched, innermost last: a group met again inside
    // itself (a group holding its own anchor cell) is not entered twice.
    mutable std::vector<std::string> m_groupsInProgress;
    // Windows the layout in progress places when it is done.
    std::vector<CWindowPlacement> m_pendingPlacements;
};

// Painting helpers of the grid.
// A rectangle with the flagged corners (1 top-left, 2 top-right, 4 bottom-left,
// 8 bottom-right) rounded by quarter ellipses of 2 cw x 2 ch.
void DrawPartlyRoundedRect(QPainter& painter, const QRect& rect, int cornerWidth, int cornerHeight, int cornerFlags,
                           platform::gui::COLORREF pen, platform::gui::COLORREF brush);
// The image stretched to a width by repeating its middle (10-pixel ends kept).
void DrawImageThreeSlice(QPainter& painter, const controls::ImageList& list, int index, int x, int y, int imageWidth,
                         int imageHeight, int width);
// The image stretched to a size by tiling its edges and centre (5-pixel corners).
void DrawImageNineSlice(QPainter& painter, const controls::ImageList& list, int index, int x, int y, int imageWidth,
                        int imageHeight, int width, int height);
