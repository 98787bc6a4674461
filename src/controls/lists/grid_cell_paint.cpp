// The painters of the cell kinds and the background and edge they share.
#include "controls/buttons/image_list.h"
#include "controls/drawing/bitmap_resample.h"
#include "controls/lists/grid_button_parts.h"
#include "controls/lists/grid_cell.h"
#include "controls/lists/grid_layout.h"
#include "controls/lists/vex_grid.h"
#include "platform/gui/colour.h"
#include "platform/gui/draw_edge.h"
#include "platform/gui/draw_text.h"
#include "platform/gui/drawing_effects.h"
#include "platform/gui/gdi_font.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

using platform::gui::COLORREF;

constexpr COLORREF kEmbossedOnFace = 0xC0C0C0;
constexpr COLORREF kEmbossedElsewhere = 0x646464;
// The text bits of a text cell's format that DrawText knows; bits 30 and 31
// are the grid's own (shrink to fit, vertical).
constexpr std::uint32_t kDrawTextBits = 0x0000FFFF;

QColor Colour(COLORREF colour) { return platform::gui::ColorFromColorRef(colour); }

// A cell without an owner grid has no blink clock, so it is drawn in its steady look whatever its
// value or press state.
bool GridPhaseOn(const CColumnDescriber& cell) { return cell.owner && cell.owner->BlinkPhase() != 0; }

// Text and image cells blink by press state 2; image and multi-state buttons by
// value 2.
bool BlinkPhaseOn(const CColumnDescriber& cell)
{
    // An image button's press state is taken up by the press itself (1), so blinking is read from
    // its value; the button can then blink and be held down at the same time.
    const bool blinking = cell.kind == kCellImageButton ? cell.value == 2 : cell.pressState == 2;
    return blinking && GridPhaseOn(cell);
}

// The colours a text is drawn in, by the cell's colour mode: the painter's pen
// and background take them; the comparison colour tells what the text stands on.
struct TextColours {
    COLORREF comparison = 0;
};

// Changes the painter and leaves it changed: callers run it inside a save and restore pair and
// draw their text before the restore. Blinking only swaps the pair of colours; the colour mode
// still decides which of them is used, so under kColoursGrid a blinking cell keeps the grid's text
// colour.
TextColours ApplyColourMode(QPainter& painter, const CColumnDescriber& cell, bool blink)
{
    TextColours colours;
    // Starting point for the modes that bring no background of their own: the text then stands on
    // the grid's colour or, without a grid, on the painter's current background.
    colours.comparison = cell.owner ? cell.owner->BackgroundColour()
                                    : platform::gui::ColorRefFromColor(painter.background().color());
    const COLORREF background = blink ? cell.blinkBackground : cell.background;
    const COLORREF text = blink ? cell.blinkTextColour : cell.textColour;
    switch (cell.colourMode) {
    case kColoursBackground:
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Colour(background));
        colours.comparison = background;
        break;
    // Only the pen changes here; the comparison colour stays the grid's, because the cell's own
    // background is not painted in this mode.
    case kColoursText:
        painter.setPen(Colour(text));
        break;
    case kColoursBoth:
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Colour(background));
        painter.setPen(Colour(text));
        colours.comparison = background;
        break;
    default:
        break;
    }
    return colours;
}

// The rectangle cut at the clip rectangle's bottom.
QRect CutAtBottom(QRect rect, const QRect& clip)
{
    // QRect::bottom() is the last row inside the rectangle, so both sides compare like with like.
    // A cell at y 90 with height 20 ends at row 109; with a clip ending at row 99 it is cut to 10
    // rows, its top unmoved.
    if (rect.bottom() > clip.bottom())
        rect.setBottom(clip.bottom());
    return rect;
}

