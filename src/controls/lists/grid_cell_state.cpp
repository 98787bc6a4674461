// What a cell's setters change: value, image fields, blinking, colours, text;
// its rectangles and the placing of a hosted window.
#include "controls/buttons/image_list.h"
#include "controls/lists/grid_cell.h"
#include "controls/lists/grid_layout.h"
#include "controls/lists/vex_grid.h"

#include <algorithm>

namespace {

// Applies changes to a cell's state and works out where its parts and its hosted window go. The
// setters compare new with old and return whether something changed; SetValue and SetText leave
// the redraw to their caller. A blinking cell is held by its owner's blink list under its name, so
// value or pressState and that list have to be changed together. A cell without an owner can still
// be changed, but it cannot blink or request a redraw. The rectangles start from WholeRect and,
// for images and windows, use the owner's resources.
std::string NameOf(const CColumnDescriber& cell)
{
    return cell.owner ? cell.owner->GetCellName(&cell) : std::string();
}

// The list is addressed by name, so a cell without an owner or a name is skipped.
void LeaveBlinkList(const CColumnDescriber& cell)
{
    if (cell.owner) {
        const std::string name = NameOf(cell);
        if (!name.empty())
            cell.owner->RemoveFromBlinkList(name);
    }
}

// Value 2 makes image and multi-state buttons blink; it needs a name, by which
// the blink list holds the cell. True when the value changed.
bool StartValueBlink(CColumnDescriber& cell)
{
    const std::string name = NameOf(cell);
    if (name.empty())
        return false;
    cell.owner->AddToBlinkList(name);
    // Compared before the overwrite: setting 2 on a cell already at 2 adds the name again but
    // reports no change.
    const bool changed = cell.value != 2;
    cell.value = 2;
    return changed;
}

// The four theme states of a multi-state button, keeping the other bits.
std::uint32_t WithStates(std::uint32_t format, int normal, int pushed, int blink, int inactive)
{
    // The states occupy the low 24 bits; the top byte of the format passes through untouched.
    return (format & 0xFF000000u) | (PackFields(normal, pushed, blink, inactive, 0) & 0x00FFFFFFu);
}

} // namespace

// Stores the value and, for multi-state buttons, rewrites the theme states in format to match. The
// result covers both fields, since a caller has to redraw when either one differs. A request for 2
// on a button returns early through StartValueBlink, so without a name the old value stays.
bool CColumnDescriber::SetValue(int newValue)
{
    const int oldValue = value;
    const std::uint32_t oldFormat = format;
    switch (kind) {
    case kCellImageButton:
        if (newValue == 2)
            return StartValueBlink(*this);
        value = newValue;
        LeaveBlinkList(*this);
        break;
    case kCellMultiState:
        if (newValue == 2)
            return StartValueBlink(*this);
        if (ThemePart() == kThemePushButton) {
            value = newValue;
            format = WithStates(format, 1, 3, 2, 4);
        } else if (ThemePart() == kThemeCheckBox) {
            // A check box takes only 0, 1 and 3 here; another number leaves value and format as
            // they were.
            if (newValue == 0) {
                value = 0;
                format = WithStates(format, 1, 3, 2, 4);
            } else if (newValue == 1) {
                value = 1;
                format = WithStates(format, 5, 7, 6, 8);
            } else if (newValue == 3) {
                // Inactive, keeping the check look of the current value.
                if (value == 0)
                    format = WithStates(format, 4, 4, 4, 4);
                else if (value == 1)
                    format = WithStates(format, 8, 8, 8, 8);
                else if (value == 2)
                    format = WithStates(format, 2, 6, 10, 12);
                // Set last, because the branches above choose the look from the previous value. A
                // second call with 3 finds value already 3, matches no branch and reports no
                // change.
                value = 3;
            }
        }
        // A value other than 2 ends the blinking; left in the blink list the
        // cell would be set back to 2 at the next blink phase.
        if (value != 2)
            LeaveBlinkList(*this);
        break;
    default:
        value = newValue;
        break;
    }
    return value != oldValue || format != oldFormat;
}

bool CColumnDescriber::SetImageIndices(std::uint32_t packed, bool redraw)
{
    // An image button merges the packed fields into its format; other kinds take the packed number
    // as the whole new format.
    const std::uint32_t newFormat = kind == kCellImageButton ? MergePackedFields(format, packed) : packed;
    if (newFormat == format)
        return false;
    format = newFormat;
    if (redraw)
        Invalidate();
    return true;
}

