#pragma once
// CColumnDescriber: one cell of a grid line. A plain record: the layout leaves
// the cell's rectangle in it, the painter and the press handling read it, and
// the grid's by-name operations change it. Cells handed to CVexGrid::AddLine are
// templates; the line keeps copies (captions included).
//
// Packed 6-bit fields (image buttons: normal, pushed, blink and inactive image
// indices and the image alignment; multi-state buttons: four theme states) lie
// in bits 0..5, 6..11, 12..17, 18..23 and 24..29 of the format. Each is masked
// with 0x2F when stored and when read, so a field holds 0..15 or 32..47; 47
// means "keep" in SetImageIndices.
#include "controls/buttons/caption_describer.h"
#include "platform/gui/colour.h"
#include "platform/gui/gdi_font.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CDpiScaler;
class CVexGrid;
class QPainter;
class QPoint;
class QWidget;
struct CGridResources;

// Cell kinds.
inline constexpr int kCellSpacer = 0;
inline constexpr int kCellText = 1;
inline constexpr int kCellImage = 2;
inline constexpr int kCellWindow = 3;
inline constexpr int kCellImageButton = 4;
inline constexpr int kCellBitmap = 5; // a bitmap stretched into the cell
inline constexpr int kCellFramePart = 6;
inline constexpr int kCellMultiState = 7;

// Cell states. Presses are taken only in state 0.
inline constexpr int kCellActive = 0;
inline constexpr int kCellInactive = 1;
inline constexpr int kCellHidden = 2; // width 0, draws nothing, window hidden
inline constexpr int kCellBlank = 3;  // background and edge only, window hidden

// Colour modes: which of the cell's own colours replace the grid's.
inline constexpr int kColoursGrid = 0;
inline constexpr int kColoursBackground = 1;
inline constexpr int kColoursText = 2;
inline constexpr int kColoursBoth = 3;

// Tags of the tagged constructor and of SetCellAttributes.
enum CellTag : int {
    kTagKind = 0,
    kTagWidthCode = 1,
    kTagMaxWidthCode = 2,
    kTagBackground = 3,
    kTagTextColour = 4,
    kTagIndexLow = 5,
    kTagIndexHigh = 6,
    kTagState = 7,
    kTagColourMode = 8,
    kTagValue = 9,
    kTagText = 10,
    kTagCaptionText = 11,
    kTagSecondCaptionText = 12,
    kTagCaptionFont = 13,
    kTagCaptionFonts = 14, // two values
    kTagFormat = 15,
    kTagBlinkColours = 16, // two values: background, text
    kTagClickCommand = 17,
    kTagLongPressCommand = 18,
    kTagEdgeType = 19,
    kTagEdgeSides = 20,
    kTagEnd = 21,
};

// One item of a tagged list: a tag, a number, a text or a font record. The list
// runs tag, value(s), tag, value(s) ... and ends at tag 21, at an unknown tag,
// at an item that is no number where a tag belongs, or at its end.
struct CellTagArg {
    enum class Type : std::uint8_t { Number, Text, Font };
    Type type = Type::Number;
    std::int64_t number = 0;
    const char* text = nullptr;
    const platform::gui::LogFont* font = nullptr;

    CellTagArg(int n) : number(n) {}
    CellTagArg(unsigned n) : number(n) {}
    CellTagArg(long n) : number(n) {}
    CellTagArg(unsigned long n) : number(static_cast<std::int64_t>(n)) {}
    CellTagArg(long long n) : number(n) {}
    CellTagArg(std::nullptr_t) : type(Type::Text) {}
    CellTagArg(const char* t) : type(Type::Text), text(t) {}
    CellTagArg(const platform::gui::LogFont* f) : type(Type::Font), font(f) {}
};