// Text of a text cell or a multi-state button without captions, in the inner
// rectangle: vertical, centred by measuring or shrunk to fit as the format asks.
void DrawCellText(QPainter& painter, const CColumnDescriber& cell, const CGridFont* cellFont, std::uint32_t format,
                  QRect rect, int drawMode, COLORREF comparison, bool hatchInactive)
{
    // Without a font record the painter's current font is used, and the shrinking below is
    // skipped, as it needs the record's height to scale.
    QFont font = cellFont ? cellFont->font : painter.font();
    // DT_NOPREFIX makes an ampersand in the text appear as itself instead of underlining the next
    // character.
    const unsigned drawFormat = (format & kDrawTextBits) | DT_NOPREFIX;
    if (format & CColumnDescriber::kTextVertical) {
        // The text runs upwards, centred along the cell: the painter turns by a
        // quarter so the text can be drawn across the turned rectangle.
        if (drawMode == kCellBlank)
            return;
        painter.save();
        painter.setFont(font);
        // center() rounds down for an even size: a width of 20 from x 0 gives 9, and the added 1
        // moves the origin to the true middle, 10.
        painter.translate(rect.center().x() + 1, rect.center().y() + 1);
        painter.rotate(-90);
        // Width and height change places because the axes are turned. A cell rectangle 20 wide and
        // 100 high becomes (-50, -10, 100, 20) around the new origin.
        const QRect turned(-rect.height() / 2, -rect.width() / 2, rect.height(), rect.width());
        if (drawMode == kCellInactive)
            DrawEmbossedText(painter, cell.text, turned, drawFormat,
                             comparison == platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE)
                                 ? kEmbossedOnFace
                                 : kEmbossedElsewhere);
        else
            DrawText(painter, font, cell.text, turned, drawFormat);
        painter.restore();
        // Vertical text ends here, so the measuring and shrinking below apply to horizontal text
        // only.
        return;
    }
    // DT_VCENTER works only together with DT_SINGLELINE, so text that asks for centring without
    // being single-line has to be measured and placed by hand. The comparison holds only when the
    // first bit is set and the second is clear.
    const bool measureCentre = (format & (DT_VCENTER | DT_SINGLELINE)) == DT_VCENTER;
    const bool shrink = (format & CColumnDescriber::kTextShrinkToFit) != 0;
    if (measureCentre || shrink) {
        // Measuring starts from a copy of the inner rectangle, so its width is the limit for
        // wrapped lines. DT_CALCRECT resizes that copy and draws nothing; the save and restore
        // keep the font change out of the drawing that follows.
        QRect measured = rect;
        QPainter* p = &painter;
        p->save();
        p->setFont(font);
        DrawText(*p, cell.text, measured, drawFormat | DT_CALCRECT);
        p->restore();
        // Uses the cell's full height, not the rectangle already cut at the clip, so text does not
        // move when the bottom of the cell is cut off. With y 100, height 40 and measured text of
        // 16 rows the top becomes 112. Text taller than the cell starts above it.
        if (measureCentre)
            rect.setTop(cell.y + (cell.height - measured.height()) / 2);
        if (shrink && cellFont && (measured.width() > rect.width() || measured.height() > rect.height())) {
            const float scale = GetFitScale(measured.size(), rect.size());
            if (scale < 1.0f) {
                platform::gui::LogFont record = cellFont->logFont;
                // The scale keeps the sign of lfHeight, which tells a character height (negative)
                // from a cell height (positive). The cast drops the fraction: -12 at 0.5 gives -6,
                // but -12 at 0.05 gives 0.
                record.lfHeight = static_cast<std::int32_t>(static_cast<float>(record.lfHeight) * scale);
                // A height of 0 asks for the default font size, which could be far larger than the
                // text being shrunk, so the smallest height of the same sign is used instead.
                if (record.lfHeight == 0)
                    record.lfHeight = cellFont->logFont.lfHeight < 0 ? -1 : 1;
                font = platform::gui::FontFromLogFont(record);
            }
        }
    }
    // Only the active and inactive modes draw anything; any other mode falls through both branches
    // and leaves the cell without text.
    if (drawMode == kCellActive) {
        DrawText(painter, font, cell.text, rect, drawFormat);
    } else if (drawMode == kCellInactive) {
        const bool onFace = comparison == platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE);
        // Text cells pass false for hatchInactive and so are embossed on any background; only
        // multi-state buttons can reach the hatch, and only when they do not stand on the button
        // face colour.
        if (onFace || !hatchInactive) {
            painter.save();
            painter.setFont(font);
            DrawEmbossedText(painter, cell.text, rect, drawFormat, onFace ? kEmbossedOnFace : kEmbossedElsewhere);
            painter.restore();
        } else {
            // A disabled multi-state button off the button face: its text crossed
            // out by a hatch in the text colour.
            DrawText(painter, font, cell.text, rect, drawFormat);
            painter.fillRect(cell.GetRect(1), QBrush(painter.pen().color(), Qt::DiagCrossPattern));
        }
    }
}