// Starts or stops blinking by one of two routes. An image button blinks through its value (2 on, 0
// off), the other kinds through pressState 2 and a pair of blink colours.
bool CColumnDescriber::SetBlink(bool on, COLORREF blinkBackgroundArg, COLORREF blinkTextArg)
{
    if (kind == kCellImageButton) {
        // For an image button the background argument carries packed image fields, not a colour.
        // The redraw is held back here so that the images and the value share a single one below.
        const bool imagesChanged = SetImageIndices(blinkBackgroundArg, false);
        blinkTextColour = blinkTextArg;
        blinkBackground = 0;
        const bool valueChanged = SetValue(on ? 2 : 0);
        if (imagesChanged || valueChanged)
            Invalidate();
        return imagesChanged || valueChanged;
    }
    if (on) {
        blinkBackground = blinkBackgroundArg;
        blinkTextColour = blinkTextArg;
        // The colours above are stored even if the cell already blinks, but true is returned only
        // when blinking starts. pressState becomes 2 only after the list has accepted the cell.
        if (pressState != 2 && owner && owner->AddToBlinkList(NameOf(*this))) {
            pressState = 2;
            return true;
        }
        return false;
    }
    const bool wasBlinking = pressState == 2;
    // Cleared whatever it was before, while the redraw and the result depend on the cell having
    // been blinking.
    pressState = 0;
    LeaveBlinkList(*this);
    if (wasBlinking)
        Invalidate();
    return wasBlinking;
}

// Compares and stores only the colours the mode uses. With kColoursText, for example, a different
// background argument is ignored and the stored background survives for a later mode. An unknown
// mode changes nothing.
bool CColumnDescriber::SetColourMode(int mode, COLORREF backgroundArg, COLORREF textArg, bool redraw)
{
    bool changed = false;
    switch (mode) {
    case kColoursGrid:
        changed = colourMode != mode;
        break;
    case kColoursBackground:
        changed = colourMode != mode || background != backgroundArg;
        background = backgroundArg;
        break;
    case kColoursText:
        changed = colourMode != mode || textColour != textArg;
        textColour = textArg;
        break;
    case kColoursBoth:
        changed = colourMode != mode || background != backgroundArg || textColour != textArg;
        background = backgroundArg;
        textColour = textArg;
        break;
    default:
        return false;
    }
    colourMode = mode;
    if (changed && redraw)
        Invalidate();
    return changed;
}

// The text is kept twice for image buttons: in text and in the caption records that are updated
// with it. Equal text returns before the captions are touched, so repeating a text does not
// rebuild them.
bool CColumnDescriber::SetText(std::string_view newText)
{
    if (newText == text)
        return false;
    if (kind == kCellImageButton) {
        if (captions.empty()) {
            captions = CCaptionDescriber::CreateFromText(newText, true);
        } else if (newText.empty()) {
            // Reading an empty caption text changes nothing; the button must not
            // keep showing the text it had.
            for (CCaptionDescriber& record : captions)
                record.SetPlainText({});
        } else {
            CCaptionDescriber::SetFromText(captions, newText, false, captions.size() >= 2);
        }
    }
    text.assign(newText);
    return true;
}

// Part 1 is the inner area, part 2 the area inside a fixed 2 pixel margin, and part 3 the content,
// which depends on the kind. Other parts, and images whose list is absent or empty, give the whole
// cell.
QRect CColumnDescriber::GetRect(int part, const CGridResources* resources) const
{
    const QRect whole = WholeRect();
    switch (part) {
    case 1:
        return edgeType ? whole.adjusted(4, 3, -4, -3) : whole.adjusted(2, 2, -2, -2);
    case 2:
        return whole.adjusted(2, 2, -2, -2);
    case 3: {
        if (kind == kCellText)
            return GetRect(1, resources);
        // Declared outside the if because resources may point to it until the end of this case.
        CGridResources own;
        if (!resources && owner) {
            own = owner->Resources();
            resources = &own;
        }
        if (!resources)
            return whole;
        if (kind == kCellImage) {
            const controls::ImageList* list = resources->ImageList(index);
            if (!list || list->IsEmpty())
                return whole;
            const QSize size = list->CellSize();
            // Centred without clipping: at x 10, width 50, a 16 pixel image starts at 10 + 25 - 8
            // = 27, and an image larger than the cell extends beyond it.
            return QRect(x + width / 2 - size.width() / 2, y + height / 2 - size.height() / 2, size.width(),
                         size.height());
        }
        if (kind == kCellImageButton) {
            const controls::ImageList* list = resources->ImageList(ImageListIndex());
            if (!list || list->IsEmpty())
                return whole;
            // Unlike the plain image above, the result is the drawn part, so an oversized image is
            // usually cut to the cell.
            const ImagePlacement placed = AlignImageInRect(Field(kFieldAlignment), whole, maxWidthCode,
                                                           list->CellSize(), owner ? owner->DpiScaler() : nullptr);
            return QRect(placed.destination, placed.size);
        }
        return whole;
    }
    default:
        return whole;
    }
}