// Packed image fields.
inline constexpr std::uint32_t kPackedFieldMask = 0x2F;
inline constexpr std::uint32_t kPackedKeep = 47;
inline constexpr int kFieldNormal = 0;
inline constexpr int kFieldPushed = 1;
inline constexpr int kFieldBlink = 2;
inline constexpr int kFieldInactive = 3;
inline constexpr int kFieldAlignment = 4;

// Field i (0..4) of a packed value, masked with 0x2F.
constexpr int PackedField(std::uint32_t packed, int field)
{
    return static_cast<int>((packed >> (6 * field)) & kPackedFieldMask);
}
// The five fields packed, each masked with 0x2F.
constexpr std::uint32_t PackFields(int normal, int pushed, int blink, int inactive, int alignment)
{
    return (static_cast<std::uint32_t>(normal) & kPackedFieldMask) |
           ((static_cast<std::uint32_t>(pushed) & kPackedFieldMask) << 6) |
           ((static_cast<std::uint32_t>(blink) & kPackedFieldMask) << 12) |
           ((static_cast<std::uint32_t>(inactive) & kPackedFieldMask) << 18) |
           ((static_cast<std::uint32_t>(alignment) & kPackedFieldMask) << 24);
}
// current with every field of packed that is not 47 put in its place.
std::uint32_t MergePackedFields(std::uint32_t current, std::uint32_t packed);

// Marks choosing the constructor overload (several take the same numbers).
struct TextCellArgs {};
struct ImageCellArgs {};
struct WindowCellArgs {};
struct ImageButtonCellArgs {};
struct MultiStateCellArgs {};
struct FramePartCellArgs {};
struct BitmapCellArgs {};
struct GenericCellArgs {};
struct TaggedCellArgs {};
inline constexpr TextCellArgs kTextCell{};
inline constexpr ImageCellArgs kImageCell{};
inline constexpr WindowCellArgs kWindowCell{};
inline constexpr ImageButtonCellArgs kImageButtonCell{};
inline constexpr MultiStateCellArgs kMultiStateCell{};
inline constexpr FramePartCellArgs kFramePartCell{};
inline constexpr BitmapCellArgs kBitmapCell{};
inline constexpr GenericCellArgs kGenericCell{};
inline constexpr TaggedCellArgs kTaggedCell{};

// Where a window cell's window goes, in the coordinates of the window's own
// parent, and whether it shows.
struct CWindowPlacement {
    QPointer<QWidget> window;
    QRect geometry;
    bool visible = false;

    // Moves and shows or hides the window (nothing when it is gone).
    void Apply() const;
};

class CColumnDescriber {
public:
    using COLORREF = platform::gui::COLORREF;
    using LogFont = platform::gui::LogFont;

    // ---- fields, in the record's order ----
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int widthCode = 0;
    int heightCode = 0;     // the line's; the layout reads cell 0's
    int maxWidthCode = 0;   // 0 = none; image buttons: width code of alignments 10 and 11
    int referenceWidth = 0; // caption reference size; (0, 0) = captions fitted
    int referenceHeight = 0;
    int state = kCellActive;
    int kind = kCellSpacer;
    int index = -1;
    std::uint32_t format = 0;
    std::string text;
    int value = -1;
    int colourMode = kColoursGrid;
    COLORREF background = 0xFFFFFF;
    COLORREF textColour = 0;
    std::uint16_t edgeType = 0;   // bit 15: rounded background, radius = low 15 bits
    std::uint16_t edgeSides = 15; // bit 0x4000 on an image button: the whole cell takes presses
    std::uint32_t clickCommand = 0;
    std::uint32_t longPressCommand = 0;
    COLORREF blinkBackground = 0;
    COLORREF blinkTextColour = 0;                  // image cells: the blink image index
    std::vector<CCaptionDescriber> captions;       // empty = none; else a pair
    std::vector<CCaptionDescriber> secondCaptions; // drawn inside an image button's image
    CVexGrid* owner = nullptr;
    int pressState = 0; // image and multi-state buttons: 1 pressed; others: 2 blinking
    std::uint32_t pressTick = 0;