// What an image or multi-state button shows: the image field (or theme state),
// the caption record and whether it looks disabled. False: nothing more is
// drawn (blank).
struct ButtonLook {
    int field = kFieldNormal;
    int record = 0;
    bool disabled = false;
};

// Turns draw mode, value, press state and blink phase into one look. The order of the tests
// matters: the draw mode outranks the value, and the blink phase outranks the press.
bool ChooseButtonLook(const CColumnDescriber& cell, int drawMode, ButtonLook& look)
{
    if (drawMode == kCellBlank)
        return false;
    if (drawMode == kCellInactive) {
        look = {kFieldInactive, 0, true};
        return true;
    }
    // A value outside 0..2, such as the default -1, looks disabled even in an active cell. While
    // value is 2 and the phase is on, the blink field is shown but the caption still follows the
    // press: press state 1 gives the blink field with record 1. With the phase off, the same cell
    // shows the pushed field.
    if (cell.value < 0 || cell.value > 2)
        look = {kFieldInactive, 0, true};
    else if (cell.value == 2 && GridPhaseOn(cell))
        look = {kFieldBlink, cell.pressState == 1 ? 1 : 0, false};
    else if (cell.pressState == 0)
        look = {kFieldNormal, 0, false};
    else if (cell.pressState == 1)
        look = {kFieldPushed, 1, false};
    else
        look = {kFieldInactive, 0, true};
    return true;
}

// The chosen record of a caption pair (the first when the pair has one record).
CCaptionDescriber* RecordOf(std::vector<CCaptionDescriber>& captions, int record)
{
    if (captions.empty())
        return nullptr;
    // The pointer leads into the vector itself, so it holds only until the caption list is
    // changed.
    return &captions[std::min(static_cast<std::size_t>(record), captions.size() - 1)];
}

void DrawCaptionRecord(QPainter& painter, const CColumnDescriber& cell, CCaptionDescriber& record, const QRect& rect,
                       bool disabled, const controls::ImageList* overlay)
{
    // Kept in a local variable because the caption calls below receive its address; it has to live
    // until they return.
    const QSize overlaySize = overlay ? overlay->CellSize() : QSize();
    const QSize* imageSize = overlay ? &overlaySize : nullptr;
    // One non-zero reference dimension is enough to choose the scaled drawing; only (0, 0) has the
    // caption fitted to the rectangle.
    if (cell.referenceWidth != 0 || cell.referenceHeight != 0)
        record.DrawScaled(painter, QSize(cell.referenceWidth, cell.referenceHeight), rect, disabled, overlay,
                          imageSize);
    else
        record.Draw(painter, rect, disabled, true, overlay, imageSize);
}

// The image of the list at a placement: the drawn part of the image only.
void DrawPlaced(QPainter& painter, const controls::ImageList& list, int index, const ImagePlacement& placed)
{
    // The index comes straight from a packed field and need not match an image in the list, hence
    // the test for a null image before drawing.
    const QImage image = list.Image(index);
    if (image.isNull() || placed.size.width() <= 0 || placed.size.height() <= 0)
        return;
    // Source and destination have the same size, so the image is cropped where it does not fit and
    // is not scaled.
    painter.drawImage(QRect(placed.destination, placed.size), image, QRect(placed.source, placed.size));
}

} // namespace