void CColumnDescriber::Invalidate() const
{
    if (owner)
        owner->InvalidateCell(*this);
}

void CWindowPlacement::Apply() const
{
    if (!window)
        return;
    // The geometry is set before showing, so the window does not appear first at its old place. A
    // window about to be hidden is moved too.
    window->setGeometry(geometry);
    if (visible) {
        // Keeps a top-level window from taking the activation when it is shown.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
    } else {
        window->hide();
    }
}

void CColumnDescriber::PlaceWindow()
{
    if (const std::optional<CWindowPlacement> placement = WindowPlacement())
        placement->Apply();
}

// Only computes, leaving the window untouched until Apply. Nothing is returned for another kind of
// cell, a missing owner, a negative index or an index without a window.
std::optional<CWindowPlacement> CColumnDescriber::WindowPlacement() const
{
    if (kind != kCellWindow || !owner || index < 0)
        return std::nullopt;
    QWidget* window = owner->Resources().Window(index);
    if (!window)
        return std::nullopt;
    const QRect target = edgeType ? WholeRect().adjusted(2, 2, -2, -2) : WholeRect();
    const int tw = target.width();
    const int th = target.height();
    // The current size is the input, so whatever an earlier placement gave the window carries
    // over.
    const int ww = window->width();
    const int wh = window->height();
    // Centring never starts before the target's left or top edge, but right and bottom alignment
    // may. With left 100, width 60 and a window 80 wide, centreX is 100 instead of 90, while right
    // is 80.
    const int centreX = std::max(target.left(), target.left() + (tw - ww) / 2);
    const int centreY = std::max(target.top(), target.top() + (th - wh) / 2);
    const int right = target.left() + tw - ww;
    const int bottom = target.top() + th - wh;
    QRect placed;
    // For a window cell the whole format is the alignment code, not a packed set of fields.
    switch (static_cast<int>(format)) {
    case kAlignTopCentre:
        placed = QRect(centreX, target.top(), ww, wh);
        break;
    case kAlignTopLeft:
        placed = QRect(target.left(), target.top(), ww, wh);
        break;
    case kAlignTopRight:
        placed = QRect(right, target.top(), ww, wh);
        break;
    case kAlignLeft:
        placed = QRect(target.left(), centreY, ww, wh);
        break;
    case kAlignRight:
        placed = QRect(right, centreY, ww, wh);
        break;
    case kAlignBottomCentre:
        placed = QRect(centreX, bottom, ww, wh);
        break;
    case kAlignBottomLeft:
        placed = QRect(target.left(), bottom, ww, wh);
        break;
    case kAlignBottomRight:
        placed = QRect(right, bottom, ww, wh);
        break;
    case kAlignStretch:
        placed = QRect(target.left(), target.top(), tw, th);
        break;
    case kAlignFullWidthCentre:
        placed = QRect(target.left(), centreY, tw, wh);
        break;
    case kAlignFullWidthTop:
        placed = QRect(target.left(), target.top(), tw, wh);
        break;
    case kAlignFitKeepAspect: {
        const ImagePlacement fitted = FitSizeKeepAspect(QSize(ww, wh), target);
        placed = QRect(fitted.destination, fitted.size);
        break;
    }
    default: // 3 and every code not listed: centred both ways
        placed = QRect(centreX, centreY, ww, wh);
        break;
    }
    // Grid client coordinates to those of the window's own parent.
    QWidget* parent = window->parentWidget();
    QPoint topLeft = placed.topLeft();
    // A parentless window is positioned in global coordinates, so the mapping stops there; a child
    // of the grid needs none.
    if (parent != owner) {
        const QPoint global = owner->mapToGlobal(topLeft);
        topLeft = parent ? parent->mapFromGlobal(global) : global;
    }
    CWindowPlacement placement;
    placement.window = window;
    // The edge inset can turn a small cell negative: width 3 becomes -1, which is raised to 0.
    placement.geometry = QRect(topLeft, QSize(std::max(0, placed.width()), std::max(0, placed.height())));
    // A cell of height 0 hides its window even when IsShown is true.
    placement.visible = IsShown() && height != 0;
    return placement;
}