    static constexpr std::uint16_t kEdgeRounded = 0x8000;
    static constexpr std::uint16_t kSidesWholeCellPresses = 0x4000;
    static constexpr std::uint32_t kTextVertical = 0x80000000u;
    static constexpr std::uint32_t kTextShrinkToFit = 0x40000000u;
    static constexpr int kThemePushButton = 1;
    static constexpr int kThemeCheckBox = 3;

    // ---- constructors ----
    // Spacer defaults: generic (0, 0, -1, 0, null, -1, 0, 0, 0xFFFFFF, 0, 0, 15).
    CColumnDescriber() = default;
    CColumnDescriber(TextCellArgs, int widthCode, const char* text, int fontIndex, std::uint32_t format, int state,
                     int colourMode, COLORREF background, COLORREF textColour, std::uint16_t edgeType,
                     std::uint16_t edgeSides);
    CColumnDescriber(ImageCellArgs, int widthCode, int imageIndex, int imageListIndex, int inactiveImageIndex,
                     int state, int colourMode, COLORREF background, COLORREF textColour, std::uint16_t edgeType,
                     std::uint16_t edgeSides);
    CColumnDescriber(WindowCellArgs, int widthCode, int windowIndex, int alignment, int state, int colourMode,
                     COLORREF background, COLORREF textColour, std::uint16_t edgeType, std::uint16_t edgeSides);
    // Caption pair from the text (heights scaled with dpi when given).
    CColumnDescriber(ImageButtonCellArgs, int widthCode, const char* text, int value, int imageListIndex,
                     int overlayListIndex, int normal, int pushed, int blink, int inactive, int alignment,
                     std::uint32_t clickCommand, std::uint32_t longPressCommand, int state, int colourMode,
                     COLORREF background, COLORREF textColour, std::uint16_t edgeType, std::uint16_t edgeSides,
                     CDpiScaler* dpi);
    // Captions drawn scaled from the reference size; the pair is not scaled.
    CColumnDescriber(ImageButtonCellArgs, int widthCode, int referenceWidth, int referenceHeight, const char* text,
                     int value, int imageListIndex, int overlayListIndex, int normal, int pushed, int blink,
                     int inactive, int alignment, std::uint32_t clickCommand, std::uint32_t longPressCommand, int state,
                     int colourMode, COLORREF background, COLORREF textColour, std::uint16_t edgeType,
                     std::uint16_t edgeSides);
    // Caption pair from the fonts (second null = first), then the text as SetText.
    CColumnDescriber(ImageButtonCellArgs, int widthCode, const char* text, int value, const LogFont* font0,
                     const LogFont* font1, int imageListIndex, int overlayListIndex, int normal, int pushed, int blink,
                     int inactive, int alignment, std::uint32_t clickCommand, std::uint32_t longPressCommand, int state,
                     int colourMode, COLORREF background, COLORREF textColour, std::uint16_t edgeType,
                     std::uint16_t edgeSides);
    CColumnDescriber(MultiStateCellArgs, int widthCode, int themePart, const char* text, int fontIndex,
                     std::uint32_t format, std::uint32_t clickCommand, std::uint32_t longPressCommand, int state,
                     int colourMode, COLORREF background, COLORREF textColour, std::uint16_t edgeType,
                     std::uint16_t edgeSides);
    CColumnDescriber(FramePartCellArgs, int widthCode, const char* themeClassList, int frameTypeOrPart, int frameState,
                     int state, int colourMode, COLORREF background, COLORREF textColour, std::uint16_t edgeType,
                     std::uint16_t edgeSides);
    CColumnDescriber(BitmapCellArgs, int widthCode, int imageIndex, int alignment, int alphaFlag, int state,
                     int colourMode, COLORREF background, COLORREF textColour, std::uint16_t edgeType,
                     std::uint16_t edgeSides);
    CColumnDescriber(GenericCellArgs, int widthCode, int kind, int index, std::uint32_t format, const char* text,
                     int value, int state, int colourMode, COLORREF background, COLORREF textColour,
                     std::uint16_t edgeType, std::uint16_t edgeSides);
    // Spacer defaults, then the tags in order.
    CColumnDescriber(TaggedCellArgs, int widthCode, int state, std::initializer_list<CellTagArg> tags);
    CColumnDescriber(TaggedCellArgs, int widthCode, int state, std::span<const CellTagArg> tags);