// The fill goes first and the edge on top of it. The fill depends on the colour mode, the edge
// does not: a cell in kColoursGrid or kColoursText leaves what is already painted beneath it and
// still gets its edge.
void CColumnDescriber::DrawBackground(QPainter& painter, const QRect& edgeRect, const QRect& wholeRect,
                                      bool blinkPhase) const
{
    const COLORREF colour = blinkPhase ? blinkBackground : background;
    const bool rounded = (edgeType & kEdgeRounded) != 0;
    if (colourMode == kColoursBackground || colourMode == kColoursBoth) {
        if (rounded) {
            // The low 15 bits hold the radius once bit 15 is set: 0x8008 means corners of radius
            // 8, not edge type 8.
            const int radius = edgeType & 0x7FFF;
            DrawPartlyRoundedRect(painter, wholeRect, radius, radius, edgeSides & 0xFF, colour, colour);
        } else {
            // With an edge only the edge rectangle is filled, so the strip between it and the
            // cell's border keeps the grid's background; without one the whole cell is filled.
            painter.fillRect(edgeType ? edgeRect : wholeRect, Colour(colour));
        }
    }
    if (rounded || edgeType == 0)
        return;
    // The styled edge and the plain one are the same here: one 3-D edge drawer.
    // (Side bit 0x4000, which lets an image button take presses on its whole
    // cell, reads as BF_FLAT here, as it always has.)
    QRect edge = edgeRect;
    painter.save();
    DrawEdge(painter, edge, edgeType, edgeSides);
    painter.restore();
}