    // ---- operations ----
    // Applies a tagged list (see CellTagArg). Returns the number of items read.
    std::size_t SetAttributes(std::span<const CellTagArg> tags);

    // The value rules by kind (blinking image and multi-state buttons enter the
    // grid's blink list by the cell's name). True when the value changed.
    bool SetValue(int newValue);
    // Image buttons: fields equal to 47 keep the current one. True when the
    // format changed; repaints then when redraw is set.
    bool SetImageIndices(std::uint32_t packed, bool redraw);
    bool SetBlink(bool on, COLORREF blinkBackgroundArg, COLORREF blinkTextArg);
    bool SetColourMode(int mode, COLORREF backgroundArg, COLORREF textArg, bool redraw);
    // Stores the text when it differs; image buttons re-apply it to their captions.
    // True when it changed.
    bool SetText(std::string_view newText);

    // Field i of the packed format (image and multi-state buttons).
    int Field(int field) const { return PackedField(format, field); }
    int ImageListIndex() const { return static_cast<std::int16_t>(index & 0xFFFF); }
    int OverlayListIndex() const
    {
        return static_cast<std::int16_t>((static_cast<std::uint32_t>(index) >> 16) & 0xFFFF);
    }
    int ThemePart() const { return (index >> 8) & 0x0F; }
    int FontIndex() const { return kind == kCellMultiState ? static_cast<std::int8_t>(index & 0xFF) : index; }

    bool IsShown() const { return state == kCellActive || state == kCellInactive; }
    QRect WholeRect() const { return QRect(x, y, width, height); }

    // Cell rectangles: 0 whole, 1 inner, 2 edge, 3 image (see the layout header);
    // resources give image sizes for part 3 (the owner's when null).
    QRect GetRect(int part, const CGridResources* resources = nullptr) const;

    // Moves a window cell's window into the cell and shows or hides it by state.
    void PlaceWindow();
    // The same as a placement to apply later; nothing for other cells, for a
    // cell without an owner grid and for a window that does not exist.
    std::optional<CWindowPlacement> WindowPlacement() const;
    // Repaints the cell's whole rectangle in its owner grid.
    void Invalidate() const;

    // ---- painting (the grid's painter) ----
    void Draw(QPainter& painter, int drawMode, const CGridResources& resources, const QRect& clip,
              std::vector<QWidget*>* windowCollector = nullptr);
    void DrawBackground(QPainter& painter, const QRect& edgeRect, const QRect& wholeRect, bool blinkPhase) const;

    // ---- presses (the grid's input handling) ----
    // message: one of the press messages below; wParam as the message carries it.
    // Returns whether capture is wanted (press) or a command was posted (release).
    bool OnMouse(int message, std::uint32_t wParam, int px, int py, bool& handledByWindow, bool captured);
    void EndPress();
    void CheckLongPress(int message, std::uint32_t pointerId, int px, int py);

    static constexpr int WM_LBUTTONDOWN = 0x0201;
    static constexpr int WM_LBUTTONUP = 0x0202;
    static constexpr int WM_RBUTTONDOWN = 0x0204;
    static constexpr int WM_RBUTTONUP = 0x0205;
    static constexpr int WM_POINTERDOWN = 0x0246;
    static constexpr int WM_POINTERUP = 0x0247;
};