void CColumnDescriber::Draw(QPainter& painter, int drawMode, const CGridResources& resources, const QRect& clip,
                            std::vector<QWidget*>* windowCollector)
{
    // Mode 0 stands for the cell's own state. As kCellActive is also 0, a caller can force a cell
    // to look inactive, hidden or blank, but cannot force an inactive cell to look active.
    if (drawMode == 0)
        drawMode = state;
    // bottom() + 1 is the first row below the clip. With a clip ending at row 99, a cell at y 100
    // is skipped and one at y 99 still draws its single visible row.
    if (drawMode == kCellHidden || width <= 0 || height <= 0 || y >= clip.bottom() + 1)
        return;
    const QRect whole = CutAtBottom(GetRect(0), clip);
    const QRect inner = CutAtBottom(GetRect(1), clip);
    const QRect edge = CutAtBottom(GetRect(2), clip);
    const bool blink = BlinkPhaseOn(*this);

    // Paired with the restore after the switch. Each case therefore has to leave by break; a
    // return from inside would leave the painter's state stack unbalanced and pass this cell's pen
    // and background on to the next.
    painter.save();
    switch (kind) {
    case kCellSpacer:
        DrawBackground(painter, edge, whole, blink);
        break;

    case kCellText: {
        const CGridFont* font = resources.Font(index);
        // The pen set here is the one the text is drawn with later; DrawBackground picks its own
        // colours and does not depend on it.
        const TextColours colours = ApplyColourMode(painter, *this, blink);
        DrawBackground(painter, edge, whole, blink);
        if (drawMode != kCellBlank)
            DrawCellText(painter, *this, font, format, inner, drawMode, colours.comparison, false);
        break;
    }

    case kCellImage: {
        const controls::ImageList* list = resources.ImageList(index);
        if (!list)
            break;
        QPoint at(x, y);
        if (!list->IsEmpty()) {
            const QSize size = list->CellSize();
            // Centred on the cell's full size, not on the cut rectangle, so the image stays put
            // when the clip cuts the cell. With x 10, width 33 and an image 16 wide it starts at
            // 10 + 16 - 8 = 18.
            at = QPoint(x + width / 2 - size.width() / 2, y + height / 2 - size.height() / 2);
        }
        DrawBackground(painter, edge, whole, blink);
        // Three fields serve as image indices here: value for the normal image, blinkTextColour
        // for the blink image and format for the inactive one. A blank cell draws none of them.
        if (drawMode == kCellActive)
            list->Draw(painter, blink ? static_cast<int>(blinkTextColour) : value, at);
        else if (drawMode == kCellInactive)
            list->Draw(painter, static_cast<int>(format), at);
        break;
    }

    case kCellWindow: {
        DrawBackground(painter, edge, whole, false);
        QWidget* window = resources.Window(index);
        if (window && !window->isHidden()) {
            // With a collector the window is only reported, not drawn, and the caller receives a
            // plain pointer that carries no ownership.
            if (windowCollector) {
                windowCollector->push_back(window);
            } else {
                // Drawn into another device (a print of the grid): the window's
                // own picture goes where it lies in the grid.
                const QPoint at = window->parentWidget() == owner || !owner
                                      ? window->pos()
                                      : owner->mapFromGlobal(window->mapToGlobal(QPoint(0, 0)));
                painter.drawPixmap(at, window->grab());
            }
        } else {
            // With no visible window the whole cell, its edge included, is painted over in the
            // grid's background colour.
            painter.fillRect(whole, Colour(owner ? owner->BackgroundColour() : background));
        }
        break;
    }

    case kCellImageButton: {
        // A missing list ends the case before the background is painted. An empty list does not:
        // the background and captions are still drawn, with the whole cell as their rectangle.
        const controls::ImageList* list = resources.ImageList(ImageListIndex());
        if (!list)
            break;
        // The upper half of index is read as a signed 16-bit number, so 0xFFFF there means no
        // overlay: index 0xFFFF0003 is image list 3 with overlay -1.
        const controls::ImageList* overlay =
            OverlayListIndex() >= 0 ? resources.ImageList(OverlayListIndex()) : nullptr;
        CDpiScaler* dpi = owner ? owner->DpiScaler() : nullptr;
        const int alignment = Field(kFieldAlignment);
        ImagePlacement placeA{whole.topLeft(), QPoint(0, 0), whole.size()};
        if (!list->IsEmpty())
            placeA = AlignImageInRect(alignment, whole, maxWidthCode, list->CellSize(), dpi);
        const QRect destA(placeA.destination, placeA.size);
        QRect destB = destA;
        if (overlay && !overlay->IsEmpty()) {
            // The overlay is centred in the placed image, not in the cell, so it follows the image
            // wherever the alignment puts it.
            const ImagePlacement placeB = AlignImageInRect(kAlignCentre, destA, 0, overlay->CellSize(), dpi);
            destB = QRect(placeB.destination, placeB.size);
        }
        // Painted before the look is chosen, so that a blank button still shows its background and
        // edge when the case ends below.
        DrawBackground(painter, edge, whole, false);
        ButtonLook look;
        if (!ChooseButtonLook(*this, drawMode, look))
            break;
        // The same index picks the picture from the image list and from the overlay list, so both
        // lists need their images in matching order.
        const int image = Field(look.field);
        if (!list->IsEmpty()) {
            const QSize size = list->CellSize();
            if (alignment == kAlignStretch)
                DrawImageNineSlice(painter, *list, image, destA.x(), destA.y(), size.width(), size.height(),
                                   destA.width(), destA.height());
            else if (alignment == kAlignFullWidthCentre || alignment == kAlignFullWidthTop)
                DrawImageThreeSlice(painter, *list, image, destA.x(), destA.y(), size.width(), size.height(),
                                    destA.width());
            else
                DrawPlaced(painter, *list, image, placeA);
        }
        CCaptionDescriber* first = RecordOf(captions, look.record);
        // The overlay is painted here only when there is a first caption and its type is not 2. It
        // is also handed to the caption drawing below.
        if (overlay && first && first->type != 2)
            overlay->Draw(painter, image, destB.topLeft());
        CCaptionDescriber* second = RecordOf(secondCaptions, look.record);
        // The second caption goes first so that the first one lies on top where they overlap. Its
        // pen colour comes from the pair's first record, also when the pressed record is drawn.
        if (second) {
            painter.save();
            painter.setBackgroundMode(Qt::TransparentMode);
            painter.setPen(Colour(secondCaptions.front().colour));
            DrawCaptionRecord(painter, *this, *second, destA, look.disabled, overlay);
            painter.restore();
        }
        if (first) {
            painter.save();
            ApplyColourMode(painter, *this, value == 2 && GridPhaseOn(*this));
            // Has to follow ApplyColourMode, which may switch to opaque mode; the text would then
            // paint a box of background colour over the button's image. The pen colour it chose is
            // kept.
            painter.setBackgroundMode(Qt::TransparentMode);
            DrawCaptionRecord(painter, *this, *first, destA, look.disabled, overlay);
            painter.restore();
        }
        break;
    }

    case kCellBitmap: {
        const QImage* image = resources.Image(index);
        if (!image || image->isNull())
            break;
        const ImagePlacement placed = AlignImageInRect(Field(kFieldAlignment), whole, maxWidthCode, image->size(),
                                                       owner ? owner->DpiScaler() : nullptr);
        DrawBackground(painter, edge, whole, false);
        // Takes the image from the placement's offset to its far corner: a 100 by 50 image with
        // offset (10, 0) gives a source of 90 by 50. Unlike the image list drawing, this is then
        // scaled to the placed size.
        const QRect source(placed.source, image->size() - QSize(placed.source.x(), placed.source.y()));
        if (placed.size.isEmpty() || source.isEmpty())
            break;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The low byte of format is the alpha flag; the alignment sits in bits 24..29 of the same
        // number, so the flag is masked out before it is compared.
        if ((format & 0xFF) == 1 || !image->hasAlphaChannel())
            painter.drawImage(QRect(placed.destination, placed.size), *image, source);
        else // copied as it stands: what is transparent in the bitmap shows black
            painter.drawImage(QRect(placed.destination, placed.size),
                              image->convertToFormat(QImage::Format_RGB32), source);
        break;
    }

    case kCellFramePart:
        DrawBackground(painter, edge, whole, blink);
        // The text holds the theme class list, format the part and value the state. Without a text
        // or an owner grid, the same two numbers are passed on as the type and state flags of a
        // classic frame control.
        if (owner && !text.empty()) {
            // Only the button class has a look of its own; other classes draw
            // nothing, as a theme that does not open.
            if (QString::fromStdString(text).contains(QLatin1String("button"), Qt::CaseInsensitive))
                DrawButtonPart(painter, edge, static_cast<int>(format), value);
        } else {
            DrawFrameControl(painter, edge, static_cast<int>(format), static_cast<unsigned>(value));
        }
        break;

    case kCellMultiState: {
        DrawBackground(painter, edge, whole, pressState == 2 && GridPhaseOn(*this));
        ButtonLook look;
        if (!ChooseButtonLook(*this, drawMode, look))
            break;
        // For this kind the packed fields hold theme states, so the field chosen by the look is a
        // state number and not an image index.
        const int themeState = Field(look.field);
        const int part = ThemePart();
        if (owner) {
            DrawButtonPart(painter, edge, part, themeState);
        } else {
            // Without an owner grid the theme state is translated into classic frame control
            // flags. A part that is neither push button nor check box keeps 0.
            unsigned flags = 0;
            if (part == kThemePushButton) {
                flags = DFCS_BUTTONPUSH | (themeState == 1   ? 0u
                                           : themeState == 2 ? DFCS_HOT
                                           : themeState == 3 ? DFCS_PUSHED
                                                             : DFCS_INACTIVE);
            } else if (part == kThemeCheckBox) {
                // Check box states run 1..4 unchecked and 5..8 checked, in the same order of
                // normal, hot, pushed and disabled. State 7 becomes 3, pushed, and gets the
                // checked flag as well.
                const int s = themeState > 4 ? themeState - 4 : themeState;
                flags = (s == 1 ? 0u : s == 2 ? DFCS_HOT : s == 3 ? DFCS_PUSHED : DFCS_INACTIVE) |
                        (themeState >= 5 && themeState <= 8 ? DFCS_CHECKED : 0u);
            }
            DrawFrameControl(painter, edge, DFC_BUTTON, flags);
        }
        const bool valueBlink = value == 2 && GridPhaseOn(*this);
        if (CCaptionDescriber* record = RecordOf(captions, look.record)) {
            ApplyColourMode(painter, *this, valueBlink);
            painter.setBackgroundMode(Qt::TransparentMode);
            DrawCaptionRecord(painter, *this, *record, whole, look.disabled, nullptr);
        } else {
            const TextColours colours = ApplyColourMode(painter, *this, valueBlink);
            // index carries three things: the font index in bits 0..7, the theme part in bits
            // 8..11 and the text format above them. 0x00025103 is font 3, part 1 and format 0x25.
            // The shift is unsigned, so the top bits come in as zeros and the vertical and
            // shrink-to-fit flags cannot be set for this kind.
            const std::uint32_t textFormat = static_cast<std::uint32_t>(index) >> 12;
            // A button that looks disabled because of its value gets inactive text too, even when
            // the cell's state is active. Blank mode has already left the case above.
            DrawCellText(painter, *this, resources.Font(FontIndex()), textFormat, inner,
                         drawMode == kCellInactive || look.disabled ? kCellInactive : kCellActive,
                         colours.comparison, true);
        }
        break;
    }

    default:
        break;
    }
    painter.restore();
}
